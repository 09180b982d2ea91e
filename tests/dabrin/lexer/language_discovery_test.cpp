/*
 * Checks which syntax region, from HTML tags and attribute values to PHP strings, comments and
 * heredocs, holds at an offset of a text that mixes HTML and PHP. Open takes the text and at()
 * then answers for an offset, scanning from the start or, in its longer form, from a given state.
 * The longer form can also report line starts with their states, which the last test uses to
 * resume scans midway and compare them with whole ones.
 */
#include <dabrin/language_discovery.h>

#include "dabrin/lexer_support.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using dabrin::LanguageDiscoveryClass;
using L = LanguageDiscoveryClass;

// Asks one past the last unit, so the answer is the region that text added next would fall in. The
// length is taken from the UnicodeString because offsets count its units, not the bytes of the
// UTF-8 text.
L::Syntax AtEnd(const std::string& text) {
    LanguageDiscoveryClass discovery;
    const icu::UnicodeString u = qvn_test::Unicode(text);
    EXPECT_TRUE(discovery.Open(u));
    return discovery.at(u.length());
}

TEST(LanguageDiscoveryTest, RegionAtTheEndOfTheText) {
    struct Row { const char* text; L::Syntax region; };
    // At ?> a PHP block in a tag or attribute value gives way to the region around it, but one
    // closed from within a // comment leads to SYNTAX_HTML, as the two value='<?php rows show.
    // Inside <!-- an opening <?php changes nothing, and << before a quote starts a plain string,
    // where <<< starts a nowdoc.
    const Row rows[] = {
        {"<div class='a", L::SYNTAX_HTML_ATTRIBUTE_SINGLE_QUOTE_VALUE},
        {"<div class=\"a", L::SYNTAX_HTML_ATTRIBUTE_DOUBLE_QUOTE_VALUE},
        {"<div class = 'a\\'b", L::SYNTAX_HTML_ATTRIBUTE_SINGLE_QUOTE_VALUE},
        {"<div class='a' ", L::SYNTAX_HTML_ATTRIBUTE},
        {"<div", L::SYNTAX_HTML_TAG},
        {"<div/>x", L::SYNTAX_HTML},
        {"<p>x &amp", L::SYNTAX_HTML_ENTITY},
        {"<p>x &amp; ", L::SYNTAX_HTML},
        {"<?php $a = 'abc", L::SYNTAX_PHP_SINGLE_QUOTE_STRING},
        {"<?php $a = 'abc';", L::SYNTAX_PHP_SCRIPT},
        {"<?php echo \"x", L::SYNTAX_PHP_DOUBLE_QUOTE_STRING},
        {"<?php echo \"x\\\"", L::SYNTAX_PHP_DOUBLE_QUOTE_STRING},
        {"<?php echo \"x\"?> text", L::SYNTAX_HTML},
        {"<input value='<?php echo $v ?>", L::SYNTAX_HTML_ATTRIBUTE_SINGLE_QUOTE_VALUE},
        {"<input value='<?php // c ?>", L::SYNTAX_HTML},
        {"<a <?= $x ?>", L::SYNTAX_HTML_ATTRIBUTE},
        {"<a<?= $x ?>", L::SYNTAX_HTML_TAG},
        {"<!-- <?php", L::SYNTAX_HTML_COMMENT},
        {"<!-- x -->", L::SYNTAX_HTML},
        {"<?php $s = <<<EOT\nbody text", L::SYNTAX_PHP_HEREDOC},
        {"<?php $s = <<< 'EOT'\nx", L::SYNTAX_PHP_NOWDOC},
        {"<?php $s = <<<EOT\nx\nEOT;\n$a", L::SYNTAX_PHP_SCRIPT},
        {"<?php $s = <<<EOT\n", L::SYNTAX_PHP_HEREDOC},
        {"<?php $s = << 'x", L::SYNTAX_PHP_SINGLE_QUOTE_STRING},
        {"<?php # c", L::SYNTAX_PHP_LINE_COMMENT},
        {"<?php # c\n", L::SYNTAX_PHP_SCRIPT},
        {"<?php /* c", L::SYNTAX_PHP_MULTI_LINE_COMMENT},
        {"<?php /* c */", L::SYNTAX_PHP_SCRIPT},
        {"<?php `ls", L::SYNTAX_PHP_BACKTICK},
        {"<?PHP\n$a", L::SYNTAX_PHP_SCRIPT},
        {"a < b", L::SYNTAX_HTML_ATTRIBUTE},
        {"a <", L::SYNTAX_HTML_TAG},
    };
    for (const Row& row : rows) EXPECT_EQ(AtEnd(row.text), row.region) << row.text;
}

