// The region at the caret from the cache of line-start states agrees with a
// scan of the whole text before the caret, while the text is typed into,
// edited before the noted line starts (more often than the change log
// keeps), read at an earlier caret, or is another page's, one without a
// change log or a new one under a closed page's name.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include <dabrin/language_discovery.h>
#include <unicode/stringpiece.h>

#include "features/php_auto_completion/php_syntax_region_cache_class.h"
#include "project/code_control/text_change_log_class.h"

namespace {

using Discovery = dabrin::LanguageDiscoveryClass;

Discovery::Syntax WholeScan(const std::string& text) {
    const icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text));
    Discovery discovery;
    if (!discovery.Open(unicode)) {
        return Discovery::SYNTAX_HTML;
    }
    return discovery.at(unicode.length() - 1);
}

// A page of many lines in PHP code, with strings, comments, a heredoc and
// letters of two and four bytes, long enough for many noted line starts.
std::string Page() {
    std::string page = "<p class='x'>\n<?php\n";
    for (int i = 0; i < 3000; ++i) {
        page += "$caf\xC3\xA9" + std::to_string(i) + " = 'a\xF0\x9F\x98\x80'; // note\n";
        if (i % 700 == 0) {
            page += "/* block\n comment */\n$h = <<<EOT\nbody ?> here\nEOT;\n";
        }
    }
    return page;
}

TEST(PhpSyntaxRegionCacheTest, AgreesWithAWholeScan) {
    qvn::PhpSyntaxRegionCacheClass cache;
    qvn::TextChangeLogClass changes;
    std::string text = Page();
    const size_t middle = text.find("// note", text.size() / 2) + 5;
    auto check = [&](const std::string& page, size_t caret, const char* what) {
        const std::string before = page.substr(0, caret);
        EXPECT_EQ(WholeScan(before), cache.RegionAtEnd("File_1_1", before, &changes)) << what << " at " << caret;
    };
    check(text, middle, "first question");
    // Keys typed at the caret.
    for (const char* typed : {"x", "y", "'", "z"}) {
        text.insert(middle, typed);
        changes.Note(middle);
        check(text, middle + 1, typed);
    }
    // Edits far before the caret change its region: the cache notices.
    const size_t early = text.find("$caf\xC3\xA9" "5 ");
    for (const char* edit : {"/*", "?>", "'", "<<<EOT\n"}) {
        std::string edited = text;
        edited.insert(early, edit);
        changes.Note(early);
        check(edited, middle + 3, edit);
        changes.Note(early);
        check(text, middle + 3, "the edit undone");
    }
    // An earlier caret, the end of the text, the first bytes and the middle
    // of a four-byte letter's line.
    for (size_t caret : {middle / 3, text.size(), size_t{1}, size_t{20}, text.find("\xF0\x9F", middle) + 4,
                         text.find("body ?>", middle / 2) + 8}) {
        check(text, caret, "caret moved");
    }
    // More changes than the log keeps, the first of them far before the caret.
    std::string edited = text;
    edited.insert(early, "/*");
    changes.Note(early);
    for (int i = 0; i < 100; ++i) {
        edited.insert(middle, "x");
        changes.Note(middle);
    }
    check(edited, middle + 100, "many changes");
    // Another page's text starts over.
    const std::string other = "<?php /* one\n" + std::string(40000, 'x') + "\n";
    qvn::TextChangeLogClass otherChanges;
    EXPECT_EQ(WholeScan(other), cache.RegionAtEnd("File_1_2", other, &otherChanges));
    EXPECT_EQ(Discovery::SYNTAX_PHP_MULTI_LINE_COMMENT, cache.RegionAtEnd("File_1_2", other, &otherChanges));
    EXPECT_EQ(Discovery::SYNTAX_HTML, cache.RegionAtEnd("File_1_2", std::string(), &otherChanges));
    // A text without a change log, and a new page under a closed one's name.
    for (const std::string& page : {text, other}) {
        const std::string before = page.substr(0, page.size() - 2);
        EXPECT_EQ(WholeScan(before), cache.RegionAtEnd("File_1_1", before, nullptr));
        qvn::TextChangeLogClass reopened;
        EXPECT_EQ(WholeScan(before), cache.RegionAtEnd("File_1_1", before, &reopened));
    }
}

TEST(TextChangeLogTest, TellsTheBytesNoLaterChangeReached) {
    qvn::TextChangeLogClass log;
    const std::uint64_t fresh = log.Stamp();
    EXPECT_EQ(SIZE_MAX, log.UnchangedSince(fresh));
    log.Note(500);
    log.Note(90);
    const std::uint64_t second = log.Stamp();
    log.Note(300);
    EXPECT_EQ(90u, log.UnchangedSince(fresh));
    EXPECT_EQ(300u, log.UnchangedSince(second));
    EXPECT_EQ(SIZE_MAX, log.UnchangedSince(log.Stamp()));
    // A stamp of another log made before this one tells nothing.
    qvn::TextChangeLogClass later;
    EXPECT_EQ(0u, later.UnchangedSince(log.Stamp()));
    // A stamp older than what the log keeps.
    for (int i = 0; i < 200; ++i) {
        log.Note(1000);
    }
    EXPECT_EQ(0u, log.UnchangedSince(second));
    const std::uint64_t recent = log.Stamp();
    log.Note(2000);
    EXPECT_EQ(2000u, log.UnchangedSince(recent));
}

}  // namespace
