/*
 * Exercises FinderClass on ICU strings in exact, case-insensitive and regular-expression mode,
 * both searching and replacing. Two tables feed parameterized tests, one for single searches in
 * either direction and one for replacing throughout a text; the separate tests cover sequences a
 * table row cannot express, such as a failed Prepare after a good one. The order of calls matters:
 * expression, mode and Wrap are set, Prepare has to succeed, a search stores its match, and
 * GetLastMatch or GetLastReplacementText then reads that stored match. Positions and lengths count
 * UTF-16 units, so a character outside the Basic Multilingual Plane has length 2.
 */
#include "project/text/finder_class.h"

#include <gtest/gtest.h>

#include <string>

using qvn::FinderClass;
using icu::UnicodeString;

namespace {

// Lets table rows spell non-ASCII text as UTF-8 bytes in plain char literals. ICU turns malformed
// bytes into U+FFFD rather than failing, so a mistyped row shows up as a wrong match, not as an
// error here.
UnicodeString U(const char* utf8) { return UnicodeString::fromUTF8(utf8); }

// toUTF8String appends to its argument, so the string has to start out empty.
std::string Utf8(const UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

struct MatchCase {
    const char* name;
    int mode;
    const char* expression;
    const char* text;
    // Forward, the first unit at which a match may begin. Backward, the meaning depends on the
    // mode. In "ab ab", exact mode wants the match's last unit at or before start, so 4 gives the
    // match at 3 and 3 gives the one at 0. Regex mode wants the end of the match before start, so
    // 5 rejects the match covering 3 and 4 and gives 0, while a start of 0 asks for the last match
    // in the text.
    int start;
    bool wrap;
    bool backwards;
    int position;  // -1: no match
    int length;
};

class FinderMatchTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(FinderMatchTest, FindsWhereExpected) {
    const MatchCase& c = GetParam();
    FinderClass finder(U(c.expression), c.mode);
    finder.Wrap = c.wrap;
    ASSERT_TRUE(finder.Prepare());
    const UnicodeString text = U(c.text);
    const bool found = c.backwards ? finder.FindPrevious(text, c.start) : finder.FindNext(text, c.start);
    // -7 is no possible result, so a variable left alone can be told from one that was set to 0 or
    // -1.
    int position = -7;
    int length = -7;
    // These are ASSERTs because the position checks below mean nothing if the found flag is wrong.
    // The finder is new for each row, so after a failed search GetLastMatch has no older match to
    // report.
    ASSERT_EQ(found, c.position >= 0);
    ASSERT_EQ(finder.GetLastMatch(position, length), found);
    if (found) {
        EXPECT_EQ(position, c.position);
        EXPECT_EQ(length, c.length);
    } else {
        EXPECT_EQ(position, -7);  // untouched when nothing was found
    }
}

const FinderClass::Modes E = FinderClass::EXACT;
const FinderClass::Modes I = FinderClass::CASE_INSENSITIVE;
const FinderClass::Modes R = FinderClass::REGULAR_EXPRESSION;

INSTANTIATE_TEST_SUITE_P(
    Table, FinderMatchTest,
    ::testing::Values(
        MatchCase{"ExactIsCaseSensitive", E, "Foo", "xfoo Foo", 0, false, false, 5, 3},
        MatchCase{"CaseInsensitiveFindsFirst", I, "Foo", "xfoo Foo", 0, false, false, 1, 3},
        MatchCase{"PastLastMatchNoWrap", E, "foo", "foo bar", 1, false, false, -1, 0},
        MatchCase{"PastLastMatchWraps", E, "foo", "foo bar", 1, true, false, 0, 3},
        // The caret does not make the rest of the text a text of its own.
        MatchCase{"CaretOnlyAtTextStart", R, "^b", "ab", 1, false, false, -1, 0},
        MatchCase{"CaretAtStartStillMatches", R, "^a", "ab", 0, false, false, 0, 1},
        MatchCase{"LookBehindSeesBeforeStart", R, "(?<=a)b", "ab", 1, false, false, 1, 1},
        MatchCase{"ExactBackLastUnitAtStart", E, "ab", "ab ab", 4, false, true, 3, 2},
        MatchCase{"ExactBackBeforeStart", E, "ab", "ab ab", 3, false, true, 0, 2},
        MatchCase{"RegexBackEndBeforeStart", R, "ab", "ab ab", 5, false, true, 0, 2},
        MatchCase{"RegexBackStartZeroIsLast", R, "ab", "ab ab", 0, false, true, 3, 2},
        MatchCase{"RegexBackIgnoresWrap", R, "ab", "ab ab", 5, true, true, 0, 2},
        MatchCase{"CaseInsensitiveBack", I, "ab", "xx AB", -1, false, true, 3, 2},
        MatchCase{"ExactBackMissesOtherCase", E, "ab", "xx AB", -1, false, true, -1, 0},
        // An empty match is stepped over, so the scan ends.
        MatchCase{"RegexBackOverEmptyMatches", R, "x*", "ab", 0, false, true, 2, 0},
        MatchCase{"KelvinSignFolds", I, "kelvin", "\xE2\x84\xAA" "elvin", 0, false, false, 0, 6},
        MatchCase{"SharpSNotSS", I, "\xC3\x9F", "SS ss", 0, false, false, -1, 0},
        MatchCase{"SSNotSharpS", I, "SS", "stra\xC3\x9F" "e", 0, false, false, -1, 0},
        MatchCase{"DottedCapitalIKeepsPositions", I, "foo", "\xC4\xB0x FOO qux", 0, false, false, 3, 3},
        MatchCase{"AstralCodePointFolds", I, "\xF0\x90\x90\xA8", "a\xF0\x90\x90\x80", 0, false, false, 1, 2}),
    [](const ::testing::TestParamInfo<MatchCase>& info) { return std::string(info.param.name); });

// A replace after a failed Prepare must report 0 and leave the text as it was, so a caller who
// ignores the failure loses nothing.
TEST(FinderClassTest, PrepareRejectsEmptyExpressionAndBadPattern) {
    for (int mode : {0, 1, 2}) {
        FinderClass finder(UnicodeString(), mode);
        EXPECT_FALSE(finder.Prepare()) << mode;
        UnicodeString text(u"abc");
        EXPECT_EQ(finder.ReplaceAllMatches(text, false), 0);
        EXPECT_EQ(text, UnicodeString(u"abc"));
    }
    // The unclosed group is an error only when compiled as a pattern; exact mode takes the same
    // characters as plain text and finds them.
    FinderClass regex(u"a(", FinderClass::REGULAR_EXPRESSION);
    EXPECT_FALSE(regex.Prepare());
    EXPECT_TRUE(U_FAILURE(regex.PatternErrorCode));
    FinderClass exact(u"a(", FinderClass::EXACT);
    EXPECT_TRUE(exact.Prepare());
    EXPECT_TRUE(exact.FindNext(UnicodeString(u"xa(b"), 0));
}

// A search after a failed Prepare returns false but does not clear the earlier match, so b in
// "abc" is still reported at 1 with length 1. A true GetLastMatch is therefore no proof that the
// latest search succeeded; the search's own return value tells that.
TEST(FinderClassTest, UnpreparedSearchKeepsTheLastMatch) {
    FinderClass finder(u"b");
    ASSERT_TRUE(finder.Prepare());
    ASSERT_TRUE(finder.FindNext(UnicodeString(u"abc"), 0));
    finder.Mode = FinderClass::REGULAR_EXPRESSION;
    finder.Expression = u"(";
    ASSERT_FALSE(finder.Prepare());
    EXPECT_FALSE(finder.FindNext(UnicodeString(u"bbb"), 0));
    EXPECT_FALSE(finder.FindPrevious(UnicodeString(u"bbb"), -1));
    int position = 0;
    int length = 0;
    ASSERT_TRUE(finder.GetLastMatch(position, length));
    EXPECT_EQ(position, 1);
    EXPECT_EQ(length, 1);
}

// The numbers passed are the range's first unit, its last unit (inclusive) and the start, all
// counted from the beginning of the text. Reported positions are too: the match is at 3, not at 0
// within the range.
TEST(FinderClassTest, RangeSearchStaysInsideAndWrapsInside) {
    const UnicodeString text(u"ab ab ab ab");
    for (int mode : {0, 1, 2}) {
        FinderClass finder(u"ab", mode);
        ASSERT_TRUE(finder.Prepare());
        int position = 0;
        int length = 0;
        // Units 3..6 hold "ab a": one whole match at 3.
        EXPECT_TRUE(finder.FindNextInRange(text, 3, 6, 3)) << mode;
        finder.GetLastMatch(position, length);
        EXPECT_EQ(position, 3) << mode;
        // From 4 the match at 6 would end past the range.
        EXPECT_FALSE(finder.FindNextInRange(text, 3, 6, 4)) << mode;
        finder.Wrap = true;
        // Wrapping goes back to the range's first unit. If it went back to the beginning of the
        // text, the match at 0 would be reported instead of the one at 3.
        EXPECT_TRUE(finder.FindNextInRange(text, 3, 6, 4)) << mode;
        finder.GetLastMatch(position, length);
        EXPECT_EQ(position, 3) << mode;
    }
    // The range's ends anchor a pattern.
    FinderClass anchored(u"^ab$", FinderClass::REGULAR_EXPRESSION);
    ASSERT_TRUE(anchored.Prepare());
    EXPECT_TRUE(anchored.FindNextInRange(text, 6, 7, 6));
    // The same start fails without a range, because unit 6 is not the beginning of the text and
    // the caret does not hold there.
    EXPECT_FALSE(anchored.FindNext(text, 6));
}

struct ReplaceCase {
    const char* name;
    int mode;
    const char* expression;
    const char* replacement;
    const char* text;
    // When set, a backslash followed by n or t in the replacement becomes a line feed or a tab; a
    // backslash at the very end stays as it is.
    bool replaceNewlines;
    const char* expected;
    int count;
};

class FinderReplaceTest : public ::testing::TestWithParam<ReplaceCase> {};

TEST_P(FinderReplaceTest, ReplacesAll) {
    const ReplaceCase& c = GetParam();
    FinderClass finder(U(c.expression), c.mode);
    finder.ReplaceExpression = U(c.replacement);
    ASSERT_TRUE(finder.Prepare());
    UnicodeString text = U(c.text);
    EXPECT_EQ(finder.ReplaceAllMatches(text, c.replaceNewlines), c.count);
    EXPECT_EQ(Utf8(text), c.expected);
}

// Replaced text is not searched again: turning a into aa in "aaa" makes three replacements and six
// letters instead of running on. A reference to a group the pattern lacks, $2 here, stops the run
// with the text unchanged and a count of 0.
INSTANTIATE_TEST_SUITE_P(
    Table, FinderReplaceTest,
    ::testing::Values(
        ReplaceCase{"ExactNeverReplacesItsReplacement", E, "a", "aa", "aaa", false, "aaaaaa", 3},
        ReplaceCase{"CaseInsensitive", I, "AB", "x", "ab AB aB", false, "x x x", 3},
        ReplaceCase{"CaseInsensitiveKeepsDottedI", I, "foo", "X", "\xC4\xB0x foo qux", false,
                    "\xC4\xB0x X qux", 1},
        ReplaceCase{"RegexGroups", R, "(\\w+)=", "$1:", "a= b=", false, "a: b:", 2},
        ReplaceCase{"RegexMissingGroupStops", R, "a", "$2", "aaa", false, "aaa", 0},
        ReplaceCase{"NewlinesOn", E, "x", "a\\nb\\t", "x", true, "a\nb\t", 1},
        ReplaceCase{"LoneBackslashStays", E, "x", "a\\", "x", true, "a\\", 1},
        ReplaceCase{"NewlinesOff", E, "x", "a\\nb", "x", false, "a\\nb", 1},
        ReplaceCase{"NoMatchNoChange", R, "z+", "y", "abc", false, "abc", 0}),
    [](const ::testing::TestParamInfo<ReplaceCase>& info) { return std::string(info.param.name); });

TEST(FinderClassTest, LastReplacementText) {
    FinderClass regex(u"(\\w+)=(\\d)", FinderClass::REGULAR_EXPRESSION);
    // The string reads $2\$$1: group 2, a literal dollar sign, then group 1. For "key=7" that
    // expands to 7, $ and key.
    regex.ReplaceExpression = u"$2\\$$1";
    ASSERT_TRUE(regex.Prepare());
    const UnicodeString text(u"x; key=7;");
    ASSERT_TRUE(regex.FindNext(text, 0));
    UnicodeString replacement(u"untouched");
    ASSERT_TRUE(regex.GetLastReplacementText(text, replacement, false));
    EXPECT_EQ(replacement, UnicodeString(u"7$key"));
    // The text was shortened: the match no longer fits.
    replacement = u"untouched";
    EXPECT_FALSE(regex.GetLastReplacementText(UnicodeString(u"x; ke"), replacement, false));
    // This text is as long as the first, but units 3 to 7 now read "k y=7", which the pattern does
    // not match as a whole. The stored match is checked against the text passed in, and the output
    // stays untouched when the check fails.
    EXPECT_FALSE(regex.GetLastReplacementText(UnicodeString(u"x; k y=7;"), replacement, false));
    EXPECT_EQ(replacement, UnicodeString(u"untouched"));

    FinderClass folded(u"kelvin", FinderClass::CASE_INSENSITIVE);
    folded.ReplaceExpression = u"K";
    ASSERT_TRUE(folded.Prepare());
    // The check has to fold case as the search did, or the Kelvin sign would be refused. The
    // literal is split because a hex escape swallows the hex digits after it, and E is one.
    const UnicodeString sign = U("\xE2\x84\xAA" "ELVIN");
    ASSERT_TRUE(folded.FindNext(sign, 0));
    ASSERT_TRUE(folded.GetLastReplacementText(sign, replacement, false));
    EXPECT_EQ(replacement, UnicodeString(u"K"));
    EXPECT_FALSE(folded.GetLastReplacementText(UnicodeString(u"kelvim"), replacement, false));
}

TEST(FinderClassTest, EscapedTextMatchesItself) {
    UnicodeString dotted(u"a.b");
    FinderClass::EscapeRegEx(dotted);
    EXPECT_EQ(dotted, UnicodeString(u"a\\.b"));
    UnicodeString slash(u"\\");
    FinderClass::EscapeRegEx(slash);
    EXPECT_EQ(slash, UnicodeString(u"\\\\"));
    UnicodeString colon(u"a:b");
    FinderClass::EscapeRegEx(colon);
    EXPECT_EQ(colon, UnicodeString(u"a:b"));

    const UnicodeString specials(u"\\!@#$%^&*()[]{}-+?.,\"|");
    // Guards the literal above, where two characters need C++ escapes; a slip there would quietly
    // shorten the loop.
    ASSERT_EQ(specials.length(), 22);
    for (int i = 0; i < specials.length(); ++i) {
        const UnicodeString literal = UnicodeString(u"x") + specials.charAt(i) + UnicodeString(u"y");
        UnicodeString pattern = literal;
        FinderClass::EscapeRegEx(pattern);
        FinderClass finder(pattern, FinderClass::REGULAR_EXPRESSION);
        ASSERT_TRUE(finder.Prepare()) << i;
        // "xzy " is a decoy: an unescaped dot would match it at 0, and an unescaped bar would
        // match its x. Position 4 shows that the character was taken literally.
        const UnicodeString text = UnicodeString(u"xzy ") + literal;
        ASSERT_TRUE(finder.FindNext(text, 0)) << i;
        int position = 0;
        int length = 0;
        finder.GetLastMatch(position, length);
        EXPECT_EQ(position, 4) << i;
        EXPECT_EQ(length, 3) << i;
    }
}

}  // namespace
