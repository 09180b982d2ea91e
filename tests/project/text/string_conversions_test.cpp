/*
 * Checks the helpers that convert between UTF-8 bytes, ICU strings and wxString, together with a
 * backward search, deep copies and comparisons of signed with unsigned numbers. Many inputs are
 * picked so that the counts of bytes, UTF-16 units and characters differ, which exposes a helper
 * that mixes them up. Malformed input has its own cases, since the directions treat it
 * differently: an unpaired surrogate is replaced, while invalid UTF-8 empties the result. The
 * tests do not depend on one another.
 */
#include "project/text/string_conversions.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace qvn;

// Has no terminating null, so the functions must go by the length passed to them. The accented
// letter takes bytes 1 and 2, which puts b at byte 3.
const char ACCENTED[] = {'a', '\xC3', '\xA9', 'b'};  // a, e acute, b

TEST(Utf8PositionTest, BytePositionToCharacterCount) {
    struct Case {
        int Position;
        int Expected;
    };
    // Byte 3 comes after a and the two-byte letter, hence 2 characters. Position 4 equals the
    // length and already gives -1, because a position has to name a byte inside the text.
    const Case cases[] = {{0, 0}, {1, 1}, {3, 2}, {4, -1}, {9, -1}};
    for (const Case& c : cases) {
        EXPECT_EQ(Utf8PosToChar(ACCENTED, 4, c.Position), c.Expected) << c.Position;
    }
    // A character outside the Basic Multilingual Plane counts once.
    const char emoji[] = "\xF0\x9F\x98\x80x";
    EXPECT_EQ(Utf8PosToChar(emoji, 5, 4), 1);
    // A broken sequence is stepped over as ICU does and never loops.
    const char broken[] = {'\xE2', 'x', '\xBF', 'y'};
    // E2 announces three bytes, but x cannot continue it, so E2, x and the stray BF count as one
    // step each. Trusting the announced length would give 1.
    EXPECT_EQ(Utf8PosToChar(broken, 4, 3), 3);
}

TEST(Utf8PositionTest, CharacterCountToBytePosition) {
    EXPECT_EQ(CharToUtf8Pos(ACCENTED, 4, 0), 0);
    EXPECT_EQ(CharToUtf8Pos(ACCENTED, 4, 1), 1);
    EXPECT_EQ(CharToUtf8Pos(ACCENTED, 4, 2), 3);
    // A count past the end is cut to the length, unlike Utf8PosToChar, which answers -1.
    EXPECT_EQ(CharToUtf8Pos(ACCENTED, 4, 10), 4);
    // A lead byte at the very end is not followed past the length.
    const char truncated[] = {'a', '\xC3'};
    EXPECT_EQ(CharToUtf8Pos(truncated, 2, 5), 2);
}

TEST(FindPreviousTest, LastOccurrenceEndingAtOrBeforeStart) {
    const UnicodeString text("abcabc");
    EXPECT_EQ(FindPrevious(text, "bc"), 4);
    // The occurrence at 4 covers units 4 and 5, and 5 is past the start, so the one at 1 is
    // returned. By the same rule a single a at 0 is found from start 0.
    EXPECT_EQ(FindPrevious(text, "bc", 4), 1);
    EXPECT_EQ(FindPrevious(text, "bc", 1), -1);
    EXPECT_EQ(FindPrevious(text, "bc", 100), 4);
    EXPECT_EQ(FindPrevious(text, "BC"), -1) << "case-sensitive";
    EXPECT_EQ(FindPrevious(text, "abcabcx"), -1);
    EXPECT_EQ(FindPrevious(text, ""), -1);
    EXPECT_EQ(FindPrevious(text, "a", 0), 0);
}

