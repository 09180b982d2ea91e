// The lint suppression rules: their file read and written back line for line,
// the messages of malformed lines, and which files and errors they cover.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "project/text/string_conversions.h"
#include "project_php/lint_suppression_class.h"
#include "support/temp_dir.h"

using qvn::LintSuppressionClass;
using qvn::LintSuppressionRuleClass;
using qvn::UnicodeString;

namespace {

// Binary mode and the raw stream copy keep every byte, NULs and byte order marks included, so the
// tests can compare files byte for byte. A file that cannot be opened reads as an empty string,
// not as a failure.
std::string ReadAll(const wxString& path) {
    std::ifstream in(path.ToStdString(), std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

wxFileName FileAt(const wxString& path) { return wxFileName(path); }

// AssignDir takes the whole path as directories and leaves the name empty, where the constructor
// in FileAt takes the last part for a file name. The path "p/vendor" is thus a directory here, but
// a file called "vendor" through FileAt.
wxFileName DirAt(const wxString& path) {
    wxFileName name;
    name.AssignDir(path);
    return name;
}

std::string Utf8(const UnicodeString& text) { return qvn::IcuToChar(text); }

}  // namespace

TEST(LintSuppression, TypeNamesAndParsing) {
    const char* names[] = {"SKIP_UNKNOWN_CLASS",     "SKIP_UNKNOWN_METHOD",
                           "SKIP_UNKNOWN_PROPERTY",  "SKIP_UNKNOWN_FUNCTION",
                           "SKIP_UNINITIALIZED_VAR", "SKIP_FUNCTION_ARGUMENT_MISMATCH",
                           "SKIP_ALL"};
    // The index is the type number itself, so the names above have to stand in the order of the
    // constants.
    for (int type = 0; type < 7; ++type) {
        EXPECT_EQ(names[type], LintSuppressionRuleClass::TypeName(type));
        bool valid = false;
        // The name goes in as lower case, so the parse has to ignore case, while TypeName answers
        // in upper case.
        EXPECT_EQ(type, LintSuppressionRuleClass::ParseType(wxString(names[type]).Lower(), valid));
        EXPECT_TRUE(valid);
    }
    // A number past either end of the table gives an empty name.
    EXPECT_EQ("", LintSuppressionRuleClass::TypeName(7));
    EXPECT_EQ("", LintSuppressionRuleClass::TypeName(-1));
    bool valid = false;
    // An unknown keyword still returns SKIP_ALL, the widest type, so a caller has to look at the
    // flag before it uses the result. "SKIP" begins all seven names, which shows that a mere
    // prefix is not accepted.
    EXPECT_EQ(LintSuppressionRuleClass::SKIP_ALL, LintSuppressionRuleClass::ParseType("SKIP", valid));
    EXPECT_FALSE(valid);
}

TEST(LintSuppression, LoadReportsEachMalformedLine) {
    qvn_test::TempDirClass dir("lint-rules");
    const wxString project = dir.MakeDir("www/p");
    struct Case {
        std::string line;
        std::string error;  // empty: no message
        // This count also gives the result expected of Load, which is true only when at least one
        // rule was read. A location that is not on disk yields neither a rule nor a message, as
        // the "gone" case shows.
        size_t rules;
    } cases[] = {
        {"SKIP_ALL", "suppression rule location cannot be empty in line: SKIP_ALL", 0},
        {",Foo," + project.ToStdString(), "suppression rule type cannot be empty in line: ,Foo," + project.ToStdString(), 0},
        {"SKIP_NOTHING,Foo,/x", "suppression rule type is not valid: SKIP_NOTHING in line: SKIP_NOTHING,Foo,/x", 0},
        {"  skip_unknown_class , Foo , " + project.ToStdString() + "  ", "", 1},
        {"SKIP_ALL,," + dir.Join("gone").ToStdString(), "", 0},
        {"# SKIP_ALL,," + project.ToStdString(), "", 0},
    };
    // Each case overwrites the same file with its single line and loads it into a new object, so
    // no rule or message carries over to the next case.
    for (const Case& c : cases) {
        const wxString file = dir.Write("rules.csv", c.line + "\n");
        LintSuppressionClass rules;
        std::vector<UnicodeString> errors;
        EXPECT_EQ(c.rules > 0, rules.Load(FileAt(file), errors)) << c.line;
        ASSERT_EQ(c.rules, rules.Rules.size()) << c.line;
        if (c.error.empty()) {
            EXPECT_TRUE(errors.empty()) << c.line;
        } else {
            // This has to stop the test on a mismatch, since the next line reads the first
            // element.
            ASSERT_EQ(1u, errors.size()) << c.line;
            EXPECT_EQ(c.error, Utf8(errors[0]));
        }
    }
    // The lower-case keyword and the blanks around the fields.
    const wxString file = dir.Write("rules.csv", cases[3].line + "\n");
    LintSuppressionClass rules;
    std::vector<UnicodeString> errors;
    ASSERT_TRUE(rules.Load(FileAt(file), errors));
    EXPECT_EQ(LintSuppressionRuleClass::SKIP_UNKNOWN_CLASS, rules.Rules[0].Type);
    EXPECT_EQ("Foo", Utf8(rules.Rules[0].Target));
    // The line names the directory without a closing slash, yet the location text has one: the
    // location was taken as a directory, not as a file named "p".
    EXPECT_EQ(project + "/", rules.Rules[0].LocationText());
}

TEST(LintSuppression, LoadTellsMissingUnreadableAndRuleless) {
    qvn_test::TempDirClass dir("lint-rules");
    LintSuppressionClass rules;
    // One blank rule is put in by hand, so that the size check after the failed load can show that
    // a missing file leaves the rules in memory alone.
    rules.Rules.resize(1);
    std::vector<UnicodeString> errors;
    EXPECT_FALSE(rules.Load(FileAt(dir.Join("none.csv")), errors));
    EXPECT_EQ(LintSuppressionClass::LOAD_MISSING, rules.LoadState);
    ASSERT_EQ(1u, errors.size());
    EXPECT_EQ("suppressions file does not exist", Utf8(errors[0]));
    EXPECT_EQ(1u, rules.Rules.size());

    // A directory where the file should be: unreadable, and never saved over.
    const wxString inPlace = dir.MakeDir("rules.csv");
    // The message of the first load is still in the list and would spoil the emptiness check
    // below.
    errors.clear();
    EXPECT_FALSE(rules.Load(FileAt(inPlace), errors));
    // This failure brings no message, so only the state tells it from a file that was read but
    // holds no rules.
    EXPECT_EQ(LintSuppressionClass::LOAD_UNREADABLE, rules.LoadState);
    EXPECT_TRUE(errors.empty());
    EXPECT_FALSE(rules.Save(FileAt(inPlace)));
    EXPECT_TRUE(wxFileName::DirExists(inPlace));

    // The header alone: no rule, no message.
    LintSuppressionClass fresh;
    ASSERT_TRUE(fresh.Save(FileAt(dir.Join("header.csv"))));
    LintSuppressionClass headerOnly;
    // The file is read without trouble and the result is still false: Load answers whether there
    // are rules, and LoadState says why there are none.
    EXPECT_FALSE(headerOnly.Load(FileAt(dir.Join("header.csv")), errors));
    EXPECT_EQ(LintSuppressionClass::LOAD_NO_RULES, headerOnly.LoadState);
    EXPECT_TRUE(errors.empty());
}

TEST(LintSuppression, NewFileGetsHeaderAndRoundTrips) {
    qvn_test::TempDirClass dir("lint-rules");
    const wxString vendor = dir.MakeDir("p/vendor");
    const wxString page = dir.Write("p/a.php");
    LintSuppressionClass rules;
    ASSERT_TRUE(rules.AddSkipAllRule(DirAt(vendor)));
    LintSuppressionRuleClass rule;
    rule.Type = LintSuppressionRuleClass::SKIP_UNINITIALIZED_VAR;
    // The ö and ß bring the encoding into play, because the expected tail below holds them as
    // UTF-8 bytes.
    rule.Target = UnicodeString("$Größe");
    rule.Location = FileAt(page);
    rules.Add(rule);
    const wxString file = dir.Join("rules.csv");
    ASSERT_TRUE(rules.Save(FileAt(file)));

    const std::string text = ReadAll(file);
    EXPECT_EQ(0u, text.find("# each supression is in its own line, in comma-separated form\n# \n"));
    EXPECT_NE(std::string::npos,
              text.find("# SKIP_UNKNOWN_CLASS, SKIP_UNKNOWN_METHOD, SKIP_UNKNOWN_PROPERTY, SKIP_UNKNOWN_FUNCTION, \n"));
    // Rules follow the last header line in the order they were added. The empty target of SKIP_ALL
    // leaves two commas side by side, and only the directory rule ends in a slash.
    const std::string tail = "# \nSKIP_ALL,," + vendor.ToStdString() + "/\nSKIP_UNINITIALIZED_VAR,$Größe," +
                             page.ToStdString() + "\n";
    EXPECT_EQ(tail, text.substr(text.size() - tail.size()));
    // Fourteen header lines and two rules give 16 line ends.
    EXPECT_EQ(16, std::count(text.begin(), text.end(), '\n'));

    LintSuppressionClass again;
    std::vector<UnicodeString> errors;
    ASSERT_TRUE(again.Load(FileAt(file), errors));
    ASSERT_EQ(2u, again.Rules.size());
    EXPECT_EQ(LintSuppressionRuleClass::SKIP_ALL, again.Rules[0].Type);
    // The kind of location survives the trip through text, so the reloaded rule still covers a
    // whole directory.
    EXPECT_TRUE(again.Rules[0].IsDirectory());
    EXPECT_EQ(LintSuppressionRuleClass::SKIP_UNINITIALIZED_VAR, again.Rules[1].Type);
    EXPECT_EQ("$Größe", Utf8(again.Rules[1].Target));
    // Saving what was read gives the same bytes: no second header.
    ASSERT_TRUE(again.Save(FileAt(file)));
    EXPECT_EQ(text, ReadAll(file));
}

TEST(LintSuppression, EveryLineNotARuleSurvivesEdits) {
    qvn_test::TempDirClass dir("lint-rules");
    const wxString a = dir.MakeDir("a/vendor");
    const wxString b = dir.MakeDir("b/vendor");
    // Of these seven lines only the rules for the two existing vendor directories load. The notes,
    // the blank line, the broken line and the rule for a deleted directory have to be remembered
    // as text, each with its place among the rules.
    const std::string original =
        "# my notes\n"
        "SKIP_ALL,," + a.ToStdString() + "/\n"
        "\n"
        "this line is broken\n"
        "SKIP_ALL,," + dir.Join("deleted/vendor").ToStdString() + "/\n"
        "SKIP_UNKNOWN_CLASS,Couchbase," + b.ToStdString() + "/\n"
        "   # indented note\n";
    const wxString file = dir.Write("rules.csv", original);
    LintSuppressionClass rules;
    std::vector<UnicodeString> errors;
    ASSERT_TRUE(rules.Load(FileAt(file), errors));
    EXPECT_EQ(2u, rules.Rules.size());
    // The message is for the line without commas, whose location is empty. The rule for the
    // deleted directory is passed over in silence.
    EXPECT_EQ(1u, errors.size());
    ASSERT_TRUE(rules.Save(FileAt(file)));
    EXPECT_EQ(original, ReadAll(file));

    // The removed rule's line goes, every other line stays in its place, and
    // the added rule comes last.
    EXPECT_TRUE(rules.RemoveRulesAt(DirAt(a)));
    // The result tells whether a rule was removed, so a second call for the same directory finds
    // nothing.
    EXPECT_FALSE(rules.RemoveRulesAt(DirAt(a)));
    EXPECT_FALSE(rules.AddSkipAllRule(DirAt(b)));  // a rule of another type is there
    const wxString c = dir.MakeDir("c/vendor");
    EXPECT_TRUE(rules.AddSkipAllRule(DirAt(c)));
    ASSERT_TRUE(rules.Save(FileAt(file)));
    const std::string expected =
        "# my notes\n"
        "\n"
        "this line is broken\n"
        "SKIP_ALL,," + dir.Join("deleted/vendor").ToStdString() + "/\n"
        "SKIP_UNKNOWN_CLASS,Couchbase," + b.ToStdString() + "/\n"
        "   # indented note\n"
        "SKIP_ALL,," + c.ToStdString() + "/\n";
    EXPECT_EQ(expected, ReadAll(file));

    // A rule whose directory goes after the load keeps its location.
    std::filesystem::remove_all(c.ToStdString());
    // The location is written from memory and not looked up again, so the closing slash stays
    // although the directory is gone. A new Load of this file would make no rule of that line.
    ASSERT_TRUE(rules.Save(FileAt(file)));
    EXPECT_EQ(expected, ReadAll(file));
}

TEST(LintSuppression, ReadsEveryEncodingAndWritesItBack) {
    qvn_test::TempDirClass dir("lint-rules");
    // The comma in the directory name checks that only the first two commas of a line separate
    // fields, and that the rest belongs to the location.
    const wxString odd = dir.MakeDir("p,q/x");
    // The rule as read and as written back (the directory gains its separator),
    // then a comment with ü that must come back byte for byte.
    const std::string read = "SKIP_UNKNOWN_FUNCTION,Grüße," + odd.ToStdString() + "\n# für\n";
    const std::string written = "SKIP_UNKNOWN_FUNCTION,Grüße," + odd.ToStdString() + "/\n# für\n";
    // Handles ASCII and the two-byte sequences that begin with 0xC3, which are the characters
    // U+00C0 to U+00FF. Adding 0x40 to the second byte gives the Latin-1 code: ü is C3 BC in
    // UTF-8, and BC + 40 = FC. Other lead bytes would be copied as they are, so the test texts
    // must stay within this range.
    const auto latin1 = [](const std::string& utf8) {
        std::string bytes;
        for (size_t i = 0; i < utf8.size(); ++i) {
            unsigned char c = utf8[i];
            bytes += c == 0xC3 ? static_cast<char>(utf8[++i] + 0x40) : static_cast<char>(c);
        }
        return bytes;
    };
    // A Latin-1 byte equals its code point, so following it with a zero byte makes a little-endian
    // UTF-16 unit. The string starts with the byte order mark FF FE.
    const auto utf16 = [&](const std::string& utf8) {
        std::string bytes = "\xff\xfe";
        for (char c : latin1(utf8)) {
            bytes += c;
            bytes += '\0';
        }
        return bytes;
    };
    // UTF-8 without and with a mark, Latin-1, and UTF-16 with its mark. The Latin-1 file carries
    // no mark, but its ü is the byte FC, which is not valid in UTF-8.
    const std::pair<std::string, std::string> files[] = {
        {read, written},
        {"\xef\xbb\xbf" + read, "\xef\xbb\xbf" + written},
        {latin1(read), latin1(written)},
        {utf16(read), utf16(written)},
    };
    for (const auto& file : files) {
        const wxString path = dir.Write("rules.csv", file.first);
        LintSuppressionClass rules;
        std::vector<UnicodeString> errors;
        ASSERT_TRUE(rules.Load(FileAt(path), errors)) << file.first;
        ASSERT_EQ(1u, rules.Rules.size());
        EXPECT_EQ("Grüße", Utf8(rules.Rules[0].Target));
        EXPECT_EQ(odd + "/", rules.Rules[0].LocationText());
        // Matching "Grüße" with "GRÜSSE" takes full case folding, where ß becomes "ss". Lowering
        // the letters one by one would leave the two names different in length.
        EXPECT_TRUE(rules.ShouldIgnore(FileAt(odd + "/f.php"), UnicodeString("GRÜSSE"),
                                       LintSuppressionRuleClass::SKIP_UNKNOWN_FUNCTION));
        // Written back in the encoding it was read in, with its mark if it had one.
        ASSERT_TRUE(rules.Save(FileAt(path)));
        EXPECT_EQ(file.second, ReadAll(path));
    }
    // A rule the file's encoding cannot hold: the whole file becomes UTF-8.
    const wxString path = dir.Write("rules.csv", latin1(read));
    LintSuppressionClass rules;
    std::vector<UnicodeString> errors;
    ASSERT_TRUE(rules.Load(FileAt(path), errors));
    // Latin-1 has no Cyrillic letters. The comment line must change encoding together with the
    // rule, since one file cannot mix two, so the expected text has its ü in UTF-8.
    rules.Rules[0].Target = UnicodeString::fromUTF8("Дом");
    ASSERT_TRUE(rules.Save(FileAt(path)));
    EXPECT_EQ("SKIP_UNKNOWN_FUNCTION,Дом," + odd.ToStdString() + "/\n# für\n", ReadAll(path));
    // A location with a NUL names nothing (the system would read "/"): kept as text.
    {
        // The length is passed because the NUL would otherwise end the string: 11 characters up to
        // the slash, then the NUL, the x and the line end make 14.
        const std::string bytes("SKIP_ALL,,/\0x\n", 14);
        const wxString other = dir.Write("other.csv", bytes);
        LintSuppressionClass kept;
        EXPECT_FALSE(kept.Load(FileAt(other), errors));
        EXPECT_TRUE(kept.Rules.empty());
        ASSERT_TRUE(kept.Save(FileAt(other)));
        EXPECT_EQ(bytes, ReadAll(other));
    }
    // A signature Save could not write again (SCSU's, UTF-32's) is read as bytes and kept.
    for (const std::string& bytes : {std::string("\x0e\xfe\xff# a\n"), std::string("\xff\xfe\0\0# b\n", 8)}) {
        // The second signature begins with the FF FE of UTF-16, so it must be told apart by the
        // two zero bytes that follow.
        const wxString other = dir.Write("other.csv", bytes);
        LintSuppressionClass kept;
        // The result is ignored because neither file has a rule; only the bytes written back
        // count.
        kept.Load(FileAt(other), errors);
        ASSERT_TRUE(kept.Save(FileAt(other)));
        EXPECT_EQ(bytes, ReadAll(other));
    }
}

TEST(LintSuppression, WhatEachRuleCovers) {
    qvn_test::TempDirClass dir("lint-rules");
    const wxString vendor = dir.MakeDir("p/vendor");
    // This name begins with "vendor", so a plain text prefix test would wrongly put its files
    // under the first rule.
    dir.MakeDir("p/vendor2");
    const wxString page = dir.Write("p/a.php");
    LintSuppressionClass rules;
    rules.AddSkipAllRule(DirAt(vendor));
    LintSuppressionRuleClass byFile;
    byFile.SkipAllAt(FileAt(page));
    rules.Add(byFile);
    LintSuppressionRuleClass variable;
    variable.Type = LintSuppressionRuleClass::SKIP_UNINITIALIZED_VAR;
    variable.Target = UnicodeString("$x");
    // Neither this directory nor its files exist on disk. Rules added in memory are matched by
    // path alone, unlike lines read by Load.
    variable.Location = DirAt(dir.Join("p/lib"));
    rules.Add(variable);
    LintSuppressionRuleClass klass;
    klass.Type = LintSuppressionRuleClass::SKIP_UNKNOWN_CLASS;
    klass.Target = UnicodeString("Couchbase");
    klass.Location = DirAt(dir.Join("p"));
    rules.Add(klass);

    const int ALL = LintSuppressionRuleClass::SKIP_ALL;
    const int VAR = LintSuppressionRuleClass::SKIP_UNINITIALIZED_VAR;
    const int CLASS = LintSuppressionRuleClass::SKIP_UNKNOWN_CLASS;
    const int FUNCTION = LintSuppressionRuleClass::SKIP_UNKNOWN_FUNCTION;
    // SKIP_ALL with an empty target asks whether the whole file is skipped, and a rule for a
    // single error does not answer that: "p/b.php" lies under the class rule and is still not
    // skipped.
    struct Case {
        const char* file;
        const char* target;
        int type;
        bool ignored;
    } cases[] = {
        {"p/vendor/x.php", "", ALL, true},
        {"p/vendor/deep/er/x.php", "", ALL, true},
        {"p/vendor/x.php", "Foo", CLASS, true},  // SKIP_ALL covers every error too
        {"p/vendor2/x.php", "", ALL, false},
        {"p/a.php", "", ALL, true},
        {"p/a.php5", "", ALL, false},  // a file rule covers its own path only
        {"p/lib/b.php", "$x", VAR, true},
        {"p/lib/b.php", "x", VAR, false},  // the variable is named with its "$"
        {"p/lib/b.php", "$y", VAR, false},
        {"p/b.php", "$x", VAR, false},
        {"p/b.php", "COUCHBASE", CLASS, true},
        {"p/b.php", "Couchbase", FUNCTION, false},
        {"p/b.php", "", ALL, false},
    };
    // All four rules are in force for each case, so one match is enough for true, while false
    // means that none of them matched.
    for (const Case& c : cases) {
        EXPECT_EQ(c.ignored, rules.ShouldIgnore(FileAt(dir.Join(c.file)), UnicodeString(c.target), c.type))
            << c.file << " " << c.target;
    }
}

TEST(LintSuppression, CopiesAreWhole) {
    LintSuppressionRuleClass rule;
    // A new rule already skips everything, so code that wants a narrower rule has to set the type
    // itself.
    EXPECT_EQ(LintSuppressionRuleClass::SKIP_ALL, rule.Type);
    EXPECT_TRUE(rule.Target.isEmpty());
    rule.Type = LintSuppressionRuleClass::SKIP_UNKNOWN_METHOD;
    rule.Target = UnicodeString("run");
    rule.Location.AssignDir("/w/p");
    LintSuppressionRuleClass copy(rule);
    EXPECT_EQ(rule.Type, copy.Type);
    EXPECT_EQ("run", Utf8(copy.Target));
    EXPECT_EQ("/w/p/", copy.LocationText());
    // Besides the type and the location this must clear the target, or the name "run" copied from
    // the first rule would remain in a rule meant for every error.
    copy.SkipAllAt(wxFileName("/w/p/a.php"));
    EXPECT_EQ(LintSuppressionRuleClass::SKIP_ALL, copy.Type);
    EXPECT_TRUE(copy.Target.isEmpty());
    EXPECT_FALSE(copy.IsDirectory());
    EXPECT_EQ("/w/p/a.php", copy.LocationText());
}
