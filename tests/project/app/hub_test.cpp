// The hub: registration, the sequences, the settings file and shortcut lookups.
#include <atomic>

#include <wx/fileconf.h>

#include "support/hub_fixture.h"
#include "support/event_loop.h"
#include "project/app/feature_class.h"
#include "project/view/feature_view_class.h"
#include "project/files/file_modified_check.h"
#include "support/test_actions.h"

namespace {

// Drives the hub with small test doubles and checks its registration lists, sequences, settings
// handling and shortcut lookup. A test registers a view or feature, then posts events or starts a
// sequence, and runs the event loop so that queued events and finished steps arrive before the
// counters are compared. Pool, SequencePool, Runner, Timer, AppState and Log come from the
// fixture, and the hub acts on those same objects. The doubles are locals registered by raw
// pointer, so a test takes its view out again, or shuts the hub down, before it returns.
wxDEFINE_EVENT(EVENT_TEST_PING, wxCommandEvent);

// Counts the pings it gets and can claim one key as its own.
class CountingViewClass : public qvn::FeatureViewClass {
public:
    CountingViewClass() {
        Bind(EVENT_TEST_PING, [this](wxCommandEvent&) { ++Pings; });
    }
    // The modifiers must equal Ctrl exactly, so Ctrl+Shift+J is not claimed. The name is written
    // only on a match; otherwise the caller's string keeps its old content.
    bool IsShortcutDefined(int modifiers, int keyCode, wxString& name) const override {
        if (modifiers == qvn::KEY_MOD_CONTROL && keyCode == 'J') {
            name = "View-Own";
            return true;
        }
        return false;
    }
    int Pings = 0;
};

// Adds one step that waits until it is cancelled or released.
class SlowFeatureClass : public qvn::FeatureClass {
public:
    using FeatureClass::FeatureClass;
    // Builds a new step on every call, so StepCalls tells how often a sequence asked this feature
    // for steps.
    void AddAppStartSequenceSteps() override {
        ++StepCalls;
        // The step keeps a pointer to this feature and reads Release through it, so the feature
        // must outlive the step.
        auto* action = new qvn_test::LambdaActionClass(wxNewId(), [this](qvn_test::LambdaActionClass& self) {
            while (!self.IsCancelled() && !Release) {
                wxMilliSleep(5);
            }
        });
        App.SequenceRunner.AddAsyncStep(action);
    }
    int StepCalls = 0;
    // Atomic because the test sets it while the asynchronous step is polling it.
    std::atomic<bool> Release{false};
};

using HubTest = qvn_test::HubFixtureClass;

}  // namespace

TEST_F(HubTest, RegisteringTwiceLeavesOneEntryEverywhere) {
    CountingViewClass view;
    Hub->AddFeatureView(&view);
    Hub->AddFeatureView(&view);
    EXPECT_EQ(1u, Hub->FeatureViews.size());
    EXPECT_EQ(1u, Hub->EventSink.Count());
    wxCommandEvent ping(EVENT_TEST_PING);
    // One ping goes through each of three routes: the two pools and the sink directly. A second
    // entry on any route would push the count above 3.
    Pool.PostEvent(ping);
    SequencePool.PostEvent(ping);
    Hub->EventSink.Publish(ping);
    // Runs for a fixed time instead of stopping at the third ping, so that a surplus delivery
    // would still be counted.
    qvn_test::RunEventLoopFor(100);
    EXPECT_EQ(3, view.Pings);

    Hub->RemoveFeatureView(&view);
    // Removing a view that is no longer registered must be harmless.
    Hub->RemoveFeatureView(&view);
    EXPECT_TRUE(Hub->FeatureViews.empty());
    EXPECT_EQ(0u, Hub->EventSink.Count());
    Pool.PostEvent(ping);
    qvn_test::RunEventLoopFor(50);
    EXPECT_EQ(3, view.Pings);
}

TEST_F(HubTest, AppSequenceDoesNotStartWhileOneRuns) {
    SlowFeatureClass feature(*Hub);
    Hub->AddFeature(&feature);
    Hub->AddFeature(&feature);
    EXPECT_EQ(1u, Hub->Features.size());
    ASSERT_TRUE(Hub->StartAppSequence());
    EXPECT_TRUE(Runner.IsRunning());
    // While the first sequence waits in its step, all three kinds of start are refused. StepCalls
    // staying at 1 shows that a refused start does not collect steps either.
    EXPECT_FALSE(Hub->StartAppSequence());
    EXPECT_FALSE(Hub->StartProjectsUpdatedSequence(qvn::ProjectChangesClass()));
    EXPECT_FALSE(Hub->StartProjectsWipeSequence({}));
    EXPECT_EQ(1, feature.StepCalls);
    // Lets the waiting step leave its loop. The runner becomes idle only as the event loop handles
    // the end of the step.
    feature.Release = true;
    EXPECT_TRUE(qvn_test::RunEventLoopUntil([&] { return !Runner.IsRunning(); }));
    EXPECT_TRUE(Hub->StartAppSequence());
    // The feature was added twice but is asked once per start: 1 after the first, 2 after the
    // second.
    EXPECT_EQ(2, feature.StepCalls);
    // The second sequence may still be active here, and its step refers to the local feature, so
    // the hub is shut down before that goes away.
    Hub->Shutdown();
}

