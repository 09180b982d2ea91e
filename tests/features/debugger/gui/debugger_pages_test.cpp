// The debugger's pages and dialogs on real widgets in a shown frame: the
// breakpoints page against the feature's list, the commands for Xdebug and
// the settings file; the options page and the mapping dialog with its checks;
// the full-value dialog; the eval page's keys. Modal boxes are answered by a
// wxModalDialogHook.
#include <gtest/gtest.h>

#include <algorithm>

#include <wx/base64.h>
#include <wx/dirdlg.h>
#include <wx/fileconf.h>
#include <wx/frame.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include "support/hub_fixture.h"
#include "features/debugger/debugger_breakpoint_panel_class.h"
#include "features/debugger/debugger_feature_class.h"
#include "features/debugger/debugger_full_view_dialog_class.h"
#include "features/debugger/debugger_options_panel_class.h"
#include "features/debugger/debugger_panel_class.h"
#include "features/debugger/debugger_variable_panel_class.h"
#include "features/debugger/debugger_view_class.h"
#include "project/code_control/code_completion_provider_class.h"
#include "project/code_control/code_control_auto_completion_class.h"
#include "project/code_control/code_control_class.h"
#include "support/event_loop.h"
#include "widgets/control_utilities.h"
#include "support/modal_answers.h"
#include "support/temp_dir.h"

namespace {

// The condition is never true, so the pump runs for the whole time given. Tests call this where a
// result arrives through queued events and there is no single state to wait for.
void RunFor(int ms) {
    qvn_test::PumpEventsUntil(wxEventLoopBase::GetActive(), [] { return false; }, ms);
}

// Stops as soon as the condition holds; callers read a false result as the time having run out.
// Prefer it to RunFor when the awaited state can be tested, as a slow machine then only takes
// longer.
bool RunUntil(const std::function<bool()>& condition, int ms = 5000) {
    return qvn_test::PumpEventsUntil(wxEventLoopBase::GetActive(), condition, ms);
}

// Hands the event straight to the button, so neither focus nor a mouse position matters and the
// handler has run by the time this returns. When the handler opens a modal dialog, the call comes
// back only after that dialog has ended.
void Click(wxWindow* button) {
    wxCommandEvent click(wxEVT_BUTTON, button->GetId());
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
}

// Shared ground for the page tests: a feature registered with the hub, a view built on it, and a
// shown frame that owns the pages the tests create. Tests act on widgets, then compare three
// places: the feature's data, the commands waiting in its queue and the settings file on disk.
class DebuggerPagesTest : public qvn_test::HubFixtureClass {
protected:
    DebuggerPagesTest() : Feature(*Hub), View(Feature) {
        Hub->LoadPreferences();
        Hub->AddFeature(&Feature);
        Frame = new wxFrame(nullptr, wxID_ANY, "pages", wxDefaultPosition, wxSize(800, 600));
        Frame->SetSizer(new wxBoxSizer(wxVERTICAL));
        // Some tests send real key strokes with wxUIActionSimulator, and those reach only a window
        // that is on screen and has the focus.
        Frame->Show();
        // A script is connected: commands are taken.
        Feature.CommandQueue->BeginConnection();
        Feature.IsDebuggerSessionActive = true;
    }
    ~DebuggerPagesTest() override {
        Frame->Destroy();
        // Destroying a frame is deferred to the event loop. Pumping here lets the frame and its
        // pages go while Feature and View, which the pages refer to, still exist; both are members
        // and die only after this body.
        RunFor(50);
        Hub->Shutdown();
    }

    void AddBreakpoint(const wxString& file, int line) {
        ASSERT_TRUE(Feature.BreakpointAdd(file, 0, line));
        Feature.Breakpoints.back().Breakpoint.BreakpointId = wxString::Format("%d", 100 + line);
    }

    // The command words waiting for Xdebug, oldest first; the queue is emptied.
    std::vector<std::string> TakeCommands() {
        std::vector<std::string> taken;
        // An empty string from PopCommand means that nothing is left to take.
        for (std::string command = Feature.CommandQueue->PopCommand(); !command.empty();
             command = Feature.CommandQueue->PopCommand()) {
            // Cuts out the transaction id so that expectations do not depend on how many commands
            // went before: "breakpoint_update -i 12 -d 107" becomes "breakpoint_update -d 107". It
            // relies on " -i " being present and on at least one more argument after the id.
            taken.push_back(command.substr(0, command.find(" -i ")) +
                            command.substr(command.find(' ', command.find(" -i ") + 4)));
        }
        return taken;
    }

    wxString StoredValue(const wxString& key) {
        wxFileConfig stored("", "", SettingsFile(), "", wxCONFIG_USE_LOCAL_FILE);
        return stored.Read(key, "<none>");
    }

