// Editor page event types and the event class that carries an editor.
#pragma once

#include <wx/event.h>

namespace qvn {

class CodeControlClass;                   // the editor control (code editor)
class CodeControlEventClass;

// ---------------------------------------------------------------------------
// Editor pages
// ---------------------------------------------------------------------------
// CodeControlEventClass: the editor of a file just loaded into a new page.
wxDECLARE_EVENT(EVENT_APP_FILE_OPENED, CodeControlEventClass);
// CodeControlEventClass: a new, empty editor.
wxDECLARE_EVENT(EVENT_APP_FILE_NEW, CodeControlEventClass);
// CodeControlEventClass: the editor that got the focus.
wxDECLARE_EVENT(EVENT_APP_FILE_FOCUSED, CodeControlEventClass);
// CodeControlEventClass: a page moved in from another notebook; the event object is the receiving notebook.
wxDECLARE_EVENT(EVENT_APP_FILE_PAGE_MOVED, CodeControlEventClass);
// CodeControlEventClass: the active editor after typing (sent every 500 ms while typing).
wxDECLARE_EVENT(EVENT_APP_FILE_TYPED, CodeControlEventClass);
// CodeControlEventClass: the editor whose file was just written.
wxDECLARE_EVENT(EVENT_APP_FILE_SAVED, CodeControlEventClass);
// wxCommandEvent, string = the new full path after a save-as.
wxDECLARE_EVENT(EVENT_APP_FILE_SAVED_AS, wxCommandEvent);
// CodeControlEventClass: the editor of the page being closed.
wxDECLARE_EVENT(EVENT_APP_FILE_CLOSED, CodeControlEventClass);
// CodeControlEventClass: the editor whose text was reloaded from disk.
wxDECLARE_EVENT(EVENT_APP_FILE_REVERTED, CodeControlEventClass);
// wxCommandEvent, id 0, int = the Scintilla position under the mouse, object = the editor: Alt over PHP text.
wxDECLARE_EVENT(EVENT_CODE_CONTROL_HOVER, wxCommandEvent);
// wxCommandEvent, id -1, nothing: Escape was pressed in an editor.
wxDECLARE_EVENT(EVENT_CODE_CONTROL_ESCAPE, wxCommandEvent);
// wxCommandEvent, string = the text for the first status-bar field; sent up
// the window chain from an editor, handled by the status bar of its frame.
wxDECLARE_EVENT(EVENT_EDITOR_STATUS_TEXT, wxCommandEvent);

// Carries an editor control. The pointer is not owned and only valid during
// synchronous delivery on the GUI thread: publish these events, never queue them.
class CodeControlEventClass : public wxEvent {
public:
    CodeControlEventClass(wxEventType type, CodeControlClass* codeControl);
    CodeControlClass* GetCodeControl() const { return CodeControl; }
    wxEvent* Clone() const override;

    CodeControlClass* CodeControl;
};

}  // namespace qvn
