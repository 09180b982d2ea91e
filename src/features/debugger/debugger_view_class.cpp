/*
 * Turns the user's debugger actions into calls on Feature and turns the listener's events into
 * what the windows show. A command handler returns without a result; the reply arrives later as an
 * event, whose handler moves the execution marker or fills the stack, variables, eval and log
 * pages. Feature holds the state both directions share: session, breakpoints, options and current
 * stack. A stack reply has to be stored there before the stack page is filled, because selecting a
 * row asks Feature which frame is shown. Editors are looked up by file name and panels by window
 * id at each use, so a closed page leaves no stale pointer behind.
 */
#include "features/debugger/debugger_view_class.h"

#include <wx/aui/auibar.h>
#include <wx/aui/auibook.h>
#include <wx/bookctrl.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/stc/stc.h>

#include "features/debugger/dbgp_events.h"
#include "features/debugger/debugger_breakpoint_panel_class.h"
#include "features/debugger/debugger_full_view_dialog_class.h"
#include "features/debugger/debugger_options_panel_class.h"
#include "features/debugger/debugger_panel_class.h"
#include "features/debugger/debugger_server_action_class.h"
#include "features/debugger/debugger_variable_panel_class.h"
#include "project/app/app_class.h"
#include "project/code_control/code_control_class.h"
#include "project/icons/image_assets.h"
#include "project/state/errors.h"
#include "project/app/app_events.h"
#include "project/app/command_events.h"
#include "project/files/file_types.h"
#include "project/notebook/notebook_class.h"
#include "widgets/status_bar_with_gauge_class.h"

