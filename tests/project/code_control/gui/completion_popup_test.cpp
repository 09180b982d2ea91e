// The completion popup on a real control with a test provider, driven by real
// key presses: showing, moving the selection, choosing, closing, asking again.
#include "support/highlight_fixture.h"

#include <wx/listctrl.h>

#include "project/code_control/auto_completion_suggestion_list_box_class.h"

using qvn::AutoCompletionSuggestionClass;
using qvn::FileTypeClass;

namespace {

// Serves PHP editors: every label that starts with the word before the caret
// (without regard to case), or all labels when Everything is set.
class WordProviderClass : public qvn::CodeCompletionProviderClass {
public:
    bool DoesSupport(int fileType) override { return fileType == FileTypeClass::FILE_TYPE_PHP; }
    void Provide(const qvn::CodeCompletionRequestClass& request, std::vector<AutoCompletionSuggestionClass>& suggestions,
                 wxString& statusText) override {
        std::string word;
        request.Word.toUTF8String(word);
        Words.push_back(word);
        for (const char* label : Labels) {
            if (Everything || wxString(label).Lower().StartsWith(wxString::FromUTF8(word).Lower())) {
                suggestions.emplace_back(label, wxString(label) + Suffix, 1);
            }
        }
        statusText = Status;
    }

    std::vector<const char*> Labels{"abcdef", "ABCDEF", "abcxyz", "zzz"};
    std::vector<std::string> Words;
    wxString Status;
    wxString Suffix;
    bool Everything = false;
};

class CompletionPopupTest : public qvn_test::HighlightTest {
protected:
    CompletionPopupTest() {
        Options.EnableAutoCompletion = true;
        Options.EnableAutomaticLineIndentation = false;
        Control->SetFileType(FileTypeClass::FILE_TYPE_PHP);
        Apply();
        Control->AddCodeCompletionProvider(&Provider);
    }
    ~CompletionPopupTest() override { Control->CallTipCancel(); }

    qvn::AutoCompletionSuggestionListBoxClass* Popup() { return Control->GetAutoCompletion().GetPopup(); }
    bool Shown() { return Control->GetAutoCompletion().IsPopupShown(); }
    std::vector<std::string> Items() {
        std::vector<std::string> items;
        wxListCtrl* list = Popup()->GetSuggestionList();
        for (long i = 0; i < list->GetItemCount(); ++i) {
            items.push_back(list->GetItemText(i).utf8_string());
        }
        return items;
    }

    WordProviderClass Provider;
};

}  // namespace

// The third letter opens the list under the word: sorted without regard to
// case, one entry per label, the first selected; the status text reaches the
// frame's status bar.
TEST_F(CompletionPopupTest, ThirdLetterShowsTheSortedSuggestionsUnderTheWord) {
    Provider.Status = wxT("found 2 matches");
    Type("ab");
    EXPECT_EQ(nullptr, Popup());
    Type("c");
    ASSERT_NE(nullptr, Popup());
    EXPECT_TRUE(Shown());
    EXPECT_EQ("abc", Provider.Words.back());
    const std::vector<std::string> items = Items();
    ASSERT_EQ(2u, items.size());
    EXPECT_EQ("abcdef", wxString(items[0]).Lower().utf8_string());
    EXPECT_EQ("abcxyz", items[1]);
    EXPECT_EQ(0, Popup()->GetSelectedIndex());
    EXPECT_EQ(wxT("found 2 matches"), StatusBar->GetStatusText(0));
    // Under the word start, 20 pixels down.
    const wxPoint word = Control->ClientToScreen(Control->PointFromPosition(0));
    EXPECT_EQ(word.y + 20, Popup()->GetScreenPosition().y);
    EXPECT_EQ(word.x, Popup()->GetScreenPosition().x);
}

// Down and Up move the selection and stop at the ends; Enter inserts the
// chosen text without a line break.
TEST_F(CompletionPopupTest, UpDownMoveTheSelectionAndEnterInsertsIt) {
    Provider.Suffix = wxT("()");
    Type("abc");
    ASSERT_TRUE(Shown());
    Press(WXK_DOWN);
    EXPECT_EQ(1, Popup()->GetSelectedIndex());
    Press(WXK_DOWN);
    EXPECT_EQ(1, Popup()->GetSelectedIndex());
    Press(WXK_UP);
    Press(WXK_UP);
    EXPECT_EQ(0, Popup()->GetSelectedIndex());
    Press(WXK_DOWN);
    Press(WXK_RETURN);
    EXPECT_FALSE(Shown());
    EXPECT_EQ("abcxyz()", Utf8Text());
    EXPECT_EQ(0, Control->GetCurrentLine());
    // With the popup hidden, Enter is a line break again.
    Press(WXK_RETURN);
    EXPECT_EQ("abcxyz()\n", Utf8Text());
}

