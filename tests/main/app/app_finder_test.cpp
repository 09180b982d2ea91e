// Find and replace in the editor on the real application with real keys and
// clicks: Ctrl+F and typing, Enter, F3 and Shift+F3, Tab and a replacement,
// a click on Replace All Hits, Escape, Ctrl+G, a double click, Ctrl+S.
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>
#include <wx/numdlg.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

#include "support/app/app_fixture.h"
#include "features/finder/finder_view_class.h"
#include "features/finder/replace_panel_class.h"
#include "main_frame/main_frame_class.h"
#include "project/app/app_class.h"
#include "project/code_control/code_control_class.h"
#include "project/events.h"
#include "project/notebook/notebook_class.h"
#include "widgets/status_bar_with_gauge_class.h"

using qvn_test::RunFor;
using qvn_test::RunningApp;
using qvn_test::RunUntil;
using qvn_test::Press;
using qvn_test::Type;

namespace {

// Searches only below the frame. The result is null when no such window exists or it is of another
// type, so the test checks it before use.
qvn::ReplacePanelClass* FindPanel(wxWindow* frame) {
    return dynamic_cast<qvn::ReplacePanelClass*>(wxWindow::FindWindowById(qvn::ID_FIND_PANEL, frame));
}

// Answers the go-to-line dialog with real keys while it is modal.
class GoToLineKeysClass : public wxTimer {
public:
    // Each tick looks for a modal dialog among the top-level windows and does nothing until one is
    // up, so the timer can start before the dialog opens.
    void Notify() override {
        for (wxWindow* window : wxTopLevelWindows) {
            auto* dialog = dynamic_cast<wxDialog*>(window);
            if (dialog && dialog->IsModal() && !Typed) {
                // Set before the keys go out, so that a tick arriving while they are handled
                // cannot type them a second time.
                Typed = true;
                wxUIActionSimulator simulator;
                // End and two Backspaces take up to two characters off the field's prefilled
                // value; the 3 then stands alone if that value was no longer.
                simulator.Char(WXK_END);
                simulator.Char(WXK_BACK);
                simulator.Char(WXK_BACK);
                simulator.Char('3');
                simulator.Char(WXK_RETURN);
            }
        }
    }
    bool Typed = false;
};

}  // namespace

