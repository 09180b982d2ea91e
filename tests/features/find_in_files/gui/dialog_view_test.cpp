// The "Find In Files" dialog shown modally over a real frame (Enter typed in
// its texts, message boxes answered by a hook), its menus of file types,
// sources and help items, and the view's menu items, commands and pages.
#include "find_in_files_gui_fixture.h"

#include <wx/timer.h>
#include <wx/uiaction.h>

#include "features/find_in_files/find_in_files_dialog_class.h"
#include "support/dialog_layout.h"
#include "support/window_manager.h"
#include "project/tasks/action_class.h"
#include "project/keys/shortcut_profiles.h"
#include "project/text/string_conversions.h"
#include "widgets/status_bar_with_gauge_class.h"

namespace qvn_test {
namespace {

using qvn::FindInFilesDialogClass;

// Notes the end of the pool's tasks and of their walks.
class EventRecorder : public wxEvtHandler {
public:
    // The flags are set and not reset, so one recorder serves one observation. A cancelled task is
    // expected to set Completed and leave ReadComplete false, which is why the two events are
    // noted apart.
    EventRecorder() {
        Bind(qvn::EVENT_ACTION_COMPLETE, [this](qvn::ActionEventClass&) { Completed = true; });
        Bind(qvn::EVENT_BACKGROUND_FILE_READ_COMPLETE, [this](wxThreadEvent&) { ReadComplete = true; });
    }
    bool Completed = false;
    bool ReadComplete = false;
};

// Adds to the GUI fixture the means to drive the dialog from inside its own modal loop. ShowModal
// blocks the test, so whatever is to happen to an open dialog has to be queued before it is shown;
// the helpers below either do that or send the dialog its events directly.
class DialogViewTest : public FindInFilesGuiTest {
protected:
    // Shows the dialog modally, runs the action inside its loop and cancels
    // it when it is still open after the grace time.
    int RunDialog(FindInFilesDialogClass& dialog, const std::function<void()>& action, int graceMs = 300) {
        // wxID_NONE from the modal hook means that the dialog is really shown; another value would
        // be taken as its result without showing it.
        Answers.OnDialog = [](wxDialog*) { return wxID_NONE; };
        wxTimer fallback;
        // Ends a dialog that the action did not close, so that a refused request cannot hang the
        // test. The caller sees this as wxID_CANCEL. The IsModal check matters because EndModal
        // may be called on a dialog in its modal loop and not on one that has already left it.
        fallback.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
            if (dialog.IsModal()) {
                dialog.EndModal(wxID_CANCEL);
            }
        });
        // The call is queued and runs once the modal loop is turning. The timer starts after the
        // action, so time spent inside the action does not count against the grace time. Capturing
        // locals by reference is sound because ShowModal returns before they go.
        dialog.CallAfter([&] {
            action();
            fallback.StartOnce(graceMs);
        });
        return dialog.ShowModal();
    }
    // Mode is the position in the dialog's choice: 0 takes the expression as plain text and 2 as a
    // regular expression. The replacement text and the hidden files box are left alone, so a test
    // that needs them sets them itself.
    void Fill(FindInFilesDialogClass& dialog, const wxString& expression, const wxString& directory,
              const wxString& filter = "*.php", int mode = 0) {
        dialog.FindText->SetValue(expression);
        dialog.Directory->SetValue(directory);
        dialog.FilesFilter->SetValue(filter);
        dialog.FinderMode->SetSelection(mode);
    }
    // Calls the handler directly instead of clicking, so the outcome does not depend on focus or
    // on the position of the button.
    static void Ok(FindInFilesDialogClass& dialog) {
        wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
        dialog.OnOkButton(click);
    }
    // Lets the dialog show and presses its OK inside the modal loop.
    static std::function<int(wxDialog*)> AcceptDialog() {
        return [](wxDialog* dialog) {
            auto* request = dynamic_cast<FindInFilesDialogClass*>(dialog);
            // An ASSERT would not compile in a lambda that returns int, so the failure is noted
            // and the null pointer is then stepped around.
            EXPECT_NE(nullptr, request);
            if (request) {
                // The hook runs before the dialog is modal. Queuing the click puts it inside the
                // loop, where OK can end the dialog.
                request->CallAfter([request] { Ok(*request); });
            }
            return wxID_NONE;
        };
    }
    // Sends the command that choosing the item would send, without popping up a menu. The window
    // is set as the event's object so that a handler can tell where the command came from.
    static void Menu(wxWindow* window, int id) {
        wxCommandEvent command(wxEVT_MENU, id);
        command.SetEventObject(window);
        window->GetEventHandler()->ProcessEvent(command);
    }
};

