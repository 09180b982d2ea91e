// Positions across the editor boundary: Scintilla's UTF-8 bytes against the
// UTF-16 units of the parser and the finders, over characters of 1 to 4 bytes.
#include "support/code_control_fixture.h"

#include "project/code_control/code_control_positions.h"
#include "project/code_control/editor_buffer_class.h"

using qvn_test::CodeControlTest;

namespace {

// "aé€𝄞b\r\n": 1-, 2-, 3- and 4-byte characters; 13 bytes, 8 UTF-16 units.
const char SAMPLE[] = "a\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E" "b\r\n";
const int SAMPLE_BYTES = 13;

icu::UnicodeString Sample() {
    return icu::UnicodeString::fromUTF8(SAMPLE);
}

}  // namespace

TEST(CodeControlPositions, UnitsAndBytesMapBothWays) {
    struct Case {
        int Units;
        int Byte;
    };
    const Case cases[] = {{0, 0}, {1, 1}, {2, 3}, {3, 6}, {5, 10}, {6, 11}, {7, 12}, {8, 13}};
    for (const Case& c : cases) {
        EXPECT_EQ(c.Byte, qvn::Utf16ToUtf8Pos(SAMPLE, SAMPLE_BYTES, c.Units)) << c.Units;
        EXPECT_EQ(c.Units, qvn::Utf8PosToUtf16(SAMPLE, SAMPLE_BYTES, c.Byte)) << c.Byte;
    }
    // Between the halves of the surrogate pair: the start of its character.
    EXPECT_EQ(6, qvn::Utf16ToUtf8Pos(SAMPLE, SAMPLE_BYTES, 4));
    // Beyond the ends.
    EXPECT_EQ(SAMPLE_BYTES, qvn::Utf16ToUtf8Pos(SAMPLE, SAMPLE_BYTES, 100));
    EXPECT_EQ(0, qvn::Utf16ToUtf8Pos(SAMPLE, SAMPLE_BYTES, -3));
    EXPECT_EQ(-1, qvn::Utf8PosToUtf16(SAMPLE, SAMPLE_BYTES, SAMPLE_BYTES + 1));
    EXPECT_EQ(-1, qvn::Utf8PosToUtf16(SAMPLE, SAMPLE_BYTES, -1));
    // The units agree with ICU's own count of the text.
    EXPECT_EQ(Sample().length(), qvn::Utf8PosToUtf16(SAMPLE, SAMPLE_BYTES, SAMPLE_BYTES));
    // A broken sequence counts as one unit.
    EXPECT_EQ(2, qvn::Utf8PosToUtf16("\xC3x", 2, 2));
}

TEST_F(CodeControlTest, TextRoundTripsWithNulsAndAllWidths) {
    icu::UnicodeString text = Sample();
    text.append(static_cast<UChar>(0)).append(icu::UnicodeString::fromUTF8("after the NUL"));
    Control->SetUnicodeText(text);
    EXPECT_EQ(SAMPLE_BYTES + 14, Control->GetLength());
    EXPECT_EQ(text, Control->GetSafeText());
    EXPECT_EQ(0, Control->GetCurrentPos());
    // A lone surrogate does not convert: the text stays.
    icu::UnicodeString broken;
    broken.append(static_cast<UChar>(0xD800));
    EXPECT_FALSE(Control->SetUnicodeText(broken));
    EXPECT_EQ(text, Control->GetSafeText());
}

TEST_F(CodeControlTest, SelectionsConvertBothWays) {
    Control->SetUnicodeText(Sample());
    // The 4-byte character is two units: 3 to 5.
    Control->SetSelectionByCharacterPosition(3, 5, false);
    EXPECT_EQ(6, Control->GetSelectionStart());
    EXPECT_EQ(10, Control->GetSelectionEnd());
    int start = -1;
    int end = -1;
    ASSERT_TRUE(Control->GetSelectionByCharacterPosition(start, end));
    EXPECT_EQ(3, start);
    EXPECT_EQ(5, end);
    EXPECT_EQ(icu::UnicodeString::fromUTF8("\xF0\x9D\x84\x9E"), qvn::GuiEditorBufferClass(Control).GetSelectedText());

    // A selection to the end ends at the text's length.
    Control->SetSelection(10, Control->GetLength());
    ASSERT_TRUE(Control->GetSelectionByCharacterPosition(start, end));
    EXPECT_EQ(5, start);
    EXPECT_EQ(8, end);

    // moveCaret leaves the caret at the start with nothing selected.
    Control->SetSelectionByCharacterPosition(5, 6, true);
    EXPECT_EQ(10, Control->GetCurrentPos());
    EXPECT_EQ(Control->GetSelectionStart(), Control->GetSelectionEnd());
    EXPECT_EQ(0, Control->LineFromCharacter(7));
    EXPECT_EQ(1, Control->LineFromCharacter(8));

    // Two selections: no single range.
    Control->SetMultipleSelection(true);
    Control->SetSelection(0, 1);
    Control->AddSelection(6, 10);
    EXPECT_FALSE(Control->GetSelectionByCharacterPosition(start, end));
    qvn::GuiEditorBufferClass buffer(Control);
    EXPECT_EQ(-1, buffer.GetSelectionStart());
    EXPECT_EQ(-1, buffer.GetSelectionEnd());
}

TEST_F(CodeControlTest, BufferSetTextKeepsTheCaretInsideTheNewText) {
    qvn::GuiEditorBufferClass buffer(Control);
    Control->SetUnicodeText(Sample());
    Control->GotoPos(6);
    buffer.SetText(icu::UnicodeString::fromUTF8("0123456789"));
    EXPECT_EQ(6, Control->GetCurrentPos());
    EXPECT_EQ(0, Control->GetAnchor());
    buffer.SetText(icu::UnicodeString::fromUTF8("ab"));
    EXPECT_EQ(0, Control->GetCurrentPos());
    EXPECT_EQ(1, buffer.GetLineNumber(1));
}

TEST_F(CodeControlTest, SearchHitOnLineIncludesTheEndCharacter) {
    Control->SetUnicodeText(icu::UnicodeString::fromUTF8("one\ntwo\n\xF0\x9D\x84\x9E" "abcdef\n"));
    qvn::GuiEditorBufferClass buffer(Control);
    // Line 3 starts at unit 8 (and byte 8); "𝄞" is units 8-9, so 10-12 is "abc".
    buffer.MarkSearchHitOnLine(3, 10, 12, true);
    EXPECT_TRUE(HasMarker(3, qvn::CODE_CONTROL_SEARCH_HIT_GOOD_MARKER));
    const int abc = 12;  // bytes: 8 for two lines, 4 for the wide character
    EXPECT_EQ(0, Control->IndicatorValueAt(qvn::CODE_CONTROL_INDICATOR_FIND, abc - 1));
    for (int byte = abc; byte < abc + 3; ++byte) {
        EXPECT_NE(0, Control->IndicatorValueAt(qvn::CODE_CONTROL_INDICATOR_FIND, byte)) << byte;
    }
    EXPECT_EQ(0, Control->IndicatorValueAt(qvn::CODE_CONTROL_INDICATOR_FIND, abc + 3));
    buffer.ClearSearchMarkers();
    EXPECT_EQ(0, Control->IndicatorValueAt(qvn::CODE_CONTROL_INDICATOR_FIND, abc));
}
