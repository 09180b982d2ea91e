/*
 * Builds the debugger's tool panel, a notebook with pages for variables, breakpoints, code
 * evaluation and the Xdebug log; the last two are implemented here. Log lines go from Append into
 * Pending, and a one-shot timer moves them in batches into a read-only text control that is
 * trimmed to a size limit. The eval page takes PHP from a code editor, hands it to the feature's
 * CmdEvaluate, and prints what ShowResult and ShowError are given.
 */
#include "features/debugger/debugger_panel_class.h"

#include <wx/platinfo.h>

#include "features/debugger/debugger_breakpoint_panel_class.h"
#include "features/debugger/debugger_feature_class.h"
#include "features/debugger/debugger_renderings.h"
#include "features/debugger/debugger_variable_panel_class.h"
#include "project/app/app_class.h"
#include "project/icons/image_assets.h"
#include "project/state/app_state.h"
#include "project/code_control/code_control_auto_completion_class.h"
#include "project/code_control/code_control_class.h"
#include "project/code_control/editor_events.h"
#include "project/files/file_types.h"
#include "project/text/string_conversions.h"

namespace qvn {

// The ids link the accelerators of the eval editor to the event table below. They have to be
// defined above that table, which copies their values when it is initialised, in source order.
const int ID_EVAL_EXECUTE = wxNewId();
const int ID_EVAL_AUTO_COMPLETE = wxNewId();

namespace {

const char* const EVAL_TEMPLATE =
    "<?php \n// enter code here to send to Xdebug to be executed.\n// Hitting CTRL+ENTER will execute the code.";

// Picks a fixed-width face by platform so that columns in the results line up. A system outside
// the three branches gets 10 points and no named face, which leaves the choice to wxWidgets.
wxFont ResultsFont() {
    wxOperatingSystemId os = wxPlatformInfo::Get().GetOperatingSystemId();
    wxString face;
    int points = 10;
    if (os & wxOS_WINDOWS_NT) {
        face = "Courier New";
    } else if (os & wxOS_UNIX_LINUX) {
        face = "Monospace";
    } else if (os & wxOS_MAC_OSX_DARWIN) {
        face = "Monaco";
        points = 12;
    }
    return wxFont(wxFontInfo(points).Family(wxFONTFAMILY_DEFAULT).FaceName(face).AntiAliased(true));
}

}  // namespace

// ---- log page ----------------------------------------------------------------------

DebuggerLogPanelGeneratedClass::DebuggerLogPanelGeneratedClass(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                                               const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style) {
    SetToolTip("Clear XDebug Log");
    auto* sizer = new wxFlexGridSizer(2, 1, 0, 0);
    sizer->AddGrowableCol(0);
    sizer->AddGrowableRow(1);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    ClearButton = new wxBitmapButton(this, wxID_ANY, wxNullBitmap);
    TitleLabel = new wxStaticText(this, wxID_ANY, "XDebug Log");
    top->Add(ClearButton, 0, wxALL, 5);
    top->Add(TitleLabel, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    sizer->Add(top, 1, wxEXPAND, 5);
    LogText = new wxStyledTextCtrl(this, wxID_ANY);
    // Margin 1 is the symbol margin, which has a width by default and would show as an empty strip
    // beside the log.
    LogText->SetMarginWidth(1, 0);
    // Without this, each appended batch would also be kept in the undo history, which trimming the
    // text does not shrink.
    LogText->SetUndoCollection(false);
    // Read-only blocks changes made by code too, so Flush and ClearLog lift it around their edits
    // and set it again.
    LogText->SetReadOnly(true);
    sizer->Add(LogText, 1, wxEXPAND | wxALL, 5);
    SetSizer(sizer);
    Layout();
    ClearButton->Bind(wxEVT_BUTTON, &DebuggerLogPanelGeneratedClass::OnClearButton, this);
}

DebuggerLogPanelGeneratedClass::~DebuggerLogPanelGeneratedClass() {
    ClearButton->Unbind(wxEVT_BUTTON, &DebuggerLogPanelGeneratedClass::OnClearButton, this);
}

// The timer sends its events to this panel, and the binding by timer id picks out those of
// FlushTimer.
DebuggerLogPanelClass::DebuggerLogPanelClass(wxWindow* parent)
    : DebuggerLogPanelGeneratedClass(parent, wxID_ANY, wxDefaultPosition, wxSize(500, 300), wxTAB_TRAVERSAL),
      FlushTimer(this) {
    ClearButton->SetBitmapLabel(BitmapImageButtonPrepAsset("eraser"));
    Bind(wxEVT_TIMER, &DebuggerLogPanelClass::OnFlushTimer, this, FlushTimer.GetId());
}

// Stopping first keeps a tick from arriving during destruction; lines still pending are dropped.
DebuggerLogPanelClass::~DebuggerLogPanelClass() {
    FlushTimer.Stop();
    Unbind(wxEVT_TIMER, &DebuggerLogPanelClass::OnFlushTimer, this, FlushTimer.GetId());
}

// Collects lines so that a burst costs one update of the control. A running timer is left alone,
// not restarted, so steady traffic cannot put off the flush: the delay counts from the first line
// of the batch. The added newline is what the trimming in Flush cuts at.
void DebuggerLogPanelClass::Append(const wxString& line) {
    Pending += line + "\n";
    if (!FlushTimer.IsRunning()) {
        FlushTimer.StartOnce(DEBUGGER_LOG_FLUSH_MS);
    }
}

void DebuggerLogPanelClass::OnFlushTimer(wxTimerEvent&) {
    Flush();
}

// Stops the timer as well, so that a direct call leaves no tick behind for a batch already
// written.
void DebuggerLogPanelClass::Flush() {
    FlushTimer.Stop();
    if (Pending.empty()) {
        return;
    }
    // Only the newest part of a long batch can stay.
    if (Pending.length() > DEBUGGER_LOG_MAX_CHARS) {
        // Cuts just after a newline so that whole lines remain. With a limit of 100 and 250
        // characters pending, the search starts at 149; a newline there keeps exactly the last
        // 100, a later one keeps fewer. The length test above keeps the subtraction from going
        // below zero. If the last line alone exceeds the limit, nothing of the batch is left.
        size_t cut = Pending.find('\n', Pending.length() - DEBUGGER_LOG_MAX_CHARS - 1);
        Pending = cut == wxString::npos ? wxString() : Pending.Mid(cut + 1);
        // The batch had to be cut to the limit by itself, so the text already shown is older than
        // anything that may stay.
        ClearLog();
    }
    LogText->SetReadOnly(false);
    LogText->AppendText(Pending);
    Pending.clear();
    // Every step logs the superglobals again: keep the newest whole lines.
    int length = LogText->GetLength();
    // The control counts UTF-8 bytes while Pending counts characters, so even a batch cut to the
    // limit can be too long here when it holds non-ASCII text.
    if (length > static_cast<int>(DEBUGGER_LOG_MAX_CHARS)) {
        // With a limit of 100 and a length of 130, the excess is 30. If the line holding position
        // 30 starts at 22, the cut moves to the next line's start, say 41, and 89 bytes stay; if
        // it starts at 30, exactly 100 stay.
        int excess = length - static_cast<int>(DEBUGGER_LOG_MAX_CHARS);
        int line = LogText->LineFromPosition(excess);
        if (LogText->PositionFromLine(line) < excess) {
            ++line;
        }
        // When there is no following line to keep, the whole text goes.
        int cut = line < LogText->GetLineCount() ? LogText->PositionFromLine(line) : length;
        LogText->DeleteRange(0, cut);
    }
    LogText->SetReadOnly(true);
    // Moves the caret to the end, which scrolls the newest lines into view.
    LogText->GotoPos(LogText->GetLength());
}

// Leaves Pending alone, because Flush calls this with a trimmed batch still waiting to be
// appended.
void DebuggerLogPanelClass::ClearLog() {
    LogText->SetReadOnly(false);
    LogText->ClearAll();
    LogText->SetReadOnly(true);
}

// Pending lines go too; otherwise the next tick would bring back text that arrived before the
// click.
void DebuggerLogPanelClass::OnClearButton(wxCommandEvent&) {
    Pending.clear();
    FlushTimer.Stop();
    ClearLog();
}

// ---- eval page ---------------------------------------------------------------------

DebuggerEvalPanelGeneratedClass::DebuggerEvalPanelGeneratedClass(wxWindow* parent, wxWindowID id,
                                                                 const wxPoint& pos, const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style) {
    auto* sizer = new wxFlexGridSizer(2, 1, 0, 0);
    sizer->AddGrowableCol(0);
    sizer->AddGrowableRow(1);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    EvalButton = new wxBitmapButton(this, wxID_ANY, wxNullBitmap);
    EvalButton->SetToolTip("Evaluate Expression");
    ClearButton = new wxBitmapButton(this, wxID_ANY, wxNullBitmap);
    ClearButton->SetToolTip("Clear Results");
    StatusLabel = new wxStaticText(this, wxID_ANY, "Debug Session not active");
    top->Add(EvalButton, 0, wxALL, 5);
    top->Add(ClearButton, 0, wxALL, 5);
    top->AddStretchSpacer();
    top->Add(StatusLabel, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    sizer->Add(top, 1, wxEXPAND, 5);
    Splitter = new wxSplitterWindow(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_3D);
    // Stays empty here: the derived class creates the editor, which needs the application's
    // options, and adds it to CodePanelSizer.
    CodePanel = new wxPanel(Splitter);
    CodePanelSizer = new wxBoxSizer(wxVERTICAL);
    CodePanel->SetSizer(CodePanelSizer);
    ResultsPanel = new wxPanel(Splitter);
    auto* resultsSizer = new wxBoxSizer(wxVERTICAL);
    ResultsText = new wxTextCtrl(ResultsPanel, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                 wxTE_MULTILINE | wxTE_READONLY);
    resultsSizer->Add(ResultsText, 1, wxEXPAND, 0);
    ResultsPanel->SetSizer(resultsSizer);
    // The window has no real width yet, so a centred sash cannot be placed properly here; the idle
    // handler bound below does it later.
    Splitter->SplitVertically(CodePanel, ResultsPanel, 0);
    sizer->Add(Splitter, 1, wxEXPAND, 5);
    SetSizer(sizer);
    Layout();
    Splitter->Bind(wxEVT_IDLE, &DebuggerEvalPanelGeneratedClass::OnSplitterIdle, this);
    EvalButton->Bind(wxEVT_BUTTON, &DebuggerEvalPanelGeneratedClass::OnEvalButton, this);
    ClearButton->Bind(wxEVT_BUTTON, &DebuggerEvalPanelGeneratedClass::OnClearButton, this);
}

DebuggerEvalPanelGeneratedClass::~DebuggerEvalPanelGeneratedClass() {
    EvalButton->Unbind(wxEVT_BUTTON, &DebuggerEvalPanelGeneratedClass::OnEvalButton, this);
    ClearButton->Unbind(wxEVT_BUTTON, &DebuggerEvalPanelGeneratedClass::OnClearButton, this);
}

// Runs once. If it stayed bound, each idle event would centre the sash again and undo the user's
// dragging.
void DebuggerEvalPanelGeneratedClass::OnSplitterIdle(wxIdleEvent&) {
    // Position 0 is the middle, once the real width is known.
    Splitter->SetSashPosition(0);
    Splitter->Unbind(wxEVT_IDLE, &DebuggerEvalPanelGeneratedClass::OnSplitterIdle, this);
}

// The accelerators raise menu events in the code editor, and these travel up through its parent
// windows to this table. Ctrl+Enter thus runs the same handler as the button.
wxBEGIN_EVENT_TABLE(DebuggerEvalPanelClass, DebuggerEvalPanelGeneratedClass)
    EVT_MENU(ID_EVAL_EXECUTE, DebuggerEvalPanelClass::OnEvalButton)
    EVT_MENU(ID_EVAL_AUTO_COMPLETE, DebuggerEvalPanelClass::OnAutoCompleteKey)
wxEND_EVENT_TABLE()

DebuggerEvalPanelClass::DebuggerEvalPanelClass(wxWindow* parent, int id, DebuggerFeatureClass& feature)
    : DebuggerEvalPanelGeneratedClass(parent, id, wxDefaultPosition, wxSize(500, 300), wxTAB_TRAVERSAL),
      Feature(&feature) {
    AppClass& app = feature.App;
    CodeControl = new CodeControlClass(CodePanel, app.Preferences.CodeControlOptions, &app.AppState.FileTypes,
                                       app.EventSink, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0, "code");
    CodeControl->SetFileType(FileTypeClass::FILE_TYPE_PHP);
    CodePanelSizer->Add(CodeControl, 1, wxEXPAND, 0);
    EvalButton->SetBitmapLabel(BitmapImageButtonPrepAsset("debugger-eval"));
    ClearButton->SetBitmapLabel(BitmapImageButtonPrepAsset("eraser"));
    Splitter->SetSashPosition(0);
    SetStatus(false);
    // Kept as a member because OnEvalButton passes the original template along with the editor's
    // text.
    TemplateText = CharToWx(EVAL_TEMPLATE);
    CodeControl->AppendText(TemplateText);
    // Announces the editor to the event sink's subscribers as a new file, once its type and text
    // are set, so that they find it complete.
    CodeControlEventClass created(EVENT_APP_FILE_NEW, CodeControl);
    app.EventSink.Publish(created);
    wxAcceleratorEntry entries[2];
    entries[0].Set(wxACCEL_CTRL, WXK_RETURN, ID_EVAL_EXECUTE);
    entries[1].Set(wxACCEL_CTRL, WXK_SPACE, ID_EVAL_AUTO_COMPLETE);
    CodeControl->SetAcceleratorTable(wxAcceleratorTable(2, entries));
    ResultsText->SetFont(ResultsFont());
}

void DebuggerEvalPanelClass::SetStatus(bool active) {
    SetLabelAndLayout(StatusLabel, this,
                      active ? _("Status: Debugging Session active") : _("Status: Debugging Session inactive"));
}

// A result implies a live session, so the label is set along with it. Results are appended and
// pile up until Clear Results.
void DebuggerEvalPanelClass::ShowResult(const DbgpPropertyClass& value) {
    SetLabelAndLayout(StatusLabel, this, _("Status: Debugging Session active"));
    ResultsText->AppendText(AppendProperty(value) + "\n");
}

void DebuggerEvalPanelClass::ShowError(const wxString& message) {
    SetLabelAndLayout(StatusLabel, this, _("Debugger Status: Active"));
    ResultsText->AppendText("Error: " + message + "\n");
}

// The code is printed before the command is sent, so that it stands above its answer. It is sent
// whatever the status label says.
void DebuggerEvalPanelClass::OnEvalButton(wxCommandEvent&) {
    wxString code = EvalCodeFromEditorText(CodeControl->GetSafeWxText(), TemplateText);
    ResultsText->AppendText(code + "\n");
    Feature->CmdEvaluate(code);
}

void DebuggerEvalPanelClass::OnClearButton(wxCommandEvent&) {
    ResultsText->Clear();
}

// The accelerator takes Ctrl+Space before the editor sees it as a key press, so completion has to
// be started from here.
void DebuggerEvalPanelClass::OnAutoCompleteKey(wxCommandEvent&) {
    CodeControl->GetAutoCompletion().Start();
}

// ---- the panel -----------------------------------------------------------------------

DebuggerPanelGeneratedClass::DebuggerPanelGeneratedClass(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                                         const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    Notebook = new wxAuiNotebook(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxAUI_NB_DEFAULT_STYLE);
    sizer->Add(Notebook, 1, wxEXPAND, 5);
    SetSizer(sizer);
    Layout();
}

DebuggerPanelClass::DebuggerPanelClass(wxWindow* parent, int id, DebuggerFeatureClass& feature,
                                       DebuggerViewClass& view)
    : DebuggerPanelGeneratedClass(parent, id, wxDefaultPosition, wxSize(500, 300), wxTAB_TRAVERSAL) {
    // This replaces the whole style, not just the tab position: the close buttons and tab dragging
    // of the default style given at creation go with it, so the pages stay put.
    Notebook->SetWindowStyle(wxAUI_NB_BOTTOM);
    // The pages are created as children of this panel; AddPage then reparents them to the
    // notebook, which owns them from there on.
    LogPanel = new DebuggerLogPanelClass(this);
    VariablePanel = new DebuggerVariablePanelClass(this, wxID_ANY, feature);
    BreakpointPanel = new DebuggerBreakpointPanelClass(this, wxID_ANY, feature, view);
    EvalPanel = new DebuggerEvalPanelClass(this, wxID_ANY, feature);
    // Tabs appear in the order of these calls. None asks to be selected, but wxAuiNotebook makes
    // the first page added the current one, so the panel opens on the variables.
    Notebook->AddPage(VariablePanel, _("Variables"), false);
    Notebook->AddPage(BreakpointPanel, _("Breakpoints"), false);
    Notebook->AddPage(EvalPanel, _("Eval"), false);
    Notebook->AddPage(LogPanel, _("Logger"), false);
    SetSessionStatusLabel(VariablePanel, false);
    EvalPanel->SetStatus(false);
}

}  // namespace qvn
