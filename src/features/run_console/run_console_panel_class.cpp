#include "features/run_console/run_console_panel_class.h"

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>

namespace qvn {

namespace {
constexpr int ID_RUN_CONSOLE_PROCESS = wxID_HIGHEST + 1;
constexpr int LINK_STYLE = 1;
}  // namespace

RunConsolePanelClass::RunConsolePanelClass(wxWindow* parent, int id, const std::vector<wxString>& wildcards,
                                           std::function<void(const wxString&)> openFile)
    : wxPanel(parent, id), Process(*this), Scanner(wildcards), OpenFile(std::move(openFile)) {
    Command = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxTE_PROCESS_ENTER);
    RunButton = new wxButton(this, wxID_ANY, _("Run"));
    auto* clearButton = new wxButton(this, wxID_ANY, _("Clear"));
    Output = new wxStyledTextCtrl(this, wxID_ANY);
    Output->SetReadOnly(true);
    Output->SetUndoCollection(false);
    Output->StyleSetForeground(LINK_STYLE, *wxBLUE);
    Output->StyleSetUnderline(LINK_STYLE, true);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(Command, 1, wxEXPAND | wxALL, 2);
    top->Add(RunButton, 0, wxALL, 2);
    top->Add(clearButton, 0, wxALL, 2);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(top, 0, wxEXPAND);
    sizer->Add(Output, 1, wxEXPAND);
    SetSizer(sizer);

    Command->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { OnRunButton(); });
    RunButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnRunButton(); });
    clearButton->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Clear(); });
    Bind(EVENT_PROCESS_IN_PROGRESS, &RunConsolePanelClass::OnProcessOutput, this);
    Bind(EVENT_PROCESS_COMPLETE, &RunConsolePanelClass::OnProcessEnd, this);
    Bind(EVENT_PROCESS_FAILED, &RunConsolePanelClass::OnProcessEnd, this);
    Output->Bind(wxEVT_LEFT_DOWN, &RunConsolePanelClass::OnOutputLeftDown, this);
    Output->Bind(wxEVT_MOTION, &RunConsolePanelClass::OnOutputMotion, this);
}

wxString RunConsolePanelClass::GetCommandLine() const { return Command->GetValue(); }

void RunConsolePanelClass::SetToRunCommand(const wxString& commandLine, const wxString& workingDirectory,
                                           bool waitForArguments) {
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
        Process.Stop(ProcessId);
        GoIdle(_("Start"));
        return;
    }
    wxString line = Command->GetValue();
    if (line.Strip(wxString::both).empty()) return;
    std::vector<wxString> words;
    wxString error;
    if (!SplitCommandLine(line, words, error)) {
        AppendOutput(error + "\n");
        GoIdle(_("Start"));
        return;
    }
    if (!Process.Start(words, wxFileName::DirName(WorkingDirectory), ID_RUN_CONSOLE_PROCESS, ProcessId)) {
        // Said in the output, so that a failed start is not silent.
        AppendOutput(wxString::Format(_("Could not start \"%s\": no such program, or it cannot be run.\n"),
                                      words[0]));
        GoIdle(_("Start"));
        return;
    }
    Command->Enable(false);
    RunButton->SetLabel(_("Stop"));
}

void RunConsolePanelClass::GoIdle(const wxString& label) {
    ProcessId = 0;
    Command->Enable(true);
    RunButton->SetLabel(label);
}

void RunConsolePanelClass::Clear() {
    Output->SetReadOnly(false);
    Output->ClearAll();
    Output->SetReadOnly(true);
    PathHits.clear();
}

void RunConsolePanelClass::OnProcessOutput(wxCommandEvent&) {
    if (ProcessId == 0) return;
    wxString text = Process.GetProcessOutput(ProcessId);
    if (!text.empty()) AppendOutput(text);
}

void RunConsolePanelClass::OnProcessEnd(wxCommandEvent& event) {
    if (!event.GetString().empty()) AppendOutput(event.GetString());
    GoIdle(_("Run"));
}

void RunConsolePanelClass::AppendOutput(const wxString& text) {
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(text.ToStdString(wxConvUTF8));
    std::vector<PathMatchClass> matches = Scanner.Scan(u);
    Output->SetReadOnly(false);
    auto append = [&](int32_t from, int32_t to, bool link) {
        if (to <= from) return;
        std::string piece;
        u.tempSubStringBetween(from, to).toUTF8String(piece);
        int start = Output->GetLength();
        Output->AppendTextRaw(piece.data(), static_cast<int>(piece.size()));
        if (link) {
            Output->StartStyling(start);
            Output->SetStyling(static_cast<int>(piece.size()), LINK_STYLE);
            PathHits.push_back({start, static_cast<int>(piece.size())});
        }
    };
    int32_t c = 0;
    for (const PathMatchClass& match : matches) {
        append(c, match.Start, false);
        std::string path;
        u.tempSubString(match.Start, match.Length).toUTF8String(path);
        wxString trimmed = wxString::FromUTF8(path).Strip(wxString::both);
        append(match.Start, match.Start + match.Length, wxFileName::FileExists(trimmed));
        c = match.Start + match.Length;
    }
    append(c, u.length(), false);
    Output->SetReadOnly(true);
}

wxString RunConsolePanelClass::PathAt(int position) const {
    for (const HitClass& hit : PathHits) {
        if (hit.Start < position && position < hit.Start + hit.Length) {
            wxCharBuffer bytes = Output->GetTextRangeRaw(hit.Start, hit.Start + hit.Length);
            return wxString::FromUTF8(bytes.data()).Strip(wxString::both);
        }
    }
    return wxString();
}

void RunConsolePanelClass::OnOutputMotion(wxMouseEvent& event) {
    int position = Output->PositionFromPointClose(event.GetX(), event.GetY());
    bool onLink = position >= 0 && !PathAt(position).empty();
    // On a link the event is consumed, so the control does not reset the hand.
    Output->SetCursor(onLink ? wxCursor(wxCURSOR_HAND) : wxNullCursor);
    event.Skip(!onLink);
}

void RunConsolePanelClass::OnOutputLeftDown(wxMouseEvent& event) {
    int position = Output->PositionFromPointClose(event.GetX(), event.GetY());
    wxString path = position >= 0 ? PathAt(position) : wxString();
    if (!path.empty() && wxFileName::FileExists(path) && OpenFile) OpenFile(path);
    event.Skip();
}

}  // namespace qvn