TEST_F(DialogViewTest, OkChecksTheRequestAndKeepsTheDialogOpenOnRefusal) {
    struct CaseClass {
        const char* Expression;
        const char* Directory;
        int Mode;
        const char* Message;  // empty: accepted
    };
    // The same unclosed group appears in modes 2 and 0, so that the pair shows that the mode and
    // not the text decides on the refusal.
    const CaseClass cases[] = {
        {"needle", "/srv/www", 0, ""},
        {"", "/srv/www", 0, "Expression is not valid."},
        {"(unclosed", "/srv/www", 2, "Expression is not valid."},
        {"(unclosed", "/srv/www", 0, ""},  // only a pattern must compile
        {"needle", "", 0, "Find path must not be empty."},
    };
    for (const CaseClass& c : cases) {
        Answers.Messages.clear();
        // Set anew for each case and before the dialog is built, since the dialog takes its texts
        // from the feature. A refusal must leave this value in place, while an accepted request
        // replaces it.
        Feature.FindInFiles.Source.RootDirectory = wxFileName::DirName("/before");
        FindInFilesDialogClass dialog(Frame, Feature);
        int result = RunDialog(dialog, [&] {
            // The filter is untidy on purpose: the blank after the separator and the empty entries
            // at the end must go, which leaves "*.php;*.inc".
            Fill(dialog, c.Expression, c.Directory, "*.php; *.inc;;", c.Mode);
            Ok(dialog);
        });
        const bool accepted = std::string(c.Message).empty();
        // A refused request keeps the dialog open until the timer in RunDialog cancels it, so
        // wxID_CANCEL here stands for "still open".
        EXPECT_EQ(accepted ? wxID_OK : wxID_CANCEL, result) << c.Expression;
        ASSERT_EQ(accepted ? 0u : 1u, Answers.Messages.size()) << c.Expression;
        if (!accepted) {
            EXPECT_EQ(c.Message, Answers.Messages[0].Message);
            EXPECT_EQ("Find In Files", Answers.Messages[0].Caption);
            EXPECT_EQ("/before/", Feature.FindInFiles.Source.RootDirectory.GetFullPath()) << "root kept";
        } else {
            EXPECT_EQ(c.Expression, qvn::IcuToWx(Feature.FindInFiles.Expression));
            EXPECT_EQ(c.Mode, Feature.FindInFiles.Mode);
            // A directory's full path ends in a separator, so "/srv/www" comes back as
            // "/srv/www/".
            EXPECT_EQ(wxString(c.Directory) + "/", Feature.FindInFiles.Source.RootDirectory.GetFullPath());
        }
        EXPECT_EQ("*.php;*.inc", Feature.FindInFiles.Source.GetIncludeWildcards()) << "the filter is taken at once";
    }
}