TEST(LanguageDiscoveryTest, PositionsInsideTheText) {
    LanguageDiscoveryClass discovery;
    const icu::UnicodeString text = qvn_test::Unicode("<p><?php $a; ?>x");
    ASSERT_TRUE(discovery.Open(text));
    // Offsets outside the text are accepted: a negative one answers as the start does, one past
    // the end as the end does.
    EXPECT_EQ(discovery.at(-5), L::SYNTAX_HTML);
    EXPECT_EQ(discovery.at(0), L::SYNTAX_HTML);
    // The region is the one reached once the units before the offset are read: at 0 the < is still
    // ahead, at 1 it has opened the tag.
    EXPECT_EQ(discovery.at(1), L::SYNTAX_HTML_TAG);
    EXPECT_EQ(discovery.at(4), L::SYNTAX_PHP_SCRIPT);  // inside "<?php " the region that follows it
    EXPECT_EQ(discovery.at(12), L::SYNTAX_PHP_SCRIPT);
    EXPECT_EQ(discovery.at(15), L::SYNTAX_HTML);
    EXPECT_EQ(discovery.at(1000), L::SYNTAX_HTML);
    // Calls are independent, in any order, and survive Close.
    EXPECT_EQ(discovery.at(1), L::SYNTAX_HTML_TAG);
    discovery.Close();
    EXPECT_EQ(discovery.at(12), L::SYNTAX_PHP_SCRIPT);
}

TEST(LanguageDiscoveryTest, EmptyTextKeepsThePreviousOne) {
    LanguageDiscoveryClass discovery;
    // With no text opened yet the answer is HTML, not a failure. Later the refused empty text
    // leaves the earlier one in place, so offset 8, the end of "<?php 'x", is still inside the
    // quoted string.
    EXPECT_EQ(discovery.at(3), L::SYNTAX_HTML);
    EXPECT_FALSE(discovery.Open(icu::UnicodeString()));
    ASSERT_TRUE(discovery.Open(qvn_test::Unicode("<?php 'x")));
    EXPECT_FALSE(discovery.Open(icu::UnicodeString()));
    EXPECT_EQ(discovery.at(8), L::SYNTAX_PHP_SINGLE_QUOTE_STRING);
}

TEST(LanguageDiscoveryTest, HeredocRegionReachesTheClosingLabel) {
    LanguageDiscoveryClass discovery;
    const std::string text = "<?php $s = <<<EOT\nabc\nEOT;\n$a";
    ASSERT_TRUE(discovery.Open(qvn_test::Unicode(text)));
    EXPECT_EQ(discovery.at(text.find("abc") + 1), L::SYNTAX_PHP_HEREDOC);
    // Offset 24, in the middle of the closing label, still belongs to the heredoc; $a at 27, past
    // the line end, is script again.
    EXPECT_EQ(discovery.at(text.find("EOT;") + 2), L::SYNTAX_PHP_HEREDOC);
    EXPECT_EQ(discovery.at(text.find("$a")), L::SYNTAX_PHP_SCRIPT);
}

}  // namespace

// A scan resumed at any line start that a scan reported, in the reported
// state, gives the region of a scan from the start at every later position.
TEST(LanguageDiscoveryTest, ResumedScansAgreeWithWholeScans) {
    const char* texts[] = {
        "<p class='a'>\n<?php\n$a = 'one\ntwo';\n/* c\nd */ $b = \"x\ny\";\n`ls\n-l`;\n?>\n<a href=\n\"<?php echo 1 ?>\">\n",
        "<?php\n$s = <<<EOT\nbody\nEOT;\n$t = <<<'N'\nraw\nN;\n# c\n// d ?>\n<b>\n<?= $x\n?>tail\n",
        "<div <?php\nif ($a) {\n?>x<?php } ?>\n<!-- <?php\n-->\n<?php\r\n$a;\r\n'q\\\n';\n",
    };
    for (const char* raw : texts) {
        const icu::UnicodeString text = qvn_test::Unicode(raw);
        LanguageDiscoveryClass whole;
        ASSERT_TRUE(whole.Open(text));
        std::vector<std::pair<int, L::StateClass>> starts;
        whole.at(text.length(), L::StateClass(), [&](int offset, const L::StateClass& state) {
            starts.emplace_back(offset, state);
        });
        // Without this, a callback that is never called would leave the loop below empty and the
        // test passing.
        EXPECT_GE(starts.size(), 3u) << raw;
        for (const auto& [offset, state] : starts) {
            EXPECT_EQ('\n', text.charAt(offset - 1)) << raw << " at " << offset;
            LanguageDiscoveryClass part;
            ASSERT_TRUE(part.Open(text.tempSubString(offset)));
            // The part counts from its own start, so pos in the whole text is pos - offset there.
            // The end of the text is compared too.
            for (int pos = offset; pos <= text.length(); ++pos) {
                ASSERT_EQ(whole.at(pos), part.at(pos - offset, state, nullptr)) << raw << " from " << offset
                                                                                 << " at " << pos;
            }
        }
    }
}
