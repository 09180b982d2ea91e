// The "Editor Behavior" and "Editor Shortcuts" pages in the book of a test
// dialog, transferred as the preferences dialog transfers them, and the
// shortcut dialog with real keys.
#include "support/editor_behavior_fixture.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/treebook.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "features/editor_behavior/editor_behavior_panels.h"
#include "support/dialog_layout.h"

namespace {

using qvn_test::EditorBehaviorTest;
using qvn_test::Pump;

// Lets every dialog run except message boxes, which are answered with OK
// and recorded.
class MessageHookClass : public wxModalDialogHook {
public:
    MessageHookClass() { Register(); }
    ~MessageHookClass() override { Unregister(); }
    int Enter(wxDialog* dialog) override {
        auto* message = dynamic_cast<wxMessageDialogBase*>(dialog);
        if (!message) {
            return wxID_NONE;
        }
        Messages.push_back(message->GetMessage());
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}

    std::vector<wxString> Messages;
};

// Runs the steps one after another on a timer, while a modal dialog runs.
class StepsClass : public wxTimer {
public:
    explicit StepsClass(std::vector<std::function<void()>> steps) : Steps(std::move(steps)) { Start(250); }
    void Notify() override {
        if (Next < Steps.size()) {
            Steps[Next++]();
        } else {
            Stop();
        }
    }

private:
    std::vector<std::function<void()>> Steps;
    size_t Next = 0;
};

class PagesTest : public EditorBehaviorTest {
protected:
    PagesTest() {
        Dialog = new wxDialog(Frame, wxID_ANY, "Preferences", wxDefaultPosition, wxSize(700, 600));
        Book = new wxTreebook(Dialog, wxID_ANY);
        View.AddPreferenceWindow(Book);
        Behavior = dynamic_cast<qvn::EditorBehaviorPanelClass*>(Book->GetPage(0));
        Commands = dynamic_cast<qvn::EditorCommandPanelClass*>(Book->GetPage(1));
        Dialog->Show();
        Pump(50);
    }
    ~PagesTest() override { Dialog->Destroy(); }

    // What the dialog's OK does, then the application's save.
    void Confirm() {
        ASSERT_TRUE(Behavior->TransferDataFromWindow());
        ASSERT_TRUE(Commands->TransferDataFromWindow());
        Hub->SavePreferences();
        Pump(20);
    }

    // The edit dialog that is shown now, with its shortcut field.
    static qvn::KeyboardCommandEditDialogClass* ShownEditDialog() {
        for (wxWindow* window : wxTopLevelWindows) {
            if (auto* dialog = dynamic_cast<qvn::KeyboardCommandEditDialogClass*>(window)) {
                return dialog;
            }
        }
        return nullptr;
    }

    // Activates the row; while its dialog runs, presses the keys in the
    // shortcut field and clicks OK (then Cancel, when the OK was refused).
    void EditRow(long row, int keyCode, int modifiers) {
        StepsClass steps({
            [] { ShownEditDialog()->Shortcut->SetFocus(); },
            [=] { wxUIActionSimulator().Char(keyCode, modifiers); },
            [] {
                wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
                ShownEditDialog()->ProcessWindowEvent(ok);
            },
            [] {
                if (auto* dialog = ShownEditDialog()) {
                    dialog->EndModal(wxID_CANCEL);
                }
            },
        });
        wxListEvent activated(wxEVT_LIST_ITEM_ACTIVATED, Commands->CommandsList->GetId());
        activated.SetIndex(row);
        activated.SetEventObject(Commands->CommandsList);
        Commands->CommandsList->GetEventHandler()->ProcessEvent(activated);
    }

    wxDialog* Dialog;
    wxTreebook* Book;
    qvn::EditorBehaviorPanelClass* Behavior;
    qvn::EditorCommandPanelClass* Commands;
    MessageHookClass Hook;
};

}  // namespace