TEST_F(DialogViewTest, EnterInAnyTextIsOkAndTheDialogOffersTheLastRequest) {
    // A new dialog is built for each of the four texts because the accepted one has ended its
    // modal loop.
    for (int text = 0; text < 4; ++text) {
        FindInFilesDialogClass dialog(Frame, Feature);
        wxTextCtrl* texts[] = {dialog.FindText, dialog.ReplaceWithText, dialog.Directory, dialog.FilesFilter};
        int result = RunDialog(
            dialog,
            [&] {
                Fill(dialog, "needle", Dir.Path(), "*.php", 1);
                dialog.ReplaceWithText->SetValue("");  // an empty replacement is accepted
                dialog.DoHiddenFiles->SetValue(true);
                texts[text]->SetFocus();
                // The focus has to arrive before the key is sent, or Enter would go to another
                // control.
                Pump(50);
                // The simulated key comes back through the window system as an ordinary event,
                // some time after the action has returned. The longer grace time below leaves room
                // for it; with too little the result would be wxID_CANCEL.
                wxUIActionSimulator().Char(WXK_RETURN);
            },
            3000);
        EXPECT_EQ(wxID_OK, result) << "text " << text;
    }
    EXPECT_TRUE(Feature.DoHiddenFiles);
    EXPECT_EQ(1, Feature.FindInFiles.Mode);
    EXPECT_TRUE(Feature.FindInFiles.ReplaceExpression.isEmpty());
    // Built after the last accepted request and not shown: its texts must come from the feature
    // alone.
    FindInFilesDialogClass again(Frame, Feature);
    EXPECT_EQ("needle", again.FindText->GetValue());
    EXPECT_EQ(Dir.Path(), again.Directory->GetValue());
    EXPECT_EQ("*.php", again.FilesFilter->GetValue());
    EXPECT_EQ(1, again.FinderMode->GetSelection());
    EXPECT_TRUE(again.DoHiddenFiles->GetValue());
}

TEST_F(DialogViewTest, ShowsItsTextsWholeAndTabGoesTopToBottomLeftToRight) {
    qvn_test::WindowManagerClass windowManager;
    // 35 characters and 24 more make a path of 59, long enough to show whether the directory field
    // has a useful width.
    const wxString path = "/srv/www/customers/north-east/shop-" + wxString('x', 24);
    Feature.FindInFiles.Source.RootDirectory = wxFileName::DirName(path);
    FindInFilesDialogClass dialog(Frame, Feature);
    std::vector<std::string> clipped;
    std::vector<wxWindow*> visited;
    RunDialog(dialog, [&] {
        EXPECT_TRUE(qvn_test::WaitUntilActive(&dialog));
        // Sizes and focus mean something while the dialog is on screen, so both lists are
        // collected inside the loop and compared after it has closed.
        clipped = qvn_test::ClippedTextsOnceLaidOut(&dialog);
        // The directory of a project below a web root shows whole.
        EXPECT_GE(dialog.Directory->GetClientSize().x, dialog.Directory->GetTextExtent(path).x) << path;
        // Twelve steps from the first help button lead once round the dialog: the expected list
        // has twelve entries and ends with the button that the walk began at.
        visited = qvn_test::TabSequence(dialog.RegExFindHelpButton, 12);
    });
    EXPECT_EQ(std::vector<std::string>{}, clipped);
    wxWindow* ok = dialog.FindWindow(wxID_OK);
    wxWindow* cancel = dialog.FindWindow(wxID_CANCEL);
    const std::vector<wxWindow*> expected{dialog.FindText,  dialog.RegExReplaceHelpButton,
                                          dialog.ReplaceWithText, dialog.DirChooseButton,
                                          dialog.Directory, dialog.FileExtensionsButton,
                                          dialog.FilesFilter, dialog.FinderMode,
                                          dialog.DoHiddenFiles, cancel,
                                          ok, dialog.RegExFindHelpButton};
    // The windows are compared by their descriptions so that a failure names the controls instead
    // of printing addresses.
    EXPECT_EQ(qvn_test::Describe(expected), qvn_test::Describe(visited));
}

