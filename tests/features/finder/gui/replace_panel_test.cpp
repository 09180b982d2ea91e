// The find panel and the Edit-menu commands in a frame with a real AUI
// manager, status bar and editor page; keys through the display.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include <wx/aui/auibook.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/uiaction.h>

#include "features/finder/finder_feature_class.h"
#include "features/finder/finder_view_class.h"
#include "features/finder/replace_panel_class.h"
#include "support/notebook_fixture.h"
#include "project/code_control/code_control_class.h"
#include "project/events.h"
#include "project/keys/shortcut_profiles.h"
#include "support/modal_answers.h"

namespace qvn_test {
namespace {

using qvn::FinderClass;
using qvn::FinderViewClass;
using qvn::ReplacePanelClass;

class ReplacePanelTest : public NotebookTest {
protected:
    // View holds on to Feature, so Feature is declared first: it is built before View and
    // destroyed after it.
    ReplacePanelTest() : Feature(*Hub), View(Feature) {
        std::error_code ignored;
        std::filesystem::create_directory_symlink(QVN_SOURCE_DIR "/assets", Root + "assets", ignored);
        ConfigPath = wxFileName::CreateTempFileName("quorvin-finder");
        // Makes a temporary file the global configuration, so the settings the panel writes do not
        // reach the user's own. Set returns the object that was active before, which the
        // destructor puts back.
        Previous = wxConfigBase::Set(new wxFileConfig(wxEmptyString, wxEmptyString, ConfigPath, wxEmptyString,
                                                      wxCONFIG_USE_LOCAL_FILE));
        Tools = new wxAuiNotebook(Frame, qvn::ID_TOOLS_NOTEBOOK);
        Aui.AddPane(Tools, wxAuiPaneInfo().Bottom().Name("tools").Hide());
        Aui.Update();
        MenuBar = new wxMenuBar();
        EditMenu = new wxMenu();
        MenuBar->Append(EditMenu, "&Edit");
        Frame->SetMenuBar(MenuBar);
        // The notebook, the pane manager and the menu bar have to exist by now, since the view
        // receives them here. The panel itself does not exist yet; a menu command creates it.
        View.InitWindow(StatusBar, Tools, nullptr, &Aui, MenuBar, nullptr, nullptr, nullptr);
        View.AddEditMenuItems(EditMenu);
        Hub->AddFeatureView(&View);
        EXPECT_TRUE(Book(1)->AddNewPage(qvn::FileTypeClass::FILE_TYPE_PHP));
        Control = Book(1)->GetCurrentCodeControl();
        // The first three units are "é" and the clef, then comes a space, so the three "foo" start
        // at units 4, 8 and 12 and the text is 16 units long. The positions in the tests below
        // rest on this.
        Control->SetUnicodeText(icu::UnicodeString::fromUTF8("\xC3\xA9\xF0\x9D\x84\x9E foo\nfoo\nfoo\n"));
        Focus(Control);
    }
    ~ReplacePanelTest() override {
        // View is a member and goes away before the base class and its hub, so it has to be taken
        // off the hub first.
        Hub->RemoveFeatureView(&View);
        Pool.StopAll();
        // Set puts the previous configuration back and returns the temporary one, which is then
        // deleted. The file is removed after that because a wxFileConfig can still write its
        // changes when it is destroyed.
        delete wxConfigBase::Set(Previous);
        wxRemoveFile(ConfigPath);
        Pump(20);
    }

    void Focus(wxWindow* window) {
        window->SetFocus();
        Pump(40);
    }
    // Sends the command straight to the view, so it works without a click on the real menu and
    // whatever window has the focus.
    void Menu(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        View.ProcessEvent(event);
        Pump(40);
    }
    // Needs a panel, so a test has to open it with a menu command first.
    void Tool(int id) {
        wxCommandEvent event(wxEVT_TOOL, id);
        event.SetEventObject(Panel());
        Panel()->ProcessWindowEvent(event);
        Pump(40);
    }
    // Types through the display, so the keys go to the window that has the focus. Events are
    // handled after each letter, which lets search as you type run on every prefix of the word.
    void Keys(const std::string& text) {
        wxUIActionSimulator simulator;
        for (char c : text) {
            simulator.Char(static_cast<unsigned char>(c));
            Pump(40);
        }
        Pump(40);
    }
    void Key(int key, int modifiers = wxMOD_NONE) {
        wxUIActionSimulator simulator;
        simulator.Char(key, modifiers);
        Pump(80);
    }
    ReplacePanelClass* Panel() { return View.GetPanel(); }
    // The panel is null until it is first opened, so that is tested before the pane is looked up.
    bool PaneShown() { return Panel() && Aui.GetPane(Panel()).IsShown(); }
    wxString Status() { return StatusBar->GetStatusText(0); }
    // Counts from the start of the whole text, prefix included, as Marked() does.
    int Caret() { return Control->ByteToCharacterPosition(Control->GetCurrentPos()); }
    // Drops the 6 prefix bytes but not the space behind them, so the result starts with " foo".
    std::string Text() { return std::string(Control->GetTextRaw().data(), Control->GetLength()).substr(6); }
    bool Marked(int position) {
        return Control->IndicatorValueAt(qvn::CODE_CONTROL_INDICATOR_FIND, Control->CharacterToBytePosition(position));
    }

