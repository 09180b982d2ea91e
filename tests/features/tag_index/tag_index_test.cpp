// The tag-indexing preferences: the two keys, the count before an automatic
// indexing and the question above the limit, and the wipe of removed projects.
#include <gtest/gtest.h>

#include <wx/fileconf.h>
#include <wx/sstream.h>

#include "support/hub_fixture.h"
#include "features/tag_index/tag_index_feature_class.h"
#include "features/tag_index/tag_index_view_class.h"
#include "project/events.h"
#include "project/files/projects.h"
#include "support/event_loop.h"
#include "support/temp_dir.h"

using qvn_test::RunEventLoopFor;
using qvn_test::RunEventLoopUntil;

namespace {

// Counts the projects-updated sequences and keeps their changes.
class SequenceProbeClass : public qvn::FeatureClass {
public:
    using FeatureClass::FeatureClass;
    // Adds no step to the sequence and just copies the changes, so each entry in Changes stands
    // for one sequence that was put together.
    void AddProjectsUpdatedSequenceSteps(const qvn::ProjectChangesClass& changes) override {
        Changes.push_back(changes);
    }
    std::vector<qvn::ProjectChangesClass> Changes;
};

class AnsweringTagIndexViewClass : public qvn::TagIndexViewClass {
public:
    using TagIndexViewClass::TagIndexViewClass;
    // Returns the preset Answer instead of showing a dialog, so a test can check whether a
    // question came and how it was worded.
    bool AskToTag(const wxString& question) override {
        Questions.push_back(question);
        return Answer;
    }
    std::vector<wxString> Questions;
    bool Answer = true;
};

class TagIndexTest : public qvn_test::HubFixtureClass {
protected:
    TagIndexTest() : Feature(*Hub), View(Feature), Probe(*Hub) {
        Hub->AddFeature(&Feature);
        Hub->AddFeatureView(&View);
        Hub->AddFeature(&Probe);
    }
    // The hub holds the addresses of Feature, View and Probe, so it is shut down here, before
    // those members are destroyed.
    ~TagIndexTest() override { Hub->Shutdown(); }

    // Writes f0.php up to f(count-1).php into the one shared directory. A later call overwrites
    // the earlier files: a call with 3 and then one with 4 leaves four files, not seven.
    std::vector<qvn::ProjectClass> ProjectWithFiles(int count) {
        for (int i = 0; i < count; ++i) {
            std::ofstream(Src.Join(wxString::Format("f%d.php", i)).ToStdString()) << "<?php\n";
        }
        qvn::ProjectClass project;
        project.Label = "site";
        project.AddSource(Src.Path());
        return {project};
    }

    // The event is given the address of the vector, not a copy. Callers may pass a temporary
    // because it lives until this call has returned.
    void Publish(wxEventType type, const std::vector<qvn::ProjectClass>& projects) {
        qvn::ProjectEventClass event(type, &projects);
        Hub->EventSink.Publish(event);
    }

    // Waits for the count and what follows it.
    void Settle() {
        // The runner is also idle while the files are still being counted, so waiting for an idle
        // runner alone could succeed before a sequence had begun.
        RunEventLoopFor(300);
        ASSERT_TRUE(RunEventLoopUntil([this] { return !Runner.IsRunning(); }, 10000));
    }

    qvn::TagIndexFeatureClass Feature;
    AnsweringTagIndexViewClass View;
    SequenceProbeClass Probe;
    qvn_test::TempDirClass Src{"tag-index"};
};

}  // namespace

