// A window manager on the test's display for the life of the object: openbox,
// started unless one already runs, so that dialogs get their focus, their
// default button and the folder chooser behave as on a desktop. The object
// stops only the openbox it started. GUI thread only.
#pragma once

#include <wx/frame.h>
#include <wx/process.h>
#include <wx/utils.h>

#include "support/dialog_layout.h"

namespace qvn_test {

// Gives the keyboard back to the window under the pointer, as the display has
// it before any window manager ran (a stopped manager leaves the focus on a
// window that has gone). window_manager.cpp, in the GUI test entry library.
void ResetInputFocusToPointerRoot();

class WindowManagerClass {
public:
    WindowManagerClass() {
        if (IsRunning()) {
            return;
        }
        Process = new wxProcess();
        Process->Bind(wxEVT_END_PROCESS, [this](wxProcessEvent&) { Ended = true; });
        const wchar_t* argv[] = {L"openbox", L"--sm-disable", nullptr};
        Pid = wxExecute(argv, wxEXEC_ASYNC, Process);
        if (Pid <= 0) {
            delete Process;
            Process = nullptr;
            return;
        }
        PumpGuiUntil([this] { return Ended || IsRunning(); }, 20000);
        // The manager has announced itself; it is ready once it activates a
        // window it is given.
        auto* probe = new wxFrame(nullptr, wxID_ANY, "window manager probe", wxDefaultPosition, wxSize(200, 100));
        probe->Show();
        PumpGuiUntil([probe] { return probe->IsActive(); }, 10000);
        probe->Destroy();
    }
    ~WindowManagerClass() {
        if (!Process) {
            return;
        }
        if (!Ended) {
            wxProcess::Kill(Pid, wxSIGTERM);
            PumpGuiUntil([this] { return Ended; }, 20000);
        }
        if (Ended) {
            delete Process;
        } else {
            Process->Detach();  // it deletes itself when openbox ends
        }
        ResetInputFocusToPointerRoot();
    }
    WindowManagerClass(const WindowManagerClass&) = delete;
    WindowManagerClass& operator=(const WindowManagerClass&) = delete;

    // Whether a window manager has announced itself on the root window and
    // its check window still exists (the root's property outlives a stopped
    // manager).
    static bool IsRunning() {
        wxArrayString output;
        wxArrayString errors;
        if (wxExecute("xprop -root _NET_SUPPORTING_WM_CHECK", output, errors, wxEXEC_SYNC) != 0 ||
            output.empty() || !output[0].Contains("window id # ")) {
            return false;
        }
        const wxString window = output[0].AfterLast(' ');
        return wxExecute("xprop -id " + window + " _NET_SUPPORTING_WM_CHECK", output, errors, wxEXEC_SYNC) == 0;
    }

private:
    wxProcess* Process = nullptr;
    long Pid = 0;
    bool Ended = false;
};

}  // namespace qvn_test
