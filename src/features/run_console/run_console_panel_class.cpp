#include "features/run_console/run_console_panel_class.h"

#include <algorithm>

#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/filename.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stc/stc.h>
#include <wx/stopwatch.h>
#include <wx/textctrl.h>

#include "features/run_console/cli_command_dialogs.h"
#include "project/errors.h"
#include "project/string_conversions.h"
#include "widgets/status_bar_with_gauge_class.h"

namespace qvn {

namespace {
constexpr int ID_RUN_CONSOLE_PROCESS = wxID_HIGHEST + 1;
constexpr int LINK_STYLE = 1;
// One turn's budget, and the units of work inside it: lines scanned at a
// time (a longer line is scanned whole), bytes appended at a time.
constexpr long SLICE_MICROSECONDS = 8000;
constexpr size_t SCAN_UNITS = 16 * 1024;
constexpr size_t APPEND_BYTES = 64 * 1024;
// The output control's buffer grows ahead by at least this much, so that
// it is seldom moved while megabytes arrive.
constexpr int RESERVE_BYTES = 4 * 1024 * 1024;
}  // namespace

RunConsolePanelClass::RunConsolePanelClass(wxWindow* parent, int id, StatusBarWithGaugeClass* statusBar,
                                           const std::vector<wxString>& wildcards,
                                           std::function<void(const wxString&)> openFile,
                                           std::function<void(const CliCommandClass&)> storeCommand)
    : wxPanel(parent, id, wxDefaultPosition, wxSize(696, 210), wxTAB_TRAVERSAL, "qvn::RunConsolePanelClass"),
      HandCursor(wxCURSOR_HAND),
      Process(*this),
      Scanner(wildcards),
      StatusBar(statusBar),
      OpenFile(std::move(openFile)),
      StoreCommand(std::move(storeCommand)),
      AppendTimer(this),
      GaugeId(wxNewId()) {
    Command = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    RunButton = new wxButton(this, wxID_ANY, _("Run"));
    ClearButton = new wxButton(this, wxID_ANY, _("Clear"));
    StoreButton = new wxButton(this, wxID_ANY, _("Store Command"));
    Output = new wxStyledTextCtrl(this, wxID_ANY);
    Output->SetReadOnly(true);
    Output->SetUndoCollection(false);
    Output->StyleSetForeground(wxSTC_STYLE_DEFAULT, *wxBLACK);
    Output->StyleClearAll();
    Output->StyleSetForeground(LINK_STYLE, *wxBLUE);
    Output->StyleSetUnderline(LINK_STYLE, true);
    Output->SetMarginWidth(1, 0);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(Command, 1, wxEXPAND | wxALL, 5);
    top->Add(RunButton, 0, wxALL, 5);
    top->Add(ClearButton, 0, wxALL, 5);
    top->Add(StoreButton, 0, wxALL, 5);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(top, 0, wxEXPAND);
    sizer->Add(Output, 1, wxEXPAND);
    SetSizer(sizer);

    Command->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { OnRunButton(); });
    RunButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRunButton(); });
    ClearButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnClearButton(); });
    StoreButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnStoreButton(); });
    Bind(EVENT_PROCESS_IN_PROGRESS, &RunConsolePanelClass::OnProcessInProgress, this);
    Bind(EVENT_PROCESS_COMPLETE, &RunConsolePanelClass::OnProcessComplete, this, ID_RUN_CONSOLE_PROCESS);
    Bind(EVENT_PROCESS_FAILED, &RunConsolePanelClass::OnProcessComplete, this, ID_RUN_CONSOLE_PROCESS);
    Bind(wxEVT_TIMER, &RunConsolePanelClass::OnAppendTimer, this, AppendTimer.GetId());
    Output->Bind(wxEVT_LEFT_DOWN, &RunConsolePanelClass::OnOutputLeftDown, this);
    Output->Bind(wxEVT_MOTION, &RunConsolePanelClass::OnOutputMotion, this);
    Notebook = dynamic_cast<wxAuiNotebook*>(parent);
    if (Notebook) {
        // Bound with this panel as the sink: the binding goes when the panel does.
        Notebook->Bind(wxEVT_AUINOTEBOOK_PAGE_CLOSE, &RunConsolePanelClass::OnToolsNotebookPageClose, this);
    }
}

RunConsolePanelClass::~RunConsolePanelClass() { AppendTimer.Stop(); }

wxString RunConsolePanelClass::GetCommandLineText() const { return Command->GetValue(); }

void RunConsolePanelClass::SetToRunCommand(const wxString& commandLine, const wxString& workingDirectory,
                                           bool waitForArguments) {
    if (commandLine.empty()) {
        Command->ChangeValue(wxString());
        wxMessageBox(_("PHP script needs to be saved in order to run it."), wxMessageBoxCaptionStr,
                     wxOK | wxCENTRE);
        return;
    }
    Command->ChangeValue(commandLine);
    WorkingDirectory = workingDirectory;
    if (waitForArguments) {
        Command->SetInsertionPointEnd();
        Command->SetFocus();
        return;
    }
    OnRunButton();
}