TEST_F(TagIndexTest, KeysAreReadAndWrittenAndMissingOnesKeepTheDefaults) {
    EXPECT_TRUE(Feature.IsEnabled);
    EXPECT_EQ(10000, Feature.IndexFileLimit);
    // The text has the limit but no key for IsEnabled, which therefore has to stay true while the
    // limit goes from 10000 to 250.
    wxStringInputStream input("[TagIndex]\nIndexFileLimit=250\n");
    wxFileConfig config(input);
    Feature.LoadPreferences(&config);
    EXPECT_TRUE(Feature.IsEnabled);
    EXPECT_EQ(250, Feature.IndexFileLimit);

    Feature.IsEnabled = false;
    qvn_test::TempDirClass dir("tag-index-ini");
    // Set returns the previous global config. The temporary one takes its place so that the save
    // lands in q.ini, and Set(old) below hands it back to be deleted.
    wxConfigBase* old = wxConfigBase::Set(new wxFileConfig("", "", dir.Join("q.ini"), "", wxCONFIG_USE_LOCAL_FILE));
    wxCommandEvent saved(qvn::EVENT_APP_PREFERENCES_SAVED);
    Hub->EventSink.Publish(saved);
    wxConfigBase::Get()->Flush();
    delete wxConfigBase::Set(old);

    wxFileConfig reread("", "", dir.Join("q.ini"), "", wxCONFIG_USE_LOCAL_FILE);
    // A new feature starts with true and 10000, so false and 250 can come from nowhere but the
    // file.
    qvn::TagIndexFeatureClass fresh(*Hub);
    fresh.LoadPreferences(&reread);
    EXPECT_FALSE(fresh.IsEnabled);
    EXPECT_EQ(250, fresh.IndexFileLimit);
}

TEST_F(TagIndexTest, ANewProjectAtTheLimitIsIndexedAtOnceAndOneFileMoreAsks) {
    Feature.IndexFileLimit = 3;
    // Three files against a limit of 3 is not above it, so there is no question. The four files
    // published below are.
    Publish(qvn::EVENT_APP_PROJECTS_CREATED, ProjectWithFiles(3));
    Settle();
    EXPECT_TRUE(View.Questions.empty());
    ASSERT_EQ(1u, Probe.Changes.size());
    ASSERT_EQ(1u, Probe.Changes[0].UpdatedProjects.size());
    EXPECT_TRUE(Probe.Changes[0].RemovedProjects.empty());

    View.Answer = false;
    Publish(qvn::EVENT_APP_PROJECTS_CREATED, ProjectWithFiles(4));
    Settle();
    ASSERT_EQ(1u, View.Questions.size());
    EXPECT_TRUE(View.Questions[0].StartsWith("Would you like to re-tag your newly created project at this time?\n"
                                             "Note: Your project totals more than 3 files."))
        << View.Questions[0];
    // The one entry is still that of the first project.
    EXPECT_EQ(1u, Probe.Changes.size());  // No: nothing started
}

TEST_F(TagIndexTest, ChangedProjectsAreAskedAboutEvenWithinTheLimit) {
    // Two files are far below the default limit of 10000, and the question carries no note about a
    // file total. The default Answer is yes, so a sequence follows.
    Publish(qvn::EVENT_APP_PROJECTS_UPDATED, ProjectWithFiles(2));
    Settle();
    ASSERT_EQ(1u, View.Questions.size());
    EXPECT_EQ("Would you like to re-tag your newly enabled projects at this time?", View.Questions[0]);
    EXPECT_EQ(1u, Probe.Changes.size());
}

TEST_F(TagIndexTest, NothingIsCountedWhenDisabledOrEmptyAndRemovedProjectsAreWipedWithoutAQuestion) {
    // An empty list is tried while the feature is still enabled, so the two reasons for doing
    // nothing are tested apart.
    Publish(qvn::EVENT_APP_PROJECTS_UPDATED, {});
    Settle();
    Feature.IsEnabled = false;
    Publish(qvn::EVENT_APP_PROJECTS_CREATED, ProjectWithFiles(1));
    Settle();
    EXPECT_TRUE(Probe.Changes.empty());
    EXPECT_TRUE(View.Questions.empty());

    Feature.IsEnabled = true;
    // A removal puts the project into RemovedProjects and leaves UpdatedProjects empty.
    Publish(qvn::EVENT_APP_PROJECTS_REMOVED, ProjectWithFiles(1));
    Settle();
    EXPECT_TRUE(View.Questions.empty());
    ASSERT_EQ(1u, Probe.Changes.size());
    EXPECT_EQ(1u, Probe.Changes[0].RemovedProjects.size());
    EXPECT_TRUE(Probe.Changes[0].UpdatedProjects.empty());
}
