/*
 * Turns menu choices, toolbar buttons and published events into command lines that run in consoles
 * of the Tools notebook. The run handlers all end in RunCommand, which takes the selected console
 * or has NewConsole make one, and hands it the line. The toolbar and its handler share
 * Feature.Commands through list indices: a button's id is an offset into that list, so the toolbar
 * has to be rebuilt after the list changes. That happens when the command list dialog is accepted
 * and when a console stores a command. File events only switch the four run items of the menu on
 * and off.
 */
#include "features/run_console/run_console_view_class.h"

#include <wx/artprov.h>
#include <wx/aui/auibar.h>
#include <wx/aui/auibook.h>
#include <wx/aui/framemanager.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

#include "features/run_console/cli_command_dialogs.h"
#include "features/run_console/run_console_panel_class.h"
#include "project/app/app_class.h"
#include "project/icons/image_assets.h"
#include "project/state/app_state.h"
#include "project/code_control/code_control_class.h"
#include "project/state/errors.h"
#include "project/app/command_events.h"
#include "project/code_control/editor_events.h"
#include "project_php/globals_class.h"

namespace qvn {

namespace {
constexpr int ID_RUN_CONSOLE_PANEL = wxID_HIGHEST + 2;
// NewConsole registers its window under this name and SelectedConsole tests for it. If the two
// differed, a selected console would not be recognised and every run would open another one.
const char* const CONSOLE_WINDOW_NAME = "qvn::RunConsolePanelClass";
const char* const TOOLBAR_PANE_NAME = "qvn::RunConsoleCommandToolbar";
}  // namespace

RunConsoleViewClass::RunConsoleViewClass(RunConsoleFeatureClass& feature) : Feature(feature) {
    // Binds an id range, here 16299 to 16300, so the two ids must stay consecutive. The handler
    // tells plain from "With Arguments" by the event's id.
    Bind(wxEVT_MENU, &RunConsoleViewClass::OnRunFileAsCli, this, ID_RUN_CONSOLE_RUN_FILE,
         ID_RUN_CONSOLE_RUN_FILE_WITH_ARGUMENTS);
    Bind(wxEVT_MENU, &RunConsoleViewClass::OnRunFileAsCliInNewWindow, this, ID_RUN_CONSOLE_RUN_FILE_NEW_WINDOW,
         ID_RUN_CONSOLE_RUN_FILE_NEW_WINDOW_ARGUMENTS);
    Bind(wxEVT_MENU, &RunConsoleViewClass::OnSavedCliCommands, this, ID_RUN_CONSOLE_SAVED_COMMANDS);
    // Covers 51 ids, one for each list index that can have a button.
    Bind(wxEVT_MENU, &RunConsoleViewClass::OnRunStoredCommand, this, ID_RUN_CONSOLE_STORED_COMMAND_FIRST,
         ID_RUN_CONSOLE_STORED_COMMAND_LAST);
    Bind(EVENT_CMD_RUN_COMMAND, &RunConsoleViewClass::OnRunCommandEvent, this);
    Bind(EVENT_APP_FILE_NEW, &RunConsoleViewClass::OnAppFileOpened, this);
    Bind(EVENT_APP_FILE_OPENED, &RunConsoleViewClass::OnAppFileOpened, this);
    Bind(EVENT_APP_FILE_CLOSED, &RunConsoleViewClass::OnAppFileClosed, this);
}

RunConsoleViewClass::~RunConsoleViewClass() {
    // Unbind finds an entry only when event type, ids, method and handler object all equal those
    // given to Bind, so a change to a range in the constructor has to be repeated here.
    Unbind(wxEVT_MENU, &RunConsoleViewClass::OnRunFileAsCli, this, ID_RUN_CONSOLE_RUN_FILE,
           ID_RUN_CONSOLE_RUN_FILE_WITH_ARGUMENTS);
    Unbind(wxEVT_MENU, &RunConsoleViewClass::OnRunFileAsCliInNewWindow, this, ID_RUN_CONSOLE_RUN_FILE_NEW_WINDOW,
           ID_RUN_CONSOLE_RUN_FILE_NEW_WINDOW_ARGUMENTS);
    Unbind(wxEVT_MENU, &RunConsoleViewClass::OnSavedCliCommands, this, ID_RUN_CONSOLE_SAVED_COMMANDS);
    Unbind(wxEVT_MENU, &RunConsoleViewClass::OnRunStoredCommand, this, ID_RUN_CONSOLE_STORED_COMMAND_FIRST,
           ID_RUN_CONSOLE_STORED_COMMAND_LAST);
    Unbind(EVENT_CMD_RUN_COMMAND, &RunConsoleViewClass::OnRunCommandEvent, this);
    Unbind(EVENT_APP_FILE_NEW, &RunConsoleViewClass::OnAppFileOpened, this);
    Unbind(EVENT_APP_FILE_OPENED, &RunConsoleViewClass::OnAppFileOpened, this);
    Unbind(EVENT_APP_FILE_CLOSED, &RunConsoleViewClass::OnAppFileClosed, this);
}

void RunConsoleViewClass::AddNewMenu(wxMenuBar* menuBar) {
    auto* menu = new wxMenu();
    // The four run items are kept in members because EnableRunItems switches them later. The saved
    // commands item below is not kept, and so stays available with no file open.
    RunCliMenuItem =
        menu->Append(ID_RUN_CONSOLE_RUN_FILE, _("Run As CLI\tF7"), _("Run File As a PHP Command Line Script"));
    RunCliWithArgumentsMenuItem =
        menu->Append(ID_RUN_CONSOLE_RUN_FILE_WITH_ARGUMENTS, _("Run As CLI With Arguments\tSHIFT+F7"),
                     _("Run File As a PHP Command Line Script With Arguments"));
    RunCliInNewWindowMenuItem =
        menu->Append(ID_RUN_CONSOLE_RUN_FILE_NEW_WINDOW, _("Run As CLI In New Window\tCTRL+F7"),
                     _("Run File As a PHP Command Line Script In a New Window"));
    RunCliInNewWindowWithArgumentsMenuItem =
        menu->Append(ID_RUN_CONSOLE_RUN_FILE_NEW_WINDOW_ARGUMENTS,
                     _("Run As CLI In New Window With Arguments\tCTRL+SHIFT+F7"),
                     _("Run File As a PHP Command Line Script In a New Window With Arguments"));
    menu->AppendSeparator();
    menu->Append(ID_RUN_CONSOLE_SAVED_COMMANDS, _("Saved CLI Commands"),
                 _("Open a dialog that shows the saved CLI commands"));
    menuBar->Append(menu, _("CLI"));
}

void RunConsoleViewClass::AddWindows() { CreateToolbar(); }

void RunConsoleViewClass::AddKeyboardShortcuts(std::vector<DynamicCmdClass>& shortcuts) {
    AddDynamicCmd({{ID_RUN_CONSOLE_RUN_FILE, wxT("Console-Run")},
                   {ID_RUN_CONSOLE_RUN_FILE_WITH_ARGUMENTS, wxT("Console-Run With Arguments")},
                   {ID_RUN_CONSOLE_RUN_FILE_NEW_WINDOW, wxT("Console-Run In New Window")},
                   {ID_RUN_CONSOLE_RUN_FILE_NEW_WINDOW_ARGUMENTS, wxT("Console-Run-In New Window With Arguments")}},
                  shortcuts);
    CreateToolbar();
}

void RunConsoleViewClass::CreateToolbar() {
    wxWindow* frame = GetMainWindow();
    // Without a main window or AUI manager nothing is built and CommandToolbar stays as it was, so
    // a later call can still create it.
    if (!frame || !AuiManager) return;
    if (CommandToolbar) {
        // Detaching leaves the window alive for reuse. It has to come before AddPane below, which
        // refuses a window that the manager already holds.
        AuiManager->DetachPane(CommandToolbar);
    } else {
        CommandToolbar = new wxAuiToolBar(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                          wxAUI_TB_TEXT | wxAUI_TB_OVERFLOW | wxAUI_TB_HORZ_LAYOUT);
        CommandToolbar->SetToolBitmapSize(wxSize(16, 16));
        CommandToolbar->SetOverflowVisible(false);
    }
    CommandToolbar->ClearTools();
    const std::vector<CliCommandClass>& commands = Feature.Commands;
    // Caps the list at 16354 - 16304 + 1 = 51 entries. Index 51 would get id 16355, which is
    // outside the range bound in the constructor.
    int count = std::min<int>(static_cast<int>(commands.size()),
                              ID_RUN_CONSOLE_STORED_COMMAND_LAST - ID_RUN_CONSOLE_STORED_COMMAND_FIRST + 1);
    for (int i = 0; i < count; ++i) {
        // Commands that are not shown still use up their index: if only index 3 is marked, its
        // button gets id 16307 and OnRunStoredCommand gets 3 back by subtraction. Numbering the
        // visible buttons instead would run the wrong command.
        if (!commands[i].ShowInToolbar) continue;
        CommandToolbar->AddTool(ID_RUN_CONSOLE_STORED_COMMAND_FIRST + i, commands[i].Description,
                                wxArtProvider::GetBitmap(wxART_EXECUTABLE_FILE, wxART_TOOLBAR, wxSize(16, 16)),
                                _("Run in CLI Mode"));
    }
    // Realize lays out the tools just added, so it has to follow the loop and come before the pane
    // is docked.
    CommandToolbar->Realize();
    if (CommandToolbar->GetToolCount() > 0) {
        AuiManager->AddPane(CommandToolbar, wxAuiPaneInfo()
                                                .Name(TOOLBAR_PANE_NAME)
                                                .Bottom()
                                                .Layer(2)
                                                .Row(0)
                                                .Position(0)
                                                .CaptionVisible(false)
                                                .CloseButton(false)
                                                .Gripper(false)
                                                .PaneBorder(false)
                                                .DockFixed(true)
                                                .Floatable(false)
                                                .ToolbarPane());
        CommandToolbar->Show();
    } else {
        // The detached toolbar is still a child of the main window, so without this it could stay
        // visible there with no buttons.
        CommandToolbar->Hide();
    }
    // Pane changes take effect only on Update; both branches need it, the empty one to give back
    // the space of the detached pane.
    AuiManager->Update();
}

// Gives null when there is no notebook, when another kind of tools window is in front or when no
// page is selected. Callers read null as "no console to reuse".
RunConsolePanelClass* RunConsoleViewClass::SelectedConsole() const {
    wxAuiNotebook* notebook = GetToolsNotebook();
    if (!notebook || !IsToolsWindowSelectedByName(CONSOLE_WINDOW_NAME)) return nullptr;
    int selection = notebook->GetSelection();
    return selection < 0 ? nullptr : dynamic_cast<RunConsolePanelClass*>(notebook->GetPage(selection));
}

// An empty result means "do not run", and both callers stop on it. A new file is refused because
// the command line needs a file name on disk for PHP to read.
wxString RunConsoleViewClass::CurrentFileCommandLine() {
    const PhpEnvironmentClass& php = Feature.Globals.Environment.Php;
    if (php.NotInstalled()) {
        EditorLogError(ERR_PHP_EXECUTABLE_NONE, wxString());
        return wxString();
    }
    CodeControlClass* codeControl = GetCurrentCodeControl();
    if (!codeControl) return wxString();
    if (codeControl->IsNew()) {
        wxMessageBox(_("PHP script needs to be saved in order to run it."), wxMessageBoxCaptionStr,
                     wxOK | wxCENTRE);
        return wxString();
    }
    // Quoted, so that blanks and quotes in either path stay inside their word.
    CliCommandClass command;
    command.Executable = php.PhpExecutablePath;
    // A file named /srv/it's.php goes in as '/srv/it'\''s.php', which splits back into a single
    // argument.
    command.Arguments = QuoteCommandWord(codeControl->GetFileName());
    return command.CmdLine();
}

void RunConsoleViewClass::OnRunFileAsCli(wxCommandEvent& event) {
    wxString commandLine = CurrentFileCommandLine();
    if (commandLine.empty()) return;
    RunConsolePanelClass* selected = SelectedConsole();
    // Running the same line again reuses the selected console, while a console showing any other
    // text is kept and a new one is opened. With "php a.php" selected and b.php in the editor,
    // b.php gets its own console. When no console is selected this is false, yet RunCommand still
    // creates one.
    bool newWindow = selected && selected->GetCommandLineText() != commandLine;
    RunCommand(commandLine, wxString(), event.GetId() == ID_RUN_CONSOLE_RUN_FILE_WITH_ARGUMENTS, newWindow);
}

void RunConsoleViewClass::OnRunFileAsCliInNewWindow(wxCommandEvent& event) {
    wxString commandLine = CurrentFileCommandLine();
    if (commandLine.empty()) return;
    RunCommand(commandLine, wxString(), event.GetId() == ID_RUN_CONSOLE_RUN_FILE_NEW_WINDOW_ARGUMENTS, true);
}

// The event's string is the whole command line. It runs without a working directory of its own,
// does not wait for arguments, and takes over the selected console whatever line that shows.
void RunConsoleViewClass::OnRunCommandEvent(wxCommandEvent& event) {
    RunCommand(event.GetString(), wxString(), false, false);
}

void RunConsoleViewClass::OnRunStoredCommand(wxCommandEvent& event) {
    size_t index = static_cast<size_t>(event.GetId() - ID_RUN_CONSOLE_STORED_COMMAND_FIRST);
    // The id only proves that a button was bound, not that the list still has an entry there, so
    // the index is checked before use.
    if (index >= Feature.Commands.size()) return;
    CliCommandClass command = Feature.Commands[index];
    // A command without a valid directory passes an empty one on to the console.
    wxString directory = command.WorkingDirectory.IsOk() ? command.WorkingDirectory.GetPath() : wxString();
    RunCommand(command.CmdLine(), directory, command.WaitForArguments, true);
}

void RunConsoleViewClass::OnSavedCliCommands(wxCommandEvent&) {
    CliCommandListDialogClass dialog(GetMainWindow(), wxID_ANY, Feature.Commands);
    // Saving and rebuilding happen only on OK. The rebuild is needed because the old buttons carry
    // indices and descriptions from before the edit.
    if (dialog.ShowModal() == wxID_OK) {
        Feature.SavePreferences();
        CreateToolbar();
    }
}

void RunConsoleViewClass::EnableRunItems(bool enable) {
    for (wxMenuItem* item : {RunCliMenuItem, RunCliWithArgumentsMenuItem, RunCliInNewWindowMenuItem,
                             RunCliInNewWindowWithArgumentsMenuItem}) {
        // The pointers are null until AddNewMenu has run, and file events may arrive before that.
        if (item) item->Enable(enable);
    }
}

void RunConsoleViewClass::OnAppFileOpened(CodeControlEventClass& event) {
    // Serves both new and opened files. The state is computed from the open editors rather than
    // simply set to true, and Skip lets other handlers see the event.
    EnableRunItems(!AllCodeControls().empty());
    event.Skip();
}

void RunConsoleViewClass::OnAppFileClosed(CodeControlEventClass& event) {
    OnCodeControlClosed(event);
    // The page being closed is still counted.
    EnableRunItems(AllCodeControls().size() >= 2);
    event.Skip();
}

// Creates a console page whose two callbacks lead back into this view. Both capture this, so they
// must not be called once the view is gone. Null means that there is no notebook or that the page
// could not be added.
RunConsolePanelClass* RunConsoleViewClass::NewConsole() {
    wxAuiNotebook* notebook = GetToolsNotebook();
    if (!notebook) return nullptr;
    auto* console = new RunConsolePanelClass(
        notebook, ID_RUN_CONSOLE_PANEL, GetStatusBarWithGauge(),
        Feature.App.AppState.FileTypes.GetAllSourceFileExtensions(),
        [this](const wxString& path, int line) {
            CodeControlClass* opened = nullptr;
            // The caret moves only for a positive line number; a path that comes without one just
            // opens the file.
            if (LoadCodeControl(path, opened) && opened && line > 0) opened->GotoLineAndEnsureVisible(line);
        },
        [this](const CliCommandClass& command) {
            // The command has to be in the list before the save and the rebuild, since both work
            // from that list. A button appears at once if the command is marked for the toolbar
            // and its index is within the cap.
            Feature.AddCommand(command);
            Feature.SavePreferences();
            CreateToolbar();
        });
    if (!AddToolsWindow(console, _("Run"), CONSOLE_WINDOW_NAME, BitmapImageAsset("run"))) return nullptr;
    return console;
}

void RunConsoleViewClass::RunCommand(const wxString& commandLine, const wxString& workingDirectory,
                                     bool waitForArguments, bool inNewWindow) {
    // Asking for a new window skips the lookup, so the selected console is left untouched. If no
    // console can be made either, the command is dropped without a message.
    RunConsolePanelClass* console = inNewWindow ? nullptr : SelectedConsole();
    if (!console) console = NewConsole();
    if (console) console->SetToRunCommand(commandLine, workingDirectory, waitForArguments);
}

}  // namespace qvn