    qvn_test::TempDirClass Dir{"debugger-pages"};
    // Declared before View, which is built from it; members are destroyed in reverse order, so the
    // view goes first.
    qvn::DebuggerFeatureClass Feature;
    qvn::DebuggerViewClass View;
    wxFrame* Frame;
};

TEST_F(DebuggerPagesTest, BreakpointsPageListsTicksTogglesAndDeletes) {
    wxString first = Dir.Join("a/index.php");
    wxString second = Dir.Join("b/index.php");
    AddBreakpoint(first, 3);
    AddBreakpoint(second, 7);
    AddBreakpoint(first, 9);
    auto* page = new qvn::DebuggerBreakpointPanelClass(Frame, wxID_ANY, Feature, View);
    Frame->GetSizer()->Add(page, 1, wxEXPAND);
    Frame->Layout();
    wxDataViewListCtrl* list = page->BreakpointsList;
    TakeCommands();  // the three announcements
    ASSERT_EQ(3, list->GetItemCount());
    // The page selects its first row by itself when there is one.
    EXPECT_EQ(0, list->GetSelectedRow());
    EXPECT_TRUE(page->AllEnabled);
    // Two files of one name show the same text; each row acts on its own breakpoint.
    EXPECT_EQ("index.php", list->GetTextValue(0, 1));
    EXPECT_EQ("index.php", list->GetTextValue(1, 1));
    EXPECT_EQ("7", list->GetTextValue(1, 2));

    // All enabled: one press disables each of them, once.
    Click(page->ToggleAllButton);
    // The commands come in list order, and TakeCommands empties the queue, so the next check sees
    // only what the next press adds.
    EXPECT_EQ((std::vector<std::string>{"breakpoint_update -d 103 -s disabled", "breakpoint_update -d 107 -s disabled",
                                        "breakpoint_update -d 109 -s disabled"}),
              TakeCommands());
    for (int row = 0; row < 3; ++row) {
        EXPECT_FALSE(list->GetToggleValue(row, 0)) << row;
        EXPECT_FALSE(Feature.Breakpoints[row].Breakpoint.IsEnabled) << row;
    }
    EXPECT_EQ("0", StoredValue("/DebuggerBreakpoint_1/IsEnabled"));
    // A second press enables them all again.
    Click(page->ToggleAllButton);
    EXPECT_EQ(3u, TakeCommands().size());
    EXPECT_TRUE(Feature.Breakpoints[1].Breakpoint.IsEnabled);
    EXPECT_EQ("1", StoredValue("/DebuggerBreakpoint_1/IsEnabled"));

    // The user clears one box: one request for that breakpoint only.
    list->SetToggleValue(false, 1, 0);
    // Time for the changed box to reach the page's handler before the queue is read.
    RunFor(50);
    EXPECT_EQ((std::vector<std::string>{"breakpoint_update -d 107 -s disabled"}), TakeCommands());
    EXPECT_FALSE(Feature.Breakpoints[1].Breakpoint.IsEnabled);
    EXPECT_TRUE(Feature.Breakpoints[0].Breakpoint.IsEnabled);
    EXPECT_EQ("0", StoredValue("/DebuggerBreakpoint_1/IsEnabled"));
    // One of three disabled at the last refresh: toggle-all enables all three.
    page->RefreshList();
    EXPECT_FALSE(page->AllEnabled);
    Click(page->ToggleAllButton);
    // Three requests although only one breakpoint was disabled: the press sends one for each row,
    // including the two that were enabled already.
    EXPECT_EQ(3u, TakeCommands().size());
    EXPECT_TRUE(Feature.Breakpoints[1].Breakpoint.IsEnabled);

    // Delete the selected row: the feature's list, the settings and the other rows follow.
    list->SelectRow(1);
    Click(page->DeleteButton);
    ASSERT_EQ(2u, Feature.Breakpoints.size());
    EXPECT_EQ(2, list->GetItemCount());
    EXPECT_EQ(9, Feature.Breakpoints[1].Breakpoint.LineNumber);
    EXPECT_EQ("9", list->GetTextValue(1, 2));
    EXPECT_EQ("9", StoredValue("/DebuggerBreakpoint_1/LineNumber"));
    EXPECT_EQ("<none>", StoredValue("/DebuggerBreakpoint_2/LineNumber"));
    EXPECT_EQ((std::vector<std::string>{"breakpoint_remove -d 107"}), TakeCommands());

    // Activating a row opens its file at its line.
    qvn_test::EventRecorderClass opened;
    opened.Listen(qvn::EVENT_CMD_FILE_OPEN);
    Hub->EventSink.PushHandler(&opened);
    wxDataViewEvent activated(wxEVT_DATAVIEW_ITEM_ACTIVATED, list, list->RowToItem(1));
    list->ProcessWindowEvent(activated);
    auto opens = opened.Of<qvn::OpenFileCommandEventClass>(qvn::EVENT_CMD_FILE_OPEN);
    ASSERT_EQ(1u, opens.size());
    // Both files show as "index.php", so the full path proves that the row led to its own
    // breakpoint and not to a name match.
    EXPECT_EQ(first, opens[0]->FullPath);
    EXPECT_EQ(9, opens[0]->LineNumber);
    // The recorder is a local variable, so the sink has to let go of it before the test's scope
    // ends.
    Hub->EventSink.RemoveHandler(&opened);
}

// With no rows there is no selection, and both buttons have to cope with that: no command is
// queued and the list stays empty.
TEST_F(DebuggerPagesTest, EmptyBreakpointsPageDoesNothing) {
    auto* page = new qvn::DebuggerBreakpointPanelClass(Frame, wxID_ANY, Feature, View);
    EXPECT_EQ(0, page->BreakpointsList->GetItemCount());
    EXPECT_EQ(wxNOT_FOUND, page->BreakpointsList->GetSelectedRow());
    Click(page->DeleteButton);
    Click(page->ToggleAllButton);
    EXPECT_TRUE(TakeCommands().empty());
    EXPECT_TRUE(Feature.Breakpoints.empty());
}

// Fills the mapping dialog when it shows and presses OK, then Cancel when it
// is still open (a refused pair).
class MappingAnswersClass : public qvn_test::ModalAnswersClass {
public:
    MappingAnswersClass() {
        // Called when a dialog is about to show. Returning wxID_NONE lets it appear as usual;
        // another value becomes the dialog's result without showing it, which is how a dialog of a
        // different type is cancelled.
        OnDialog = [this](wxDialog* dialog) {
            auto* mapping = dynamic_cast<qvn::DebuggerMappingDialogClass*>(dialog);
            if (!mapping) {
                return static_cast<int>(wxID_CANCEL);
            }
            // Recorded before anything is filled in, so it holds the pair the dialog was opened
            // with, as "local|remote".
            Shown.push_back(mapping->LocalPathPicker->GetPath() + "|" + mapping->RemotePathText->GetValue());
            // The modal loop has not started yet at this point. The deferred call runs inside that
            // loop, where OK and Cancel can really end the dialog. It uses this object, which must
            // therefore outlive the dialog.
            dialog->CallAfter([this, mapping] {
                if (Fill) {
                    mapping->LocalPathPicker->SetPath(Local);
                    mapping->RemotePathText->SetValue(Remote);
                }
                Click(mapping->OkButton);
                // A refused pair leaves the dialog open after OK. Without the Cancel, ShowModal
                // would never return and the test would hang.
                if (mapping->IsModal()) {
                    Click(mapping->CancelButton);
                }
            });
            return static_cast<int>(wxID_NONE);
        };
    }
    // When false, OK is pressed on the pair the dialog opened with.
    bool Fill = true;
    wxString Local;
    wxString Remote;
    // One entry for each mapping dialog shown, so its size also tells how many there were.
    std::vector<wxString> Shown;
};

// The cases fix the order of the checks as well as their texts. The first has both paths empty and
// expects the remote path's message, so that check comes first; the last refused one ends with a
// slash and so passes the ending check, failing only on its backslashes.
TEST_F(DebuggerPagesTest, MappingDialogChecksInOrderAndEndsWithOk) {
    wxString existing = Dir.Path();
    wxString file = Dir.Join("file.txt");
    std::ofstream(file.utf8_string()) << "x";
    struct CaseClass {
        wxString Local;
        wxString Remote;
        wxString Message;  // empty: accepted
    } cases[] = {
        {"", "", "Remote path cannot be empty"},
        {"", "/var/www/", "Local path cannot be empty"},
        {Dir.Join("missing"), "/var/www/", "Local path must exist and must be a directory"},
        {file, "/var/www/", "Local path must exist and must be a directory"},
        {existing, "/var/www", "Remote path must end with a forward slash directory separator '/' "},
        {existing, "c:\\www\\site/", "Remote path must use forward slash '/'  as directory separators"},
        {existing, "/var/www/site/", ""},
    };
    for (const CaseClass& c : cases) {
        // Made afresh for each case, so the messages counted below belong to this case alone. It
        // has to exist before ShowModal, which blocks until the answers have ended the dialog.
        MappingAnswersClass answers;
        answers.Local = c.Local;
        answers.Remote = c.Remote;
        wxString local;
        wxString remote;
        qvn::DebuggerMappingDialogClass dialog(Frame, local, remote);
        int result = dialog.ShowModal();
        if (c.Message.empty()) {
            // The dialog ends with wxOK or wxCANCEL, not with wxID_OK or wxID_CANCEL; a caller
            // that compares with the wrong pair would miss an accepted mapping.
            EXPECT_EQ(wxOK, result);
            EXPECT_TRUE(answers.Messages.empty());
            // The accepted local path comes back with a slash added: "/tmp/x" is returned as
            // "/tmp/x/". The remote path is returned as typed, since the checks already demand its
            // final slash.
            EXPECT_EQ(existing + "/", local);
            EXPECT_EQ(c.Remote, remote);
        } else {
            EXPECT_EQ(wxCANCEL, result) << c.Message;
            ASSERT_EQ(1u, answers.Messages.size()) << c.Message;
            EXPECT_EQ(c.Message, answers.Messages[0].Message);
            EXPECT_EQ("Error", answers.Messages[0].Caption);
            // The dialog took the caller's strings by reference; after a refusal the local one is
            // still as it was before the dialog opened.
            EXPECT_TRUE(local.empty());
        }
    }
}

// The page works on EditedOptions, its own copy, and TransferDataFromWindow is the step that
// carries it into the feature's options and sets the restart flag. Mappings are kept by local path
// with a final slash, and the rows follow the map's order.
TEST_F(DebuggerPagesTest, OptionsPageEditsACopyAndFlagsARestart) {
    wxString www = Dir.Join("app");
    wxString site = Dir.Join("site");
    wxMkdir(www);
    wxMkdir(site);
    Feature.Options.Port = 9003;
    Feature.Options.SourceCodeMappings[site + "/"] = "/srv/site/";
    // Starts as true, so the false expected after the first transfer must have been written by the
    // page.
    bool restart = true;
    auto* page = new qvn::DebuggerOptionsPanelClass(Frame, Feature.Options, restart);
    Frame->GetSizer()->Add(page, 1, wxEXPAND);
    Frame->Layout();
    page->TransferDataToWindow();
    EXPECT_EQ(9003, page->PortSpin->GetValue());
    ASSERT_EQ(1, page->MappingsList->GetItemCount());
    EXPECT_EQ(0, qvn::GetSelectedListRow(page->MappingsList));

    // A mapping that sorts first gets the first row; the feature sees nothing yet.
    {
        MappingAnswersClass answers;
        answers.Local = www;
        answers.Remote = "/srv/www/";
        Click(page->AddMappingButton);
        EXPECT_EQ(1u, answers.Shown.size());
    }
    ASSERT_EQ(2, page->MappingsList->GetItemCount());
    EXPECT_EQ(www + "/", page->MappingsList->GetItemText(0, 0));
    EXPECT_EQ("/srv/www/", page->MappingsList->GetItemText(0, 1));
    EXPECT_EQ(site + "/", page->MappingsList->GetItemText(1, 0));
    // Still one mapping in the feature although the page shows two: the new one lives only in the
    // page's copy until a transfer.
    EXPECT_EQ(1u, Feature.Options.SourceCodeMappings.size());
    // The same local path again replaces its remote path, no second row.
    {
        MappingAnswersClass answers;
        answers.Local = www;
        answers.Remote = "/srv/other/";
        Click(page->AddMappingButton);
    }
    ASSERT_EQ(2, page->MappingsList->GetItemCount());
    EXPECT_EQ("/srv/other/", page->EditedOptions.SourceCodeMappings[www + "/"]);
    // Editing the first row's local path leaves one mapping under the new path.
    wxString moved = Dir.Join("moved");
    // The directory has to exist, or the dialog would refuse the pair.
    wxMkdir(moved);
    // Both rows are selected on purpose, to show that Edit takes the first one.
    page->MappingsList->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    page->MappingsList->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    wxString firstLocal = page->MappingsList->GetItemText(0, 0);
    {
        MappingAnswersClass answers;
        answers.Local = moved;
        answers.Remote = "/srv/moved/";
        Click(page->EditMappingButton);
        ASSERT_EQ(1u, answers.Shown.size());
        // The dialog showed the first selected row's pair.
        EXPECT_EQ(www + "|/srv/other/", answers.Shown[0]);
    }
    // Still two entries: the local path is the map's key, so a changed path means removing the old
    // key as well as adding the new one. Adding alone would leave three.
    EXPECT_EQ(2u, page->EditedOptions.SourceCodeMappings.size());
    EXPECT_EQ(0u, page->EditedOptions.SourceCodeMappings.count(firstLocal));
    EXPECT_EQ("/srv/moved/", page->EditedOptions.SourceCodeMappings[moved + "/"]);
    // Row n has to match the map's nth entry after an edit too, since a changed local path can
    // move a mapping to another row.
    for (int row = 0; row < page->MappingsList->GetItemCount(); ++row) {
        auto entry = std::next(page->EditedOptions.SourceCodeMappings.begin(), row);
        EXPECT_EQ(entry->first, page->MappingsList->GetItemText(row, 0));
        EXPECT_EQ(entry->second, page->MappingsList->GetItemText(row, 1));
    }
    // Delete acts on the first selected row.
    page->MappingsList->SetItemState(1, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    // Read before the press, because the row is gone afterwards.
    wxString deleted = page->MappingsList->GetItemText(qvn::GetSelectedListRow(page->MappingsList), 0);
    Click(page->DeleteMappingButton);
    EXPECT_EQ(1, page->MappingsList->GetItemCount());
    EXPECT_EQ(0u, page->EditedOptions.SourceCodeMappings.count(deleted));

    // Check boxes and limits only: all values reach the feature, no restart.
    page->MaxChildrenSpin->SetValue(42);
    page->BreakCheck->SetValue(true);
    ASSERT_TRUE(page->TransferDataFromWindow());
    // The port is still 9003, as in the feature, so the changed limit and check box alone ask for
    // no restart.
    EXPECT_FALSE(restart);
    EXPECT_EQ(42, Feature.Options.MaxChildren);
    EXPECT_TRUE(Feature.Options.DoBreakOnStart);
    EXPECT_EQ(page->EditedOptions.SourceCodeMappings, Feature.Options.SourceCodeMappings);
    // A new port, or the switch for other hosts, restarts the listener.
    page->PortSpin->SetValue(9001);
    ASSERT_TRUE(page->TransferDataFromWindow());
    EXPECT_TRUE(restart);
    EXPECT_EQ(9001, Feature.Options.Port);
    // The feature holds port 9001 by now, so this transfer differs from it only in the switch.
    page->AllAddressesCheck->SetValue(true);
    ASSERT_TRUE(page->TransferDataFromWindow());
    EXPECT_TRUE(restart);
    EXPECT_TRUE(Feature.Options.DoListenOnAllAddresses);
}

// Looks at the generated form by itself, with no options transferred into it, so the values are
// those the form was laid out with.
TEST_F(DebuggerPagesTest, OptionsPageStartsFromTheDefaultPort) {
    qvn::DebuggerOptionsPanelGeneratedClass form(Frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0);
    EXPECT_EQ(qvn::DEBUGGER_DEFAULT_PORT, form.PortSpin->GetValue());
    EXPECT_EQ(1, form.PortSpin->GetMin());
    EXPECT_EQ(65535, form.PortSpin->GetMax());
}

// Runs once for each key. Escape is sent while the text has the focus and Enter while the OK
// button has it; both must end the dialog.
TEST_F(DebuggerPagesTest, FullViewKeepsLinesAndClosesWithEscapeAndOk) {
    for (int key : {WXK_ESCAPE, WXK_RETURN}) {
        qvn_test::ModalAnswersClass answers;
        wxString shown;
        bool closedByKey = false;
        answers.OnDialog = [&](wxDialog* dialog) {
            auto* full = dynamic_cast<qvn::DebuggerFullViewDialogClass*>(dialog);
            // The dialog pointer and the key are copied, since the pointer is a local of the outer
            // function, which has returned by the time this runs. The results go by reference to
            // variables that outlive ShowModal.
            dialog->CallAfter([&, full, key] {
                shown = full->ValueText->GetValue();
                (key == WXK_RETURN ? static_cast<wxWindow*>(full->OkButton) : full->ValueText)->SetFocus();
                // The simulator types into whatever has the focus, so the focus change needs time
                // to take effect first.
                RunFor(100);
                wxUIActionSimulator simulator;
                simulator.Char(key);
                // Asking the dialog after it has closed is fine here: it is a local variable of
                // the test, and ShowModal cannot return before this function has finished.
                closedByKey = RunUntil([full] { return !full->IsModal(); }, 3000);
                // A dialog that the key did not close ends here, failing the test.
                if (!closedByKey) {
                    full->EndModal(wxID_ABORT);
                }
            });
            return static_cast<int>(wxID_NONE);
        };
        qvn::DebuggerFullViewDialogClass dialog(Frame, "one\ntwo\nthree");
        dialog.ShowModal();
        EXPECT_TRUE(closedByKey) << key;
        EXPECT_EQ("one\ntwo\nthree", shown);
        EXPECT_EQ(wxSize(511, 360), dialog.GetSize());
    }
}

// Suggests one word for any PHP text.
class OneWordProviderClass : public qvn::CodeCompletionProviderClass {
public:
    // The eval page's editor reports file type 1, as the test below checks, so this provider is
    // asked for its suggestions.
    bool DoesSupport(int fileType) override { return fileType == 1; }
    void Provide(const qvn::CodeCompletionRequestClass&, std::vector<qvn::AutoCompletionSuggestionClass>& suggestions,
                 wxString&) override {
        suggestions.push_back(qvn::AutoCompletionSuggestionClass("strlen", "strlen", -1));
    }
};

// Drives the editor with simulated keys, which need the focus in the editor and the caret at the
// end of the text. Each key press is followed by a pause, because its effect arrives through the
// event loop.
TEST_F(DebuggerPagesTest, EvalPageKeysEvaluateAndComplete) {
    auto* page = new qvn::DebuggerEvalPanelClass(Frame, wxID_ANY, Feature);
    Frame->GetSizer()->Add(page, 1, wxEXPAND);
    Frame->Layout();
    RunFor(200);
    qvn::CodeControlClass* editor = page->CodeControl;
    EXPECT_EQ(page->TemplateText, editor->GetText());
    EXPECT_EQ(1, editor->GetFileType());
    OneWordProviderClass provider;
    editor->AddCodeCompletionProvider(&provider);

    // The space at the end is there to be trimmed: it must be missing from the evaluated code but
    // still be in the editor afterwards.
    editor->AppendText("\n$a ");
    editor->SetFocus();
    editor->DocumentEnd();
    RunFor(100);
    wxUIActionSimulator simulator;
    simulator.KeyDown(WXK_RETURN, wxMOD_CONTROL);
    simulator.KeyUp(WXK_RETURN, wxMOD_CONTROL);
    RunFor(200);
    // The evaluated code is what follows the template, without the final space but with its
    // leading line break. The results repeat it and add a line break of their own.
    EXPECT_EQ("\n$a\n", page->ResultsText->GetValue());
    std::vector<std::string> commands = TakeCommands();
    ASSERT_EQ(1u, commands.size());
    // Three bytes are encoded: the line break, "$" and "a". The code travels as base64 after "--".
    EXPECT_EQ("eval -- " + std::string(wxBase64Encode("\n$a", 3).utf8_str()), commands[0]);
    // Ctrl+Enter typed no line break.
    EXPECT_EQ(page->TemplateText + "\n$a ", editor->GetText());

    editor->AppendText("st");
    editor->DocumentEnd();
    simulator.KeyDown(WXK_SPACE, wxMOD_CONTROL);
    simulator.KeyUp(WXK_SPACE, wxMOD_CONTROL);
    RunFor(200);
    EXPECT_TRUE(editor->GetAutoCompletion().IsPopupShown());
    // The key typed no space, and the only suggestion was offered but not inserted.
    EXPECT_EQ(page->TemplateText + "\n$a st", editor->GetText());
    editor->GetAutoCompletion().HidePopup();

    // Clear empties the results only; errors and results are written after the code.
    page->ShowError("bad");
    EXPECT_TRUE(page->ResultsText->GetValue().EndsWith("Error: bad\n"));
    EXPECT_EQ("Debugger Status: Active", page->StatusLabel->GetLabel());
    Click(page->ClearButton);
    EXPECT_TRUE(page->ResultsText->GetValue().empty());
    EXPECT_EQ(page->TemplateText + "\n$a st", editor->GetText());
}

// Append collects lines and the text control receives them later; Flush delivers them at once. The
// second half uses Flush to control how large each delivery is.
TEST_F(DebuggerPagesTest, LogKeepsItsNewestWholeLines) {
    auto* log = new qvn::DebuggerLogPanelClass(Frame);
    // Lines reach the text a moment later, in one go.
    log->Append("first");
    log->Append("second");
    EXPECT_TRUE(log->LogText->GetValue().empty());
    ASSERT_TRUE(RunUntil([&] { return !log->LogText->GetValue().empty(); }, 2000));
    EXPECT_EQ("first\nsecond\n", log->LogText->GetValue());
    Click(log->ClearButton);
    EXPECT_TRUE(log->LogText->GetValue().empty());

    // Past 1 MB the oldest whole lines go, whether they came in small
    // batches or in one larger than the limit.
    wxString line(wxT('x'), 999);
    for (int batch : {100, 2000}) {
        for (int i = 0; i < 1100; ++i) {
            log->Append(wxString::Format("%04d", i) + line);
            if (i % batch == batch - 1) {
                log->Flush();
            }
        }
        log->Flush();
        wxString text = log->LogText->GetValue();
        EXPECT_LE(text.length(), qvn::DEBUGGER_LOG_MAX_CHARS) << batch;
        // At most one line's length below the limit, so no more lines were dropped than needed.
        EXPECT_GT(text.length(), qvn::DEBUGGER_LOG_MAX_CHARS - 1004) << batch;
        // A remainder would mean that a line had been cut in the middle.
        EXPECT_EQ(0u, text.length() % 1004) << batch;
        EXPECT_TRUE(text.EndsWith("1099" + line + "\n")) << batch;
        Click(log->ClearButton);
    }
}

// Children decide the rest: with some, the result is an array that counts them; with none, it is
// an int. An array whose children are not loaded cannot be made this way, so tests set its fields
// by hand.
qvn::DbgpPropertyClass Variable(const wxString& name, const wxString& value,
                                std::vector<qvn::DbgpPropertyClass> children = {}) {
    qvn::DbgpPropertyClass property;
    property.Name = name;
    property.FullName = name;
    property.DataType = children.empty() ? "int" : "array";
    property.Value = value;
    property.HasChildren = !children.empty();
    property.NumChildren = static_cast<int>(children.size());
    // Moved last, because the type, the flag and the count above are read from the list.
    property.ChildProperties = std::move(children);
    return property;
}

// The rows below an item: "name=value" each ("name" alone for an array),
// children in brackets.
wxString Rows(wxTreeListCtrl* tree, wxTreeListItem item) {
    wxString rows;
    for (wxTreeListItem child = tree->GetFirstChild(item); child.IsOk(); child = tree->GetNextSibling(child)) {
        rows += tree->GetItemText(child, 0);
        // Column 0 holds the name, column 1 the type and column 2 the value.
        if (tree->GetItemText(child, 1) != "array") {
            rows += "=" + tree->GetItemText(child, 2);
        }
        // An array $arr with one element gives "$arr[$arr[0]=5 ] ": the inner row ends with its
        // own space before the bracket closes, and the expected texts must include it.
        wxString below = Rows(tree, child);
        rows += below.empty() ? wxString(" ") : "[" + below + "] ";
    }
    return rows;
}

TEST_F(DebuggerPagesTest, StepsUpdateVariablesAndStackInPlace) {
    auto* variables = new qvn::DebuggerVariablePanelClass(Frame, wxID_ANY, Feature);
    Frame->GetSizer()->Add(variables, 1, wxEXPAND);
    wxTreeListCtrl* tree = variables->VariablesTree;
    variables->SetLocals({Variable("$i", "1"), Variable("$arr", "", {Variable("$arr[0]", "5")})});
    variables->SetGlobals({Variable("$i", "7")});
    wxTreeListItem arr = tree->GetNextSibling(tree->GetFirstChild(variables->LocalVariablesItem));
    // Kept to compare after the update: the same item means that the row was changed in place and
    // not removed and added again.
    wxTreeListItem element = tree->GetFirstChild(arr);
    tree->Expand(arr);

    // A step: values change, a child and a variable appear; the rows that
    // stay keep their identity (and so their expansion).
    variables->UpdateLocals({Variable("$i", "2"),
                             Variable("$arr", "", {Variable("$arr[0]", "6"), Variable("$arr[1]", "8")}),
                             Variable("$new", "3")});
    EXPECT_EQ(Rows(tree, variables->LocalVariablesItem), "$i=2 $arr[$arr[0]=6 $arr[1]=8 ] $new=3 ");
    EXPECT_EQ(tree->GetFirstChild(arr), element);
    EXPECT_TRUE(tree->IsExpanded(arr));
    // The global of the same name keeps its own row.
    EXPECT_EQ(Rows(tree, variables->GlobalVariablesItem), "$i=7 ");
    variables->UpdateGlobals({Variable("$i", "9")});
    EXPECT_EQ(Rows(tree, variables->GlobalVariablesItem), "$i=9 ");
    EXPECT_EQ(Rows(tree, variables->LocalVariablesItem), "$i=2 $arr[$arr[0]=6 $arr[1]=8 ] $new=3 ");

    // Other children replace the old ones; more to load shows "Loading".
    qvn::DbgpPropertyClass unloaded = Variable("$arr", "");
    // Says that there are two children while the list of them stays empty, which is how an array
    // looks before its children have been fetched.
    unloaded.HasChildren = true;
    unloaded.NumChildren = 2;
    unloaded.DataType = "array";
    variables->UpdateLocals({unloaded});
    // The placeholder is a row with an empty value and a type other than "array", hence the "="
    // with nothing after it. Having no full name, it cannot be taken for a variable.
    EXPECT_EQ(Rows(tree, arr), "Loading= ");
    EXPECT_EQ(qvn::VariableFullName(tree, tree->GetFirstChild(arr)), "");

    auto* stack = new qvn::DebuggerStackPanelClass(Frame, wxID_ANY);
    Frame->GetSizer()->Add(stack, 1, wxEXPAND);
    auto frame = [](const wxString& where, int line) {
        qvn::DbgpStackClass record;
        record.Where = where;
        record.LineNumber = line;
        record.FileName = "/tmp/a.php";
        return record;
    };
    // Joins the first two columns as "where:line", one group for each row, top row first.
    auto rows = [&] {
        wxString text;
        for (long row = 0; row < stack->StackList->GetItemCount(); ++row) {
            text += stack->StackList->GetItemText(row, 0) + ":" + stack->StackList->GetItemText(row, 1) + " ";
        }
        return text;
    };
    stack->ApplyStack({frame("f", 3), frame("{main}", 9)});
    EXPECT_EQ(rows(), "f:3 {main}:9 ");
    stack->ApplyStack({frame("f", 4), frame("{main}", 9)});
    EXPECT_EQ(rows(), "f:4 {main}:9 ");
    // A shorter stack, as after a return: the row for "f" has to go and the row that stays shows
    // the new line.
    stack->ApplyStack({frame("{main}", 10)});
    EXPECT_EQ(rows(), "{main}:10 ");
    // A deeper stack, as after calls: rows are added, and the last check makes sure that the added
    // ones have their file column filled too.
    stack->ApplyStack({frame("g", 1), frame("f", 5), frame("{main}", 9)});
    EXPECT_EQ(rows(), "g:1 f:5 {main}:9 ");
    EXPECT_EQ(stack->StackList->GetItemText(2, 2), "/tmp/a.php");

    // Each column is as wide as its widest text or its title, and a margin,
    // narrower too once that text is gone; no rows at all after the session.
    auto fitted = [&](long column, const wxString& widest) {
        // The mask names the field wanted; GetColumn fills in the title only when the text is
        // asked for.
        wxListItem title;
        title.SetMask(wxLIST_MASK_TEXT);
        stack->StackList->GetColumn(column, title);
        const int text = std::max(stack->StackList->GetTextExtent(widest).GetWidth(),
                                  stack->StackList->GetTextExtent(title.GetText()).GetWidth());
        return stack->StackList->GetColumnWidth(column) - text;
    };
    // The margin is measured on one column and then expected on the others, so the test demands
    // that it is the same everywhere without fixing its size.
    const int margin = fitted(2, "/tmp/a.php");
    EXPECT_GT(margin, 0);
    EXPECT_EQ(fitted(0, "{main}"), margin);
    qvn::DbgpStackClass deep = frame("{main}", 9);
    deep.FileName = "/tmp/a/much/longer/path/of/the/script.php";
    stack->ApplyStack({frame("g", 1), deep});
    EXPECT_EQ(fitted(2, deep.FileName), margin);
    // The long path is gone, so column 2 must shrink back; a width that only ever grew would fail
    // here.
    stack->ApplyStack({frame("g", 100)});
    EXPECT_EQ(fitted(2, "/tmp/a.php"), margin);
    EXPECT_EQ(fitted(1, "100"), margin);
    stack->ClearStack();
    EXPECT_EQ(rows(), "");
    // The titles stay readable once the rows are gone.
    for (long column = 0; column < 3; ++column) EXPECT_EQ(fitted(column, wxString()), margin) << column;
    // This panel is built without the feature, so its label does not follow the fixture's session
    // flag, which is still set here.
    EXPECT_EQ(stack->StatusLabel->GetLabel(), "Status: Debugging Session inactive");
}

}  // namespace

namespace {

// The tree's own activation of a row, as a double click or Enter reports it.
void Activate(wxTreeListCtrl* tree, wxTreeListItem item) {
    wxDataViewCtrl* rows = tree->GetDataView();
    // The tree list is drawn by an inner data view, and the item's id is what identifies the row
    // there. The event goes to that inner control, where the tree list listens for it.
    wxDataViewEvent activated(wxEVT_DATAVIEW_ITEM_ACTIVATED, rows, wxDataViewItem(item.GetID()));
    rows->ProcessWindowEvent(activated);
    RunFor(50);
}

// Three rows cover the three outcomes of an activation: an array with its children present, an
// array known to have three that are not loaded, and a plain value.
TEST_F(DebuggerPagesTest, ActivatingAnArrayShowsItsChildrenAndAScalarAsksForItsValue) {
    auto* variables = new qvn::DebuggerVariablePanelClass(Frame, wxID_ANY, Feature);
    Frame->GetSizer()->Add(variables, 1, wxEXPAND);
    Frame->Layout();
    wxTreeListCtrl* tree = variables->VariablesTree;
    qvn::DbgpPropertyClass unloaded = Variable("$deep", "");
    unloaded.DataType = "array";
    unloaded.HasChildren = true;
    unloaded.NumChildren = 3;
    variables->SetLocals({Variable("$arr", "", {Variable("$arr[0]", "5")}), unloaded, Variable("$i", "1")});
    wxTreeListItem arr = tree->GetFirstChild(variables->LocalVariablesItem);
    wxTreeListItem deep = tree->GetNextSibling(arr);
    wxTreeListItem scalar = tree->GetNextSibling(deep);
    // Empties the queue, so the checks below count only what the activations ask for.
    TakeCommands();

    // An array with its children: they show, and a second activation folds them.
    Activate(tree, arr);
    EXPECT_TRUE(tree->IsExpanded(arr));
    // The children are already there, so showing them needs no request.
    EXPECT_TRUE(TakeCommands().empty());
    Activate(tree, arr);
    EXPECT_FALSE(tree->IsExpanded(arr));
    // One whose children are not loaded: they are asked for, never its value.
    Activate(tree, deep);
    EXPECT_EQ((std::vector<std::string>{"property_get -n $deep -d 0 -c 0"}), TakeCommands());
    // A scalar's whole value is asked for.
    Activate(tree, scalar);
    // Waits for the request itself, as it may be queued later than the short pause in Activate
    // allows for.
    ASSERT_TRUE(RunUntil([&] { return Feature.CommandQueue->Size() > 0; }));
    EXPECT_EQ((std::vector<std::string>{"property_value -n $i -d 0 -c 0"}), TakeCommands());
}

}  // namespace