void RunConsolePanelClass::OnRunButton() {
    if (ProcessId != 0) {
        if (!Process.Stop(ProcessId)) {
            EditorLogError(ERR_ROGUE_PROCESS, wxString::Format("Process ID: %ld.", ProcessId));
        }
        RemoveGauge();
        GoIdle(_("Start"));
        return;
    }
    wxString line = Command->GetValue();
    if (line.Strip(wxString::both).empty()) return;
    std::vector<wxString> words;
    wxString error;
    if (!SplitCommandLine(line, words, error)) {
        AppendText(error + "\n");
        GoIdle(_("Start"));
        return;
    }
    wxFileName directory = wxFileName::DirName(WorkingDirectory);
    if (!Process.StartCommandLine(line, directory, ID_RUN_CONSOLE_PROCESS, ProcessId)) {
        // Said in the output, so that a failed start is not silent.
        wxString why = _("no such program, or it cannot be run");
        if (!WorkingDirectory.empty() && !directory.DirExists()) {
            why = wxString::Format(_("the working directory \"%s\" does not exist"), WorkingDirectory);
        } else if (!FindExecutable(words[0], WorkingDirectory).empty()) {
            why = _("the system refused to start it");
        }
        AppendText(wxString::Format(_("Could not start \"%s\": %s.\n"), words[0], why));
        GoIdle(_("Start"));
        return;
    }
    Command->Enable(false);
    RunButton->SetLabel(_("Stop"));
    if (StatusBar && !StatusBar->HasGauge(GaugeId)) {
        StatusBar->AddGauge(_("Running Process"), GaugeId, GAUGE_INDETERMINATE, 0);
    }
}

void RunConsolePanelClass::GoIdle(const wxString& label) {
    ProcessId = 0;
    Command->Enable(true);
    RunButton->SetLabel(label);
}

void RunConsolePanelClass::RemoveGauge() {
    if (StatusBar) StatusBar->RemoveGauge(GaugeId);
}

void RunConsolePanelClass::OnClearButton() {
    Output->SetReadOnly(false);
    Output->ClearAll();
    Output->SetReadOnly(true);
    PathHits.clear();
    Pending.clear();
    PendingOffset = 0;
    Runs.clear();
}

void RunConsolePanelClass::OnStoreButton() {
    StoredCommandProposalClass proposal;
    if (!ProposeStoredCommand(Command->GetValue(), proposal)) return;
    CliCommandClass command;
    command.Executable = proposal.Executable;
    command.Arguments = proposal.Arguments;
    command.Description = proposal.Description;
    CliCommandEditDialogClass dialog(nullptr, wxID_ANY, command);
    if (dialog.ShowModal() == wxID_OK && StoreCommand) {
        StoreCommand(command);
    }
}

void RunConsolePanelClass::OnProcessInProgress(wxCommandEvent&) {
    if (ProcessId == 0) return;
    wxString text = Process.GetProcessOutput(ProcessId);
    if (!text.empty()) AppendText(text);
    if (StatusBar) StatusBar->AdvanceGauge(GaugeId, GAUGE_INDETERMINATE);
}

void RunConsolePanelClass::OnProcessComplete(wxCommandEvent& event) {
    if (!event.GetString().empty()) AppendText(event.GetString());
    RemoveGauge();
    GoIdle(_("Run"));
}

void RunConsolePanelClass::OnToolsNotebookPageClose(wxAuiNotebookEvent& event) {
    event.Skip();
    if (!Notebook || Notebook->GetPage(event.GetSelection()) != this) return;
    if (ProcessId > 0) Process.Stop(ProcessId);
    ProcessId = 0;
    RemoveGauge();
    Notebook->Unbind(wxEVT_AUINOTEBOOK_PAGE_CLOSE, &RunConsolePanelClass::OnToolsNotebookPageClose, this);
    Notebook = nullptr;
}

void RunConsolePanelClass::AppendText(const wxString& text) {
    if (text.empty()) return;
    bool waiting = HasPendingOutput();
    Pending.push_back(text);
    // A short text behind nothing shows at once; anything more waits for the
    // next turn, so that the caller (a heartbeat that read megabytes) ends soon.
    if (!waiting && text.length() <= SCAN_UNITS) {
        AppendSlice();
    } else if (!AppendTimer.IsRunning()) {
        AppendTimer.StartOnce(1);
    }
}

void RunConsolePanelClass::OnAppendTimer(wxTimerEvent&) { AppendSlice(); }

