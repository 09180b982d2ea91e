// The regular-expression help menus and the insertion of their symbols and
// flags into a real text field.
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

#include "widgets/regex_menus.h"

namespace {

// Field is a child of Frame, so destroying the frame disposes of it too and nothing deletes it
// separately. Frame must stay declared before Field, because members are initialised in
// declaration order and the field needs its parent.
class RegExMenusTest : public ::testing::Test {
protected:
    RegExMenusTest() : Frame(new wxFrame(nullptr, wxID_ANY, "regex")), Field(new wxTextCtrl(Frame, wxID_ANY)) {
        Frame->Show();
    }
    ~RegExMenusTest() override { Frame->Destroy(); }

    // ChangeValue replaces the text without sending a text event, and the caret is passed as an
    // argument, so a case doesn't depend on where the control left its insertion point.
    void Find(const wxString& value, int offset, int caret) {
        Field->ChangeValue(value);
        qvn::InsertRegExFindSymbol(Field, *Field, offset, caret);
    }

    wxFrame* Frame;
    wxTextCtrl* Field;
};

TEST_F(RegExMenusTest, SymbolsGoInAtTheCaretAndTheCaretFollowsThem) {
    Find("", 1, 0);
    EXPECT_EQ("*", Field->GetValue());
    EXPECT_EQ(1, Field->GetInsertionPoint());
    // Offset 9 puts in the two characters \d at position 3, so the caret ends at 3 + 2 = 5.
    Find("abcdef", 9, 3);
    EXPECT_EQ("abc\\ddef", Field->GetValue());
    EXPECT_EQ(5, Field->GetInsertionPoint());
    Find("x", 20, 1);
    EXPECT_EQ("x('[^']*')|(\"[^\"]*\")", Field->GetValue());
    Field->ChangeValue("ab");
    qvn::InsertRegExReplaceSymbol(Field, *Field, 26, 1);
    EXPECT_EQ("a$3b", Field->GetValue());
    EXPECT_EQ(3, Field->GetInsertionPoint());
    // Offsets outside the tables insert nothing.
    for (int offset : {0, 24, 30}) {
        // The find symbols end at 23, so 24 is the first offset past them.
        Find("keep", offset, 2);
        EXPECT_EQ("keep", Field->GetValue()) << offset;
    }
    // Offset 29 belongs to the checkable entry of the replace menu, which has no text to insert.
    qvn::InsertRegExReplaceSymbol(Field, *Field, 29, 0);
    EXPECT_EQ("keep", Field->GetValue());
}

TEST_F(RegExMenusTest, FlagsGoIntoOneLeadingGroupOnce) {
    Find("foo", 15, 0);
    EXPECT_EQ("(?i)foo", Field->GetValue());
    Find("(?i)foo", 15, 0);
    EXPECT_EQ("(?i)foo", Field->GetValue());
    // The new letter goes in front of the existing i, right at caret 2, which moves to 3.
    Find("(?i)foo", 18, 2);
    EXPECT_EQ("(?mi)foo", Field->GetValue());
    EXPECT_EQ(3, Field->GetInsertionPoint());
    Field->ChangeValue("a(?i)b");
    // A group in the middle of the pattern doesn't count as leading, so a new one is opened at the
    // start.
    qvn::AddRegExFlag(Field, "x", *Field, 0);
    EXPECT_EQ("(?x)a(?i)b", Field->GetValue());
}

TEST_F(RegExMenusTest, TheMenusHoldTheirItemsAndSeparators) {
    wxMenu find;
    qvn::FillRegExFindMenu(&find, 1000);
    std::vector<int> separators;
    int items = 0;
    for (size_t i = 0; i < find.GetMenuItemCount(); ++i) {
        wxMenuItem* item = find.FindItemByPosition(i);
        if (item->IsSeparator()) {
            // Stores how many items precede each separator: 8, 14 and 19 of 23 mean groups of 8,
            // 6, 5 and 4.
            separators.push_back(items);
        } else {
            ++items;
            EXPECT_EQ(1000 + items, item->GetId());
            EXPECT_TRUE(item->GetHelp().empty());
        }
    }
    EXPECT_EQ(23, items);
    EXPECT_EQ(separators, (std::vector<int>{8, 14, 19}));
    EXPECT_EQ("(?s)    A dot (.) will match line terminator. \r\n will be treated as one character.",
              find.FindItem(1017)->GetItemLabelText());

    wxMenu replace;
    qvn::FillRegExReplaceMenu(&replace, 1000, false);
    EXPECT_EQ(5u, replace.GetMenuItemCount());
    // With the same base, find items take 1001 to 1023 and replace items start at 1024, so their
    // IDs don't collide.
    EXPECT_EQ(1024, replace.FindItemByPosition(0)->GetId());
    wxMenu withNewlines;
    qvn::FillRegExReplaceMenu(&withNewlines, 1000, true);
    ASSERT_EQ(6u, withNewlines.GetMenuItemCount());
    EXPECT_TRUE(withNewlines.FindItem(1029)->IsCheckable());
}

}  // namespace
