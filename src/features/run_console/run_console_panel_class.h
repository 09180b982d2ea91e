// One console: a command field, a Run/Stop button, "Clear", "Store Command",
// and a read-only output that shows what the command writes while it runs,
// with every path naming an existing file drawn as a link that opens the file.
//
// Output is appended in slices: each event-loop turn scans and appends at
// most a few milliseconds' worth, so that a heartbeat bringing megabytes
// never freezes the window. Text not yet appended waits in the panel in
// arrival order; "Clear" drops it with the output. The output keeps the
// newest few megabytes: older lines are dropped, which a notice at the top
// says once.
//
// Threads: GUI thread only; output arrives through the runner's events.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <unicode/unistr.h>
#include <wx/cursor.h>
#include <wx/panel.h>
#include <wx/timer.h>

#include "features/run_console/cli_command_class.h"
#include "features/run_console/run_console_paths.h"
#include "project/tasks/process_with_heartbeat_class.h"

class wxAuiNotebook;
class wxAuiNotebookEvent;
class wxButton;
class wxStyledTextCtrl;
class wxTextCtrl;

namespace qvn {

class StatusBarWithGaugeClass;

// A range of the output in bytes of the output control; both 0: no hit.
// Line: the line number written after the path (":12" or " on line 12"),
// 0 without one.
struct FilePathHitClass {
    int Start = 0;
    int Length = 0;
    int Line = 0;
};

// The line number that the text after a path gives it: ":N" right after it,
// or "on line N" after the blank that ended it; 0 for none.
int LineNumberAfterPath(const icu::UnicodeString& text, int32_t pathEnd);

class RunConsolePanelClass : public wxPanel {
public:
    // statusBar (may be null) shows the "Running Process" gauge; wildcards
    // are the file types' lists, for the path scanner; openFile receives the
    // path of a clicked link and its line number (0 for none); storeCommand receives a command confirmed
    // through "Store Command". When the parent is a notebook, closing this
    // page stops the process and removes the gauge.
    RunConsolePanelClass(wxWindow* parent, int id, StatusBarWithGaugeClass* statusBar,
                         const std::vector<wxString>& wildcards, std::function<void(const wxString&, int)> openFile,
                         std::function<void(const CliCommandClass&)> storeCommand);
    ~RunConsolePanelClass() override;

    // Puts the line into the command field and runs it, or (waiting) leaves
    // the caret at its end for the user to complete. An empty line shows
    // the "needs to be saved" box and does nothing else.
    void SetToRunCommand(const wxString& commandLine, const wxString& workingDirectory, bool waitForArguments);
    // Starts the command field's line when idle, stops the process when running.
    void OnRunButton();
    void OnClearButton();
    // Proposes a stored command from the command field and opens the edit dialog.
    void OnStoreButton();
    bool IsRunning() const { return ProcessId != 0; }
    // Output received and not yet shown.
    bool HasPendingOutput() const { return !Pending.empty() || !Runs.empty(); }
    wxString GetCommandLineText() const;
    int GetGaugeId() const { return GaugeId; }

    // Queues the text, drawing the paths of existing files as links: a short
    // text with nothing before it is appended at once, anything else turn by
    // turn from the next turn on.
    void AppendText(const wxString& text);
    // The hit strictly inside which the byte position lies, or the zero hit.
    FilePathHitClass HitAt(int position) const;
    // The hit under the mouse, or the zero hit.
    FilePathHitClass FindFilePathAt(const wxMouseEvent& event) const;
    // The trimmed text of the hit around the byte position; empty for none.
    wxString PathAt(int position) const;

    wxStyledTextCtrl* Output = nullptr;
    wxTextCtrl* Command = nullptr;
    wxButton* RunButton = nullptr;
    wxButton* ClearButton = nullptr;
    wxButton* StoreButton = nullptr;
    const wxCursor HandCursor;  // shown over links

private:
    // A piece of scanned output, ready to be appended in one style.
    struct RunClass {
        std::string Bytes;  // UTF-8
        bool Link = false;
        int Line = 0;  // of a link: the line number after it
    };
    // AppendText for a text of the panel's own, which it takes (text is left empty).
    void TakeText(wxString& text);
    void OnProcessInProgress(wxThreadEvent& event);
    void OnProcessComplete(wxThreadEvent& event);
    void OnOutputLeftDown(wxMouseEvent& event);
    void OnOutputMotion(wxMouseEvent& event);
    void OnToolsNotebookPageClose(wxAuiNotebookEvent& event);
    void OnAppendTimer(wxTimerEvent& event);
    void GoIdle(const wxString& label);
    void RemoveGauge();
    // One turn's work: scans and appends until the time budget is spent.
    void AppendSlice();
    // Scans the next whole lines of the first pending text (at least one)
    // into Runs; each text is scanned on its own, as it was handed over.
    void ScanNextLines();
    // Appends at most maxBytes of the first run (a link run whole).
    void AppendRun(size_t maxBytes);
    // Past the kept size: drops the oldest lines (and their links), with a
    // notice at the top the first time.
    void DropOldestOutput();

    ProcessWithHeartbeatClass Process;
    PathScannerClass Scanner;
    StatusBarWithGaugeClass* StatusBar;
    wxAuiNotebook* Notebook = nullptr;
    std::function<void(const wxString&, int)> OpenFile;
    std::function<void(const CliCommandClass&)> StoreCommand;
    std::vector<FilePathHitClass> PathHits;  // byte ranges of the output, in output order
    std::deque<wxString> Pending;            // received texts; the first scanned up to PendingOffset
    size_t PendingOffset = 0;
    size_t PendingChars = 0;      // characters of the texts in Pending
    bool PendingDropped = false;  // waiting text was dropped unseen (the notice is due)
    std::deque<RunClass> Runs;
    wxTimer AppendTimer;
    int Reserved = 0;  // bytes the output control has room for
    int DroppedNoticeBytes = 0;  // the notice at the top once lines were dropped; 0 before
    wxString WorkingDirectory;
    long ProcessId = 0;
    int GaugeId;
};

}  // namespace qvn