void RunConsolePanelClass::AppendSlice() {
    wxStopWatch watch;
    Output->SetReadOnly(false);
    while (HasPendingOutput()) {
        if (Runs.empty()) ScanNextLines();
        if (!Runs.empty()) AppendRun(APPEND_BYTES);
        if (watch.TimeInMicro() >= SLICE_MICROSECONDS) break;
    }
    Output->SetReadOnly(true);
    // The rest in a later turn, after the loop has handled what waits.
    if (HasPendingOutput() && !AppendTimer.IsRunning()) AppendTimer.StartOnce(1);
}

void RunConsolePanelClass::ScanNextLines() {
    const wxString& text = Pending.front();
    const size_t length = text.length();
    // Up to the last line end within the limit, else to the end of the line
    // that crosses it.
    size_t end = length;
    size_t limit = PendingOffset + SCAN_UNITS;
    if (limit < length) {
        size_t back = text.rfind('\n', limit - 1);
        size_t next = text.find('\n', limit);
        if (back != wxString::npos && back >= PendingOffset) {
            end = back + 1;
        } else if (next != wxString::npos) {
            end = next + 1;
        }
    }
    icu::UnicodeString lines = WxToIcu(text.Mid(PendingOffset, end - PendingOffset));
    PendingOffset = end;
    if (PendingOffset >= length) {
        Pending.pop_front();
        PendingOffset = 0;
    }
    std::string normal;
    auto addNormal = [&](int32_t from, int32_t to) {
        if (to > from) lines.tempSubStringBetween(from, to).toUTF8String(normal);
    };
    int32_t c = 0;
    for (const PathMatchClass& match : Scanner.Scan(lines)) {
        addNormal(c, match.Start);
        icu::UnicodeString path(lines, match.Start, match.Length);
        if (wxFileName::FileExists(IcuToWx(icu::UnicodeString(path).trim()))) {
            if (!normal.empty()) Runs.push_back({std::move(normal), false});
            normal.clear();
            RunClass link;
            path.toUTF8String(link.Bytes);
            link.Link = true;
            Runs.push_back(std::move(link));
        } else {
            addNormal(match.Start, match.Start + match.Length);
        }
        c = match.Start + match.Length;
    }
    addNormal(c, lines.length());
    if (!normal.empty()) Runs.push_back({std::move(normal), false});
}

void RunConsolePanelClass::AppendRun(size_t maxBytes) {
    RunClass& run = Runs.front();
    size_t size = run.Bytes.size();
    if (!run.Link && size > maxBytes) {
        size = maxBytes;
        while (size > 0 && (static_cast<unsigned char>(run.Bytes[size]) & 0xC0) == 0x80) --size;
    }
    int start = Output->GetLength();
    if (start + static_cast<int>(size) > Reserved) {
        Reserved = std::max(start + static_cast<int>(size), std::max(2 * Reserved, RESERVE_BYTES));
        Output->Allocate(Reserved);
    }
    Output->AppendTextRaw(run.Bytes.data(), static_cast<int>(size));
    if (run.Link) {
        Output->StartStyling(start);
        Output->SetStyling(static_cast<int>(size), LINK_STYLE);
        PathHits.push_back({start, static_cast<int>(size)});
    }
    if (size == run.Bytes.size()) {
        Runs.pop_front();
    } else {
        run.Bytes.erase(0, size);
    }
}

FilePathHitClass RunConsolePanelClass::HitAt(int position) const {
    for (const FilePathHitClass& hit : PathHits) {
        if (hit.Start < position && position < hit.Start + hit.Length) return hit;
    }
    return FilePathHitClass();
}

FilePathHitClass RunConsolePanelClass::FindFilePathAt(const wxMouseEvent& event) const {
    int position = Output->PositionFromPointClose(event.GetX(), event.GetY());
    return position < 0 ? FilePathHitClass() : HitAt(position);
}

wxString RunConsolePanelClass::PathAt(int position) const {
    FilePathHitClass hit = HitAt(position);
    if (hit.Length <= 0) return wxString();
    wxCharBuffer bytes = Output->GetTextRangeRaw(hit.Start, hit.Start + hit.Length);
    return wxString::FromUTF8(bytes.data()).Strip(wxString::both);
}

void RunConsolePanelClass::OnOutputMotion(wxMouseEvent& event) {
    bool onLink = FindFilePathAt(event).Length > 0;
    // On a link the event is consumed, so the control does not reset the hand.
    Output->SetCursor(onLink ? HandCursor : wxNullCursor);
    event.Skip(!onLink);
}

void RunConsolePanelClass::OnOutputLeftDown(wxMouseEvent& event) {
    FilePathHitClass hit = FindFilePathAt(event);
    wxString path = hit.Length > 0 ? PathAt(hit.Start + 1) : wxString();
    if (!path.empty() && wxFileName::FileExists(path) && OpenFile) OpenFile(path);
    event.Skip();
}

}  // namespace qvn
