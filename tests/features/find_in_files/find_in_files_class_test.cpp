/*
 * Runs the find-in-files engine on small files written to temporary directories and checks its
 * hits, its refusals and the bytes its replacements leave. Engine() builds a prepared engine; Walk
 * then takes one file and stops at its first hit, FindNext moves on, and EngineHits gathers the
 * hits as records to compare with literals or with a plain reference search. Preparation comes
 * before any walk: a copy or a bad expression finds nothing without it. The replace tests read the
 * file back as raw bytes and capture the log, since a count of 0 can mean no match, a refusal or a
 * failed write.
 */
#include "features/find_in_files/find_in_files_class.h"

#include <sys/stat.h>
#include <unistd.h>

#include <clocale>
#include <filesystem>

#include <gtest/gtest.h>

#include "find_in_files_support.h"
#include "support/cache_db_log_capture.h"
#include "project/state/errors.h"
#include "support/temp_dir.h"

using namespace qvn;
using namespace qvn_test;

namespace {

// The replacement is set before Prepare. A failed Prepare marks the test as failed but still
// returns the engine, so expressions meant to fail are built by hand instead.
FindInFilesClass Engine(const char* expression, int mode = FinderClass::EXACT, const char* replacement = "") {
    FindInFilesClass engine(UnicodeString::fromUTF8(expression), mode);
    engine.ReplaceExpression = UnicodeString::fromUTF8(replacement);
    EXPECT_TRUE(engine.Prepare()) << expression;
    return engine;
}

TEST(FindInFilesEngineTest, HitsOfAFile) {
    TempDirClass dir("fif");
    FindInFilesClass engine = Engine("c");
    const wxString two = dir.Write("two.txt", "ab\ncd");
    EXPECT_EQ(EngineHits(engine, two), (std::vector<HitRecord>{{2, 3, 0, 1, "cd"}}));

    // One hit per line, at its first match; the line keeps its line end.
    const wxString twice = dir.Write("twice.txt", "x c c\r\nc\n");
    EXPECT_EQ(EngineHits(engine, twice),
              (std::vector<HitRecord>{{1, 2, 2, 1, "x c c\r\n"}, {2, 7, 0, 1, "c\n"}}));

    // A long line is one line; its preview is a window that holds the match.
    const std::string longLine = std::string(260, 'a') + "c" + std::string(39, 'a');
    const wxString wide = dir.Write("wide.txt", longLine + "\nc");
    const std::vector<HitRecord> hits = EngineHits(engine, wide);
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].Line, 1);
    EXPECT_EQ(hits[0].FileOffset, 260);
    EXPECT_LE(hits[0].Preview.size(), 254u);
    // LineOffset counts from the start of the preview, not of the line, so it stays usable when
    // the preview is cut from the middle.
    EXPECT_EQ(hits[0].Preview.substr(hits[0].LineOffset, 1), "c");
    // 260 + 1 + 39 characters and the line end put this c at 301.
    EXPECT_EQ(hits[1], (HitRecord{2, 301, 0, 1, "c"}));

    // A match across two lines is none: the needle holds no line end.
    FindInFilesClass across = Engine("b\nc");
    EXPECT_TRUE(EngineHits(across, two).empty());

    // The last line's hit closes the file: nothing after it.
    ASSERT_TRUE(engine.Walk(two));
    // Walk already stands on the single hit, so the first FindNext ends the file. The second call
    // checks that asking again after the end is harmless.
    EXPECT_FALSE(engine.FindNext());
    EXPECT_FALSE(engine.FindNext());

    // Walk answers false for a missing file, an empty path and an empty file alike.
    EXPECT_FALSE(engine.Walk(dir.Join("missing.txt")));
    EXPECT_FALSE(engine.Walk(""));
    EXPECT_FALSE(engine.Walk(dir.Write("empty.txt", "")));
}