TEST(ApplicationFinder, FindsStepsReplacesAndMarksWithRealKeys) {
    qvn_test::TestAppClass& app = RunningApp();
    ASSERT_TRUE(RunUntil([&] { return app.IsAppReady && !app.App.SequenceRunner.IsRunning(); }, 8000));
    auto* frame = wxDynamicCast(app.GetTopWindow(), qvn::MainFrameClass);
    ASSERT_NE(nullptr, frame);
    const wxString path = qvn_test::TempRoot() + "www/finder.php";
    // The two non-ASCII characters make byte and character offsets differ: é is two bytes and one
    // UTF-16 unit, the next one four bytes and two units. The first "foo" is thus at character 19
    // but byte 22.
    std::ofstream(path.utf8_string(), std::ios::binary)
        << "<?php // \xC3\xA9\xF0\x9D\x84\x9E\n$a = 'foo';\n$b = 'foo';\n$c = 'foo';\n";
    qvn::OpenFileCommandEventClass open(path);
    app.App.EventSink.Publish(open);
    RunFor(300);
    qvn::NotebookClass* centre = frame->GetCodeNotebook();
    qvn::CodeControlClass* page = nullptr;
    for (size_t i = 0; i < centre->GetPageCount(); ++i) {
        if (centre->GetCodeControl(i)->GetFileName() == path) {
            page = centre->GetCodeControl(i);
        }
    }
    ASSERT_NE(nullptr, page);
    page->SetFocus();
    RunFor(150);
    const auto status = [&] { return frame->GetStatusBarWithGauge()->GetStatusText(0); };
    const auto caret = [&] { return page->ByteToCharacterPosition(page->GetCurrentPos()); };
    // Takes a character position, as the offsets below are, and converts it because the editor's
    // indicators are addressed by byte.
    const auto marked = [&](int position) {
        return page->IndicatorValueAt(qvn::CODE_CONTROL_INDICATOR_FIND, page->CharacterToBytePosition(position)) != 0;
    };
    // The offsets are taken once, here 19, 31 and 43, and serve to the end of the test: "baz" is
    // as long as "foo", so no replacement shifts them.
    const icu::UnicodeString text = page->GetSafeText();
    const int first = text.indexOf("foo");
    const int second = text.indexOf("foo", first + 1);
    const int third = text.indexOf("foo", second + 1);

    Press('f', wxMOD_CONTROL);
    qvn::ReplacePanelClass* panel = FindPanel(frame);
    ASSERT_NE(nullptr, panel);
    ASSERT_TRUE(frame->GetAuiManager().GetPane(panel).IsShown());
    EXPECT_EQ(wxWindow::FindFocus(), panel->FindText);
    // Two letters must mark nothing yet; the third starts the search, which marks the hit and
    // moves the caret to it.
    Type("fo");
    EXPECT_FALSE(marked(first));
    Type("o");
    EXPECT_TRUE(marked(first));
    EXPECT_EQ(first, caret());

    Press(WXK_RETURN);
    EXPECT_EQ(second, caret());
    Press(WXK_F3);
    EXPECT_EQ(third, caret());
    // From here the keys are pressed with the focus in the editor, so stepping must work from
    // there too.
    page->SetFocus();
    RunFor(100);
    Press(WXK_F3, wxMOD_SHIFT);
    EXPECT_EQ(second, caret());
    Press(WXK_F3, wxMOD_SHIFT);
    EXPECT_EQ(first, caret());
    // The caret is on the first hit already: the backward search reports a miss instead of
    // wrapping to the third.
    Press(WXK_F3, wxMOD_SHIFT);
    EXPECT_EQ("Status: Not Found", status());
    // After that miss the forward step lands on the first hit again, not on the second.
    Press(WXK_F3);
    EXPECT_EQ(first, caret());
    EXPECT_TRUE(marked(first));

    panel->FindText->SetFocus();
    RunFor(100);
    Press(WXK_TAB);
    EXPECT_EQ(wxWindow::FindFocus(), panel->ReplaceText);
    Type("baz");
    // Enter in the replacement field changes the current hit, the first, and leaves the second
    // marked. Two hits remain, the number Replace All reports below.
    Press(WXK_RETURN);
    EXPECT_EQ(icu::UnicodeString("baz"), page->GetSafeText().tempSubString(first, 3));
    EXPECT_TRUE(marked(second));

    // A real click on Replace All Hits.
    const wxRect rect = panel->ReplaceToolBar->GetToolRect(qvn::ReplacePanelClass::ID_REPLACE_ALL_TOOL);
    wxUIActionSimulator mouse;
    // The tool's rectangle is relative to the toolbar, while the simulated mouse needs screen
    // coordinates.
    mouse.MouseMove(panel->ReplaceToolBar->ClientToScreen(rect.GetPosition() + wxPoint(rect.width / 2, rect.height / 2)));
    RunFor(100);
    mouse.MouseClick();
    RunFor(300);
    EXPECT_EQ("Status: Replaced 2 matches", status());

    panel->FindText->SetFocus();
    RunFor(100);
    Press(WXK_ESCAPE);
    EXPECT_FALSE(frame->GetAuiManager().GetPane(panel).IsShown());
    EXPECT_EQ(wxWindow::FindFocus(), page);

    // Ctrl+G, "3", Enter typed while the dialog is modal.
    GoToLineKeysClass keys;
    // Started before Ctrl+G, since the modal dialog runs its own event loop and only the timer can
    // act inside it.
    keys.Start(150);
    Press('g', wxMOD_CONTROL);
    ASSERT_TRUE(RunUntil([&] { return keys.Typed; }, 10000));
    // Typed turns true before the keys are handled, so the dialog still needs time to take them
    // and close.
    RunFor(300);
    keys.Stop();
    EXPECT_EQ(2, page->LineFromPosition(page->GetCurrentPos()));

    // A double click on a word marks each occurrence.
    page->ClearSearchMarkers();
    // One character into the second word, then two pixels right and half a line down, so that the
    // click falls inside the word and not on its edge.
    const wxPoint point = page->PointFromPosition(page->CharacterToBytePosition(second + 1));
    mouse.MouseMove(page->ClientToScreen(point + wxPoint(2, page->TextHeight(1) / 2)));
    RunFor(100);
    mouse.MouseDblClick();
    ASSERT_TRUE(RunUntil([&] { return marked(first) && marked(second) && marked(third); }, 5000));

    page->SetFocus();
    RunFor(100);
    Press('s', wxMOD_CONTROL);
    RunFor(300);
    // Read as raw bytes, which also shows that the save kept the multi-byte characters and the
    // line ends.
    std::ifstream in(path.utf8_string(), std::ios::binary);
    EXPECT_EQ("<?php // \xC3\xA9\xF0\x9D\x84\x9E\n$a = 'baz';\n$b = 'baz';\n$c = 'baz';\n",
              std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}