    qvn::FinderFeatureClass Feature;
    FinderViewClass View;
    wxString ConfigPath;
    wxConfigBase* Previous = nullptr;
    wxAuiNotebook* Tools = nullptr;
    wxMenuBar* MenuBar = nullptr;
    wxMenu* EditMenu = nullptr;
    qvn::CodeControlClass* Control = nullptr;
};

TEST_F(ReplacePanelTest, EditMenuHasTheFourCommandsWithTheirBindableIdentifiers) {
    struct Row {
        int Id;
        const char* Label;
        const char* Help;
        const char* Identifier;
    } rows[] = {
        {15999, "Find / Replace\tCTRL+F", "Find", "Find-Show Find Panel"},
        {16000, "Find Next\tF3", "Advance to the next match", "Find-Next"},
        {16001, "Find Previous\tSHIFT+F3", "Advance to the previous match", "Find-Previous"},
        {16003, "Go To Line\tCTRL+G", "Go To Line", "Find-Go To Line"},
    };
    std::vector<qvn::DynamicCmdClass> shortcuts;
    View.AddKeyboardShortcuts(shortcuts);
    ASSERT_EQ(4u, shortcuts.size());
    ASSERT_EQ(4u, EditMenu->GetMenuItemCount());
    // The menu and the shortcut list are compared by the same index, so both have to keep the same
    // order.
    for (size_t i = 0; i < 4; ++i) {
        const Row& row = rows[i];
        wxMenuItem* item = EditMenu->FindItemByPosition(i);
        EXPECT_EQ(row.Id, item->GetId());
        // GetItemLabel returns the label with its accelerator, so the key bindings are checked
        // along with the text.
        EXPECT_EQ(row.Label, item->GetItemLabel());
        EXPECT_EQ(row.Help, item->GetHelp());
        EXPECT_EQ(row.Identifier, shortcuts[i].GetIdentifier());
    }
}

TEST_F(ReplacePanelTest, FindNextBeforeThePanelExistsOpensItWithTheSelection) {
    // Selects the first "foo", with the caret at its end, 7. The search started by filling the box
    // therefore passes the match at 4 and finds the one at 8.
    Control->SetSelectionByCharacterPosition(4, 7, false);
    Menu(FinderViewClass::ID_MENU_FIND_NEXT);
    ASSERT_TRUE(PaneShown());
    EXPECT_EQ("foo", Panel()->FindText->GetValue());
    EXPECT_EQ(wxWindow::FindFocus(), Panel()->FindText);
    // Search as you type searched at once, from the caret behind the selection.
    EXPECT_TRUE(Marked(8));
    EXPECT_EQ(8, Caret());
}

TEST_F(ReplacePanelTest, FindStepsShowTheirStatusAndWriteTheSettings) {
    Menu(FinderViewClass::ID_MENU_FIND_REPLACE);
    ASSERT_TRUE(PaneShown());
    // An empty box: nothing searched and nothing written.
    Panel()->FindNext();
    EXPECT_EQ("Status: Invalid Expression", Status());
    EXPECT_FALSE(wxConfigBase::Get()->HasEntry("/Finder/Mode"));

    // The matches of "f", "fo" and "foo" all start at 4, so the caret stays on the first match
    // while the word grows.
    Keys("foo");
    EXPECT_EQ(4, Caret());
    EXPECT_TRUE(Marked(4));
    Key(WXK_RETURN);
    EXPECT_EQ(8, Caret());
    Menu(FinderViewClass::ID_MENU_FIND_PREVIOUS);
    EXPECT_EQ(4, Caret());
    // The menu command leaves the focus in the editor, though it was in the find box before.
    EXPECT_EQ(wxWindow::FindFocus(), Control);
    Menu(FinderViewClass::ID_MENU_FIND_PREVIOUS);
    EXPECT_EQ("Status: Not Found", Status());
    // The failed step back does not lose the place: Find Next returns to the first match, and
    // success clears the old message.
    Menu(FinderViewClass::ID_MENU_FIND_NEXT);
    EXPECT_EQ(4, Caret());
    EXPECT_EQ("", Status());
    // Both variables start with values other than the expected ones, so a read that stored nothing
    // would be noticed.
    bool wrap = true;
    long mode = -1;
    EXPECT_TRUE(wxConfigBase::Get()->Read("/Finder/Wrap", &wrap));
    EXPECT_TRUE(wxConfigBase::Get()->Read("/Finder/Mode", &mode));
    EXPECT_FALSE(wrap);
    EXPECT_EQ(0, mode);

    // The Wrap tool's pressed look follows the finder.
    Tool(ReplacePanelClass::ID_WRAP_TOOL);
    EXPECT_TRUE(Feature.Finder.Wrap);
    EXPECT_TRUE(Panel()->IsWrapShown());
    Tool(ReplacePanelClass::ID_WRAP_TOOL);
    EXPECT_FALSE(Panel()->IsWrapShown());

    // Tab to the replace box, replace the hit and move on.
    Focus(Panel()->FindText);
    Key(WXK_TAB);
    EXPECT_EQ(wxWindow::FindFocus(), Panel()->ReplaceText);
    Keys("baz");
    // Return in the replace box replaces the match at 4 and finds the next. "baz" is as long as
    // "foo", so that one is still at 8.
    Key(WXK_RETURN);
    EXPECT_EQ("baz\nfoo\nfoo\n", Text().substr(1));
    EXPECT_EQ(8, Caret());
    // One of the three matches has been replaced already. The second run has nothing left and
    // still reports its count of 0 instead of "Not Found".
    Tool(ReplacePanelClass::ID_REPLACE_ALL_TOOL);
    EXPECT_EQ("Status: Replaced 2 matches", Status());
    Tool(ReplacePanelClass::ID_REPLACE_ALL_TOOL);
    EXPECT_EQ("Status: Replaced 0 matches", Status());

    // Escape hides the pane and returns to the editor.
    Focus(Panel()->ReplaceText);
    Key(WXK_TAB);
    EXPECT_EQ(wxWindow::FindFocus(), Panel()->FindText);
    Key(WXK_ESCAPE);
    EXPECT_FALSE(PaneShown());
    EXPECT_EQ(wxWindow::FindFocus(), Control);
}

TEST_F(ReplacePanelTest, InSelectionStatusesCountTheHits) {
    Menu(FinderViewClass::ID_MENU_FIND_REPLACE);
    // ChangeValue sends no text event, so this does not start a search as you type; the tools have
    // to read the boxes themselves.
    Panel()->FindText->ChangeValue("foo");
    Panel()->ReplaceText->ChangeValue("x");
    Control->SetSelectionByCharacterPosition(0, Control->ByteToCharacterPosition(Control->GetLength()), false);
    Tool(ReplacePanelClass::ID_FIND_IN_SELECTION_TOOL);
    EXPECT_EQ("Found 3 hits", Status());
    Control->SetSelectionByCharacterPosition(4, 7, false);
    Tool(ReplacePanelClass::ID_FIND_IN_SELECTION_TOOL);
    EXPECT_EQ("Found 1 hit", Status());
    // Units 8 to 15 take in the second and third "foo", the last one ending exactly at the end of
    // the selection. The first, at 4, has to stay.
    Control->SetSelectionByCharacterPosition(8, 15, false);
    Tool(ReplacePanelClass::ID_REPLACE_IN_SELECTION_TOOL);
    // A replacement in the selection reports the number of hits in the same words as a find, but
    // zero hits read "Not Found".
    EXPECT_EQ("Found 2 hits", Status());
    EXPECT_EQ(" foo\nx\nx\n", Text());
    Control->SetSelectionByCharacterPosition(0, 2, false);
    Tool(ReplacePanelClass::ID_REPLACE_IN_SELECTION_TOOL);
    EXPECT_EQ("Status: Not Found", Status());
}

TEST_F(ReplacePanelTest, ModeMenuAndHelpMenusSetTheFinder) {
    Menu(FinderViewClass::ID_MENU_FIND_REPLACE);
    Feature.Finder.Mode = FinderClass::REGULAR_EXPRESSION;
    wxMenu menu;
    // The menu is filled without being shown, because a real popup would wait for the user.
    Panel()->FillModeMenu(menu);
    ASSERT_EQ(3u, menu.GetMenuItemCount());
    const char* labels[] = {"Case Insensitive", "Exact", "Regular Expression"};
    for (size_t i = 0; i < 3; ++i) {
        wxMenuItem* item = menu.FindItemByPosition(i);
        EXPECT_EQ(labels[i], item->GetItemLabelText());
        // The check mark has to come from the finder's current mode, which was set directly above,
        // not through the menu.
        EXPECT_EQ(i == 2, item->IsChecked());
    }
    wxCommandEvent exact(wxEVT_MENU, ReplacePanelClass::ID_MODE_EXACT);
    Panel()->ProcessWindowEvent(exact);
    EXPECT_EQ(FinderClass::EXACT, Feature.Finder.Mode);

    // Every find help item inserts at the remembered point and switches mode.
    for (int id = 12001; id <= 12023; ++id) {
        // Each item switches the mode, so it is set back every time; otherwise the first item
        // would hide a later one that fails to switch.
        Feature.Finder.Mode = FinderClass::EXACT;
        Panel()->FindText->ChangeValue("ab");
        Panel()->FindInsertionPoint = 1;
        wxCommandEvent item(wxEVT_MENU, id);
        Panel()->ProcessWindowEvent(item);
        EXPECT_EQ(FinderClass::REGULAR_EXPRESSION, Feature.Finder.Mode) << id;
        EXPECT_NE("ab", Panel()->FindText->GetValue()) << id;
    }
    // The ids map to the group references $1 to $5: 13024 - 13023 = 1, so the first one turns "ab"
    // into "a$1b" at insertion point 1.
    for (int id = 13024; id <= 13028; ++id) {
        Feature.Finder.Mode = FinderClass::EXACT;
        Panel()->ReplaceText->ChangeValue("ab");
        Panel()->ReplaceInsertionPoint = 1;
        wxCommandEvent item(wxEVT_MENU, id);
        Panel()->ProcessWindowEvent(item);
        EXPECT_EQ(FinderClass::REGULAR_EXPRESSION, Feature.Finder.Mode) << id;
        EXPECT_EQ(wxString::Format("a$%db", id - 13023), Panel()->ReplaceText->GetValue()) << id;
    }
    wxCommandEvent newlines(wxEVT_MENU, 13029);
    // The int of a menu event carries the checked state, so 1 means the item was just ticked.
    newlines.SetInt(1);
    Panel()->ProcessWindowEvent(newlines);
    EXPECT_TRUE(Feature.ReplaceNewlines);
    wxMenu replaceMenu;
    Panel()->FillReplaceHelpMenu(replaceMenu);
    EXPECT_TRUE(replaceMenu.FindItem(13029)->IsChecked());

    // The help dialog opens and closes.
    ModalAnswersClass answers;
    answers.OnDialog = [](wxDialog* dialog) {
        EXPECT_EQ("Help On Find", dialog->GetTitle());
        return wxID_OK;
    };
    Tool(ReplacePanelClass::ID_HELP_TOOL);
    EXPECT_EQ(1, answers.Dialogs);
}

TEST_F(ReplacePanelTest, WordHitsMarkOnlyTheEditorThatWasSearched) {
    ASSERT_TRUE(Book(1)->AddNewPage(qvn::FileTypeClass::FILE_TYPE_PHP));
    qvn::CodeControlClass* other = Book(1)->GetCurrentCodeControl();
    // Same text as in the first editor, so marks set in the wrong editor would appear at the very
    // positions checked below.
    other->SetUnicodeText(icu::UnicodeString::fromUTF8("\xC3\xA9\xF0\x9D\x84\x9E foo\nfoo\nfoo\n"));
    Focus(other);
    // The hits of a search of the first editor arrive while the second is current.
    std::string text = std::string(Control->GetTextRaw().data(), Control->GetLength());
    // This copy has no terminator; the search is told the length.
    char* copy = new char[text.size()];
    std::copy(text.begin(), text.end(), copy);
    Feature.QueueWordSearch("foo", copy, static_cast<int>(text.size()), Control);
    Pump(500);
    for (int position : {4, 8, 12}) {
        EXPECT_TRUE(Marked(position)) << position;
        // Each editor converts the unit position itself, since byte positions belong to its own
        // text.
        EXPECT_FALSE(other->IndicatorValueAt(qvn::CODE_CONTROL_INDICATOR_FIND, other->CharacterToBytePosition(position)))
            << position;
    }
}

}  // namespace
}  // namespace qvn_test