TEST_F(DialogViewTest, EnterOnAnyControlRunsTheDefaultButton) {
    qvn_test::WindowManagerClass windowManager;
    // A valid root, together with the expression set in the action, is needed for OK to accept the
    // request; otherwise Enter would work and the result would still be wxID_CANCEL.
    Feature.FindInFiles.Source.RootDirectory = wxFileName::DirName(Dir.Path());
    for (int control = 0; control < 2; ++control) {
        FindInFilesDialogClass dialog(Frame, Feature);
        // Neither control is a text field, so Enter has to reach the default button by way of the
        // dialog.
        wxWindow* focused[] = {dialog.DoHiddenFiles, dialog.FinderMode};
        const int result = RunDialog(
            dialog,
            [&] {
                dialog.FindText->SetValue("needle");
                focused[control]->SetFocus();
                // Waits up to two seconds for the focus to arrive, since a key sent earlier would
                // test whichever control had it before.
                qvn_test::PumpGuiUntil([&] { return wxWindow::FindFocus() == focused[control]; }, 2000);
                wxUIActionSimulator().Char(WXK_RETURN);
            },
            3000);
        EXPECT_EQ(wxID_OK, result) << qvn_test::Describe(focused[control]);
    }
}

TEST_F(DialogViewTest, FileTypeItemsComeFromTheApplicationsTable) {
    // Changed before the dialog is built, so that "*.rej" at position 14 shows that the item
    // follows the application's table and not a fixed list.
    AppState.FileTypes.DiffFileExtensions = "*.rej";
    FindInFilesDialogClass dialog(Frame, Feature);
    // The menu is not attached to a window, so the caller owns it and must free it.
    std::unique_ptr<wxMenu> menu(dialog.CreateFileTypeMenu());
    ASSERT_EQ(17u, menu->GetMenuItemCount());
    EXPECT_EQ("All Source Code Files", menu->FindItemByPosition(0)->GetItemLabelText());
    EXPECT_EQ("Misc Files", menu->FindItemByPosition(16)->GetItemLabelText());
    const qvn::FileTypeClass& types = AppState.FileTypes;
    // The index is the position in the menu: 0 is the list of all source files, 1 matches
    // everything, and the order of the rest has to follow the menu.
    const wxString expected[17] = {types.GetAllSourceFileExtensionsString(), "*", types.PhpFileExtensions,
                                   types.CssFileExtensions, types.SqlFileExtensions, types.JsFileExtensions,
                                   types.ConfigFileExtensions, types.CrontabFileExtensions,
                                   types.YamlFileExtensions, types.XmlFileExtensions, types.RubyFileExtensions,
                                   types.LuaFileExtensions, types.MarkdownFileExtensions, types.BashFileExtensions,
                                   "*.rej", "*.cpp;*.cc;*.cxx;*.h", "*.json;*.twig;*.txt"};
    for (int item = 0; item < 17; ++item) {
        Menu(&dialog, menu->FindItemByPosition(item)->GetId());
        EXPECT_EQ(expected[item], dialog.FilesFilter->GetValue()) << item;
    }
    AppState.FileTypes.MiscFileExtensions = "";
    // The filter still holds the text of item 16 from the last turn of the loop. Choosing the item
    // with its list now empty must not clear it.
    Menu(&dialog, FindInFilesDialogClass::FileTypeItemId(16));
    EXPECT_EQ("*.json;*.twig;*.txt", dialog.FilesFilter->GetValue()) << "an empty list leaves the text";
}

