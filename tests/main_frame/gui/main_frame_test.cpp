/*
 * Drives a live main frame through the fixture and checks its menus, panes, event routing, title
 * bar, progress gauge and close sequence. Views a test needs are attached before Show(), because
 * their menu items and pages are wanted in the frame that appears. Commands enter at the frame's
 * event handler and are observed at handlers on Hub->EventSink, while Recorder counts the events
 * that were published. Handlers that live on a test's stack leave the sink before the test ends,
 * and a test that closes the frame sets Frame to nullptr afterwards.
 */
#include <atomic>
#include <thread>

#include <wx/notebook.h>
#include <wx/stattext.h>
#include <wx/stc/stc.h>

#include "support/main_frame_fixture.h"
#include "project/events.h"
#include "support/test_actions.h"

namespace qvn_test {
namespace {

// Flattens a menu to plain strings so a whole menu can be compared at once. A separator becomes
// "-", and GetItemLabelText() drops mnemonics and accelerators, so an item labelled "E&xit" reads
// "Exit".
std::vector<wxString> Labels(wxMenu* menu) {
    std::vector<wxString> labels;
    for (size_t i = 0; i < menu->GetMenuItemCount(); ++i) {
        wxMenuItem* item = menu->FindItemByPosition(i);
        labels.push_back(item->IsSeparator() ? wxString("-") : item->GetItemLabelText());
    }
    return labels;
}

TEST_F(MainFrameTest, SeparatorsOnlyBetweenEarlierAndNewItemsAndTheClosingItemsStayLast) {
    // A view that adds nothing comes first and another comes last, so an empty contribution at
    // either end would show up as a stray separator.
    auto* silent = Attach(new RecordingViewClass());
    (void)silent;
    auto* first = new RecordingViewClass();
    first->File = [](qvn::MenuBarClass* bar) { bar->AppendToFileMenu(16001, "Open A", ""); };
    first->Edit = [](wxMenu* menu) { menu->Append(16002, "Edit A"); };
    Attach(first);
    auto* second = new RecordingViewClass();
    second->File = [](qvn::MenuBarClass* bar) { bar->AppendToFileMenu(16003, "Open B", ""); };
    second->View = [](wxMenu* menu) { menu->Append(16004, "View B"); };
    second->NewMenu = [](wxMenuBar* bar) { bar->Append(new wxMenu(), "Extra"); };
    Attach(second);
    auto* quiet = Attach(new RecordingViewClass());
    Show();

    // Three groups give two separators: first's item, second's item, then the closing item. The
    // view that adds nothing to a menu leaves no trace there, which is why "Edit A" is followed by
    // just one separator.
    EXPECT_EQ(Labels(Menu("&File")), (std::vector<wxString>{"Open A", "-", "Open B", "-", "Exit"}));
    EXPECT_EQ(Labels(Menu("&Edit")), (std::vector<wxString>{"Edit A", "-", "Preferences"}));
    // The two fixed toggles count as the earlier group here, so the one view item that follows
    // needs a separator before it.
    EXPECT_EQ(Labels(Menu("&View")),
              (std::vector<wxString>{"Toggle Tools Pane", "Toggle Outline Pane", "-", "View B"}));
    wxMenuBar* bar = Frame->GetMenuBar();
    ASSERT_EQ(7u, bar->GetMenuCount());
    // The view appended its menu to the bar, yet it sits at index 5 of 7, because Help has to
    // remain last at index 6.
    EXPECT_EQ("Extra", bar->GetMenuLabel(5));
    EXPECT_EQ("&Help", bar->GetMenuLabel(6));
    EXPECT_EQ(Frame->GetAuiToolBar(), quiet->ToolBarSeen);
    // Without this check the comparison above would also pass if both pointers were null.
    EXPECT_NE(nullptr, Frame->GetAuiToolBar());
}

TEST_F(MainFrameTest, FrameStartsWithTheToolBarHiddenSidePanesAndOneCentreNotebook) {
    Show();
    wxAuiManager& aui = Frame->GetAuiManager();
    EXPECT_EQ(1000, Frame->GetId());
    EXPECT_FALSE(aui.GetPane("tools").IsShown());
    EXPECT_FALSE(aui.GetPane("outline").IsShown());
    EXPECT_TRUE(aui.GetPane(Frame->GetAuiToolBar()).IsShown());
    EXPECT_TRUE(aui.GetPane(Frame->GetAuiToolBar()).IsToolbar());
    // One visible notebook against five in total shows that the other four exist from the start
    // but stay hidden.
    EXPECT_EQ(1u, qvn::AuiVisibleCodeNotebooks(aui).size());
    EXPECT_EQ(5u, qvn::AuiAllCodeNotebooks(aui).size());
    EXPECT_EQ(2, Frame->GetStatusBar()->GetFieldsCount());
}

// A view and a feature whose own tables pick out the ids they handle.
class TableViewClass : public RecordingViewClass {
public:
    TableViewClass() {
        // Bound without an id, so it takes every menu command. It does not call Skip(), which
        // makes the view the one that consumes the command.
        Bind(wxEVT_MENU, [this](wxCommandEvent& event) { Ids.push_back(event.GetId()); });
        Bind(wxEVT_STC_SAVEPOINTLEFT, [this](wxStyledTextEvent&) { SavePoints++; });
    }
    std::vector<int> Ids;
    int SavePoints = 0;
};

TEST_F(MainFrameTest, MenuCommandsAndSavePointsReachViewsAndFeaturesThroughTheSink) {
    auto* view = new TableViewClass();
    Attach(view);
    wxEvtHandler feature;
    std::vector<int> featureIds;
    feature.Bind(wxEVT_MENU, [&](wxCommandEvent& event) {
        featureIds.push_back(event.GetId());
        // Skip() marks the command as not consumed here, so that the feature can see it without
        // keeping it from the view.
        event.Skip();
    });
    Hub->EventSink.PushHandler(&feature);
    Show();

    const int ids[] = {16000, 15999, 18899, wxID_OPEN, wxID_SAVE, wxID_SAVEAS, wxID_CLOSE, wxID_CUT,
                       wxID_COPY, wxID_PASTE, wxID_SELECTALL, wxID_UNDO, wxID_REDO};
    for (int id : ids) {
        wxCommandEvent click(wxEVT_MENU, id);
        click.SetEventObject(Frame);
        EXPECT_TRUE(Frame->GetEventHandler()->ProcessEvent(click)) << id;
        // The feature skips each command, but the view handles it, so the event must come back to
        // the caller unskipped.
        EXPECT_FALSE(click.GetSkipped()) << id;
    }
    // Comparing the whole list in order catches a command that is lost, delivered twice or
    // delivered out of turn.
    std::vector<int> expected(std::begin(ids), std::end(ids));
    EXPECT_EQ(expected, view->Ids);
    EXPECT_EQ(expected, featureIds);

    wxStyledTextEvent left(wxEVT_STC_SAVEPOINTLEFT, wxID_ANY);
    Frame->GetEventHandler()->ProcessEvent(left);
    EXPECT_EQ(1, view->SavePoints);
    // The handler is a local object, so it has to leave the sink before it goes out of scope.
    Hub->EventSink.RemoveHandler(&feature);
}

TEST_F(MainFrameTest, ClosingTheLastToolsPageHidesThePane) {
    auto* view = Attach(new RecordingViewClass());
    Show();
    ASSERT_TRUE(view->AddToolsWindow(new wxStaticText(Frame->GetToolsNotebook(), wxID_ANY, "out"), "Output"));
    Pump(50);
    wxAuiManager& aui = Frame->GetAuiManager();
    EXPECT_TRUE(aui.GetPane("tools").IsShown());
    wxAuiNotebook* tools = Frame->GetToolsNotebook();
    // The page goes first and the closed event is sent by hand afterwards, so the handler finds an
    // empty notebook. The count of 1 below shows that DeletePage() sent no such event itself.
    tools->DeletePage(0);
    wxAuiNotebookEvent closed(wxEVT_AUINOTEBOOK_PAGE_CLOSED, qvn::ID_TOOLS_NOTEBOOK);
    closed.SetEventObject(tools);
    tools->GetEventHandler()->ProcessEvent(closed);
    EXPECT_FALSE(aui.GetPane("tools").IsShown());
    EXPECT_EQ(1, Recorder.Count(wxEVT_AUINOTEBOOK_PAGE_CLOSED));
}

TEST_F(MainFrameTest, TitleNamesTheFocusedUntitledPageByItsTab) {
    Show();
    Frame->UpdateTitleBar();
    EXPECT_EQ("Quorvin", Frame->GetTitle());
    Frame->AddUntitledPhpPage();
    qvn::NotebookClass* notebook = Frame->GetCodeNotebook();
    ASSERT_EQ(1u, notebook->GetPageCount());
    notebook->GetCodeControl(0)->SetFocus();
    Pump(100);
    Frame->UpdateTitleBar();
    EXPECT_EQ("Quorvin : " + notebook->GetPageText(0), Frame->GetTitle());
    // The page stays open and only the focus moves, so the title must follow the focused control
    // and not the notebook's selection.
    Frame->GetAuiToolBar()->SetFocus();
    Pump(50);
    Frame->UpdateTitleBar();
    EXPECT_EQ("Quorvin", Frame->GetTitle());
}

TEST_F(MainFrameTest, ARunningSequenceHasOneGaugeFromStartToCompletion) {
    Show();
    qvn::StatusBarWithGaugeClass* bar = Frame->GetStatusBarWithGauge();
    std::atomic<int> stage{0};
    // Blocks the action on its pool thread until the test raises stage to s. This holds the
    // sequence at 0 and then at 50 percent for as long as the test needs to look at the gauge,
    // which is also why stage is atomic.
    auto wait = [&](int s) {
        while (stage.load() < s) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    };
    auto* action = new LambdaActionClass(1, [&](LambdaActionClass& self) {
        self.SetProgressMode(qvn::PROGRESS_DETERMINATE);
        self.SetPercentComplete(0);
        self.SetStatus("");
        wait(1);
        self.SetPercentComplete(50);
        self.SetStatus("Halfway");
        wait(2);
    });
    std::vector<qvn::SequenceStepClass*> steps{new qvn::AsyncSequenceStepClass(SequencePool, action)};
    ASSERT_TRUE(Runner.Build(steps));
    ASSERT_TRUE(PumpUntil([&] { return bar->HasGauge(qvn::ID_SEQUENCE_GAUGE); }, 5000));
    // A second start adds no second gauge.
    wxThreadEvent start(qvn::EVENT_SEQUENCE_START, 0);
    Frame->GetEventHandler()->ProcessEvent(start);
    // The bar has two fields when idle and four with a gauge and its text. A second gauge would
    // push the count higher.
    EXPECT_EQ(4, bar->GetFieldsCount());
    wxGauge* gauge = bar->GetGauge(qvn::ID_SEQUENCE_GAUGE);
    // Progress reaches the gauge through events, so the test waits for the determinate range of
    // 100 before it reads the value.
    ASSERT_TRUE(PumpUntil([&] { return gauge->GetRange() == 100; }, 5000));
    EXPECT_EQ(0, gauge->GetValue());
    stage = 1;
    // Percentage and text are set by separate calls, so the wait covers both together.
    ASSERT_TRUE(PumpUntil([&] { return gauge->GetValue() == 50 && bar->GetStatusText(2) == "Halfway"; }, 5000));
    stage = 2;
    ASSERT_TRUE(PumpUntil([&] { return !bar->HasGauge(qvn::ID_SEQUENCE_GAUGE); }, 5000));
    EXPECT_EQ(2, bar->GetFieldsCount());
}

TEST_F(MainFrameTest, AVetoedCloseKeepsEverythingAndASecondCloseGoesThrough) {
    bool deleted = false;
    auto* view = Attach(new RecordingViewClass());
    view->Deleted = &deleted;
    Show();
    bool veto = true;
    wxEvtHandler guard;
    guard.Bind(qvn::EVENT_APP_EXIT_REQUEST, [&](wxNotifyEvent& event) {
        if (veto) event.Veto();
    });
    Hub->EventSink.PushHandler(&guard);
    // Taken after the guard is pushed, so the guard is part of the count that must be unchanged
    // after the veto.
    size_t sinkCount = Hub->EventSink.Count();

    // Close(false) may be vetoed, and it then returns false.
    EXPECT_FALSE(Frame->Close(false));
    Pump(50);
    EXPECT_TRUE(Frame->IsShown());
    EXPECT_FALSE(deleted);
    EXPECT_EQ(sinkCount, Hub->EventSink.Count());
    EXPECT_EQ(0, Recorder.Count(qvn::EVENT_APP_EXIT));
    // The frame still gets the pools' events.
    wxThreadEvent start(qvn::EVENT_SEQUENCE_START, 0);
    // Posted through the pool instead of straight to the frame, which proves that the refused
    // close did not cut the link between them.
    SequencePool.PostEvent(start);
    ASSERT_TRUE(PumpUntil([&] { return Frame->GetStatusBarWithGauge()->HasGauge(qvn::ID_SEQUENCE_GAUGE); }, 2000));

    veto = false;
    Hub->EventSink.RemoveHandler(&guard);
    wxWindow* frame = Frame;
    EXPECT_TRUE(Frame->Close(false));
    Frame = nullptr;
    EXPECT_TRUE(deleted);
    // One request was vetoed and one was let through, but the exit itself is published just once.
    EXPECT_EQ(2, Recorder.Count(qvn::EVENT_APP_EXIT_REQUEST));
    EXPECT_EQ(1, Recorder.Count(qvn::EVENT_APP_EXIT));
    (void)frame;
    Pump(50);
}

TEST_F(MainFrameTest, AForcedClosePublishesOnlyTheExitAndTearsEverythingDown) {
    bool deleted = false;
    auto* view = Attach(new RecordingViewClass());
    view->Deleted = &deleted;
    Show();
    ASSERT_TRUE(view->AddToolsWindow(new wxStaticText(Frame->GetToolsNotebook(), wxID_ANY, "t"), "T"));
    ASSERT_TRUE(view->AddOutlineWindow(new wxStaticText(Frame->GetOutlineNotebook(), wxID_ANY, "o"), "O"));
    // Fetched before the close and read after it. That works because wx deletes a closed top-level
    // window later, from the event loop, and no events are pumped until the end of the test.
    wxAuiNotebook* tools = Frame->GetToolsNotebook();
    wxAuiNotebook* outline = Frame->GetOutlineNotebook();
    size_t before = Hub->EventSink.Count();

    // A forced close cannot be vetoed, so there is no point in publishing the request event.
    Frame->Close(true);
    EXPECT_EQ(0, Recorder.Count(qvn::EVENT_APP_EXIT_REQUEST));
    EXPECT_EQ(1, Recorder.Count(qvn::EVENT_APP_EXIT));
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(Hub->FeatureViews.empty());
    EXPECT_EQ(0u, tools->GetPageCount());
    EXPECT_EQ(0u, outline->GetPageCount());
    // The listener and the view left the sink.
    EXPECT_EQ(before - 2, Hub->EventSink.Count());
    EXPECT_TRUE(LogDeleted);
    EXPECT_EQ(nullptr, wxLog::GetActiveTarget());
    Frame = nullptr;
    Pump(50);
}

}  // namespace
}  // namespace qvn_test
