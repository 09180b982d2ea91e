// The debugger feature and real editor controls in a hidden frame: markers
// for the breakpoints of a file that opens, lines that follow the markers
// through edits (as the view reports them), and the settings written when an
// editor closes.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <wx/frame.h>

#include "support/hub_fixture.h"
#include "features/debugger/debugger_feature_class.h"
#include "project/code_control/code_control_class.h"
#include "project/code_control/code_control_options_class.h"
#include "project/files/file_types.h"
#include "support/temp_dir.h"

namespace {

constexpr int BREAKPOINT_MARKER = 6;

class DebuggerEditorTest : public qvn_test::HubFixtureClass {
protected:
    DebuggerEditorTest() : Feature(*Hub) {
        Hub->LoadPreferences();
        Hub->AddFeature(&Feature);
        Frame = new wxFrame(nullptr, wxID_ANY, "hidden");
        for (const char* name : {"a.php", "b.php"}) {
            std::ofstream(Dir.Join(name).utf8_string())
                << "<?php\n$a = 1;\n$b = 2;\n$c = 3;\n$d = 4;\n$e = 5;\n$f = 6;\n";
        }
    }
    ~DebuggerEditorTest() override {
        Frame->Destroy();
        Hub->Shutdown();
    }

    // A new page of the file, announced as the notebook announces it.
    qvn::CodeControlClass* Open(const wxString& file) {
        auto* control = new qvn::CodeControlClass(Frame, Options, &FileTypes, Hub->EventSink);
        EXPECT_TRUE(control->LoadAndTrackFile(file));
        qvn::CodeControlEventClass opened(qvn::EVENT_APP_FILE_OPENED, control);
        Hub->EventSink.Publish(opened);
        return control;
    }

    void Close(qvn::CodeControlClass* control) {
        qvn::CodeControlEventClass closed(qvn::EVENT_APP_FILE_CLOSED, control);
        Hub->EventSink.Publish(closed);
        control->Destroy();
    }

    // What the view does after each insertion or deletion in the editor.
    void FollowEdits(qvn::CodeControlClass* control) {
        for (const qvn::BreakpointWithHandleClass& record : Feature.Breakpoints) {
            if (record.Breakpoint.Filename == control->GetFileName()) {
                Feature.BreakpointUpdateLine(control->GetFileName(), record.Handle,
                                             control->GetLineFromMarkerHandle(record.Handle));
            }
        }
    }

    static bool HasBreakpointMarker(qvn::CodeControlClass* control, int line) {
        return (control->MarkerGet(line - 1) & (1 << BREAKPOINT_MARKER)) != 0;
    }

    qvn_test::TempDirClass Dir{"debugger-editor"};
    qvn::CodeControlOptionsClass Options;
    qvn::FileTypeClass FileTypes;
    qvn::DebuggerFeatureClass Feature;
    wxFrame* Frame;
};

TEST_F(DebuggerEditorTest, OpenedFileShowsEveryBreakpointAndEditsMoveThem) {
    wxString a = Dir.Join("a.php");
    ASSERT_TRUE(Feature.BreakpointAdd(a, 0, 2));
    ASSERT_TRUE(Feature.BreakpointAdd(a, 0, 5));
    ASSERT_TRUE(Feature.BreakpointAdd(a, 0, 7));
    ASSERT_TRUE(Feature.BreakpointAdd(Dir.Join("b.php"), 0, 3));
    Feature.Breakpoints[2].Breakpoint.IsEnabled = false;

    qvn::CodeControlClass* control = Open(a);
    for (int line : {2, 5, 7}) {
        EXPECT_TRUE(HasBreakpointMarker(control, line)) << line;
    }
    EXPECT_FALSE(HasBreakpointMarker(control, 3));
    EXPECT_GT(Feature.Breakpoints[0].Handle, 0);
    EXPECT_NE(Feature.Breakpoints[0].Handle, Feature.Breakpoints[1].Handle);
    EXPECT_EQ(Feature.Breakpoints[3].Handle, 0);

    // The breakpoints page disables the third: the view deletes its marker,
    // the feature forgets its handle.
    control->BreakpointRemove(7);
    Feature.BreakpointDisable(Feature.Breakpoints[2]);

    // Two lines typed above all of them.
    control->InsertText(0, "\n\n");
    FollowEdits(control);
    EXPECT_EQ(Feature.Breakpoints[0].Breakpoint.LineNumber, 4);
    EXPECT_EQ(Feature.Breakpoints[1].Breakpoint.LineNumber, 7);
    EXPECT_EQ(Feature.Breakpoints[2].Breakpoint.LineNumber, 7);
    EXPECT_EQ(Feature.Breakpoints[3].Breakpoint.LineNumber, 3);
    // A line deleted between the two.
    control->DeleteRange(control->PositionFromLine(4), control->PositionFromLine(5) - control->PositionFromLine(4));
    FollowEdits(control);
    EXPECT_EQ(Feature.Breakpoints[0].Breakpoint.LineNumber, 4);
    EXPECT_EQ(Feature.Breakpoints[1].Breakpoint.LineNumber, 6);
    EXPECT_EQ(Feature.Breakpoints[2].Breakpoint.LineNumber, 7);

    Close(control);
    EXPECT_EQ(Feature.Breakpoints[0].Handle, -1);
    EXPECT_EQ(Feature.Breakpoints[1].Handle, -1);

    // Reopened, the disabled one is shown again at its stored line.
    control = Open(a);
    EXPECT_TRUE(HasBreakpointMarker(control, 4));
    EXPECT_TRUE(HasBreakpointMarker(control, 6));
    EXPECT_TRUE(HasBreakpointMarker(control, 7));
    Close(control);
}

TEST_F(DebuggerEditorTest, ClosingAnEditorWritesTheSettingsEvenWithoutBreakpoints) {
    Feature.Options.MaxChildren = 42;
    qvn::CodeControlClass* control = Open(Dir.Join("b.php"));
    EXPECT_FALSE(wxFileExists(SettingsFile()));
    Close(control);
    ASSERT_TRUE(wxFileExists(SettingsFile()));
    wxFileConfig stored("", "", SettingsFile(), "", wxCONFIG_USE_LOCAL_FILE);
    EXPECT_EQ(stored.ReadLong("/Debugger/MaxChildren", 0), 42);
    EXPECT_TRUE(Hub->ConfigModifiedTime.IsValid());
}

}  // namespace