// Files in several charsets and line ends: every hit lies where the editor's
// text has it, and the byte search agrees with the plain one.
class FixtureTest : public ::testing::Test {
protected:
    // Writes one text in several encodings, plus files with odd line ends and special letters. The
    // é and the G clef take a different number of bytes than of UTF-16 units, so an offset counted
    // in bytes would show.
    FixtureTest() : Dir("fif-fixtures") {
        const std::string body = "first line\nsecond \xC3\xA9 \xF0\x9D\x84\x9E Needle needle\n\nnEEDLE at start\nlast needle";
        Files.push_back(Dir.Write("utf8.php", body));
        Files.push_back(Dir.Write("utf8-bom.php", "\xEF\xBB\xBF" + body));
        std::string crlf;
        for (char c : body) {
            crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        }
        Files.push_back(Dir.Write("crlf.php", crlf));
        Files.push_back(Dir.Write("cr.php", "a needle\rb needle\r\nc\rneedle"));
        // These single bytes above 0x7F are not valid UTF-8, so the file has to be read in another
        // charset.
        Files.push_back(Dir.Write("latin1.php", "caf\xE9 needle\n\xE9\xE9 Needle ok\nna\xEFve NEEDLE\n"));
        // UTF-16LE with its mark.
        const UnicodeString text = UnicodeString::fromUTF8(body);
        std::string utf16 = "\xFF\xFE";
        // Goes unit by unit, low byte first. The G clef is a surrogate pair and is written as two
        // units.
        for (int i = 0; i < text.length(); ++i) {
            utf16 += static_cast<char>(text[i] & 0xFF);
            utf16 += static_cast<char>(text[i] >> 8);
        }
        Files.push_back(Dir.Path() + "/utf16.php");
        WriteBytes(Files.back(), utf16);
        // The Kelvin sign and the long s match k and s when case is ignored, though their bytes
        // hold no ASCII letter: a search for ASCII bytes alone would miss them. The literal is
        // split because the e after \xAA would be read as another hex digit.
        Files.push_back(Dir.Write("kelvin.php", "\xE2\x84\xAA" "elvin kelvin\nlong \xC5\xBF" "tep\n"));
    }

    // Tries nine requests on seven files. The expected hits come from a plain search of the same
    // file, so a new file or request needs no hand-written result.
    void CheckAll() {
        const struct {
            const char* expression;
            int mode;
        } requests[] = {
            {"needle", FinderClass::EXACT},
            {"NEEDLE", FinderClass::CASE_INSENSITIVE},
            {"kelvin", FinderClass::CASE_INSENSITIVE},
            {"step", FinderClass::CASE_INSENSITIVE},
            {"\xC3\xA9", FinderClass::CASE_INSENSITIVE},
            {"n[e]+dle\\b", FinderClass::REGULAR_EXPRESSION},
            {"^\\w+ needle$", FinderClass::REGULAR_EXPRESSION},
            {"(?i)needle", FinderClass::REGULAR_EXPRESSION},
            {"x*", FinderClass::REGULAR_EXPRESSION},
        };
        for (const auto& request : requests) {
            FindInFilesClass engine = Engine(request.expression, request.mode);
            const UnicodeString expression = UnicodeString::fromUTF8(request.expression);
            for (const wxString& file : Files) {
                const std::string what = std::string(request.expression) + " in " + file.utf8_string();
                const std::vector<HitRecord> hits = EngineHits(engine, file);
                ExpectSameHits(hits, ReferenceHits(expression, request.mode, file), what);
                // The editor's text holds the match at the offset.
                UnicodeString text;
                wxString charset;
                bool signature = false;
                ASSERT_EQ(ReadFileContents(file, text, charset, signature), READ_FILE_OK) << what;
                for (const HitRecord& hit : hits) {
                    // The preview is UTF-8 but LineOffset and Length count UTF-16 units, so it is
                    // converted before it is cut.
                    const UnicodeString shown = UnicodeString::fromUTF8(hit.Preview);
                    EXPECT_EQ(UnicodeString(text, hit.FileOffset, hit.Length),
                              UnicodeString(shown, hit.LineOffset, hit.Length))
                        << what << " " << hit;
                }
            }
        }
    }

    TempDirClass Dir;
    std::vector<wxString> Files;
};

TEST_F(FixtureTest, HitsAreWhereTheEditorHasThem) {
    CheckAll();
    FindInFilesClass engine = Engine("needle");
    const std::vector<HitRecord> hits = EngineHits(engine, Files[0]);
    // "é" is one unit, the G clef two: the second line's match is at 11 + 19.
    ASSERT_EQ(hits.size(), 2u);
    // "first line" and its line end make 11. On the second line "second " is 7, é and a blank 2,
    // the clef and a blank 3, "Needle " 7, together 19.
    EXPECT_EQ(hits[0], (HitRecord{2, 11 + 19, 19, 6, "second \xC3\xA9 \xF0\x9D\x84\x9E Needle needle\n"}));
    EXPECT_EQ(hits[1].Line, 5);
}

