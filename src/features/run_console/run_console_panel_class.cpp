/*
 * Runs one command line at a time and shows its output, with paths of existing files as clickable
 * links. Process events bring text to TakeText, which queues it in Pending; AppendSlice then works
 * in short timed turns, where ScanNextLines turns text into Runs of plain or link bytes and
 * AppendRun writes them to the control. PathHits records where each link stands, in byte
 * positions, so any change to text before a link must shift its record too. ProcessId is the state
 * of the panel: zero means idle, and the Run button starts or stops accordingly.
 */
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
#include "project/state/errors.h"
#include "project/text/string_conversions.h"
#include "project/tasks/task_events.h"
#include "widgets/status_bar_with_gauge_class.h"

namespace qvn {

namespace {
// Lies above the stock ids of wxWidgets; it marks the completion and failure events of this
// panel's process.
constexpr int ID_RUN_CONSOLE_PROCESS = wxID_HIGHEST + 1;
// Style 0 is the plain text, so links take the next one.
constexpr int LINK_STYLE = 1;
// One turn's budget, and the units of work inside it: lines scanned at a
// time (a longer line is scanned whole), bytes appended at a time.
constexpr long SLICE_MICROSECONDS = 8000;
constexpr size_t SCAN_UNITS = 16 * 1024;
// A line longer than this is scanned in pieces of about SCAN_UNITS.
constexpr size_t LONG_LINE_UNITS = 4 * SCAN_UNITS;
constexpr size_t APPEND_BYTES = 64 * 1024;
// The output control's buffer grows ahead by at least this much, so that
// it is seldom moved while megabytes arrive.
constexpr int RESERVE_BYTES = 4 * 1024 * 1024;
// The output keeps the newest KEEP_BYTES; the oldest lines go once it holds
// a quarter more, so that a drop (a move of the whole buffer) is rare.
constexpr int KEEP_BYTES = 4 * 1024 * 1024;
constexpr int DROP_SLACK_BYTES = KEEP_BYTES / 4;
}  // namespace

int LineNumberAfterPath(const icu::UnicodeString& text, int32_t pathEnd) {
    int32_t at = pathEnd;
    if (at < text.length() && text[at] == ':') {
        ++at;
    } else {
        static const icu::UnicodeString onLine = UNICODE_STRING_SIMPLE("on line ");
        if (text.compare(at, onLine.length(), onLine) != 0) return 0;
        at += onLine.length();
    }
    long line = 0;
    int32_t digits = 0;
    for (; at < text.length() && text[at] >= '0' && text[at] <= '9' && digits < 9; ++at, ++digits) {
        line = line * 10 + (text[at] - '0');
    }
    return static_cast<int>(line);
}

// The gauge id is new for each panel, so that several consoles can each show a gauge in the same
// status bar.
RunConsolePanelClass::RunConsolePanelClass(wxWindow* parent, int id, StatusBarWithGaugeClass* statusBar,
                                           const std::vector<wxString>& wildcards,
                                           std::function<void(const wxString&, int)> openFile,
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
    // The control stays read-only for the user, and this also blocks changes from code: each
    // method that alters the text lifts the flag and sets it again.
    Output->SetReadOnly(true);
    // Without this, the undo history would hold a second copy of the output.
    Output->SetUndoCollection(false);
    Output->StyleSetForeground(wxSTC_STYLE_DEFAULT, *wxBLACK);
    // Copies the default style over all others, so the link style has to be set after it.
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
    // A failure ends a run just as completion does, so both share one handler.
    Bind(EVENT_PROCESS_FAILED, &RunConsolePanelClass::OnProcessComplete, this, ID_RUN_CONSOLE_PROCESS);
    Bind(wxEVT_TIMER, &RunConsolePanelClass::OnAppendTimer, this, AppendTimer.GetId());
    Output->Bind(wxEVT_LEFT_DOWN, &RunConsolePanelClass::OnOutputLeftDown, this);
    Output->Bind(wxEVT_MOTION, &RunConsolePanelClass::OnOutputMotion, this);
    // Null when the panel sits in some other window; no page-close handling is then needed.
    Notebook = dynamic_cast<wxAuiNotebook*>(parent);
    if (Notebook) {
        // Bound with this panel as the sink: the binding goes when the panel does.
        Notebook->Bind(wxEVT_AUINOTEBOOK_PAGE_CLOSE, &RunConsolePanelClass::OnToolsNotebookPageClose, this);
    }
}

RunConsolePanelClass::~RunConsolePanelClass() { AppendTimer.Stop(); }

wxString RunConsolePanelClass::GetCommandLineText() const { return Command->GetValue(); }

// Call it while the panel is idle: OnRunButton is a toggle, so with a process running it would
// stop that process and not start the new line.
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
    // The line is left ready for typing, with the caret at its end, and Enter or Run starts it.
    if (waitForArguments) {
        Command->SetInsertionPointEnd();
        Command->SetFocus();
        return;
    }
    OnRunButton();
}