namespace qvn {

// Both ids are drawn at start-up and may differ between runs, so they must not be stored in
// settings. The extern declarations in the header give these constants external linkage; a
// namespace-level const would otherwise be private to one source file.
const int ID_DEBUGGER_PANEL = wxNewId();
const int ID_DEBUGGER_STACK_PANEL = wxNewId();

namespace {

// Positions in the panel's notebook, handed to SetSelection as they are. They must match the order
// in which the panel adds its pages.
enum { PAGE_VARIABLES = 0, PAGE_BREAKPOINTS = 1, PAGE_EVAL = 2, PAGE_LOG = 3 };

// The bindings whose handler takes a wxCommandEvent, by menu id.
struct MenuBindingClass {
    int Id;
    // One handler type for the whole table lets a single loop bind it. Handlers that take another
    // event class cannot go in here and are bound one by one in BindAll.
    void (DebuggerViewClass::*Handler)(wxCommandEvent&);
};

// Decides whether a continuation reply leaves the session on the screen. Any status not listed
// here, such as stopping or stopped, makes OnDbgpContinue clear the session windows.
bool IsLiveStatus(DbgpStatus status) {
    return status == DBGP_STATUS_STARTING || status == DBGP_STATUS_RUNNING || status == DBGP_STATUS_BREAK;
}

// What opening the file at the 1-based line does to its page: the caret at
// the line's start, scrolled into view. When the line is on the screen
// already and nothing is scrolled sideways, no scrolling would happen and the
// caret alone moves, which spares the editor laying the line out to find
// where the caret would be.
void MoveCaretToLine(CodeControlClass& codeControl, int line) {
    const int index = line - 1;
    // A line hidden in a fold fails GetLineVisible and needs the general path, which can unfold
    // it.
    if (index >= 0 && index < codeControl.GetLineCount() && codeControl.GetXOffset() == 0 &&
        codeControl.GetLineVisible(index)) {
        // Folding and wrapping make display lines differ from document lines, and
        // GetFirstVisibleLine counts display lines, so the index is converted before comparing.
        // With the first line at 40 and 30 lines on screen, 40 to 69 pass and 70 has to scroll.
        const int display = codeControl.VisibleFromDocLine(index);
        const int first = codeControl.GetFirstVisibleLine();
        if (display >= first && display < first + codeControl.LinesOnScreen()) {
            // Drops any selection and sets the caret without scrolling, which is enough here
            // because the line is already in view.
            codeControl.SetEmptySelection(codeControl.PositionFromLine(index));
            return;
        }
    }
    codeControl.GotoLineAndEnsureVisible(line);
}

}  // namespace

// The handlers are bound before the view joins the feature's pool, so the first event delivered
// from there already finds its handler.
DebuggerViewClass::DebuggerViewClass(DebuggerFeatureClass& feature)
    : Feature(feature), PortChanged(false), OldPort(0), LiveFeature(&feature) {
    BindAll(true);
    Feature.RunningThreads.AddEventHandler(this);
}

DebuggerViewClass::~DebuggerViewClass() {
    // Feature is a plain reference and would dangle if the feature were destroyed first. The weak
    // reference turns null in that case, so it is the one to test before touching the pool.
    if (LiveFeature) {
        Feature.RunningThreads.RemoveEventHandler(this);
    }
    BindAll(false);
}

// One list serves both binding and unbinding. Unbind removes an entry when type, handler, object
// and id are the same as at Bind, so keeping a single list stops the two from drifting apart. A
// new handler needs just one line here.
void DebuggerViewClass::BindAll(bool bind) {
    // Generic because event types and handler signatures differ from call to call. Without an id,
    // the handler takes the event from any source.
    auto apply = [this, bind](const auto& type, auto handler, int id = wxID_ANY) {
        if (bind) {
            Bind(type, handler, this, id);
        } else {
            Unbind(type, handler, this, id);
        }
    };
    using V = DebuggerViewClass;
    apply(EVENT_APP_PREFERENCES_SAVED, &V::OnPreferencesSaved);
    apply(EVENT_APP_EXIT, &V::OnAppExit);
    apply(EVENT_DEBUGGER_BREAKPOINT_ADDED, &V::OnDebuggerBreakpointAdded);
    apply(EVENT_DEBUGGER_SHOW_PANEL, &V::OnDebuggerShowPanel);
    // Editor events reach this view from any editor, so both handlers ask the event object which
    // one sent it.
    apply(wxEVT_STC_MODIFIED, &V::OnStyledTextModified);
    apply(wxEVT_STC_MARGINCLICK, &V::OnStyledTextMarginClick);
    // The tool bar's tools send the same menu commands as the items.
    static const MenuBindingClass menus[] = {
        {ID_DEBUGGER_CONTINUE_TO_CURSOR, &V::OnContinueToCursor},
        {ID_DEBUGGER_TOGGLE_BREAKPOINT, &V::OnToggleBreakpoint},
        {ID_DEBUGGER_SHOW_VARIABLES, &V::OnShowVariables},
        {ID_DEBUGGER_SHOW_BREAKPOINTS, &V::OnShowBreakpoints},
        {ID_DEBUGGER_SHOW_EVAL, &V::OnShowEval},
        {ID_DEBUGGER_SHOW_LOG, &V::OnShowLog},
        {ID_DEBUGGER_START, &V::OnStartDebugger},
        {ID_DEBUGGER_STEP_INTO, &V::OnStepInto},
        {ID_DEBUGGER_STEP_OVER, &V::OnStepOver},
        {ID_DEBUGGER_STEP_OUT, &V::OnStepOut},
        {ID_DEBUGGER_CONTINUE, &V::OnContinue},
        {ID_DEBUGGER_STOP, &V::OnStopDebugger},
        {ID_DEBUGGER_FINISH, &V::OnFinish},
        {ID_DEBUGGER_GO_TO_CURRENT_LINE, &V::OnGoToCurrentLine},
    };
    // The id narrows each binding to one command; with the default id every menu command would
    // reach each of these handlers.
    for (const MenuBindingClass& menu : menus) {
        apply(wxEVT_MENU, menu.Handler, menu.Id);
    }
    apply(EVENT_DBGP_ERROR, &V::OnDbgpError);
    apply(EVENT_DBGP_CONTINUE, &V::OnDbgpContinue);
    apply(EVENT_DBGP_STACK_GET, &V::OnDbgpStackGet);
    apply(EVENT_DBGP_CONTEXT_GET, &V::OnDbgpContextGet);
    apply(EVENT_DBGP_PROPERTY_GET, &V::OnDbgpPropertyGet);
    apply(EVENT_DBGP_PROPERTY_VALUE, &V::OnDbgpPropertyValue);
    apply(EVENT_DBGP_EVAL, &V::OnDbgpEval);
    apply(EVENT_DEBUGGER_LOG, &V::OnDebuggerLog);
    apply(EVENT_DEBUGGER_SOCKET_ERROR, &V::OnDebuggerSocketError);
    apply(EVENT_DEBUGGER_LISTEN_ERROR, &V::OnDebuggerListenError);
    apply(EVENT_DEBUGGER_LISTENING_STARTED, &V::OnDebuggerListeningStarted);
}

// ---- menus, tool bar, preferences ------------------------------------------------------

void DebuggerViewClass::AddViewMenuItems(wxMenu* viewMenu) {
    auto* menu = new wxMenu();
    menu->Append(ID_DEBUGGER_SHOW_VARIABLES, _("Variables"), wxString());
    menu->Append(ID_DEBUGGER_SHOW_BREAKPOINTS, _("Breakpoints"), wxString());
    menu->Append(ID_DEBUGGER_SHOW_EVAL, _("Eval"), wxString());
    menu->Append(ID_DEBUGGER_SHOW_LOG, _("Log"), wxString());
    // The View menu takes ownership of the submenu, so nothing here deletes it.
    viewMenu->AppendSubMenu(menu, _("Debugger"), wxString());
}

void DebuggerViewClass::AddNewMenu(wxMenuBar* menuBar) {
    auto* menu = new wxMenu();
    menu->Append(ID_DEBUGGER_START, _("Start Listening for Debugger"),
                 _("Opens a server socket to listen for incoming xdebug connections"));
    menu->Append(ID_DEBUGGER_STOP, _("Stop Listening for Debugger"),
                 _("Closes the server socket that listens for incoming xdebug connections"));
    menu->AppendSeparator();
    // The text after the tab is the accelerator that wxWidgets registers with the item.
    // Translations have to keep the tab and the key name, or the shortcut is lost.
    menu->Append(ID_DEBUGGER_STEP_INTO, _("Step Into\tF11"), _("Run the next command, recursing inside function calls"));
    menu->Append(ID_DEBUGGER_STEP_OVER, _("Step Over\tF10"),
                 _("Run the next command, without recursing inside function calls"));
    menu->Append(ID_DEBUGGER_STEP_OUT, _("Step Out\tCTRL+F11"), _("Run until the end of the current function"));
    menu->Append(ID_DEBUGGER_CONTINUE, _("Continue\tF5"), _("Run until the next breakpoint"));
    menu->Append(ID_DEBUGGER_CONTINUE_TO_CURSOR, _("Continue To Cursor"), _("Run until the code reaches the cursor"));
    menu->Append(ID_DEBUGGER_FINISH, _("Finish Session"), _("Run until the end of the session, ignoring any breakpoints"));
    menu->Append(ID_DEBUGGER_GO_TO_CURRENT_LINE, _("Go To Current Line"),
                 _("Places the cursor in the line where the debugger has stopped at."));
    menu->AppendSeparator();
    menu->Append(ID_DEBUGGER_TOGGLE_BREAKPOINT, _("Toggle Breakpoint\tCTRL+K"),
                 _("Turn on or off a breakpoint at the current line of source code."));
    // From here on the menu bar owns the menu and its items.
    menuBar->Append(menu, _("Debug"));
}

void DebuggerViewClass::AddToolBarItems(wxAuiToolBar* toolBar) {
    struct ToolClass {
        int Id;
        const char* Label;
        const char* Asset;
        const char* Help;
    };
    // The table is built once and holds untranslated text. Translation happens as each tool is
    // added, so the table does not freeze the language of its first use.
    static const ToolClass tools[] = {
        {ID_DEBUGGER_START, "Start Debugger", "debugger-start",
         "Opens a server socket to listen for incoming xdebug connections"},
        {ID_DEBUGGER_FINISH, "Finish Session", "debugger-finish",
         "Run until the end of the session, ignoring any breakpoints"},
        {ID_DEBUGGER_STEP_INTO, "Step Into", "arrow-step-in", "Run the next command, recursing inside function calls"},
        {ID_DEBUGGER_STEP_OVER, "Step Over", "arrow-step-over",
         "Run the next command, without recursing inside function calls"},
        {ID_DEBUGGER_STEP_OUT, "Step Out", "arrow-step-out", "Run until the end of the current function"},
        {ID_DEBUGGER_GO_TO_CURRENT_LINE, "Go To Current Line", "arrow-right",
         "Places the cursor in the line where the debugger has stopped at."},
    };
    toolBar->AddSeparator();
    for (const ToolClass& tool : tools) {
        toolBar->AddTool(tool.Id, wxGetTranslation(tool.Label), BitmapImageAsset(tool.Asset),
                         wxGetTranslation(tool.Help));
    }
}

void DebuggerViewClass::AddPreferenceWindow(wxBookCtrlBase* book) {
    PortChanged = false;
    // Remembers the port before the user can edit it. By the time the preferences are saved,
    // Options.Port holds the new number and the old one could not be recovered from it.
    OldPort = Feature.Options.Port;
    book->AddPage(new DebuggerOptionsPanelClass(book, Feature.Options, PortChanged), _("Debugger"), false);
}

void DebuggerViewClass::OnAppExit(wxCommandEvent& event) {
    // The eval editor holds completion and brace providers of other views,
    // which go before the frame's tool pages do.
    DebuggerPanelClass* panel = FindDebuggerPanel();
    wxAuiNotebook* tools = GetToolsNotebook();
    // The page index is looked up because DeletePage works by position; a panel that is not a page
    // of this notebook is left alone. DeletePage also destroys the panel.
    if (panel && tools && tools->GetPageIndex(panel) != wxNOT_FOUND) {
        tools->DeletePage(tools->GetPageIndex(panel));
    }
    // Skipping passes the event on, so other handlers of the exit still run.
    event.Skip();
}

void DebuggerViewClass::OnPreferencesSaved(wxCommandEvent& event) {
    // A listener still running on the former port has to be addressed by that port. Changing 9003
    // to 9010 leaves OldPort at 9003 and Options.Port at 9010, so the call is
    // RestartDebugger(9003).
    if (PortChanged) {
        Feature.RestartDebugger(OldPort);
    }
    PortChanged = false;
    // The saved port becomes the new starting point, so a second save without a change restarts
    // nothing.
    OldPort = Feature.Options.Port;
    event.Skip();
}

// ---- panels ------------------------------------------------------------------------------

DebuggerPanelClass* DebuggerViewClass::FindDebuggerPanel() const {
    // The cast gives null both when no window has the id and when the window is of another class,
    // so callers have one case to test.
    return dynamic_cast<DebuggerPanelClass*>(FindToolsWindow(ID_DEBUGGER_PANEL));
}

DebuggerStackPanelClass* DebuggerViewClass::FindStackPanel() const {
    return dynamic_cast<DebuggerStackPanelClass*>(FindOutlineWindow(ID_DEBUGGER_STACK_PANEL));
}

// Returns null when there is no Tools notebook or the page could not be added, so callers must
// check the result.
DebuggerPanelClass* DebuggerViewClass::EnsureDebuggerPanel() {
    DebuggerPanelClass* panel = FindDebuggerPanel();
    if (!panel && GetToolsNotebook()) {
        panel = new DebuggerPanelClass(GetToolsNotebook(), ID_DEBUGGER_PANEL, Feature, *this);
        if (!AddToolsWindow(panel, _("Debugger"))) {
            // A panel that did not become a page would stay behind as a stray child of the
            // notebook. It is removed here and the caller gets null.
            panel->Destroy();
            panel = nullptr;
        }
    }
    return panel;
}

// Marks the variables and eval pages as active or inactive. It creates no panel, so a panel made
// later needs another call to catch up.
void DebuggerViewClass::SetPagesStatus(bool active) {
    if (DebuggerPanelClass* panel = FindDebuggerPanel()) {
        SetSessionStatusLabel(panel->VariablePanel, active);
        panel->EvalPanel->SetStatus(active);
    }
}

void DebuggerViewClass::ShowPanelPage(size_t page) {
    DebuggerPanelClass* panel = EnsureDebuggerPanel();
    if (!panel) {
        return;
    }
    // A panel created in mid-session missed the earlier events, so its status is taken from the
    // feature before the page is shown.
    SetPagesStatus(Feature.IsDebuggerSessionActive);
    panel->Notebook->SetSelection(page);
}

void DebuggerViewClass::OnShowVariables(wxCommandEvent&) {
    ShowPanelPage(PAGE_VARIABLES);
}

void DebuggerViewClass::OnShowBreakpoints(wxCommandEvent&) {
    ShowPanelPage(PAGE_BREAKPOINTS);
}

void DebuggerViewClass::OnShowEval(wxCommandEvent&) {
    ShowPanelPage(PAGE_EVAL);
}

void DebuggerViewClass::OnShowLog(wxCommandEvent&) {
    ShowPanelPage(PAGE_LOG);
}

void DebuggerViewClass::OnDebuggerShowPanel(wxCommandEvent& event) {
    // Creates the panel if needed but selects no page, so the page the user was on stays in front.
    EnsureDebuggerPanel();
    SetPagesStatus(Feature.IsDebuggerSessionActive);
    event.Skip();
}

void DebuggerViewClass::RefreshBreakpointsPage() {
    // Without a panel there is no list to bring up to date, so nothing is done.
    if (DebuggerPanelClass* panel = FindDebuggerPanel()) {
        panel->BreakpointPanel->RefreshList();
    }
}

void DebuggerViewClass::OnDebuggerBreakpointAdded(wxCommandEvent& event) {
    RefreshBreakpointsPage();
    event.Skip();
}

// A line logged while no panel exists is dropped. A caller whose message must be seen calls
// EnsureDebuggerPanel first, as OnDebuggerListenError does.
void DebuggerViewClass::AppendLog(const wxString& line) {
    if (DebuggerPanelClass* panel = FindDebuggerPanel()) {
        panel->LogPanel->Append(line);
    }
}

// Safe to repeat when nothing is shown, since each window is looked up and skipped if missing. The
// log and breakpoints pages keep their content, as they are useful beyond one session.
void DebuggerViewClass::ClearSessionWindows() {
    for (CodeControlClass* codeControl : AllCodeControls()) {
        codeControl->ExecutionMarkRemove();
    }
    if (DebuggerStackPanelClass* stack = FindStackPanel()) {
        stack->ClearStack();
    }
    if (DebuggerPanelClass* panel = FindDebuggerPanel()) {
        // Just the rows below the locals' item go; the item itself stays as the parent for the
        // next session's locals.
        DeleteChildItems(panel->VariablePanel->LocalVariablesItem, panel->VariablePanel->VariablesTree);
        panel->VariablePanel->ClearGlobals();
        SetPagesStatus(false);
    }
}

// ---- breakpoints --------------------------------------------------------------------------

void DebuggerViewClass::BreakpointDisable(BreakpointWithHandleClass& breakpoint) {
    // The file may not be open in any editor. Then there is no marker to remove and the feature's
    // record alone changes.
    if (CodeControlClass* codeControl = FindCodeControl(breakpoint.Breakpoint.Filename)) {
        codeControl->BreakpointRemove(breakpoint.Breakpoint.LineNumber);
    }
    Feature.BreakpointDisable(breakpoint);
}

void DebuggerViewClass::BreakpointEnable(BreakpointWithHandleClass& breakpoint) {
    // Stays -1 when the file is not open, and the record is enabled all the same. With an open
    // editor, the new marker's handle is passed on so the record can follow later edits.
    int handle = -1;
    if (CodeControlClass* codeControl = FindCodeControl(breakpoint.Breakpoint.Filename)) {
        codeControl->BreakpointMarkAt(breakpoint.Breakpoint.LineNumber, handle);
    }
    Feature.BreakpointEnable(breakpoint, handle);
}

// Taken by value because the argument may be a record in the feature's own list. The copy keeps
// file name and line readable while the feature drops that record.
void DebuggerViewClass::BreakpointRemove(BreakpointWithHandleClass breakpoint) {
    if (CodeControlClass* codeControl = FindCodeControl(breakpoint.Breakpoint.Filename)) {
        codeControl->BreakpointRemove(breakpoint.Breakpoint.LineNumber);
    }
    Feature.BreakpointRemove(breakpoint.Breakpoint.Filename, breakpoint.Breakpoint.LineNumber);
    // The feature tells Xdebug only within a session; outside one the
    // listener holds nothing, and the next init announces the list anew.
    Feature.SavePreferences();
}

void DebuggerViewClass::ToggleBreakpoint(CodeControlClass* codeControl, int line) {
    // An untitled page has no name Xdebug could know it by.
    if (codeControl->IsNew()) {
        return;
    }
    wxString fileName = codeControl->GetFileName();
    // The attempt to remove doubles as the test for an existing breakpoint: true means there was
    // one and it is gone, false means this toggle has to add one.
    if (Feature.BreakpointRemove(fileName, line)) {
        codeControl->BreakpointRemove(line);
        Feature.SavePreferences();
    } else {
        int handle = 0;
        // The marker comes before the record because the record stores its handle, by which
        // OnStyledTextModified later finds the line again.
        if (!codeControl->BreakpointMarkAt(line, handle)) {
            handle = 0;
        }
        if (!Feature.BreakpointAdd(fileName, handle, line)) {
            // The feature did not take the breakpoint, so its marker is withdrawn; otherwise the
            // margin would show one that is in no list.
            codeControl->BreakpointRemove(line);
        }
    }
    RefreshBreakpointsPage();
}

void DebuggerViewClass::OnToggleBreakpoint(wxCommandEvent&) {
    CodeControlClass* codeControl = GetCurrentCodeControl();
    if (codeControl) {
        ToggleBreakpoint(codeControl, codeControl->GetCurrentLine() + 1);
    }
}

void DebuggerViewClass::OnStyledTextMarginClick(wxStyledTextEvent& event) {
    auto* codeControl = dynamic_cast<CodeControlClass*>(event.GetEventObject());
    if (codeControl && event.GetMargin() == 0 && codeControl->GetFileType() == FileTypeClass::FILE_TYPE_PHP) {
        // A margin click need not move the caret, so the line comes from the clicked position and
        // not from GetCurrentLine.
        ToggleBreakpoint(codeControl, codeControl->LineFromPosition(event.GetPosition()) + 1);
    }
    event.Skip();
}

// Keeps the breakpoint records in step with the text. The editor moves its markers along with
// their lines, and each record of this file then takes over the line where its marker now stands.
void DebuggerViewClass::OnStyledTextModified(wxStyledTextEvent& event) {
    auto* codeControl = dynamic_cast<CodeControlClass*>(event.GetEventObject());
    // The same event also reports style, fold and marker changes. Testing for inserted or deleted
    // text keeps those from walking the breakpoint list for nothing.
    if (codeControl && !codeControl->IsNew() &&
        (event.GetModificationType() & (wxSTC_MOD_INSERTTEXT | wxSTC_MOD_DELETETEXT))) {
        wxString fileName = codeControl->GetFileName();
        bool matched = false;
        for (size_t i = 0; i < Feature.Breakpoints.size(); ++i) {
            const BreakpointWithHandleClass& record = Feature.Breakpoints[i];
            if (record.Breakpoint.Filename == fileName) {
                Feature.BreakpointUpdateLine(fileName, record.Handle,
                                             codeControl->GetLineFromMarkerHandle(record.Handle));
                matched = true;
            }
        }
        // The page is rebuilt once after the loop, and not at all when typing in a file without
        // breakpoints.
        if (matched) {
            RefreshBreakpointsPage();
        }
    }
    event.Skip();
}

// ---- commands --------------------------------------------------------------------------------

void DebuggerViewClass::OnStartDebugger(wxCommandEvent&) {
    Feature.StartDebugger(true);
}

void DebuggerViewClass::OnStopDebugger(wxCommandEvent&) {
    Feature.StopDebugger(Feature.Options.Port);
    // Clears the screen at once, without waiting for a last reply from the script.
    ClearSessionWindows();
}

void DebuggerViewClass::OnStepInto(wxCommandEvent&) {
    // Nothing is redrawn here or in the commands below. The windows change when the replies reach
    // the OnDbgp handlers.
    Feature.CmdStepInto();
}

void DebuggerViewClass::OnStepOver(wxCommandEvent&) {
    Feature.CmdStepOver();
}

void DebuggerViewClass::OnStepOut(wxCommandEvent&) {
    Feature.CmdStepOut();
}

void DebuggerViewClass::OnContinue(wxCommandEvent&) {
    Feature.CmdContinue();
}

void DebuggerViewClass::OnFinish(wxCommandEvent&) {
    Feature.CmdFinish();
}

void DebuggerViewClass::OnGoToCurrentLine(wxCommandEvent&) {
    // Asks for the stack again instead of using a remembered line. The reply runs through
    // OnDbgpStackGet, which opens the file of the first frame and puts the caret on its line.
    Feature.CmdStackGet();
}

void DebuggerViewClass::OnContinueToCursor(wxCommandEvent&) {
    CodeControlClass* codeControl = GetCurrentCodeControl();
    // An untitled page has no file name that could be sent as the place to stop.
    if (!codeControl || codeControl->IsNew()) {
        return;
    }
    // Xdebug knows the file by its remote name, as for every breakpoint.
    wxString file = MapLocalToRemote(codeControl->GetFileName(), Feature.Options.SourceCodeMappings);
    Feature.CmdContinueToCursor(file, codeControl->GetCurrentLine() + 1);
}

// ---- listener events -----------------------------------------------------------------------

void DebuggerViewClass::OnDebuggerListeningStarted(wxThreadEvent& event) {
    // The port comes from the event, so the line names the one the listener reported even if the
    // options have changed since.
    AppendLog(wxString::Format(_("Quorvin has started listening on port %d ..."), event.GetInt()));
    event.Skip();
}

void DebuggerViewClass::OnDebuggerLog(wxThreadEvent& event) {
    AppendLog(event.GetString());
    event.Skip();
}

void DebuggerViewClass::OnDebuggerSocketError(wxThreadEvent& event) {
    // The feature's session is reset before the windows are cleared. The message comes last and
    // joins the earlier log lines, which clearing leaves in place.
    Feature.ResetDebuggerSession();
    ClearSessionWindows();
    AppendLog(event.GetString());
    event.Skip();
}

void DebuggerViewClass::OnDebuggerListenError(wxThreadEvent& event) {
    Feature.ResetDebuggerSession();
    ClearSessionWindows();
    int port = Feature.Options.Port;
    // The system's reason (port in use, permission) goes to every place the
    // user looks: the status bar, the debugger's Logger and the error log.
    const wxString reason = event.GetString();
    const wxString message = wxString::Format(_("Debugger Error: Could not start listening on port %d"), port);
    if (StatusBarWithGaugeClass* statusBar = GetStatusBarWithGauge()) {
        statusBar->SetFirstFieldText(message + ": " + reason);
    }
    // The panel may not exist yet, and AppendLog would then drop the message.
    EnsureDebuggerPanel();
    AppendLog(message + ": " + reason);
    EditorLogErrorFix(message + ": " + reason,
                      wxString::Format(_("Use netstat to find out the process listening on port %d and stop it\n"),
                                       port) +
                          _("OR Go to Edit ... Preferences ... Debugger and choose a different port to listen on.\n") +
                          _("In this case you will need to change your php.ini setting xdebug.client_port."));
    event.Skip();
}

// ---- DBGp replies ------------------------------------------------------------------------------

void DebuggerViewClass::OnDbgpError(DbgpErrorEventClass& event) {
    // One command failed; the script still waits for the next. The listener
    // has logged the reply; eval's error also belongs to the eval page.
    AppendLog(wxString::Format(_("Xdebug error %d on %s: %s"), event.ErrorCode, event.Command, event.Message));
    if (event.Command == "eval") {
        if (DebuggerPanelClass* panel = FindDebuggerPanel()) {
            panel->EvalPanel->ShowError(event.Message);
        }
    }
}

void DebuggerViewClass::OnDbgpContinue(DbgpContinueEventClass& event) {
    // A step that ends in the break status leaves the windows as they are, ready for the new
    // stack; a stopped script empties them.
    if (!IsLiveStatus(event.Status)) {
        ClearSessionWindows();
    }
    event.Skip();
}

CodeControlClass* DebuggerViewClass::FrontCodeControlOf(const wxString& fileName) const {
    // One pass over the visible notebooks: the current editor must be one of
    // their pages, and no other page may hold the file.
    if (!AuiManager || !CurrentCodeControl) {
        return nullptr;
    }
    // Set during the pass because the current editor may belong to none of the visible notebooks,
    // in which case it cannot be used directly.
    bool isCurrentShown = false;
    for (NotebookClass* notebook : AuiVisibleCodeNotebooks(*AuiManager)) {
        for (size_t i = 0; i < notebook->GetPageCount(); ++i) {
            CodeControlClass* codeControl = notebook->GetCodeControl(i);
            if (codeControl == CurrentCodeControl) {
                isCurrentShown = true;
            } else if (codeControl && !codeControl->IsNew() && codeControl->GetFileName() == fileName) {
                // A second page with the same file makes the choice ambiguous, so it is left to
                // the open command.
                return nullptr;
            }
        }
    }
    // Checked after the loop, since a duplicate page may turn up anywhere in the pass. An untitled
    // page or a different file also falls back to opening.
    if (!isCurrentShown || CurrentCodeControl->IsNew() || CurrentCodeControl->GetFileName() != fileName) {
        return nullptr;
    }
    return CurrentCodeControl;
}

void DebuggerViewClass::ShowFrameLine(const DbgpStackClass& frame) {
    // A step mostly stays in the page in front: then only its line changes,
    // which is all the open command would do, without its round through
    // every view. Any other file is opened (or brought to front) by it.
    CodeControlClass* codeControl = FrontCodeControlOf(frame.FileName);
    if (codeControl) {
        MoveCaretToLine(*codeControl, frame.LineNumber);
    } else {
        OpenFileCommandEventClass open(frame.FileName, -1, -1, frame.LineNumber);
        // The lookup that follows relies on the file being open when Publish returns. If it could
        // not be opened, codeControl is null: old markers are still removed and no new one is set.
        Feature.App.EventSink.Publish(open);
        codeControl = FindCodeControl(frame.FileName);
    }
    // The marker is in one place only: an outer frame's file may be another.
    for (CodeControlClass* other : AllCodeControls()) {
        if (other != codeControl && other->MarkerNext(0, 1 << CODE_CONTROL_EXECUTION_MARKER) != -1) {
            other->ExecutionMarkRemove();
        }
    }
    // Only the frame's own file gets the marker, never whatever page is current.
    if (codeControl) {
        // No feature follows marker changes, and each would be an event
        // through every view: moving the debugger's own marker tells none.
        const int mask = codeControl->GetModEventMask();
        // Takes one bit out of the mask and leaves the rest, so text changes are still reported.
        // The saved mask must be put back afterwards, or later marker changes in this editor would
        // go unreported too.
        codeControl->SetModEventMask(mask & ~wxSTC_MOD_CHANGEMARKER);
        codeControl->ExecutionMarkAt(frame.LineNumber);
        codeControl->SetModEventMask(mask);
    }
}

void DebuggerViewClass::OnDbgpStackGet(DbgpStackGetEventClass& event) {
    // Without a frame there is no line to show, and front() on an empty vector is undefined. The
    // windows keep what they had.
    if (event.Stack.empty()) {
        return;
    }
    // Localizing rewrites the frames, so it works on a copy and the event keeps the stack as it
    // was received.
    std::vector<DbgpStackClass> stack = event.Stack;
    Feature.LocalizeStackFrames(stack);
    // Must come before ApplyStack: filling the list selects a row, and OnStackFrameSelected then
    // compares it with the frame the feature holds as current.
    Feature.SetCurrentStack(stack);
    // The first frame is the innermost one, where the script has stopped.
    ShowFrameLine(stack.front());
    DebuggerStackPanelClass* stackPanel = FindStackPanel();
    if (!stackPanel && GetOutlineNotebook()) {
        stackPanel = new DebuggerStackPanelClass(GetOutlineNotebook(), ID_DEBUGGER_STACK_PANEL);
        // Bound on the list itself and once per panel, as this branch runs when no stack panel
        // exists. BindAll therefore has no entry for it.
        stackPanel->StackList->Bind(wxEVT_LIST_ITEM_SELECTED, &DebuggerViewClass::OnStackFrameSelected, this);
        AddOutlineWindow(stackPanel, _("Stack"));
    }
    if (stackPanel) {
        stackPanel->ApplyStack(stack);
    }
}

void DebuggerViewClass::OnStackFrameSelected(wxListEvent& event) {
    // Skipped first so that the early return below also passes the event on.
    event.Skip();
    DebuggerStackPanelClass* stackPanel = FindStackPanel();
    const long row = event.GetIndex();
    // The row serves as an index into the frames, so -1 or a row beyond the list is turned away
    // before it is used.
    if (!stackPanel || row < 0 || row >= static_cast<long>(stackPanel->GetFrames().size())) {
        return;
    }
    // Selecting the frame shown already (as each stack reply does) asks for nothing.
    if (Feature.SelectStackFrame(static_cast<int>(row))) {
        ShowFrameLine(stackPanel->GetFrames()[row]);
    }
}

// Fills the variables page from one context reply: context 0 holds the locals, context 1 the
// superglobals, and any other id is ignored. Rows are rebuilt when the function changed and
// updated in place otherwise, so a step within one function does not tear down the tree.
void DebuggerViewClass::OnDbgpContextGet(DbgpContextGetEventClass& event) {
    DebuggerPanelClass* panel = FindDebuggerPanel();
    if (!panel) {
        return;
    }
    SetPagesStatus(true);
    DebuggerVariablePanelClass* variables = panel->VariablePanel;
    bool changed = Feature.IsStackFunctionChanged();
    if (event.ContextId == 0) {
        // Another frame's locals replace the rows; never merged into them.
        if (Feature.TakeLocalsOfOtherFrame() || changed) {
            DeleteChildItems(variables->LocalVariablesItem, variables->VariablesTree);
            variables->SetLocals(event.Properties);
        } else {
            variables->UpdateLocals(event.Properties);
        }
    } else if (event.ContextId == 1) {
        // Superglobals do not depend on the chosen frame, so picking another row of the stack
        // alone does not rebuild them.
        if (changed) {
            variables->ClearGlobals();
            variables->SetGlobals(event.Properties);
        } else {
            variables->UpdateGlobals(event.Properties);
        }
    }
}

void DebuggerViewClass::OnDbgpPropertyGet(DbgpPropertyGetEventClass& event) {
    if (DebuggerPanelClass* panel = FindDebuggerPanel()) {
        panel->VariablePanel->VariableAddChildren(event.Property);
    }
}

void DebuggerViewClass::OnDbgpPropertyValue(DbgpPropertyValueEventClass& event) {
    DebuggerFullViewDialogClass dialog(GetMainWindow(), event.Value.Text());
    // Blocks this handler until the dialog is closed, while the dialog's own event loop keeps
    // running. Other listener events can therefore be handled before this call returns.
    dialog.ShowModal();
}

void DebuggerViewClass::OnDbgpEval(DbgpEvalEventClass& event) {
    // A result that arrives after the panel was closed has nowhere to go and is dropped.
    if (DebuggerPanelClass* panel = FindDebuggerPanel()) {
        panel->EvalPanel->ShowResult(event.Property);
    }
}

}  // namespace qvn
