// One console: a command field, a Run/Stop button, "Clear", and a read-only
// output that shows what the command writes while it runs, with every path
// naming an existing file drawn as a link that opens the file.
//
// Threads: GUI thread only; output arrives through the runner's events.
#pragma once

#include <functional>
#include <vector>

#include <wx/panel.h>

#include "features/run_console/run_console_paths.h"
#include "project/process_with_heartbeat_class.h"

class wxButton;
class wxStyledTextCtrl;
class wxTextCtrl;

namespace qvn {

class RunConsolePanelClass : public wxPanel {
public:
    // wildcards: the file types' wildcard lists, for the path scanner;
    // openFile is called with the path of a clicked link.
    RunConsolePanelClass(wxWindow* parent, int id, const std::vector<wxString>& wildcards,
                         std::function<void(const wxString&)> openFile);

    // Puts the line into the command field and runs it, or (waiting) leaves
    // the caret at its end for the user to complete.
    void SetToRunCommand(const wxString& commandLine, const wxString& workingDirectory, bool waitForArguments);
    // Starts the command field's line when idle, stops the process when running.
    void OnRunButton();
    void Clear();
    bool IsRunning() const { return ProcessId != 0; }
    wxString GetCommandLine() const;

    // Appends the text, drawing the paths of existing files as links.
    void AppendOutput(const wxString& text);
    // The path of the link strictly inside which the byte position lies; empty for none.
    wxString PathAt(int position) const;

    wxStyledTextCtrl* Output = nullptr;
    wxTextCtrl* Command = nullptr;
    wxButton* RunButton = nullptr;

private:
    struct HitClass {
        int Start;
        int Length;
    };
    void OnProcessOutput(wxCommandEvent& event);
    void OnProcessEnd(wxCommandEvent& event);
    void OnOutputLeftDown(wxMouseEvent& event);
    void OnOutputMotion(wxMouseEvent& event);
    void GoIdle(const wxString& label);

    ProcessWithHeartbeatClass Process;
    PathScannerClass Scanner;
    std::function<void(const wxString&)> OpenFile;
    std::vector<HitClass> PathHits;  // byte ranges of the output
    wxString WorkingDirectory;
    long ProcessId = 0;
};

}  // namespace qvn
