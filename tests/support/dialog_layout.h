// Checks for dialogs and pages on a real display: that every text they show
// is shown whole (a static text or a check box at least as large as its best
// size, inside the window's client area), and the order in which Tab moves
// the focus through their controls. GUI thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/evtloop.h>
#include <wx/stattext.h>
#include <wx/time.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/window.h>

namespace qvn_test {

// Runs the GUI event loop until the condition holds or ms pass.
inline bool PumpGuiUntil(const std::function<bool()>& done, int ms) {
    const wxLongLong end = wxGetLocalTimeMillis() + ms;
    while (!done() && wxGetLocalTimeMillis() < end) {
        wxTheApp->ProcessPendingEvents();
        wxEventLoopBase::GetActive()->DispatchTimeout(10);
        wxTheApp->ProcessIdle();
    }
    return done();
}

// Handles the events queued now (posted events, then one round of idle
// handlers) without waiting for more: what a test does before it destroys the
// windows and handlers those events are for.
inline void HandleQueuedGuiEvents() {
    while (wxTheApp->HasPendingEvents()) {
        wxTheApp->ProcessPendingEvents();
    }
    wxTheApp->ProcessIdle();
}

namespace detail {

inline void CollectClipped(wxWindow* window, wxWindow* top, std::vector<std::string>& clipped) {
    for (wxWindow* child : window->GetChildren()) {
        if (!child->IsShownOnScreen() || child->IsTopLevel()) {
            continue;
        }
        if (dynamic_cast<wxStaticText*>(child) || dynamic_cast<wxCheckBox*>(child)) {
            const wxSize best = child->GetBestSize();
            const wxSize shown = child->GetSize();
            const wxRect inTop(top->ScreenToClient(child->GetScreenPosition()), shown);
            const wxRect client(wxPoint(0, 0), top->GetClientSize());
            if (shown.x < best.x || shown.y < best.y || !client.Contains(inTop)) {
                clipped.push_back(child->GetLabel().utf8_string() + " shown " + std::to_string(shown.x) + "x" +
                                  std::to_string(shown.y) + " of " + std::to_string(best.x) + "x" +
                                  std::to_string(best.y) + " at " + std::to_string(inTop.x) + "," +
                                  std::to_string(inTop.y) + " in " + std::to_string(client.width) + "x" +
                                  std::to_string(client.height));
            }
        }
        CollectClipped(child, top, clipped);
    }
}

}  // namespace detail

// One line for every shown static text or check box below top that is cut
// (smaller than its best size, or reaching out of top's client area); empty
// when every text shows whole.
inline std::vector<std::string> ClippedTexts(wxWindow* top) {
    std::vector<std::string> clipped;
    detail::CollectClipped(top, top, clipped);
    return clipped;
}

// A window as a test message names it: its class and its label or name.
inline std::string Describe(const wxWindow* window) {
    if (!window) {
        return "(none)";
    }
    const wxString label = window->GetLabel();
    return wxString(window->GetClassInfo()->GetClassName()).utf8_string() + " " +
           (label.empty() ? window->GetName() : label).utf8_string();
}

inline std::vector<std::string> Describe(const std::vector<wxWindow*>& windows) {
    std::vector<std::string> names;
    for (const wxWindow* window : windows) {
        names.push_back(Describe(window));
    }
    return names;
}

// ClippedTexts once the window's layout has settled: a window just shown (or
// moved by its window manager) is given up to three seconds to show every
// text whole; what is still cut then is returned.
inline std::vector<std::string> ClippedTextsOnceLaidOut(wxWindow* top) {
    PumpGuiUntil([top] { return ClippedTexts(top).empty(); }, 3000);
    return ClippedTexts(top);
}

// Waits until the top-level window of the window is mapped and active (it has
// the keyboard), as a window manager makes a window it shows; false when it
// did not become active within ten seconds.
inline bool WaitUntilActive(wxWindow* window) {
    auto* top = dynamic_cast<wxTopLevelWindow*>(wxGetTopLevelParent(window));
    return top && PumpGuiUntil([top] { return top->IsShownOnScreen() && top->IsActive(); }, 10000);
}

// The windows that hold the focus after each of count presses of Tab, the
// focus starting at first, once its window is active. A press that does not
// move the focus within two seconds records the window that kept it.
inline std::vector<wxWindow*> TabSequence(wxWindow* first, size_t count) {
    WaitUntilActive(first);
    first->SetFocus();
    PumpGuiUntil([&] { return wxWindow::FindFocus() == first; }, 2000);
    std::vector<wxWindow*> visited;
    wxWindow* current = wxWindow::FindFocus();
    for (size_t i = 0; i < count; ++i) {
        wxUIActionSimulator().Char(WXK_TAB);
        PumpGuiUntil([&] { return wxWindow::FindFocus() != current; }, 2000);
        current = wxWindow::FindFocus();
        visited.push_back(current);
    }
    return visited;
}

// The windows that take the focus after each of count steps of the toolkit's
// Tab navigation (what Tab does in a window that has the keyboard), the focus
// starting at first. Needs no keyboard focus on the display.
inline std::vector<wxWindow*> NavigationSequence(wxWindow* first, size_t count) {
    first->SetFocus();
    std::vector<wxWindow*> visited;
    wxWindow* current = first;
    for (size_t i = 0; i < count && current; ++i) {
        current->Navigate(wxNavigationKeyEvent::IsForward);
        current = wxWindow::FindFocus();
        visited.push_back(current);
    }
    return visited;
}

}  // namespace qvn_test