// Punctuation closes the list and is typed; a letter keeps it open; Escape and
// navigation keys close it and act as usual.
TEST_F(CompletionPopupTest, PunctuationEscapeAndNavigationCloseTheList) {
    Type("abc");
    ASSERT_TRUE(Shown());
    Type("d");
    EXPECT_TRUE(Shown());
    Type("(");
    EXPECT_FALSE(Shown());
    EXPECT_EQ("abcd(", Utf8Text());

    Type("abc");
    ASSERT_TRUE(Shown());
    Press(WXK_ESCAPE);
    EXPECT_FALSE(Shown());
    EXPECT_EQ("abcd(abc", Utf8Text());

    Type("x");
    ASSERT_TRUE(Shown());
    Press(WXK_LEFT);
    EXPECT_FALSE(Shown());
    EXPECT_EQ(8, Control->GetCurrentPos());
}

// Backspace asks again with the word as it was, then deletes.
TEST_F(CompletionPopupTest, BackspaceAsksAgainBeforeDeleting) {
    Type("abcd");
    ASSERT_TRUE(Shown());
    Provider.Words.clear();
    Press(WXK_BACK);
    ASSERT_EQ(1u, Provider.Words.size());
    EXPECT_EQ("abcd", Provider.Words[0]);
    EXPECT_EQ("abc", Utf8Text());
    EXPECT_TRUE(Shown());
}

// No provider for the file type, or no suggestion: no list, and an open one
// is dismissed.
TEST_F(CompletionPopupTest, NoSuggestionShowsNothingAndDismissesTheList) {
    Control->SetFileType(FileTypeClass::FILE_TYPE_CSS);
    Type("abc");
    EXPECT_EQ(nullptr, Popup());
    Control->ClearAll();
    Control->SetFileType(FileTypeClass::FILE_TYPE_PHP);
    Type("abc");
    ASSERT_TRUE(Shown());
    Type("q");
    EXPECT_FALSE(Shown());
    EXPECT_EQ("abcq", Utf8Text());
}

// Inside a word only the part before the caret is replaced.
TEST_F(CompletionPopupTest, ChoosingInsideAWordKeepsThePartAfterTheCaret) {
    Provider.Everything = true;
    Provider.Labels = {"xyzabc"};
    Control->SetText("xyQQ");
    Control->GotoPos(2);
    Type("z");
    ASSERT_TRUE(Shown());
    EXPECT_EQ("xyzQQ", Provider.Words.back());
    Press(WXK_RETURN);
    EXPECT_EQ("xyzabcQQ", Utf8Text());
}

// Enter with no entry selected keeps the typed word and makes a line break.
TEST_F(CompletionPopupTest, EnterWithoutASelectedEntryKeepsTheWord) {
    Type("abc");
    ASSERT_TRUE(Shown());
    Popup()->GetSuggestionList()->SetItemState(0, 0, wxLIST_STATE_SELECTED);
    ASSERT_EQ(-1, Popup()->GetSelectedIndex());
    EXPECT_EQ("", Popup()->GetSelectedSuggestion().Label.utf8_string());
    EXPECT_EQ(-1, Popup()->GetSelectedSuggestion().ImageIndex);
    Press(WXK_RETURN);
    EXPECT_FALSE(Shown());
    EXPECT_EQ("abc\n", Utf8Text());
}

// A double click on an entry posts the selection to the owner, which inserts it.
TEST_F(CompletionPopupTest, ActivatedEntryIsInsertedThroughThePostedEvent) {
    Type("abc");
    ASSERT_TRUE(Shown());
    wxListCtrl* list = Popup()->GetSuggestionList();
    wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, list->GetId());
    activated.SetEventObject(list);
    activated.m_itemIndex = 1;
    list->GetEventHandler()->ProcessEvent(activated);
    EXPECT_FALSE(Shown());
    EXPECT_EQ("abc", Utf8Text());
    qvn_test::Pump(50);
    EXPECT_EQ("abcxyz", Utf8Text());
}