TEST_F(HubTest, SavingLeavesNoChangePendingForTheFileCheck) {
    Hub->LoadPreferences();
    EXPECT_TRUE(Log->Records.empty());
    Hub->SavePreferences();
    wxFileName file(SettingsFile());
    ASSERT_TRUE(file.FileExists());
    ASSERT_TRUE(Hub->ConfigModifiedTime.IsValid());
    // The time the hub remembers must match the file on disk, or its own save would look like a
    // change made from outside.
    EXPECT_FALSE(qvn::IsFileTimeModified(Hub->ConfigModifiedTime, qvn::FileModifiedTime(file)));
    EXPECT_TRUE(Timer.IsRunning());
    Timer.Stop();

    // The file-check task agrees.
    std::vector<std::unique_ptr<wxEvent>> results;
    qvn_test::EventRecorderClass recorder;
    recorder.Listen(qvn::EVENT_FILE_MODIFIED_CHECK_COMPLETE);
    // The recorder listens before the task is queued, so the completion event cannot be missed.
    Pool.AddEventHandler(&recorder);
    auto* check = new qvn::FileModifiedCheckActionClass(wxNewId());
    check->SetFiles({qvn::FileModifiedTimeClass(file, Hub->ConfigModifiedTime)});
    Pool.Queue(check);
    ASSERT_TRUE(qvn_test::RunEventLoopUntil(
        [&] { return recorder.Count(qvn::EVENT_FILE_MODIFIED_CHECK_COMPLETE) == 1; }));
    auto* event = recorder.Of<qvn::FilesModifiedEventClass>(qvn::EVENT_FILE_MODIFIED_CHECK_COMPLETE)[0];
    EXPECT_TRUE(event->Modified.empty());
    Pool.RemoveEventHandler(&recorder);
}

TEST_F(HubTest, MissingSettingsDirectoryIsLoggedAndATemporaryFileUsed) {
    std::filesystem::remove_all(Root + "settings");
    Hub->LoadPreferences();
    ASSERT_EQ(1u, Log->Records.size());
    EXPECT_TRUE(Log->Records[0].Contains(wxString::FromUTF8(Root) + "settings")) << Log->Records[0];
    // Passing false returns the current config object without creating one, so a missing object
    // shows up as null.
    auto* config = dynamic_cast<wxFileConfig*>(wxConfigBase::Get(false));
    ASSERT_NE(nullptr, config);
    EXPECT_EQ("quorvin-temp", config->GetAppName());
}

TEST_F(HubTest, MissingSourceDirectoriesOfEnabledProjectsAreLogged) {
    qvn::ProjectClass enabled;
    enabled.AddSource(wxString::FromUTF8(Root) + "gone");
    enabled.AddSource(wxString::FromUTF8(Root) + "settings");
    qvn::ProjectClass disabled;
    disabled.AddSource(wxString::FromUTF8(Root) + "also-gone");
    disabled.IsEnabled = false;
    AppState.Projects = {enabled, disabled};
    Hub->CheckSourceDirectories();
    // Of three sources, "gone" is missing and enabled, "settings" exists, and "also-gone" belongs
    // to a disabled project, which leaves one record.
    ASSERT_EQ(1u, Log->Records.size());
    // "gone" is also part of "also-gone", so the next check is needed to tell the two apart.
    EXPECT_TRUE(Log->Records[0].Contains("gone")) << Log->Records[0];
    EXPECT_FALSE(Log->Records[0].Contains("also-gone"));

    AppState.Projects = {disabled};
    Hub->CheckSourceDirectories();
    // The log still holds the first record; a count of 1 means the second call added nothing.
    EXPECT_EQ(1u, Log->Records.size());
}

TEST_F(HubTest, ShortcutLookupAsksTheProfileThenTheOtherViews) {
    CountingViewClass view;
    Hub->AddFeatureView(&view);
    wxString name;
    EXPECT_TRUE(Hub->IsShortcutDefined(qvn::KEY_MOD_CONTROL, 'J', name, nullptr));
    EXPECT_EQ("View-Own", name);
    name.clear();
    // The view passed last is left out of the search, so its own Ctrl+J is not reported back to
    // it.
    EXPECT_FALSE(Hub->IsShortcutDefined(qvn::KEY_MOD_CONTROL, 'J', name, &view));

    auto profile = std::make_unique<qvn::KeyProfileClass>("p", "p");
    qvn::DynamicCmdClass command(500, "Edit-Jump");
    command.AddShortcut("Ctrl+J");
    profile->AddCmd(command.GetCmd());
    Hub->Preferences.KeyProfiles.Add(std::move(profile));
    Hub->Preferences.KeyProfiles.SetSelProfile(0);
    // The view is still left out, so this match can only come from the key profile.
    EXPECT_TRUE(Hub->IsShortcutDefined(qvn::KEY_MOD_CONTROL, 'J', name, &view));
    EXPECT_EQ("Edit-Jump", name);
    EXPECT_FALSE(Hub->IsShortcutDefined(qvn::KEY_MOD_ALT, 'J', name, &view));
    Hub->RemoveFeatureView(&view);
}
