// Real key presses that return once the application has had them: the keys
// go through the display (wxUIActionSimulator) and arrive as events some
// time later, later still on a loaded machine, so each press waits for its
// key's release to reach a window of the program instead of for a time.
// GUI thread only.
#pragma once

#include <wx/app.h>
#include <wx/event.h>
#include <wx/uiaction.h>
#include <wx/window.h>

namespace qvn_test {

// Counts the releases of keys other than the modifiers that reach any window
// of the program while it lives.
class KeyReleasesClass : public wxEventFilter {
public:
    KeyReleasesClass() { wxEvtHandler::AddFilter(this); }
    ~KeyReleasesClass() override { wxEvtHandler::RemoveFilter(this); }
    KeyReleasesClass(const KeyReleasesClass&) = delete;
    KeyReleasesClass& operator=(const KeyReleasesClass&) = delete;

    int FilterEvent(wxEvent& event) override {
        if (event.GetEventType() == wxEVT_KEY_UP) {
            switch (static_cast<wxKeyEvent&>(event).GetKeyCode()) {
            case WXK_SHIFT:
            case WXK_CONTROL:
            case WXK_ALT:
                break;
            default:
                ++Count;
            }
        }
        return Event_Skip;
    }

    int Count = 0;
};

// Presses the key with its modifiers and runs the loop through runUntil
// (a condition and a bound in ms) until the key was released in a window of
// the program, then handles the events it queued, paints the focused window
// now (an editor tells what the key changed, its matching braces for one,
// when it paints) and runs one round of idle handlers. A key that a native
// menu or no window takes is waited for until the bound. Returns whether it
// arrived.
template <typename RunUntil>
bool CharAndWait(RunUntil&& runUntil, int key, int modifiers = wxMOD_NONE) {
    KeyReleasesClass releases;
    wxUIActionSimulator().Char(key, modifiers);
    const bool arrived = runUntil([&] { return releases.Count > 0; }, 5000);
    while (wxTheApp->HasPendingEvents()) {
        wxTheApp->ProcessPendingEvents();
    }
    if (wxWindow* focus = wxWindow::FindFocus()) {
        focus->Update();
    }
    wxTheApp->ProcessIdle();
    while (wxTheApp->HasPendingEvents()) {
        wxTheApp->ProcessPendingEvents();
    }
    return arrived;
}

}  // namespace qvn_test