TEST_F(FixtureTest, SameUnderTheCLocale) {
    // Copied into a string, as the buffer setlocale returns may be overwritten by the next call.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    setenv("LANG", "C", 1);
    std::setlocale(LC_ALL, "C");
    CheckAll();
    // Reached even if an assertion in CheckAll fails, because that leaves only CheckAll. Later
    // tests then run under the locale they expect.
    std::setlocale(LC_ALL, previous.c_str());
    unsetenv("LANG");
}

TEST(FindInFilesEngineTest, BadInputGivesNoHit) {
    TempDirClass dir("fif-bad");
    FindInFilesClass engine = Engine("PNG");
    // The lengths are given because the data holds zero bytes, at which a plain literal would end.
    // Each of these files does contain "PNG", so the refusal is not for lack of a match.
    EXPECT_FALSE(engine.Walk(dir.Write("a.png", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16))));
    EXPECT_FALSE(engine.Walk(dir.Write("a.gif", std::string("GIF89a\x01\0\x01\0PNG", 13))));
    EXPECT_FALSE(engine.Walk(dir.Write("a.ttf", std::string("\0\x01\0\0PNG", 7))));
    // The match lies past the size limit, in a file that is itself over it.
    EXPECT_FALSE(engine.Walk(dir.Write("huge.txt", std::string(MAX_FILE_CONTENTS_SIZE + 1, 'P') + "PNG")));
    const wxString link = dir.Join("dangling.txt");
    ASSERT_EQ(symlink("/nonexistent/target", link.utf8_str()), 0);
    EXPECT_FALSE(engine.Walk(link));
    EXPECT_FALSE(engine.Walk(dir.Path()));
    EXPECT_EQ(engine.ReplaceAllMatchesInFile(dir.Join("a.png")), 0);

    FindInFilesClass bad(UnicodeString(u"a("), FinderClass::REGULAR_EXPRESSION);
    EXPECT_FALSE(bad.Prepare());
    // The file holds the very text of the broken expression, so a fall back to a literal search
    // would find it, and the replacement below would change it.
    EXPECT_FALSE(bad.Walk(dir.Write("ok.txt", "a(")));
    EXPECT_EQ(bad.ReplaceAllMatchesInFile(dir.Join("ok.txt")), 0);
    EXPECT_EQ(ReadBytes(dir.Join("ok.txt")), "a(");
}

TEST(FindInFilesEngineTest, Utf8Validity) {
    const struct {
        std::string bytes;
        bool valid;
    } cases[] = {
        {"plain ascii text", true},
        {"caf\xC3\xA9 \xF0\x9D\x84\x9E \xE2\x82\xAC", true},
        {"one stray \xFF byte", false},
        {"overlong \xC0\xAF", false},
        {"overlong \xE0\x80\xAF", false},
        {"surrogate \xED\xA0\x80", false},
        {"past the end \xF4\x90\x80\x80", false},
        {"cut short \xE2\x82", false},
        {"lone continuation \x80 here", false},
    };
    // The less obvious rows: C0 AF and E0 80 AF spell a slash with too many bytes, ED A0 80 is the
    // surrogate U+D800, and F4 90 80 80 is U+110000, one past the last code point.
    for (const auto& c : cases) {
        EXPECT_EQ(IsValidUtf8(c.bytes.data(), c.bytes.size()), c.valid) << c.bytes;
    }
}

TEST(FindInFilesEngineTest, RequiredLiterals) {
    const struct {
        const char* pattern;
        const char* literal;
    } cases[] = {
        {"function\\s+\\w+_query\\(", "function"},
        {"wp_\\w+", "wp_"},
        {"colou?r", "colo"},
        {"ab+c", "ab"},
        {"a{2}bcd", "bcd"},
        {"[abc]def", "def"},
        {"\\.php$", ".php"},
        {"(foo)bar", "bar"},
        {"foo|bar", ""},
        {"(?i)foo", ""},
        {"\\Qa.b\\E", ""},
        {"x*", ""},
        {"\\x41bc", ""},
        {"\\u0041bc", ""},
        {"\\p{L}bc", ""},
        {"(a)\\1bc", ""},
        {"a\\tbc", "bc"},
    };
    // The literal is text that every match must contain; empty means none is promised. In
    // "colou?r" the u may be absent, which leaves "colo". In "ab+c" one b is certain, which gives
    // "ab". Alternation and the (?i) flag promise nothing.
    for (const auto& c : cases) {
        EXPECT_EQ(RequiredLiteral(UnicodeString::fromUTF8(c.pattern)), c.literal) << c.pattern;
    }
}