// The "Editor Behavior" page in a dialog grown to fit its pages, as the
// preferences dialog lays itself out: every text whole, each number right
// beside its label, and Tab through the controls row by row.
TEST_F(PagesTest, BehaviorPageShowsItsTextsWholeAndEachNumberBesideItsLabel) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(Book, 1, wxEXPAND);
    Dialog->SetSizerAndFit(sizer);
    Book->SetSelection(0);
    Pump(50);
    EXPECT_EQ(std::vector<std::string>{}, qvn_test::ClippedTextsOnceLaidOut(Dialog));

    auto label = [&](const wxString& text) -> wxWindow* {
        for (wxWindow* child : Behavior->EnableCodeFolding->GetParent()->GetChildren()) {
            if (dynamic_cast<wxStaticText*>(child) && child->GetLabel() == text) {
                return child;
            }
        }
        return nullptr;
    };
    const std::pair<const char*, wxSpinCtrl*> numbers[] = {
        {"Default Zoom", Behavior->Zoom}, {"Tab width", Behavior->TabWidth}, {"Spaces per tab", Behavior->SpacesPerTab}};
    int labelsRight = 0;
    for (const auto& [text, spin] : numbers) {
        wxWindow* shown = label(text);
        ASSERT_NE(nullptr, shown) << text;
        const wxRect labelRect = shown->GetScreenRect();
        const wxRect spinRect = spin->GetScreenRect();
        labelsRight = std::max(labelsRight, labelRect.GetRight());
        EXPECT_LE(std::abs((labelRect.y + labelRect.height / 2) - (spinRect.y + spinRect.height / 2)), 3)
            << text << ": label and number on one row";
        EXPECT_EQ(Behavior->Zoom->GetScreenPosition().x, spinRect.x) << text << ": the numbers form a column";
    }
    const int gap = Behavior->Zoom->GetScreenPosition().x - labelsRight;
    EXPECT_GT(gap, 0);
    EXPECT_LE(gap, 24) << "the numbers sit right after the longest label";

    // The margin and the spaces per tab enabled, the tab width not.
    wxCommandEvent margin(wxEVT_CHECKBOX, Behavior->EnableRightMargin->GetId());
    margin.SetInt(1);
    Behavior->EnableRightMargin->SetValue(true);
    Behavior->EnableRightMargin->ProcessWindowEvent(margin);
    wxCommandEvent spaces(wxEVT_CHECKBOX, Behavior->IndentUsingTabs->GetId());
    spaces.SetInt(0);
    Behavior->IndentUsingTabs->SetValue(false);
    Behavior->IndentUsingTabs->ProcessWindowEvent(spaces);
    const std::vector<wxWindow*> expected{
        Behavior->EnableLineNumbers,      Behavior->EnableAutomaticLineIndentation,
        Behavior->EnableRightMargin,      Behavior->RightMargin,
        Behavior->EnableIndentationGuides, Behavior->EnableWordWrap,
        Behavior->EnableLineEndings,      Behavior->EnableAutoCompletion,
        Behavior->IndentUsingTabs,        Behavior->EnableDynamicAutoCompletion,
        Behavior->TrimTrailingSpaceBeforeSave, Behavior->RemoveTrailingBlankLinesBeforeSave,
        Behavior->EnableCallTipsOnMouseHover, Behavior->EnableMultipleSelection,
        Behavior->EnableVirtualSpace,     Behavior->EnableRectangularSelection,
        Behavior->ShowWhitespace,         Behavior->Zoom,
        Behavior->SpacesPerTab,           Behavior->LineEndingMode};
    const std::vector<wxWindow*> visited =
        qvn_test::NavigationSequence(Behavior->EnableCodeFolding, expected.size());
    EXPECT_EQ(qvn_test::Describe(expected), qvn_test::Describe(visited));
    // Row by row: each control lies right of the one before or on a lower row.
    for (size_t i = 1; i < expected.size(); ++i) {
        const wxRect before = expected[i - 1]->GetScreenRect();
        const wxRect after = expected[i]->GetScreenRect();
        EXPECT_TRUE(after.y >= before.GetBottom() || after.x > before.x) << qvn_test::Describe(expected[i]);
    }
}

TEST_F(PagesTest, BehaviorPageEditsTheOptionsOnConfirm) {
    qvn::CodeControlOptionsClass& options = Hub->Preferences.CodeControlOptions;
    ASSERT_NE(nullptr, Behavior);
    ASSERT_NE(nullptr, Commands);
    EXPECT_EQ("Editor Behavior", Book->GetPageText(0));
    EXPECT_EQ("Editor Shortcuts", Book->GetPageText(1));
    options.RightMargin = 0;
    options.IndentUsingTabs = true;
    options.EnableWordWrap = false;
    ASSERT_TRUE(Behavior->TransferDataToWindow());
    EXPECT_FALSE(Behavior->EnableRightMargin->GetValue());
    EXPECT_FALSE(Behavior->RightMargin->IsEnabled());

    // Checking the margin enables it; unchecking it again stores 0.
    Behavior->EnableRightMargin->SetValue(true);
    wxCommandEvent checked(wxEVT_CHECKBOX, Behavior->EnableRightMargin->GetId());
    checked.SetInt(1);
    Behavior->EnableRightMargin->ProcessWindowEvent(checked);
    EXPECT_TRUE(Behavior->RightMargin->IsEnabled());
    Behavior->RightMargin->SetValue(120);
    Behavior->EnableRightMargin->SetValue(false);

    // Tabs: "Tab width" enabled, "Spaces per tab" not, swapped at once.
    EXPECT_TRUE(Behavior->TabWidth->IsEnabled());
    EXPECT_FALSE(Behavior->SpacesPerTab->IsEnabled());
    Behavior->IndentUsingTabs->SetValue(false);
    wxCommandEvent tabs(wxEVT_CHECKBOX, Behavior->IndentUsingTabs->GetId());
    tabs.SetInt(0);
    Behavior->IndentUsingTabs->ProcessWindowEvent(tabs);
    EXPECT_FALSE(Behavior->TabWidth->IsEnabled());
    EXPECT_TRUE(Behavior->SpacesPerTab->IsEnabled());

    Behavior->EnableWordWrap->SetValue(true);
    Behavior->LineEndingMode->SetSelection(1);  // "Mac"
    Behavior->Zoom->SetValue(7);
    // Nothing is written before the dialog is confirmed.
    EXPECT_FALSE(options.EnableWordWrap);
    qvn::CodeControlClass* control = NewPage();
    Confirm();
    EXPECT_EQ(0, options.RightMargin);
    EXPECT_FALSE(options.IndentUsingTabs);
    EXPECT_TRUE(options.EnableWordWrap);
    EXPECT_EQ(1, options.LineEndingMode);
    EXPECT_EQ(7, options.Zoom);
    // The open editor follows the saved options.
    EXPECT_EQ(wxSTC_WRAP_WORD, control->GetWrapMode());
    EXPECT_EQ(7, control->GetZoom());
}

