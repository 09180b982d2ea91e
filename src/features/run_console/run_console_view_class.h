// The view's windows and menus: the "CLI" menu whose items run the current
// PHP file in a console of the Tools notebook and open the stored-command
// list, and the command toolbar at the bottom of the main window with one
// button per stored command marked "Show In Toolbar".
#pragma once

#include "features/run_console/run_console_feature_class.h"
#include "project/view/feature_view_class.h"

class wxMenuItem;

namespace qvn {

class CodeControlEventClass;
class RunConsolePanelClass;

enum {
    ID_RUN_CONSOLE_RUN_FILE = 16299,                       // "Run As CLI"
    ID_RUN_CONSOLE_RUN_FILE_WITH_ARGUMENTS = 16300,        // "Run As CLI With Arguments"
    ID_RUN_CONSOLE_RUN_FILE_NEW_WINDOW = 16301,            // "Run As CLI In New Window"
    ID_RUN_CONSOLE_RUN_FILE_NEW_WINDOW_ARGUMENTS = 16302,  // "... In New Window With Arguments"
    ID_RUN_CONSOLE_SAVED_COMMANDS = 16303,                 // "Saved CLI Commands"
    // The toolbar buttons of the stored commands at list indices 0 to 50;
    // commands further down the list get no button, so that no button takes
    // an id that belongs to another feature.
    ID_RUN_CONSOLE_STORED_COMMAND_FIRST = 16304,
    ID_RUN_CONSOLE_STORED_COMMAND_LAST = 16354
};

class RunConsoleViewClass : public FeatureViewClass {
public:
    explicit RunConsoleViewClass(RunConsoleFeatureClass& feature);
    ~RunConsoleViewClass() override;

    void AddNewMenu(wxMenuBar* menuBar) override;
    // The command toolbar.
    void AddWindows() override;
    // The four run identifiers, then the toolbar again (the commands are loaded by now).
    void AddKeyboardShortcuts(std::vector<DynamicCmdClass>& shortcuts) override;

    // Runs the line in the selected console, or in a new one when asked or
    // when none is selected.
    void RunCommand(const wxString& commandLine, const wxString& workingDirectory, bool waitForArguments,
                    bool inNewWindow);
    // (Re)builds the command toolbar from the feature's commands; docked at
    // the bottom while it has a button, detached (hidden) otherwise.
    void CreateToolbar();
    wxAuiToolBar* GetCommandToolbar() const { return CommandToolbar; }

    RunConsoleFeatureClass& Feature;

private:
    void OnRunFileAsCli(wxCommandEvent& event);
    void OnRunFileAsCliInNewWindow(wxCommandEvent& event);
    void OnRunCommandEvent(wxCommandEvent& event);
    void OnSavedCliCommands(wxCommandEvent& event);
    void OnRunStoredCommand(wxCommandEvent& event);
    void OnAppFileOpened(CodeControlEventClass& event);
    void OnAppFileClosed(CodeControlEventClass& event);
    void EnableRunItems(bool enable);
    // The line that runs the current file, or empty (having said why) when
    // there is nothing to run.
    wxString CurrentFileCommandLine();
    RunConsolePanelClass* SelectedConsole() const;
    RunConsolePanelClass* NewConsole();

    wxMenuItem* RunCliMenuItem = nullptr;
    wxMenuItem* RunCliWithArgumentsMenuItem = nullptr;
    wxMenuItem* RunCliInNewWindowMenuItem = nullptr;
    wxMenuItem* RunCliInNewWindowWithArgumentsMenuItem = nullptr;
    wxAuiToolBar* CommandToolbar = nullptr;
};

}  // namespace qvn