// Both texts are the raw bytes of the file, marks and line ends included.
struct ReplaceFixture {
    const char* name;
    std::string before;
    std::string after;
};

TEST(FindInFilesReplaceTest, KeepsCharsetMarkLineEndsModeAndLink) {
    TempDirClass dir("fif-replace");
    const ReplaceFixture fixtures[] = {
        {"utf8.txt", "one foo\ntwo \xC3\xA9 foo\n", "one bar\ntwo \xC3\xA9 bar\n"},
        {"bom.txt", "\xEF\xBB\xBF" "foo\r\nfoo\r\n", "\xEF\xBB\xBF" "bar\r\nbar\r\n"},
        {"utf16.txt", std::string("\xFF\xFE" "f\0o\0o\0\n\0", 10), std::string("\xFF\xFE" "b\0a\0r\0\n\0", 10)},
        {"latin1.txt", "caf\xE9 foo na\xEFve \xE9t\xE9 d\xE9j\xE0\n", "caf\xE9 bar na\xEFve \xE9t\xE9 d\xE9j\xE0\n"},
    };
    FindInFilesClass engine = Engine("foo", FinderClass::EXACT, "bar");
    for (const ReplaceFixture& f : fixtures) {
        const wxString path = dir.Join(f.name);
        WriteBytes(path, f.before);
        // A mode unlike the usual default, so that a rewrite which creates a new file without
        // copying the mode is caught.
        chmod(path.utf8_str(), 0640);
        EXPECT_GE(engine.ReplaceAllMatchesInFile(path), 1) << f.name;
        EXPECT_EQ(ReadBytes(path), f.after) << f.name;
        struct stat info;
        ASSERT_EQ(stat(path.utf8_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0640u) << f.name;
    }
    // Through a link: the target changes, the link stays.
    const wxString target = dir.Write("target.txt", "foo\n");
    const wxString link = dir.Join("link.txt");
    ASSERT_EQ(symlink(target.utf8_str(), link.utf8_str()), 0);
    EXPECT_EQ(engine.ReplaceAllMatchesInFile(link), 1);
    // Writing a new file over the link's own path would have turned it into a regular file.
    EXPECT_TRUE(std::filesystem::is_symlink(link.utf8_string()));
    EXPECT_EQ(ReadBytes(target), "bar\n");
    // "\n" in the replacement stays two characters.
    FindInFilesClass escaped = Engine("bar", FinderClass::EXACT, "x\\ny");
    // Works on what the step before left, "bar" and a line end. The C++ literal "x\\ny" is x, a
    // backslash, n and y.
    EXPECT_EQ(escaped.ReplaceAllMatchesInFile(target), 1);
    EXPECT_EQ(ReadBytes(target), "x\\ny\n");
    // No temporary file is left.
    size_t entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Root)) {
        (void)entry;
        ++entries;
    }
    // The fixtures' files, the target and the link.
    EXPECT_EQ(entries, std::size(fixtures) + 2);
}

TEST(FindInFilesReplaceTest, UntouchedUnlessSafelyRewritten) {
    TempDirClass dir("fif-untouched");
    FindInFilesClass engine = Engine("foo", FinderClass::EXACT, "bar");
    const wxString none = dir.Write("none.txt", "nothing here\n");
    struct stat before;
    ASSERT_EQ(stat(none.utf8_str(), &before), 0);
    // Gives a rewrite time to show in the modification time compared below.
    usleep(20000);
    EXPECT_EQ(engine.ReplaceAllMatchesInFile(none), 0);
    struct stat after;
    ASSERT_EQ(stat(none.utf8_str(), &after), 0);
    // A new inode would mean that the file was replaced by another one, even if its bytes were the
    // same.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);

    // UTF-8 with one stray byte: never rewritten with that byte changed.
    const std::string stray = "caf\xC3\xA9 foo \xC3\xA9t\xC3\xA9 \xFF end\n";
    const wxString strayPath = dir.Path() + "/stray.txt";
    WriteBytes(strayPath, stray);
    {
        CacheDbLogCaptureClass log;
        // Two outcomes are accepted: the file is refused, with one logged error that names it, or
        // it is rewritten with "foo" changed and the stray byte kept.
        const int count = engine.ReplaceAllMatchesInFile(strayPath);
        std::string expected = stray;
        expected.replace(expected.find("foo"), 3, "bar");
        if (count == 0) {
            EXPECT_EQ(ReadBytes(strayPath), stray);
            ASSERT_EQ(log.Errors().size(), 1u);
            EXPECT_TRUE(log.Errors()[0].Contains("stray.txt"));
        } else {
            EXPECT_EQ(ReadBytes(strayPath), expected);
        }
    }

    // A write that fails is logged with the path and counts as none.
    const wxString path = dir.Write("locked.txt", "foo\n");
    // Puts a failing function in place of the engine's writer, so that the failure does not depend
    // on file permissions, which would not stop a test run as root.
    engine.Writer = [](const wxString&, const wxString&, const wxString&, bool) { return false; };
    CacheDbLogCaptureClass log;
    EXPECT_EQ(engine.ReplaceAllMatchesInFile(path), 0);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_TRUE(log.Errors()[0].Contains(path));
    EXPECT_EQ(ReadBytes(path), "foo\n");
}