TEST_F(PagesTest, ShortcutFieldCapturesRealKeys) {
    wxString shortcut = "Ctrl+L";
    auto* dialog = new qvn::KeyboardCommandEditDialogClass(Dialog, "Cut line", shortcut, Feature.KeyboardCommands,
                                                           *Hub, &View);
    dialog->Show();
    Pump(100);
    EXPECT_EQ("Enter the shortcut for the command  Cut line", dialog->Label->GetLabel());
    EXPECT_EQ("Ctrl+L", dialog->Shortcut->GetValue());
    dialog->Shortcut->SetFocus();
    Pump(60);
    struct Case {
        int KeyCode;
        int Modifiers;
        const char* Text;
    };
    const Case cases[] = {
        {'K', wxMOD_CONTROL | wxMOD_SHIFT, "Ctrl+Shift+K"},
        {WXK_F5, wxMOD_NONE, "F5"},
        {'a', wxMOD_NONE, "a"},
        {WXK_PAGEDOWN, wxMOD_NONE, "PageDown"},
        {'-', wxMOD_CONTROL, "Ctrl+-"},
        {WXK_BACK, wxMOD_NONE, ""},
    };
    for (const Case& c : cases) {
        wxUIActionSimulator().Char(c.KeyCode, c.Modifiers);
        Pump(120);
        EXPECT_EQ(c.Text, dialog->Shortcut->GetValue()) << c.Text;
    }
    // The main keyboard's "-" captured here stays the main keyboard's.
    qvn::EditorKeyboardCommandClass command;
    command.SetShortcut("Ctrl+-");
    EXPECT_EQ('-', command.KeyCode);
    dialog->Destroy();
}

TEST_F(PagesTest, TakenShortcutsAreRefused) {
    // "Duplicate line" (row 2) given Ctrl+L, the key of "Cut line".
    EditRow(1, 'L', wxMOD_CONTROL);
    ASSERT_EQ(1u, Hook.Messages.size());
    EXPECT_EQ("shortcut Ctrl+L is already defined to Cut line", Hook.Messages[0]);
    EXPECT_EQ("Ctrl+D", Commands->CommandsList->GetItemText(1, 1));
    EXPECT_EQ('D', Commands->EditedCommands[1].KeyCode);

    // A key of the selected profile is refused with the command's name.
    auto profile = std::make_unique<qvn::KeyProfileClass>("test", "test");
    qvn::MenuCmdClass undo(wxID_UNDO, "Edit-Undo", "");
    undo.AddShortcut(qvn::KeyBindClass(wxMOD_CONTROL, 'Q'));
    profile->AddCmd(undo);
    Hub->Preferences.KeyProfiles.Add(std::move(profile));
    Hub->Preferences.KeyProfiles.SetSelProfile(0);
    EditRow(1, 'Q', wxMOD_CONTROL);
    ASSERT_EQ(2u, Hook.Messages.size());
    EXPECT_EQ("shortcut Ctrl+Q is already defined to Edit-Undo", Hook.Messages[1]);
}

TEST_F(PagesTest, ShortcutSetOnThePageFiresAfterTheSave) {
    qvn::CodeControlClass* control = NewPage();
    EditRow(0, 'K', wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_TRUE(Hook.Messages.empty());
    EXPECT_EQ("Ctrl+Shift+K", Commands->CommandsList->GetItemText(0, 1));
    // Nothing reaches the feature before the dialog is confirmed.
    EXPECT_EQ('L', Feature.KeyboardCommands[0].KeyCode);
    Confirm();
    EXPECT_EQ('K', Feature.KeyboardCommands[0].KeyCode);
    control->SetText("one\ntwo\n");
    control->GotoPos(0);
    Focus(control);
    Press('K', wxMOD_CONTROL | wxMOD_SHIFT);
    EXPECT_EQ("two\n", control->GetText());
    wxFileConfig stored("", "", SettingsPath(), "", wxCONFIG_USE_LOCAL_FILE);
    EXPECT_EQ("Ctrl+Shift+K", stored.Read("KeyboardCommands/Cmd-2337", ""));
    EXPECT_EQ("", stored.Read("KeyboardCommands/Cmd-2469", "missing"));
}
