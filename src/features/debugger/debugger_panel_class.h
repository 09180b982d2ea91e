// The debugger panel of the Tools notebook ("Debugger"): a notebook of four
// pages, the variables (debugger_variable_panel_class.h), the breakpoints
// (debugger_breakpoint_panel_class.h), the eval page (a PHP editor whose text
// goes to Xdebug's eval, and the transcript of what came back) and the log of
// the DBGp traffic. The view creates it with ID_DEBUGGER_PANEL when needed
// and finds it again by that id.
//
// Threads: GUI thread only; the view calls the pages from its handlers.
#pragma once

#include <wx/aui/auibook.h>
#include <wx/bmpbuttn.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/splitter.h>
#include <wx/stattext.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include "features/debugger/dbgp_records.h"

namespace qvn {

class CodeControlClass;
class DebuggerBreakpointPanelClass;
class DebuggerFeatureClass;
class DebuggerVariablePanelClass;
class DebuggerViewClass;

// The menu ids of the eval editor's two keys (Ctrl+Enter, Ctrl+Space).
extern const int ID_EVAL_EXECUTE;
extern const int ID_EVAL_AUTO_COMPLETE;

// The log keeps at most this many bytes (UTF-8), whole lines, the newest.
constexpr size_t DEBUGGER_LOG_MAX_CHARS = 1024 * 1024;
constexpr int DEBUGGER_LOG_FLUSH_MS = 500;

class DebuggerLogPanelGeneratedClass : public wxPanel {
public:
    DebuggerLogPanelGeneratedClass(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                   long style);
    ~DebuggerLogPanelGeneratedClass() override;

    wxBitmapButton* ClearButton;
    wxStaticText* TitleLabel;
    // A styled control, not a text control: GTK lays a text view out again
    // in full after every trim at the top, at a priority above the events
    // the debugger posts, which stalled each step by milliseconds.
    wxStyledTextCtrl* LogText;

protected:
    virtual void OnClearButton(wxCommandEvent& event) { event.Skip(); }
};

// Lines reach the text in batches, DEBUGGER_LOG_FLUSH_MS after the first
// one waiting: a step logs some 25 KB of replies, and writing them into the
// text one by one would cost the step more than the engine takes for it.
class DebuggerLogPanelClass : public DebuggerLogPanelGeneratedClass {
public:
    explicit DebuggerLogPanelClass(wxWindow* parent);
    ~DebuggerLogPanelClass() override;

    // Queues the line and "\n" for the text.
    void Append(const wxString& line);
    // Writes the waiting lines now; past DEBUGGER_LOG_MAX_CHARS the oldest
    // whole lines go.
    void Flush();

protected:
    void OnClearButton(wxCommandEvent& event) override;

private:
    void OnFlushTimer(wxTimerEvent& event);
    void ClearLog();

    wxString Pending;
    wxTimer FlushTimer;
};

class DebuggerEvalPanelGeneratedClass : public wxPanel {
public:
    DebuggerEvalPanelGeneratedClass(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                    long style);
    ~DebuggerEvalPanelGeneratedClass() override;

    wxBitmapButton* EvalButton;
    wxBitmapButton* ClearButton;
    wxStaticText* StatusLabel;
    wxSplitterWindow* Splitter;
    wxPanel* CodePanel;
    wxBoxSizer* CodePanelSizer;
    wxPanel* ResultsPanel;
    wxTextCtrl* ResultsText;

protected:
    virtual void OnEvalButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnClearButton(wxCommandEvent& event) { event.Skip(); }

private:
    void OnSplitterIdle(wxIdleEvent& event);
};

class DebuggerEvalPanelClass : public DebuggerEvalPanelGeneratedClass {
public:
    DebuggerEvalPanelClass(wxWindow* parent, int id, DebuggerFeatureClass& feature);

    void SetStatus(bool active);
    // The rendering of an eval reply's value, then "\n".
    void ShowResult(const DbgpPropertyClass& value);
    // "Error: " and Xdebug's message.
    void ShowError(const wxString& message);

    DebuggerFeatureClass* Feature;
    CodeControlClass* CodeControl;
    wxString TemplateText;

protected:
    // Sends the editor's text (without the template) to Xdebug.
    void OnEvalButton(wxCommandEvent& event) override;
    void OnClearButton(wxCommandEvent& event) override;

private:
    void OnAutoCompleteKey(wxCommandEvent& event);

    wxDECLARE_EVENT_TABLE();
};

class DebuggerPanelGeneratedClass : public wxPanel {
public:
    DebuggerPanelGeneratedClass(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                long style);

    wxAuiNotebook* Notebook;
};

class DebuggerPanelClass : public DebuggerPanelGeneratedClass {
public:
    DebuggerPanelClass(wxWindow* parent, int id, DebuggerFeatureClass& feature, DebuggerViewClass& view);

    DebuggerLogPanelClass* LogPanel;
    DebuggerVariablePanelClass* VariablePanel;
    DebuggerBreakpointPanelClass* BreakpointPanel;
    DebuggerEvalPanelClass* EvalPanel;
};

}  // namespace qvn