TEST_F(DialogViewTest, EverySourceOfTheDirectoryMenuSetsItsRootAndNothingElse) {
    // A label keeps the last three directories of the root: /a/b/c/d becomes b/c/d, and a shorter
    // path such as /top is used whole without its leading separator.
    EXPECT_EQ("b/c/d", FindInFilesDialogClass::SourceLabel([] {
                  qvn::SourceClass s;
                  s.RootDirectory = wxFileName::DirName("/a/b/c/d");
                  return s;
              }()));
    EXPECT_EQ("top", FindInFilesDialogClass::SourceLabel([] {
                  qvn::SourceClass s;
                  s.RootDirectory = wxFileName::DirName("/top");
                  return s;
              }()));
    qvn::ProjectClass project;
    project.IsEnabled = true;
    // Sixty sources and the "Choose directory" item make the 61 entries expected below. The large
    // number checks that each source has an item id of its own that leads back to the right root.
    for (int i = 0; i < 60; ++i) {
        qvn::SourceClass source;
        source.RootDirectory = wxFileName::DirName(wxString::Format("/srv/site/src%d", i));
        project.Sources.push_back(source);
    }
    AppState.Projects.push_back(project);
    FindInFilesDialogClass dialog(Frame, Feature);
    dialog.FilesFilter->SetValue("*.keep");
    dialog.FindText->SetValue("keep");
    int sourceItems = 0;
    // Receives the menu that the button opens. A failed ASSERT leaves just this lambda and not the
    // test, so the count of 60 after the click is what proves that the hook ran and got through
    // the whole menu.
    dialog.PopupHook = [&](wxMenu* menu) {
        ASSERT_EQ(61u, menu->GetMenuItemCount());
        EXPECT_EQ("Choose directory", menu->FindItemByPosition(0)->GetItemLabelText());
        // Starts at 1 because item 0 would open the directory chooser.
        for (size_t i = 1; i < menu->GetMenuItemCount(); ++i) {
            wxMenuItem* item = menu->FindItemByPosition(i);
            EXPECT_EQ(wxString::Format("srv/site/src%d", static_cast<int>(i - 1)), item->GetItemLabelText());
            Menu(&dialog, item->GetId());
            EXPECT_EQ(wxString::Format("/srv/site/src%d", static_cast<int>(i - 1)), dialog.Directory->GetValue());
            ++sourceItems;
        }
    };
    wxCommandEvent click(wxEVT_BUTTON, dialog.DirChooseButton->GetId());
    click.SetEventObject(dialog.DirChooseButton);
    dialog.DirChooseButton->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(60, sourceItems);
    EXPECT_EQ("*.keep", dialog.FilesFilter->GetValue());
    EXPECT_EQ("keep", dialog.FindText->GetValue());
    EXPECT_EQ(0, Answers.Dialogs) << "no directory chooser opened";
}

TEST_F(DialogViewTest, HelpItemsInsertTheirSymbolAndSwitchToRegularExpressions) {
    FindInFilesDialogClass dialog(Frame, Feature);
    std::vector<int> findIds;
    // Collects the ids, leaving out separators, so that each item can be tried after the menu is
    // gone.
    dialog.PopupHook = [&](wxMenu* menu) {
        for (size_t i = 0; i < menu->GetMenuItemCount(); ++i) {
            if (!menu->FindItemByPosition(i)->IsSeparator()) {
                findIds.push_back(menu->FindItemByPosition(i)->GetId());
            }
        }
    };
    wxCommandEvent click(wxEVT_BUTTON, dialog.RegExFindHelpButton->GetId());
    click.SetEventObject(dialog.RegExFindHelpButton);
    dialog.RegExFindHelpButton->GetEventHandler()->ProcessEvent(click);
    ASSERT_EQ(23u, findIds.size());
    EXPECT_EQ(9001, findIds.front()) << "the first item is \"*\"";
    // The dialog is not shown here, so the loss of focus that an opening menu causes is sent by
    // hand.
    auto loseFocus = [&] {
        wxFocusEvent lost(wxEVT_KILL_FOCUS, dialog.FindText->GetId());
        lost.SetEventObject(dialog.FindText);
        dialog.FindText->GetEventHandler()->ProcessEvent(lost);
    };
    for (int id : findIds) {
        dialog.FindText->SetValue("ab");
        dialog.FindText->SetInsertionPoint(1);
        loseFocus();  // the menu takes the focus: the insertion point is kept
        // Put back to plain text at each turn; otherwise the switch made by the first item would
        // hide an item that fails to switch.
        dialog.FinderMode->SetSelection(0);
        Menu(&dialog, id);
        EXPECT_NE("ab", dialog.FindText->GetValue()) << id;
        EXPECT_EQ(2, dialog.FinderMode->GetSelection()) << id;
    }
    dialog.FindText->SetValue("ab");
    dialog.FindText->SetInsertionPoint(1);
    loseFocus();
    // With the insertion point at 1 the symbol goes between the letters, "ab" becomes "a*b", and
    // the insertion point moves behind it to 2.
    Menu(&dialog, 9001);
    EXPECT_EQ("a*b", dialog.FindText->GetValue());
    EXPECT_EQ(2, dialog.FindText->GetInsertionPoint());
    dialog.FinderMode->SetSelection(0);
    // This id belongs to the help of the replacement: the symbol goes into the other text field,
    // and the mode changes to regular expressions all the same.
    Menu(&dialog, 10024);
    EXPECT_EQ("$1", dialog.ReplaceWithText->GetValue());
    EXPECT_EQ(2, dialog.FinderMode->GetSelection());
}