// A replacement the file's charset cannot hold leaves the file and says so,
// with the character and its place.
TEST(FindInFilesReplaceTest, AnUnencodableReplacementIsToldAsThat) {
    TempDirClass dir("fif-unencodable");
    const std::string latin = "caf\xE9 na\xEFve \xE9t\xE9 d\xE9j\xE0\nsecond foo\n";
    const wxString path = dir.Path() + "/latin1.txt";
    WriteBytes(path, latin);
    FindInFilesClass engine = Engine("foo", FinderClass::EXACT, "\xE6\x97\xA5");
    CacheDbLogCaptureClass log;
    EXPECT_EQ(engine.ReplaceAllMatchesInFile(path), 0);
    EXPECT_EQ(ReadBytes(path), latin);
    ASSERT_EQ(log.Errors().size(), 1u);
    const wxString text = log.Errors()[0];
    EXPECT_TRUE(text.StartsWith("The replacement cannot be written in ")) << text;
    EXPECT_TRUE(text.Contains(path)) << text;
    // Lines and columns count from 1: "second " takes seven columns, so the replacement starts at
    // column 8.
    EXPECT_TRUE(text.Contains(wxString::FromUTF8("\xE6\x97\xA5 (U+65E5) on line 2, column 8"))) << text;
    // The general message about a failed write would send the user looking at permissions, which
    // are not the cause.
    EXPECT_FALSE(text.Contains("Is the file writable")) << text;
}

TEST(FindInFilesReplaceTest, MissingAndHugeFilesFailQuietly) {
    TempDirClass dir("fif-quiet");
    FindInFilesClass engine = Engine("foo", FinderClass::EXACT, "bar");
    CacheDbLogCaptureClass log;
    EXPECT_EQ(engine.ReplaceAllMatchesInFile(dir.Join("gone.txt")), 0);
    EXPECT_EQ(engine.ReplaceAllMatchesInFile(dir.Write("big.txt", std::string(MAX_FILE_CONTENTS_SIZE + 1, 'f'))), 0);
    // Unlike a failed write, a file that can't be read or is too large is passed over without a
    // log entry.
    EXPECT_TRUE(log.Errors().empty());
}

// A copy takes over the expression, replacement, mode and source, but not the prepared state, so
// it has to call Prepare before its first Walk.
TEST(FindInFilesEngineTest, CopiesArePreparedOnTheirOwn) {
    FindInFilesClass original = Engine("foo", FinderClass::CASE_INSENSITIVE, "bar");
    original.Source.SetIncludeWildcards("*.php");
    FindInFilesClass copy(original);
    EXPECT_EQ(copy.Expression, original.Expression);
    EXPECT_EQ(copy.ReplaceExpression, original.ReplaceExpression);
    EXPECT_EQ(copy.Mode, FinderClass::CASE_INSENSITIVE);
    EXPECT_EQ(copy.Source.GetIncludeWildcards(), "*.php");
    TempDirClass dir("fif-copy");
    const wxString file = dir.Write("a.php", "FOO");
    EXPECT_FALSE(copy.Walk(file));  // not prepared yet
    ASSERT_TRUE(copy.Prepare());
    // "FOO" is found with the expression "foo", so the copied mode is really in use.
    EXPECT_TRUE(copy.Walk(file));
    FinderClass target;
    // Hands the search over to a plain FinderClass, which must receive the replacement and the
    // mode along with the expression.
    copy.CopyFinder(target);
    EXPECT_EQ(target.Expression, UnicodeString(u"foo"));
    EXPECT_EQ(target.ReplaceExpression, UnicodeString(u"bar"));
    EXPECT_EQ(target.Mode, FinderClass::CASE_INSENSITIVE);
}

}  // namespace
