// The completion world of completion/completion_fixture.h with a real editor
// control in a frame, styled by the PHP lexer as the syntax view sets it up.
#pragma once

#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/uiaction.h>

#include <cctype>
#include <cstring>

#include "support/code_control_fixture.h"
#include "support/completion_fixture.h"
#include "features/syntax_highlight/syntax_highlight_apply.h"
#include "project/code_control/code_control_options_class.h"
#include "project/events.h"
#include "themes/theme_dispatcher.h"
#include "widgets/status_bar_with_gauge_class.h"

namespace qvn_test {

// Types the text with real key presses into the focused window, each waited
// for until it arrived; the characters of a US keyboard's shifted keys are
// pressed with Shift.
inline void TypeKeys(const std::string& text) {
    for (char c : text) {
        const bool shifted = isupper(static_cast<unsigned char>(c)) || strchr("~!@#$%^&*()_+{}|:\"<>?", c);
        CharAndWait(PumpGuiUntil, static_cast<unsigned char>(c),
                    shifted ? wxMOD_SHIFT : wxMOD_NONE);
    }
}

class CompletionEditorTest : public CompletionFixtureClass {
protected:
    CompletionEditorTest() {
        qvn::CodeControlStylesInit(Options);
        Frame = new wxFrame(nullptr, wxID_ANY, "editor", wxDefaultPosition, wxSize(800, 600));
        StatusBar = new qvn::StatusBarWithGaugeClass(Frame);
        Frame->SetStatusBar(StatusBar);
        Panel = new wxPanel(Frame);
        Control = new qvn::CodeControlClass(Panel, Options, &FileTypes, Sink);
        Control->SetFileType(qvn::FileTypeClass::FILE_TYPE_PHP);
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        sizer->Add(Control, 1, wxEXPAND);
        Panel->SetSizer(sizer);
        Frame->Show();
        Frame->Layout();
        Bitmaps.Load();
        qvn::ApplySyntaxHighlight(Control, Options, Bitmaps, 1);
        Pump(50);
    }
    ~CompletionEditorTest() override {
        if (Frame) {
            Frame->Destroy();
        }
        Pump(20);
    }

    // Puts the text into the control, styled, with the caret at the "|"
    // (taken out).
    void SetText(std::string text) {
        const size_t caret = text.find('|');
        if (caret != std::string::npos) {
            text.erase(caret, 1);
        }
        Control->SetTextRaw(text.c_str());
        Control->Colourise(0, -1);
        Control->GotoPos(caret == std::string::npos ? Control->GetLength() : static_cast<int>(caret));
    }

    qvn::CodeControlOptionsClass Options;
    qvn::FileTypeClass FileTypes;
    qvn::EventSinkClass Sink;
    qvn::SyntaxHighlightBitmapsClass Bitmaps;
    wxFrame* Frame;
    qvn::StatusBarWithGaugeClass* StatusBar;
    wxPanel* Panel;
    qvn::CodeControlClass* Control;
};

}  // namespace qvn_test