TEST_F(DialogViewTest, MenuItemsAndBindableCommands) {
    const struct {
        int Id;
        int Key;
        int Flags;
        const char* Label;
        const char* Help;
        const char* Identifier;
    } items[] = {
        {16099, 'F', wxACCEL_CTRL | wxACCEL_SHIFT, "Find In Files\tCTRL+SHIFT+F", "Find an expression by searching entire directory contents",
         "Find-Find In Files"},
        {16100, WXK_F3, wxACCEL_ALT, "Next Find In Files Match\tALT+F3", "Move the cursor to the next Find In Files Match",
         "Find-Find In Files Next Match"},
        {16101, WXK_F3, wxACCEL_ALT | wxACCEL_SHIFT, "Previous Find In Files Match\tALT+SHIFT+F3", "Move the cursor to the previous Find In Files Match",
         "Find-Find In Files Previous Match"},
    };
    std::vector<qvn::DynamicCmdClass> shortcuts;
    View.AddKeyboardShortcuts(shortcuts);
    ASSERT_EQ(3u, shortcuts.size());
    // The menu items are looked up by id but the shortcuts by position, so AddKeyboardShortcuts
    // has to add them in the order of this table. Both must carry the same command id, or a
    // rebound key would run something other than the menu item.
    for (size_t i = 0; i < 3; ++i) {
        wxMenuItem* item = MenuBar->FindItem(items[i].Id);
        ASSERT_NE(nullptr, item);
        EXPECT_EQ(items[i].Label, item->GetItemLabel());
        // GetAccel returns a new object that the caller has to delete.
        std::unique_ptr<wxAcceleratorEntry> accel(item->GetAccel());
        ASSERT_NE(nullptr, accel);
        EXPECT_EQ(items[i].Key, accel->GetKeyCode());
        EXPECT_EQ(items[i].Flags, accel->GetFlags());
        EXPECT_EQ(items[i].Help, item->GetHelp());
        EXPECT_EQ(items[i].Identifier, shortcuts[i].GetIdentifier());
        EXPECT_EQ(items[i].Id, shortcuts[i].GetCommandId());
    }
}

