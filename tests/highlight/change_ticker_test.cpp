// The change ticker on real editors typed into with real keys: one event per
// tick for the current editor, none without typing or for caret moves.
#include "highlight/highlight_fixture.h"

#include "features/file_dirty/file_dirty_view_class.h"

namespace {

class ChangeTickerTest : public qvn_test::HighlightTest {
protected:
    ChangeTickerTest() {
        Feature = std::make_unique<qvn::FileDirtyFeatureClass>(*Hubs.Hub);
        View = std::make_unique<qvn::FileDirtyViewClass>(*Feature);
        Hubs.Hub->EventSink.PushHandler(&Typed);
        // The editors' focus events reach the view as the main frame passes them on.
        Sink.PushHandler(View.get());
        Second = MakeControl();
        Panel->GetSizer()->Add(Second, 1, wxEXPAND);
        Panel->Layout();
        // The first editor becomes current again now that the view listens.
        Second->SetFocus();
        qvn_test::Pump(50);
        Control->SetFocus();
        qvn_test::Pump(50);
    }
    ~ChangeTickerTest() override {
        Sink.RemoveHandler(View.get());
        Hubs.Hub->EventSink.RemoveHandler(&Typed);
    }

    // Types into an editor through the display.
    void TypeInto(qvn::CodeControlClass* control, const std::string& text) {
        qvn::CodeControlClass* first = Control;
        Control = control;
        Type(text);
        Control = first;
    }

    int TypedCount() const { return Typed.Count(qvn::EVENT_APP_FILE_TYPED); }

    qvn_test::TestHubClass Hubs;
    std::unique_ptr<qvn::FileDirtyFeatureClass> Feature;
    std::unique_ptr<qvn::FileDirtyViewClass> View;
    qvn_test::PublishedRecorderClass Typed;
    qvn::CodeControlClass* Second = nullptr;
};

}  // namespace

TEST_F(ChangeTickerTest, ThreeCharactersBeforeOneTickGiveOneEvent) {
    View->Tick();
    EXPECT_EQ(0, TypedCount());
    TypeInto(Control, "abc");
    View->Tick();
    ASSERT_EQ(1, TypedCount());
    EXPECT_EQ(Control, Typed.Controls.back());
    EXPECT_FALSE(Control->IsTouched());
    // No typing since: no event.
    View->Tick();
    EXPECT_EQ(1, TypedCount());
}

TEST_F(ChangeTickerTest, CaretMovesAloneGiveNoEvent) {
    TypeInto(Control, "abc");
    View->Tick();
    ASSERT_EQ(1, TypedCount());
    Control->SetFocus();
    Press(WXK_LEFT);
    Press(WXK_HOME);
    Press(WXK_RIGHT);
    View->Tick();
    EXPECT_EQ(1, TypedCount());
}

// Typing in one editor and switching to another before the tick reports only
// the current one, which was not typed in.
TEST_F(ChangeTickerTest, OnlyTheCurrentEditorIsReported) {
    TypeInto(Control, "abc");
    Second->SetFocus();
    qvn_test::Pump(50);
    View->Tick();
    EXPECT_EQ(0, TypedCount());
    EXPECT_TRUE(Control->IsTouched());
    TypeInto(Second, "x");
    View->Tick();
    ASSERT_EQ(1, TypedCount());
    EXPECT_EQ(Second, Typed.Controls.back());
}

// The timer runs from the ready event until the exit event.
TEST_F(ChangeTickerTest, TimerRunsFromReadyToExit) {
    EXPECT_FALSE(View->Timer.IsRunning());
    wxCommandEvent ready(qvn::EVENT_APP_READY);
    View->ProcessEvent(ready);
    EXPECT_TRUE(View->Timer.IsRunning());
    EXPECT_EQ(500, View->Timer.GetInterval());
    wxCommandEvent exit(qvn::EVENT_APP_EXIT);
    View->ProcessEvent(exit);
    EXPECT_FALSE(View->Timer.IsRunning());
}
