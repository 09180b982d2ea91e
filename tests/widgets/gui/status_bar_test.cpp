/*
 * Checks a status bar that keeps two leading text fields and gives each gauge two more, a label
 * followed by the gauge itself, and a dialog whose timer runs until it is hidden. Gauges are
 * addressed by ID, while texts and widths are read by field index, so the tests work out the index
 * from the sorted IDs. Each test gets its own frame and bar, and Pump runs after showing, resizing
 * and destroying the frame, since window work may wait for the event loop.
 */
#include <wx/button.h>
#include <wx/frame.h>

#include "support/code_control_fixture.h"
#include "widgets/status_bar_with_gauge_class.h"

namespace qvn_test {
namespace {

using qvn::GAUGE_DETERMINATE;
using qvn::GAUGE_INDETERMINATE;

// A top-level window's Destroy only schedules the deletion, which is why Pump follows it. The bar
// is a child of the frame and goes with it.
class StatusBarTest : public ::testing::Test {
protected:
    StatusBarTest() {
        Frame = new wxFrame(nullptr, wxID_ANY, "bar", wxDefaultPosition, wxSize(1100, 400));
        Bar = new qvn::StatusBarWithGaugeClass(Frame);
        Frame->SetStatusBar(Bar);
        Frame->Show();
        Pump(50);
    }
    ~StatusBarTest() override {
        Frame->Destroy();
        Pump(20);
    }
    wxFrame* Frame;
    qvn::StatusBarWithGaugeClass* Bar;
};

TEST_F(StatusBarTest, FieldsFollowTheGaugesInIdOrder) {
    ASSERT_EQ(2, Bar->GetFieldsCount());
    EXPECT_EQ(-1, Bar->GetStatusWidth(0));
    EXPECT_EQ(-1, Bar->GetStatusWidth(1));
    Bar->AddGauge("seven", 7, 100, wxGA_HORIZONTAL);
    // Added second but with the lower ID, so it takes fields 2 and 3 and pushes "seven" from 2 to
    // 4.
    Bar->AddGauge("three", 3, 100, wxGA_HORIZONTAL);
    ASSERT_EQ(6, Bar->GetFieldsCount());
    EXPECT_EQ("three", Bar->GetStatusText(2));
    EXPECT_EQ("seven", Bar->GetStatusText(4));
    EXPECT_EQ(150, Bar->GetStatusWidth(2));
    EXPECT_EQ(300, Bar->GetStatusWidth(3));

    // After a resize every gauge sits 2 px inside its field.
    Frame->SetSize(wxSize(1200, 420));
    Pump(100);
    // Pairs a gauge ID with the field holding the gauge, which is one past its label.
    for (auto [id, field] : {std::pair{3, 3}, std::pair{7, 5}}) {
        wxRect rect;
        ASSERT_TRUE(Bar->GetFieldRect(field, rect));
        EXPECT_EQ(wxRect(rect.x + 2, rect.y + 2, rect.width - 4, rect.height - 4), Bar->GetGauge(id)->GetRect())
            << id;
    }

    Bar->SetSecondFieldText("Line 4");
    Bar->RemoveGauge(3);
    EXPECT_EQ(4, Bar->GetFieldsCount());
    EXPECT_EQ("", Bar->GetStatusText(1));
    EXPECT_EQ("seven", Bar->GetStatusText(2));
    EXPECT_FALSE(Bar->HasGauge(3));
}

TEST_F(StatusBarTest, ProgressCallsMoveTheGaugeAndUnknownIdsChangeNothing) {
    Bar->AddGauge("job", 5, 100, wxGA_HORIZONTAL);
    wxGauge* gauge = Bar->GetGauge(5);
    Bar->SetGaugeValue(5, 40);
    Bar->AdvanceGauge(5, 5);
    EXPECT_EQ(45, gauge->GetValue());
    // One call does both jobs: 45 + 5 = 50 and the new label in field 2.
    Bar->AdvanceAndRenameGauge(5, "renamed", 5);
    EXPECT_EQ(50, gauge->GetValue());
    EXPECT_EQ("renamed", Bar->GetStatusText(2));

    // A pulsing gauge turned determinate starts at 0 of 100.
    Bar->AddGauge("pulse", 6, GAUGE_INDETERMINATE, wxGA_HORIZONTAL);
    // The constant that served as the range in AddGauge is passed here as the amount.
    Bar->AdvanceGauge(6, GAUGE_INDETERMINATE);
    Bar->SetGaugeMode(6, GAUGE_DETERMINATE, 0, 100);
    EXPECT_EQ(100, Bar->GetGauge(6)->GetRange());
    EXPECT_EQ(0, Bar->GetGauge(6)->GetValue());

    Bar->SetSecondFieldText("caret");
    // No gauge has ID 9. The two real gauges keep 2 + 2 * 2 = 6 fields, and "caret" survives
    // because only removing an existing gauge clears it.
    Bar->SetGaugeValue(9, 10);
    Bar->SetGaugeMode(9, GAUGE_DETERMINATE, 5, 10);
    Bar->AdvanceGauge(9, 3);
    Bar->RenameGauge(9, "x");
    Bar->AdvanceAndRenameGauge(9, "y", 1);
    Bar->RemoveGauge(9);
    EXPECT_EQ(6, Bar->GetFieldsCount());
    EXPECT_EQ("caret", Bar->GetStatusText(1));
    EXPECT_EQ("renamed", Bar->GetStatusText(2));
    EXPECT_EQ("pulse", Bar->GetStatusText(4));
    EXPECT_EQ(50, gauge->GetValue());
}

TEST_F(StatusBarTest, GaugeDialogPulsesUntilHidden) {
    qvn::GaugeDialogClass dialog(Frame, "Wait", "Working");
    dialog.Show();
    dialog.Start();
    EXPECT_TRUE(dialog.Timer.IsRunning());
    EXPECT_EQ(200, dialog.Timer.GetInterval());
    wxButton* hide = nullptr;
    for (wxWindow* child : dialog.GetChildren()) {
        // The button is found by its type; with several buttons the last one would win.
        if (auto* button = dynamic_cast<wxButton*>(child)) hide = button;
    }
    ASSERT_NE(nullptr, hide);
    EXPECT_EQ("Hide", hide->GetLabel());
    // ProcessEvent handles the click before it returns, so the checks below need no event loop. A
    // command event also travels up to the parent, so the handler may sit on the button or on the
    // dialog.
    wxCommandEvent click(wxEVT_BUTTON, hide->GetId());
    click.SetEventObject(hide);
    hide->GetEventHandler()->ProcessEvent(click);
    EXPECT_FALSE(dialog.IsShown());
    EXPECT_FALSE(dialog.Timer.IsRunning());
}

}  // namespace
}  // namespace qvn_test
