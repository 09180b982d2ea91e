// The hits of an editor's text: every match, its line as the editor counts
// lines, the preview without the line end, the offsets a jump searches from,
// and the cap.
#include <gtest/gtest.h>

#include "features/find_in_files/find_in_files_text_hits.h"
#include "project/text/string_conversions.h"

namespace qvn {
namespace {

// LineNumber counts from 1 and LineOffset is in UTF-16 units from the start of the line.
// FileOffset is where the search for the hit started, not where the hit is: in "ab\ncd ab ab\n"
// the second match lies at 6 but has FileOffset 2, the end of the first match, and the third lies
// at 9 with 8.
struct ExpectedHitClass {
    int LineNumber;
    const char* Preview;
    int LineOffset;
    int FileOffset;
};

TEST(FindHitsInTextTest, EveryMatchWithItsLineAsTheEditorCountsThem) {
    struct CaseClass {
        const char* Text;
        const char* Expression;
        int Mode;
        std::vector<ExpectedHitClass> Hits;
    };
    // The clef is two units, so the "ab" behind it and a space has LineOffset 3, though it is at
    // byte 5. After the empty match at 0 the next search starts one unit on, hence FileOffset 1
    // for the "b".
    const CaseClass cases[] = {
        {"ab\ncd ab ab\n", "ab", FinderClass::EXACT, {{1, "ab", 0, 0}, {2, "cd ab ab", 3, 2}, {2, "cd ab ab", 6, 8}}},
        {"x\r\ny\rab\r\n", "ab", FinderClass::EXACT, {{3, "ab", 0, 0}}},  // CR LF and a lone CR end lines
        {"\xF0\x9D\x84\x9E ab\n", "AB", FinderClass::CASE_INSENSITIVE, {{1, "\xF0\x9D\x84\x9E ab", 3, 0}}},
        {"a\n\nb", "^|b", FinderClass::REGULAR_EXPRESSION, {{1, "a", 0, 0}, {3, "b", 0, 1}}},  // empty matches end
        {"none", "zz", FinderClass::EXACT, {}},
    };
    for (const CaseClass& c : cases) {
        FinderClass finder(WxToIcu(wxString::FromUTF8(c.Expression)), c.Mode);
        ASSERT_TRUE(finder.Prepare()) << c.Expression;
        std::vector<FindInFilesHitClass> hits =
            FindHitsInText("/f.php", WxToIcu(wxString::FromUTF8(c.Text)), finder, 100);
        // Must be an ASSERT: the loop below indexes both vectors with the same i.
        ASSERT_EQ(c.Hits.size(), hits.size()) << c.Text;
        for (size_t i = 0; i < hits.size(); ++i) {
            EXPECT_EQ("/f.php", hits[i].FileName);
            EXPECT_EQ(c.Hits[i].LineNumber, hits[i].LineNumber) << c.Text << " " << i;
            EXPECT_EQ(wxString::FromUTF8(c.Hits[i].Preview), hits[i].Preview) << c.Text << " " << i;
            EXPECT_EQ(c.Hits[i].LineOffset, hits[i].LineOffset) << c.Text << " " << i;
            EXPECT_EQ(c.Hits[i].FileOffset, hits[i].FileOffset) << c.Text << " " << i;
        }
    }
}

TEST(FindHitsInTextTest, StopsAtTheCap) {
    UnicodeString text;
    for (int i = 0; i < 5000; ++i) {
        text += UNICODE_STRING_SIMPLE("hit\n");
    }
    FinderClass finder(UNICODE_STRING_SIMPLE("hit"));
    ASSERT_TRUE(finder.Prepare());
    std::vector<FindInFilesHitClass> hits = FindHitsInText("/big.txt", text, finder, 1000);
    ASSERT_EQ(1000u, hits.size());
    EXPECT_EQ(1000, hits.back().LineNumber);
}

TEST(FindHitsInTextTest, PreviewLineDropsOnlyTheLineEnd) {
    EXPECT_EQ("\tx = 1;", PreviewLine(FindInFilesHitClass("f", "\tx = 1;\r\n", 1, 1, 0, 1)));
    EXPECT_EQ("", PreviewLine(FindInFilesHitClass("f", "\n", 1, 0, 0, 0)));
}

}  // namespace
}  // namespace qvn