TEST_F(DialogViewTest, TheSelectionBecomesTheExpressionAndOkOpensAPage) {
    const wxString file = Dir.Write("tree/a.php", "<?php\nfind the needle\n");
    qvn::CodeControlClass* control = Open(file);
    // "<?php\n" has 6 characters and "find the " 9, so "needle" covers 15 up to 21.
    control->SetSelectionByCharacterPosition(15, 21, false);
    int shown = 0;
    // Answering wxID_CANCEL in the hook ends the dialog before it is shown. By then the selection
    // must already be the expression, because it is taken over before the dialog opens.
    Answers.OnDialog = [&](wxDialog* dialog) {
        ++shown;
        auto* request = dynamic_cast<FindInFilesDialogClass*>(dialog);
        EXPECT_NE(nullptr, request);
        return wxID_CANCEL;
    };
    wxCommandEvent command(wxEVT_MENU, 16099);
    View.ProcessEvent(command);
    EXPECT_EQ(1, shown);
    EXPECT_EQ("needle", qvn::IcuToWx(Feature.FindInFiles.Expression));
    EXPECT_EQ(0u, Tools->GetPageCount()) << "cancelled: no page";

    // Next and previous do nothing on a page that is not a results panel.
    auto* other = new wxPanel(Tools);
    View.AddToolsWindow(other, "other");
    wxCommandEvent next(wxEVT_MENU, 16100);
    View.ProcessEvent(next);
    EXPECT_EQ(file, control->GetFileName());

    Feature.FindInFiles.Source.RootDirectory = wxFileName::DirName(Dir.Join("tree"));
    Feature.FindInFiles.Source.SetIncludeWildcards("*.php");
    // From here on the dialog is really shown and accepted, and ProcessEvent returns once it has
    // closed.
    Answers.OnDialog = AcceptDialog();
    View.ProcessEvent(command);
    ASSERT_EQ(1u, View.GetResultsPanels().size());
    EXPECT_EQ(2u, Tools->GetPageCount());
    EXPECT_EQ("Find In Files Results", Tools->GetPageText(1));
    qvn::FindInFilesResultsPanelClass* panel = View.GetResultsPanels()[0];
    // The search runs in the background, so the hits are counted after it has finished.
    ASSERT_TRUE(WaitIdle(panel));
    EXPECT_EQ(1u, panel->GetAllHits().size());
    // Moves the cursor to the start and drops the old selection, which was the same word;
    // otherwise the check below would pass even if the command did nothing.
    control->SetSelectionByCharacterPosition(0, 0, true);
    View.ProcessEvent(next);
    EXPECT_EQ("needle", control->GetSelectedText());
}

TEST_F(DialogViewTest, ClosingAPageWhileItSearchesCancelsIt) {
    // 3000 files over 30 directories, 100 in each, keep the search busy long enough to be still
    // running when the page is closed.
    for (int i = 0; i < 3000; ++i) {
        Dir.Write(wxString::Format("tree/d%d/f%d.txt", i % 30, i).ToStdString(), "a needle\n");
    }
    Feature.FindInFiles = Request("needle", Dir.Join("tree"));
    Answers.OnDialog = AcceptDialog();
    wxCommandEvent command(wxEVT_MENU, 16099);
    View.ProcessEvent(command);
    ASSERT_EQ(1u, View.GetResultsPanels().size());
    qvn::FindInFilesResultsPanelClass* panel = View.GetResultsPanels()[0];
    ASSERT_TRUE(panel->IsRunning());
    // Read while the panel exists, because the gauge is looked up by this id after the page has
    // been closed.
    const int id = panel->GetPanelId();
    ASSERT_TRUE(StatusBar->HasGauge(id));
    EventRecorder recorder;
    Pool.AddEventHandler(&recorder);
    // Imitates the event that the notebook sends when a page is about to close. The view reacts by
    // dropping the panel from its list, removing the gauge and stopping the search, but the page
    // itself is still there.
    wxAuiNotebookEvent close(wxEVT_AUINOTEBOOK_PAGE_CLOSE, qvn::ID_TOOLS_NOTEBOOK);
    close.SetSelection(Tools->GetPageIndex(panel));
    View.ProcessEvent(close);
    EXPECT_TRUE(View.GetResultsPanels().empty());
    EXPECT_FALSE(StatusBar->HasGauge(id));
    EXPECT_EQ("Search stopped", panel->GetStatus());
    // The test deletes the page in place of the notebook. The panel is gone after this line, so
    // its status had to be read before.
    Tools->DeletePage(Tools->GetPageIndex(panel));
    // The task ends after its panel has been deleted, and waiting here shows that it gets through
    // that. A cancelled task still reports its completion, so the wait ends.
    EXPECT_TRUE(PumpUntil([&] { return recorder.Completed; }, 10000));
    // The recorder is a local while the pool belongs to the fixture, so it has to be taken off
    // before it goes out of scope.
    Pool.RemoveEventHandler(&recorder);
    EXPECT_FALSE(recorder.ReadComplete) << "a cancelled search does not complete its walk";
}

}  // namespace
}  // namespace qvn_test
