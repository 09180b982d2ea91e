// The debugger's window side: the "Debug" menu, the "Debugger" submenu of
// View, six tool bar buttons and the "Debugger" preferences page; the margin
// clicks and edits of the editors; and everything the listener sends back
// that is shown: the file and line of the current frame, the "Stack" page of
// the Outlines notebook, the debugger panel of the Tools notebook (variables,
// breakpoints, eval and log pages) and the full-value dialog.
//
// Panels are found by window id when needed, never kept. A session ends on
// the screen (markers, stack and variables cleared, pages inactive) when the
// script ends (a continuation reply with a status that is not live), when the
// connection fails and when the listener stops; an error reply to a single
// command is only logged (and shown on the eval page for eval).
//
// Threads: GUI thread only. The listener's events arrive queued through the
// feature's pool, of which the view is a handler from construction on.
#pragma once

#include <type_traits>

#include <wx/weakref.h>

#include "features/debugger/debugger_feature_class.h"
#include "project/view/feature_view_class.h"

class wxStyledTextEvent;
class wxThreadEvent;
class wxListEvent;

namespace qvn {

class CodeControlClass;
class DbgpContextGetEventClass;
class DbgpContinueEventClass;
class DbgpErrorEventClass;
class DbgpEvalEventClass;
class DbgpPropertyGetEventClass;
class DbgpPropertyValueEventClass;
class DbgpStackGetEventClass;
class DebuggerPanelClass;
class DebuggerStackPanelClass;

enum {
    ID_DEBUGGER_START = 18299,
    ID_DEBUGGER_STEP_INTO = 18301,
    ID_DEBUGGER_STEP_OVER = 18302,
    ID_DEBUGGER_STEP_OUT = 18303,
    ID_DEBUGGER_CONTINUE = 18304,
    ID_DEBUGGER_CONTINUE_TO_CURSOR = 18305,
    ID_DEBUGGER_TOGGLE_BREAKPOINT = 18306,
    ID_DEBUGGER_STOP = 18307,
    ID_DEBUGGER_FINISH = 18308,
    ID_DEBUGGER_GO_TO_CURRENT_LINE = 18309,
    ID_DEBUGGER_SHOW_VARIABLES = 18310,
    ID_DEBUGGER_SHOW_BREAKPOINTS = 18311,
    ID_DEBUGGER_SHOW_EVAL = 18312,
    ID_DEBUGGER_SHOW_LOG = 18313
};

// The window ids of the debugger panel (Tools) and the stack panel (Outlines).
extern const int ID_DEBUGGER_PANEL;
extern const int ID_DEBUGGER_STACK_PANEL;

class DebuggerViewClass : public FeatureViewClass {
public:
    explicit DebuggerViewClass(DebuggerFeatureClass& feature);
    ~DebuggerViewClass() override;

    void AddViewMenuItems(wxMenu* viewMenu) override;
    void AddNewMenu(wxMenuBar* menuBar) override;
    void AddToolBarItems(wxAuiToolBar* toolBar) override;
    void AddPreferenceWindow(wxBookCtrlBase* book) override;

    // The breakpoints page's changes: the marker in the file's open editor,
    // the feature's record, Xdebug and the settings. Remove takes a copy.
    void BreakpointDisable(BreakpointWithHandleClass& breakpoint);
    void BreakpointEnable(BreakpointWithHandleClass& breakpoint);
    void BreakpointRemove(BreakpointWithHandleClass breakpoint);

    // The panels when they exist, else null.
    DebuggerPanelClass* FindDebuggerPanel() const;
    DebuggerStackPanelClass* FindStackPanel() const;
    // The debugger panel, created on the Tools notebook when missing.
    DebuggerPanelClass* EnsureDebuggerPanel();

    DebuggerFeatureClass& Feature;
    bool PortChanged;
    int OldPort;

private:
    void OnAppExit(wxCommandEvent& event);
    void OnPreferencesSaved(wxCommandEvent& event);
    void OnDebuggerBreakpointAdded(wxCommandEvent& event);
    void OnDebuggerShowPanel(wxCommandEvent& event);
    void OnStyledTextModified(wxStyledTextEvent& event);
    void OnStyledTextMarginClick(wxStyledTextEvent& event);
    void OnContinueToCursor(wxCommandEvent& event);
    void OnToggleBreakpoint(wxCommandEvent& event);
    void OnShowVariables(wxCommandEvent& event);
    void OnShowBreakpoints(wxCommandEvent& event);
    void OnShowEval(wxCommandEvent& event);
    void OnShowLog(wxCommandEvent& event);
    void OnStartDebugger(wxCommandEvent& event);
    void OnStepInto(wxCommandEvent& event);
    void OnStepOver(wxCommandEvent& event);
    void OnStepOut(wxCommandEvent& event);
    void OnContinue(wxCommandEvent& event);
    void OnStopDebugger(wxCommandEvent& event);
    void OnFinish(wxCommandEvent& event);
    void OnGoToCurrentLine(wxCommandEvent& event);
    void OnDbgpError(DbgpErrorEventClass& event);
    void OnDbgpContinue(DbgpContinueEventClass& event);
    void OnDbgpStackGet(DbgpStackGetEventClass& event);
    // A row of the Stack chosen: that frame's locals and line.
    void OnStackFrameSelected(wxListEvent& event);
    void OnDbgpContextGet(DbgpContextGetEventClass& event);
    void OnDbgpPropertyGet(DbgpPropertyGetEventClass& event);
    void OnDbgpPropertyValue(DbgpPropertyValueEventClass& event);
    void OnDbgpEval(DbgpEvalEventClass& event);
    void OnDebuggerLog(wxThreadEvent& event);
    void OnDebuggerSocketError(wxThreadEvent& event);
    void OnDebuggerListenError(wxThreadEvent& event);
    void OnDebuggerListeningStarted(wxThreadEvent& event);

    // Toggles the breakpoint of the editor's 1-based line, then refreshes
    // the breakpoints page.
    void ToggleBreakpoint(CodeControlClass* codeControl, int line);
    void RefreshBreakpointsPage();
    // Ensures the panel and selects one of its pages (0 to 3).
    void ShowPanelPage(size_t page);
    void SetPagesStatus(bool active);
    void AppendLog(const wxString& line);
    // The session is over on the screen: no execution marker, no stack, no
    // variables, pages inactive.
    void ClearSessionWindows();
    // The current page when it shows that file and no other page does (then
    // opening the file would only move its line); else null.
    CodeControlClass* FrontCodeControlOf(const wxString& fileName) const;
    // Opens the frame's (local) file at its line and moves the execution
    // marker there.
    void ShowFrameLine(const DbgpStackClass& frame);
    // Binds (or unbinds) every handler.
    void BindAll(bool bind);

    // Cleared when the feature goes first (a factory torn down out of the
    // frame's order); the view then no longer leaves its pool.
    wxWeakRef<DebuggerFeatureClass> LiveFeature;
};

}  // namespace qvn