TEST(IcuWxConversionTest, RoundTripsThroughUtf8) {
    const wxString original = wxString::FromUTF8("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 <?php");
    const UnicodeString icu = WxToIcu(original);
    // Four units for the word, one for the euro sign, three spaces, five for the tag and two for
    // the emoji.
    EXPECT_EQ(icu.length(), 15) << "the emoji takes two UTF-16 units";
    EXPECT_EQ(IcuToWx(icu), original);
    EXPECT_EQ(IcuToChar(icu), std::string("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 <?php"));
    EXPECT_EQ(CharToIcu("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 <?php"), icu);
    EXPECT_EQ(CharToWx("caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80 <?php"), original);
    EXPECT_TRUE(IcuToWx(UnicodeString()).empty());
    EXPECT_TRUE(CharToIcu(nullptr).isEmpty());
    // ASCII alone, and ASCII up to a last character that is not.
    EXPECT_EQ(IcuToChar(CharToIcu("\\App\\K::run\x7F")), "\\App\\K::run\x7F");
    EXPECT_EQ(IcuToChar(CharToIcu("abc\xC3\xA9")), "abc\xC3\xA9");
}

TEST(IcuWxConversionTest, UnpairedSurrogateBecomesReplacementNotEmpty) {
    UnicodeString text("ab");
    text.append(static_cast<UChar>(0xD800));
    text.append(UnicodeString("cd"));
    const wxString converted = IcuToWx(text);
    ASSERT_EQ(converted.length(), 5u);
    EXPECT_EQ(converted, wxString::FromUTF8("ab\xEF\xBF\xBD" "cd"));

    // Bogus is ICU's state for a string without a valid value, which is distinct from an empty
    // one.
    UnicodeString bogus;
    bogus.setToBogus();
    EXPECT_TRUE(IcuToWx(bogus).empty());
}

TEST(IcuWxConversionTest, InvalidUtf8GivesEmpty) {
    // C3 opens a two-byte sequence that the parenthesis cannot continue. The valid letters around
    // it are given up too, not just the bad byte.
    EXPECT_TRUE(CharToIcu("ab\xC3(cd").isEmpty());
    EXPECT_TRUE(CharToIcu("\xFF").isEmpty());
}

TEST(IcuWxConversionTest, WxToCharIsUtf8WhateverTheLocale) {
    const wxString path = wxString::FromUTF8("/tmp/r\xC3\xA9sum\xC3\xA9 \xE2\x82\xAC.db");
    EXPECT_EQ(WxToChar(path), std::string("/tmp/r\xC3\xA9sum\xC3\xA9 \xE2\x82\xAC.db"));
}

TEST(DeepCopyTest, CopiesShareNoBuffer) {
    std::vector<wxString> source = {"one", wxString::FromUTF8("\xC3\xA9t\xC3\xA9"), ""};
    // Starts out filled, to show that the copy replaces old contents instead of adding to them.
    std::vector<wxString> destination = {"stale"};
    DeepCopy(destination, source);
    ASSERT_EQ(destination, source);
    for (size_t i = 0; i < source.size(); ++i) {
        if (!source[i].empty()) {
            // Compares buffer addresses: equal text at one address would mean a shared buffer.
            EXPECT_NE(destination[i].wx_str(), source[i].wx_str());
        }
    }
    std::map<wxString, wxString> map = {{"k", "v"}, {"a", "b"}};
    std::map<wxString, wxString> copy = {{"x", "y"}};
    DeepCopyMap(copy, map);
    EXPECT_EQ(copy, map);
    // The copy can be used on another thread while the source changes here.
    std::thread reader([&copy] {
        for (int i = 0; i < 1000; ++i) {
            EXPECT_EQ(copy.at("k"), "v");
        }
    });
    for (int i = 0; i < 1000; ++i) {
        // Writes to the source string while the reader uses its copy; a shared buffer would make
        // this a data race. The thread holds copy by reference, so it has to be joined before copy
        // is destroyed.
        map["k"] += "x";
    }
    reader.join();
}

TEST(NumberCompareTest, SignedAgainstUnsigned) {
    EXPECT_FALSE(NumberLessThan(-1, 5));
    EXPECT_TRUE(NumberLessThan(4, 5));
    EXPECT_FALSE(NumberLessThan(5, 5));
    EXPECT_TRUE(NumberEqualTo(5, 5));
    // The built-in comparison would convert -1 to the largest size_t and call the two equal.
    EXPECT_FALSE(NumberEqualTo(-1, static_cast<size_t>(-1)));
}

}  // namespace
