#include "features/run_console/run_console_view_class.h"

#include <wx/aui/auibook.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

#include "features/run_console/run_console_panel_class.h"
#include "project/app/app_class.h"
#include "project/app_state.h"
#include "project/code_control/code_control_class.h"
#include "project/errors.h"
#include "project_php/globals_class.h"

namespace qvn {

namespace {
constexpr int ID_RUN_CONSOLE_PANEL = wxID_HIGHEST + 2;
const char* const CONSOLE_WINDOW_NAME = "qvn::RunConsolePanelClass";
}  // namespace

RunConsoleViewClass::RunConsoleViewClass(RunConsoleFeatureClass& feature) : Feature(feature) {
    Bind(wxEVT_MENU, &RunConsoleViewClass::OnRunFile, this, ID_RUN_CONSOLE_RUN_FILE,
         ID_RUN_CONSOLE_RUN_FILE_NEW_WINDOW_ARGUMENTS);
}

RunConsoleViewClass::~RunConsoleViewClass() {
    Unbind(wxEVT_MENU, &RunConsoleViewClass::OnRunFile, this, ID_RUN_CONSOLE_RUN_FILE,
           ID_RUN_CONSOLE_RUN_FILE_NEW_WINDOW_ARGUMENTS);
}

void RunConsoleViewClass::AddNewMenu(wxMenuBar* menuBar) {
    auto* menu = new wxMenu();
    menu->Append(ID_RUN_CONSOLE_RUN_FILE, _("Run As CLI\tF7"), _("Run File As a PHP Command Line Script"));
    menu->Append(ID_RUN_CONSOLE_RUN_FILE_WITH_ARGUMENTS, _("Run As CLI With Arguments\tSHIFT+F7"),
                 _("Run File As a PHP Command Line Script With Arguments"));
    menu->Append(ID_RUN_CONSOLE_RUN_FILE_NEW_WINDOW, _("Run As CLI In New Window\tCTRL+F7"),
                 _("Run File As a PHP Command Line Script In a New Window"));
    menu->Append(ID_RUN_CONSOLE_RUN_FILE_NEW_WINDOW_ARGUMENTS,
                 _("Run As CLI In New Window With Arguments\tCTRL+SHIFT+F7"),
                 _("Run File As a PHP Command Line Script In a New Window With Arguments"));
    menuBar->Append(menu, _("CLI"));
}

void RunConsoleViewClass::AddKeyboardShortcuts(std::vector<DynamicCmdClass>& shortcuts) {
    AddDynamicCmd({{ID_RUN_CONSOLE_RUN_FILE, wxT("Console-Run")},
                   {ID_RUN_CONSOLE_RUN_FILE_WITH_ARGUMENTS, wxT("Console-Run With Arguments")},
                   {ID_RUN_CONSOLE_RUN_FILE_NEW_WINDOW, wxT("Console-Run In New Window")},
                   {ID_RUN_CONSOLE_RUN_FILE_NEW_WINDOW_ARGUMENTS, wxT("Console-Run-In New Window With Arguments")}},
                  shortcuts);
}

RunConsolePanelClass* RunConsoleViewClass::SelectedConsole() const {
    wxAuiNotebook* notebook = GetToolsNotebook();
    if (!notebook || !IsToolsWindowSelectedByName(CONSOLE_WINDOW_NAME)) return nullptr;
    int selection = notebook->GetSelection();
    return selection < 0 ? nullptr : dynamic_cast<RunConsolePanelClass*>(notebook->GetPage(selection));
}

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
    return QuoteCommandWord(php.PhpExecutablePath) + " " + QuoteCommandWord(codeControl->GetFileName());
}

void RunConsoleViewClass::OnRunFile(wxCommandEvent& event) {
    wxString commandLine = CurrentFileCommandLine();
    if (commandLine.empty()) return;
    int id = event.GetId();
    bool wait = id == ID_RUN_CONSOLE_RUN_FILE_WITH_ARGUMENTS || id == ID_RUN_CONSOLE_RUN_FILE_NEW_WINDOW_ARGUMENTS;
    bool newWindow = id == ID_RUN_CONSOLE_RUN_FILE_NEW_WINDOW || id == ID_RUN_CONSOLE_RUN_FILE_NEW_WINDOW_ARGUMENTS;
    if (!newWindow) {
        RunConsolePanelClass* selected = SelectedConsole();
        newWindow = selected && selected->GetCommandLine() != commandLine;
    }
    RunCommand(commandLine, wxString(), wait, newWindow);
}

void RunConsoleViewClass::RunCommand(const wxString& commandLine, const wxString& workingDirectory,
                                     bool waitForArguments, bool inNewWindow) {
    RunConsolePanelClass* console = inNewWindow ? nullptr : SelectedConsole();
    if (!console) {
        if (!GetToolsNotebook()) return;
        console = new RunConsolePanelClass(GetToolsNotebook(), ID_RUN_CONSOLE_PANEL,
                                           Feature.App.AppState.FileTypes.GetAllSourceFileExtensions(),
                                           [this](const wxString& path) {
                                               CodeControlClass* opened = nullptr;
                                               LoadCodeControl(path, opened);
                                           });
        if (!AddToolsWindow(console, _("Run"), CONSOLE_WINDOW_NAME)) return;
    }
    console->SetToRunCommand(commandLine, workingDirectory, waitForArguments);
}

}  // namespace qvn