// Acts as Stop while ProcessId is set and as Run otherwise. A start goes through three gates, a
// non-blank line, a line that can be split, and a process that starts; the last two report their
// failure in the output.
void RunConsolePanelClass::OnRunButton() {
    if (ProcessId != 0) {
        if (!Process.Stop(ProcessId)) {
            EditorLogError(ERR_ROGUE_PROCESS, wxString::Format("Process ID: %ld.", ProcessId));
        }
        // The panel goes idle even when the stop failed. With ProcessId back at 0, a progress
        // event still in the queue is ignored.
        RemoveGauge();
        GoIdle(_("Start"));
        return;
    }
    wxString line = Command->GetValue();
    if (line.Strip(wxString::both).empty()) return;
    std::vector<wxString> words;
    wxString error;
    // The split checks the line and supplies words[0] for the messages below; the process is
    // started from the line itself.
    if (!SplitCommandLine(line, words, error)) {
        AppendText(error + "\n");
        GoIdle(_("Start"));
        return;
    }
    wxFileName directory = wxFileName::DirName(WorkingDirectory);
    if (!Process.StartCommandLine(line, directory, ID_RUN_CONSOLE_PROCESS, ProcessId)) {
        // Said in the output, so that a failed start is not silent.
        wxString why = _("no such program, or it cannot be run");
        // The directory is checked first. Only when it is not to blame does a found executable
        // point to the system, which leaves the default reason for a program that was not found.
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
    // The check keeps a second gauge with the same id from being added.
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

// Discards the output still waiting as well as the output shown, but leaves a running process
// alone. The link records must go with the text they point into, and the notice length returns to
// 0 because the notice was deleted too, so it can be inserted again.
void RunConsolePanelClass::OnClearButton() {
    Output->SetReadOnly(false);
    Output->ClearAll();
    Output->SetReadOnly(true);
    PathHits.clear();
    DroppedNoticeBytes = 0;
    PendingDropped = false;
    Pending.clear();
    PendingChars = 0;
    PendingOffset = 0;
    Runs.clear();
}

// Splits the typed line into a proposed command and lets the user edit it; a line that yields no
// proposal does nothing. The callback receives the command only after OK.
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

void RunConsolePanelClass::OnProcessInProgress(wxThreadEvent&) {
    // An event queued before a stop can arrive after it.
    if (ProcessId == 0) return;
    // A named variable, because TakeText swaps the text out of it.
    wxString text = Process.GetProcessOutput(ProcessId);
    TakeText(text);
    if (StatusBar) StatusBar->AdvanceGauge(GaugeId, GAUGE_INDETERMINATE);
}

// Shows the text the event carries before going idle. Output still queued goes on appearing
// through the timer.
void RunConsolePanelClass::OnProcessComplete(wxThreadEvent& event) {
    if (!event.GetString().empty()) AppendText(event.GetString());
    RemoveGauge();
    GoIdle(_("Run"));
}

void RunConsolePanelClass::OnToolsNotebookPageClose(wxAuiNotebookEvent& event) {
    event.Skip();
    // Every console in the notebook receives this event, so each one checks that the closing page
    // is its own.
    if (!Notebook || Notebook->GetPage(event.GetSelection()) != this) return;
    if (ProcessId > 0) Process.Stop(ProcessId);
    ProcessId = 0;
    RemoveGauge();
    // The page is going away; without this, the handler would still answer the closing of other
    // pages until the panel is destroyed.
    Notebook->Unbind(wxEVT_AUINOTEBOOK_PAGE_CLOSE, &RunConsolePanelClass::OnToolsNotebookPageClose, this);
    Notebook = nullptr;
}

// For callers whose text must survive, since TakeText empties its argument.
void RunConsolePanelClass::AppendText(const wxString& text) {
    wxString copy(text);
    TakeText(copy);
}

void RunConsolePanelClass::TakeText(wxString& text) {
    const size_t length = text.length();
    if (length == 0) return;
    // Asked before the new text is queued, to tell whether anything stands ahead of it.
    bool waiting = HasPendingOutput();
    // Taken over, not copied: a heartbeat brings megabytes.
    Pending.emplace_back();
    Pending.back().swap(text);
    PendingChars += length;
    // Output arriving faster than it is shown: what waits beyond the kept
    // size would be dropped once shown, so it goes now.
    while (Pending.size() > 1 && PendingChars - Pending.front().length() >= static_cast<size_t>(KEEP_BYTES)) {
        // Texts of 3, 3 and 2 million characters total 8 million; without the first, 5 million
        // remain, which is above 4194304, so it goes. Without the second only 2 million would
        // remain, so it stays. Counting characters against a byte limit is sound, as each takes at
        // least one byte in UTF-8.
        PendingChars -= Pending.front().length();
        Pending.pop_front();
        PendingOffset = 0;
        // The prepared runs come from text no newer than the one dropped, so they go with it.
        Runs.clear();
        PendingDropped = true;
    }
    // A short text behind nothing shows at once; anything more waits for the
    // next turn, so that the caller (a heartbeat that read megabytes) ends soon.
    if (!waiting && length <= SCAN_UNITS) {
        AppendSlice();
    } else if (!AppendTimer.IsRunning()) {
        AppendTimer.StartOnce(1);
    }
}

void RunConsolePanelClass::OnAppendTimer(wxTimerEvent&) { AppendSlice(); }

// One turn of output. The time is checked after each step, so a turn makes progress even when a
// single step exceeds the 8 milliseconds.
void RunConsolePanelClass::AppendSlice() {
    wxStopWatch watch;
    Output->SetReadOnly(false);
    while (HasPendingOutput()) {
        if (Runs.empty()) ScanNextLines();
        if (!Runs.empty()) AppendRun(APPEND_BYTES);
        if (watch.TimeInMicro() >= SLICE_MICROSECONDS) break;
    }
    // Must run while the control is still writable.
    DropOldestOutput();
    Output->SetReadOnly(true);
    // The rest in a later turn, after the loop has handled what waits.
    if (HasPendingOutput() && !AppendTimer.IsRunning()) AppendTimer.StartOnce(1);
}

// Takes the next piece of the oldest waiting text and turns it into runs. Pending must not be
// empty.
void RunConsolePanelClass::ScanNextLines() {
    const wxString& text = Pending.front();
    const size_t length = text.length();
    // Up to the last line end within the limit, else to the end of the line
    // that crosses it.
    size_t end = length;
    // With the offset at 0 the limit is 16384; if the last line end before it is at 16000, the
    // piece ends at 16001, just after the line end.
    size_t limit = PendingOffset + SCAN_UNITS;
    if (limit < length) {
        size_t back = text.rfind('\n', limit - 1);
        size_t next = text.find('\n', limit);
        if (back != wxString::npos && back >= PendingOffset) {
            end = back + 1;
        } else {
            end = next != wxString::npos ? next + 1 : length;
            // A line of megabytes is scanned a piece at a time, cut after a
            // blank that a "/" follows: where a path can begin, so that the
            // paths after the cut are found as they stand.
            size_t cut = text.rfind(wxT(" /"), limit);
            // Applies only to lines above 65536 units, and only with a cut at least 8192 units in,
            // so that the pieces do not become tiny. Without such a blank the line is scanned
            // whole.
            if (end - PendingOffset > LONG_LINE_UNITS && cut != wxString::npos &&
                cut >= PendingOffset + SCAN_UNITS / 2) {
                end = cut + 1;
            }
        }
    }
    // Converted before the text is popped below, which would leave the reference to it dangling.
    // Match positions count in this string, not in the waiting text.
    icu::UnicodeString lines = WxToIcu(text.Mid(PendingOffset, end - PendingOffset));
    PendingOffset = end;
    if (PendingOffset >= length) {
        // A text is counted in full until its last piece is taken, which matches the sum TakeText
        // works with.
        PendingChars -= length;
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
        // A match is only a candidate; it becomes a link if the file exists. Blanks are trimmed
        // for this test but kept in the output.
        if (wxFileName::FileExists(IcuToWx(icu::UnicodeString(path).trim()))) {
            // The plain text collected so far must go ahead of the link, or the output would
            // change its order.
            if (!normal.empty()) Runs.push_back({std::move(normal), false});
            normal.clear();
            RunClass link;
            path.toUTF8String(link.Bytes);
            link.Link = true;
            link.Line = LineNumberAfterPath(lines, match.Start + match.Length);
            Runs.push_back(std::move(link));
        } else {
            addNormal(match.Start, match.Start + match.Length);
        }
        c = match.Start + match.Length;
    }
    addNormal(c, lines.length());
    if (!normal.empty()) Runs.push_back({std::move(normal), false});
}

// Writes the first run, or its first maxBytes if it is longer plain text. A link is never split,
// so one record covers all of it. Runs must not be empty and the control must be writable.
void RunConsolePanelClass::AppendRun(size_t maxBytes) {
    RunClass& run = Runs.front();
    size_t size = run.Bytes.size();
    if (!run.Link && size > maxBytes) {
        // Steps back from the middle of a UTF-8 character: if the byte at 65536 is the third of
        // its character, the cut moves to 65534 and the whole character waits for the next call.
        size = maxBytes;
        while (size > 0 && (static_cast<unsigned char>(run.Bytes[size]) & 0xC0) == 0x80) --size;
    }
    int start = Output->GetLength();
    if (start + static_cast<int>(size) > Reserved) {
        // Doubles the reserve: 1000 bytes behind 4194000 need 4195000, above a reserve of 4194304,
        // so it grows to 8388608.
        Reserved = std::max(start + static_cast<int>(size), std::max(2 * Reserved, RESERVE_BYTES));
        Output->Allocate(Reserved);
    }
    Output->AppendTextRaw(run.Bytes.data(), static_cast<int>(size));
    if (run.Link) {
        Output->StartStyling(start);
        Output->SetStyling(static_cast<int>(size), LINK_STYLE);
        // Added at the end, so the records stay sorted by position, which the binary searches in
        // HitAt and DropOldestOutput rely on.
        PathHits.push_back({start, static_cast<int>(size), run.Line});
    }
    if (size == run.Bytes.size()) {
        Runs.pop_front();
    } else {
        run.Bytes.erase(0, size);
    }
}

void RunConsolePanelClass::DropOldestOutput() {
    int length = Output->GetLength();
    // The limit is 4194304 + 1048576 = 5242880 bytes.
    const bool tooLong = length > KEEP_BYTES + DROP_SLACK_BYTES;
    // Text dropped before it was ever shown also calls for the notice, even when the output itself
    // is short.
    if (!tooLong && !(PendingDropped && DroppedNoticeBytes == 0)) return;
    if (DroppedNoticeBytes == 0) {
        // Said once, at the top, where the dropped lines were.
        const std::string notice =
            wxString::Format(_("Older output was dropped: the console keeps the newest %d MB.\n"),
                             KEEP_BYTES / (1024 * 1024))
                .utf8_string();
        DroppedNoticeBytes = static_cast<int>(notice.size());
        Output->InsertTextRaw(0, notice.c_str());
        Output->StartStyling(0);
        Output->SetStyling(DroppedNoticeBytes, 0);
        // The notice pushes all text down, so the link records and the measured length move with
        // it.
        for (FilePathHitClass& hit : PathHits) hit.Start += DroppedNoticeBytes;
        length += DroppedNoticeBytes;
    }
    if (!tooLong) return;
    // Whole lines go; a line longer than what is kept is cut at a character.
    const int excess = length - KEEP_BYTES;
    // Finds the first line starting at or after the excess. At 5300000 bytes the excess is
    // 1105696; if the line there began earlier and the next begins at 1105720, the cut is at
    // 1105720. When the excess falls in the last line, no line follows and the cut is made inside
    // it.
    int line = Output->LineFromPosition(excess);
    if (Output->PositionFromLine(line) < excess) ++line;
    int cut = line < Output->GetLineCount() ? Output->PositionFromLine(line) : excess;
    while (cut > DroppedNoticeBytes && (static_cast<unsigned char>(Output->GetCharAt(cut)) & 0xC0) == 0x80) --cut;
    if (cut <= DroppedNoticeBytes) return;
    // Deletes from behind the notice, which stays at the top.
    Output->DeleteRange(DroppedNoticeBytes, cut - DroppedNoticeBytes);
    const int removed = cut - DroppedNoticeBytes;
    // A link that the cut goes through starts before it, so its record is removed as well.
    auto kept = std::partition_point(PathHits.begin(), PathHits.end(),
                                     [cut](const FilePathHitClass& hit) { return hit.Start < cut; });
    PathHits.erase(PathHits.begin(), kept);
    for (FilePathHitClass& hit : PathHits) hit.Start -= removed;
}

FilePathHitClass RunConsolePanelClass::HitAt(int position) const {
    // The hits are in output order: the last one starting before position.
    auto after = std::partition_point(PathHits.begin(), PathHits.end(),
                                      [position](const FilePathHitClass& hit) { return hit.Start < position; });
    // Position lies before or at the start of the first link.
    if (after == PathHits.begin()) return FilePathHitClass();
    const FilePathHitClass& hit = *(after - 1);
    // A link with start 100 and length 8 answers for positions 101 to 107. An empty record means
    // no link, which callers see by its length.
    return position < hit.Start + hit.Length ? hit : FilePathHitClass();
}

FilePathHitClass RunConsolePanelClass::FindFilePathAt(const wxMouseEvent& event) const {
    // Gives -1 when the mouse is not close to any text, so the empty space beside a line is not
    // taken for a link.
    int position = Output->PositionFromPointClose(event.GetX(), event.GetY());
    return position < 0 ? FilePathHitClass() : HitAt(position);
}

wxString RunConsolePanelClass::PathAt(int position) const {
    FilePathHitClass hit = HitAt(position);
    if (hit.Length <= 0) return wxString();
    // Positions are byte offsets, so the raw bytes are read and decoded afterwards. The strip
    // removes blanks the match may have carried.
    wxCharBuffer bytes = Output->GetTextRangeRaw(hit.Start, hit.Start + hit.Length);
    return wxString::FromUTF8(bytes.data()).Strip(wxString::both);
}

void RunConsolePanelClass::OnOutputMotion(wxMouseEvent& event) {
    bool onLink = FindFilePathAt(event).Length > 0;
    // On a link the event is consumed, so the control does not reset the hand.
    Output->SetCursor(onLink ? HandCursor : wxNullCursor);
    event.Skip(!onLink);
}

// Looks the path up at Start + 1, because HitAt does not count the start position itself. The file
// is tested again, as it may have gone since the scan; the event goes on so that the control still
// handles the click.
void RunConsolePanelClass::OnOutputLeftDown(wxMouseEvent& event) {
    FilePathHitClass hit = FindFilePathAt(event);
    wxString path = hit.Length > 0 ? PathAt(hit.Start + 1) : wxString();
    if (!path.empty() && wxFileName::FileExists(path) && OpenFile) OpenFile(path, hit.Line);
    event.Skip();
}

}  // namespace qvn
