// The view's windows and menus: the "CLI" menu whose items run the current
// PHP file in a console of the Tools notebook.
#pragma once

#include "features/run_console/run_console_feature_class.h"
#include "project/feature_view_class.h"

namespace qvn {

class RunConsolePanelClass;

enum {
    ID_RUN_CONSOLE_RUN_FILE = 16299,                      // "Run As CLI"
    ID_RUN_CONSOLE_RUN_FILE_WITH_ARGUMENTS = 16300,       // "Run As CLI With Arguments"
    ID_RUN_CONSOLE_RUN_FILE_NEW_WINDOW = 16301,           // "Run As CLI In New Window"
    ID_RUN_CONSOLE_RUN_FILE_NEW_WINDOW_ARGUMENTS = 16302  // "... In New Window With Arguments"
};

class RunConsoleViewClass : public FeatureViewClass {
public:
    explicit RunConsoleViewClass(RunConsoleFeatureClass& feature);
    ~RunConsoleViewClass() override;

    void AddNewMenu(wxMenuBar* menuBar) override;
    void AddKeyboardShortcuts(std::vector<DynamicCmdClass>& shortcuts) override;

    // Runs the line in the selected console, or in a new one when asked or
    // when none is selected.
    void RunCommand(const wxString& commandLine, const wxString& workingDirectory, bool waitForArguments,
                    bool inNewWindow);

    RunConsoleFeatureClass& Feature;

private:
    void OnRunFile(wxCommandEvent& event);
    // The line that runs the current file, or empty (having said why) when
    // there is nothing to run.
    wxString CurrentFileCommandLine();
    RunConsolePanelClass* SelectedConsole() const;
};

}  // namespace qvn
