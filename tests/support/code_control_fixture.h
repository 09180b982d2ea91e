// A real editor control in a frame on the (virtual) display, with the event
// sink, options and file-type table it needs, and a handler that records what
// the control publishes. Keys come from wxUIActionSimulator.
#pragma once

#include <gtest/gtest.h>

#include <wx/evtloop.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/uiaction.h>
#include <wx/wx.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "project/code_control/code_control_class.h"
#include "project/code_control/code_control_options_class.h"
#include "project/events.h"
#include "project/files/file_types.h"
#include "support/dialog_layout.h"
#include "support/key_arrival.h"
#include "widgets/status_bar_with_gauge_class.h"

namespace qvn_test {

// Runs the event loop for ms milliseconds, or until done() holds.
template <typename Done>
bool PumpUntil(Done done, int ms) {
    return PumpGuiUntil(done, ms);
}

inline void Pump(int ms) {
    PumpUntil([] { return false; }, ms);
}

// The bytes of a file; empty when it cannot be read.
inline std::string ReadBytes(const wxString& path) {
    std::ifstream in(path.utf8_string(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The UTF-16LE bytes of an ASCII text.
inline std::string Utf16Le(const std::string& ascii) {
    std::string out;
    for (char c : ascii) {
        out.push_back(c);
        out.push_back('\0');
    }
    return out;
}

// Every event published through the sink, by type, with its integer for
// command events.
class PublishedRecorderClass : public wxEvtHandler {
public:
    struct Record {
        wxEventType Type;
        int Int;
        wxObject* Object;
    };

    bool ProcessEvent(wxEvent& event) override {
        auto* command = dynamic_cast<wxCommandEvent*>(&event);
        Records.push_back({event.GetEventType(), command ? command->GetInt() : 0, event.GetEventObject()});
        if (auto* control = dynamic_cast<qvn::CodeControlEventClass*>(&event)) {
            Controls.push_back(control->GetCodeControl());
        }
        return false;
    }

    int Count(wxEventType type) const {
        int count = 0;
        for (const Record& record : Records) {
            count += record.Type == type ? 1 : 0;
        }
        return count;
    }

    std::vector<Record> Records;
    std::vector<qvn::CodeControlClass*> Controls;
};

class CodeControlTest : public ::testing::Test {
protected:
    CodeControlTest() {
        Frame = new wxFrame(nullptr, wxID_ANY, "editor", wxDefaultPosition, wxSize(800, 600));
        StatusBar = new qvn::StatusBarWithGaugeClass(Frame);
        Frame->SetStatusBar(StatusBar);
        Panel = new wxPanel(Frame);
        Sink.PushHandler(&Recorder);
        Control = MakeControl();
        wxBoxSizer* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(Control, 1, wxEXPAND);
        Panel->SetSizer(sizer);
        Frame->Show();
        Frame->Layout();
        Pump(100);
    }
    ~CodeControlTest() override {
        Sink.RemoveHandler(&Recorder);
        Frame->Destroy();
        Pump(20);
    }

    qvn::CodeControlClass* MakeControl() {
        return new qvn::CodeControlClass(Panel, Options, &FileTypes, Sink);
    }

    // Gives the control the focus and sends one key through the display,
    // waiting for each to arrive.
    void Press(int key, int modifiers = wxMOD_NONE) {
        Control->SetFocus();
        PumpUntil([&] { return wxWindow::FindFocus() == Control; }, 5000);
        CharAndWait(PumpGuiUntil, key, modifiers);
    }

    void Type(const std::string& text) {
        for (char c : text) {
            Press(static_cast<unsigned char>(c));
        }
    }

    bool HasMarker(int line, int marker) { return (Control->MarkerGet(line - 1) & (1 << marker)) != 0; }

    std::string Utf8Text() { return std::string(Control->GetTextRaw().data(), Control->GetLength()); }

    qvn::CodeControlOptionsClass Options;
    qvn::FileTypeClass FileTypes;
    qvn::EventSinkClass Sink;
    PublishedRecorderClass Recorder;
    wxFrame* Frame;
    qvn::StatusBarWithGaugeClass* StatusBar;
    wxPanel* Panel;
    qvn::CodeControlClass* Control;
};

}  // namespace qvn_test
