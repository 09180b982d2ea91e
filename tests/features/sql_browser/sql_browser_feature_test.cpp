// The SQL browser feature's settings hooks on the hub's real settings file.
#include <gtest/gtest.h>

#include <fstream>
#include <wx/filefn.h>
#include <sstream>

#include "features/sql_browser/sql_browser_feature_class.h"
#include "support/hub_fixture.h"
#include "project/events.h"
#include "project/db/sqlite.h"
#include "project_sql/sql_meta_data_discover_action_class.h"
#include "project_sql/sql_meta_data_init_action_class.h"
#include "support/event_loop.h"
#include "support/sqlite_script.h"
#include "project/files/file_modified_check.h"
#include "project_php/globals_class.h"
#include "project_sql/sql_globals_class.h"

namespace {

// The tests use this fixture directly when they need only the feature's hooks. Running sequences
// takes the derived fixture, which adds the databases and the event handlers.
class SqlBrowserFeatureTest : public qvn_test::HubFixtureClass {
protected:
    // The initialisation order rests on the declarations below: the tag cache members come before
    // Globals, whose constructor takes them, and both globals objects come before Feature, which
    // takes those. Reordering the members would hand out objects that are not constructed yet.
    SqlBrowserFeatureTest() : Globals(AppState, TagCacheFile, TagCacheSession), SqlGlobals(AppState),
                              Feature(*Hub, Globals, SqlGlobals) {}

    wxFileName TagCacheFile;
    soci::session TagCacheSession;
    qvn::GlobalsClass Globals;
    qvn::SqlGlobalsClass SqlGlobals;
    qvn::SqlBrowserFeatureClass Feature;
};

// The feature's sequences on the hub's real runner, with a tags.db of the
// temporary directories.
class SqlBrowserSequenceTest : public SqlBrowserFeatureTest {
protected:
    SqlBrowserSequenceTest() {
        // The resource database and the tag cache share this one tags.db, so a test can prepare
        // and query it from outside with the sqlite3 helper.
        TagsDb = wxString::FromUTF8(Root) + "tags.db";
        // The schema script where the installed program keeps it.
        wxFileName::Mkdir(wxString::FromUTF8(Root) + "assets/sql", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        wxCopyFile(QVN_SOURCE_DIR "/assets/sql/resources.sql", wxString::FromUTF8(Root) + "assets/sql/resources.sql");
        TagCacheFile.Assign(TagsDb);
        SqlGlobals.ResourceDbFileName.Assign(TagsDb);
        SqlGlobals.DetectorDbFileName.Assign(wxString::FromUTF8(Root) + "detectors.db");
        // The recorder keeps only what it listens for, so these three events are what RunToEnd and
        // the counts in the tests rely on.
        Recorder.Listen(qvn::EVENT_ACTION_COMPLETE);
        Recorder.Listen(qvn::EVENT_SQL_META_DATA_COMPLETE);
        Recorder.Listen(qvn::EVENT_SEQUENCE_COMPLETE);
        SequencePool.AddEventHandler(&Recorder);
        SequencePool.AddEventHandler(&Feature);
    }
    ~SqlBrowserSequenceTest() override {
        // The order matters: the pool stops first so that no step reports to a handler that is
        // being taken away. Both handlers must be gone before Recorder and Feature are destroyed,
        // because the pool outlives them.
        SequencePool.Shutdown();
        SequencePool.RemoveEventHandler(&Feature);
        SequencePool.RemoveEventHandler(&Recorder);
        SqlGlobals.Close();
    }

    void RunToEnd() {
        // A timeout fails the test, but the assertion returns only from this helper, so the caller
        // carries on with its own checks.
        ASSERT_TRUE(qvn_test::RunEventLoopUntil([&] { return Recorder.Count(qvn::EVENT_SEQUENCE_COMPLETE) > 0; }));
        // The short extra run lets events that arrive after the end of the sequence be recorded
        // too, which the exact counts in the tests depend on.
        qvn_test::RunEventLoopFor(50);
    }

    // The event ids of the steps that ended, in order.
    std::vector<int> EndedSteps() const {
        std::vector<int> ids;
        for (auto* event : Recorder.Of<qvn::ActionEventClass>(qvn::EVENT_ACTION_COMPLETE)) {
            ids.push_back(event->GetId());
        }
        return ids;
    }

    wxString TagsDb;
    qvn_test::EventRecorderClass Recorder;
};

}  // namespace

TEST_F(SqlBrowserFeatureTest, ReloadKeepsDetectedConnectionsAndSaveWritesTheUsersOnly) {
    Hub->LoadPreferences();
    wxConfigBase* config = wxConfigBase::Get();
    // Only group 0 is written, and it stands for a connection the user entered.
    config->Write("/DatabaseInfo_0/Driver", "SQLITE");
    config->Write("/DatabaseInfo_0/Label", "mine");
    qvn::DatabaseTagClass detected;
    detected.Label = "found";
    detected.IsDetected = true;
    qvn::DatabaseTagClass stale;
    stale.Label = "stale";
    // The stale entry is not marked as detected and is not in the settings, so the load must drop
    // it. The detected one must survive and move behind the loaded ones: {stale, found} becomes
    // {mine, found}.
    SqlGlobals.DatabaseTags = {stale, detected};

    Feature.LoadPreferences(config);
    ASSERT_EQ(SqlGlobals.DatabaseTags.size(), 2u);
    EXPECT_EQ(qvn::IcuToWx(SqlGlobals.DatabaseTags[0].Label), "mine");
    EXPECT_EQ(qvn::IcuToWx(SqlGlobals.DatabaseTags[1].Label), "found");
    EXPECT_TRUE(SqlGlobals.DatabaseTags[1].IsDetected);

    Feature.SavePreferences();
    // The file is read back as plain text, which proves what reached the disk and not just what
    // the config object holds in memory.
    std::ifstream in(SettingsFile().ToStdString());
    std::stringstream saved;
    saved << in.rdbuf();
    EXPECT_NE(saved.str().find("Label=mine"), std::string::npos);
    EXPECT_EQ(saved.str().find("found"), std::string::npos);
    ASSERT_TRUE(Hub->ConfigModifiedTime.IsValid());
    // After saving, the hub's remembered time must equal the file's time. Otherwise the program's
    // own save would look like a change from outside.
    EXPECT_FALSE(qvn::IsFileTimeModified(Hub->ConfigModifiedTime, qvn::FileModifiedTime(wxFileName(SettingsFile()))));
    EXPECT_TRUE(Log->Records.empty());
}

TEST_F(SqlBrowserSequenceTest, AppStartOpensAndLoadsWithoutDiscovery) {
    // The schema the PHP tag feature's check has put in place before these steps.
    qvn_test::Sqlite3(TagsDb, ".read '" QVN_SOURCE_DIR "/assets/sql/resources.sql'\n");
    Feature.AddAppStartSequenceSteps();
    Runner.Run();
    // A discovery asked for meanwhile is dropped without a word.
    Feature.DetectMetaData();
    RunToEnd();
    // At application start 26003 ends before 26002, the reverse of the order after a wipe.
    EXPECT_EQ(EndedSteps(), (std::vector<int>{26003, 26002}));
    EXPECT_EQ(Recorder.Count(qvn::EVENT_SQL_META_DATA_COMPLETE), 0u);
    // An answering session shows that the sequence opened the resource database itself, since the
    // test only touched the file through the helper.
    EXPECT_TRUE(qvn::SqlSessionAnswers(SqlGlobals.ResourceSession));
    EXPECT_EQ(qvn_test::Sqlite3(TagsDb, "SELECT count(*) FROM db_tables;"), "0\n");
    // Messages still buffered by wxLog must reach the recorded log first, or the check for silence
    // could pass too early.
    wxLog::FlushActive();
    EXPECT_TRUE(Log->Records.empty()) << (Log->Records.empty() ? "" : Log->Records[0]);
}

TEST_F(SqlBrowserSequenceTest, DiscoveryLogsEachFailedConnectionInOrder) {
    qvn_test::Sqlite3(TagsDb, ".read '" QVN_SOURCE_DIR "/assets/sql/resources.sql'\n");
    qvn::DatabaseTagClass a;
    a.Label = "a";
    // No such file exists, so this connection fails on opening, while the second fails earlier
    // because 5 is not a driver the discovery accepts.
    a.FileName.Assign(wxString::FromUTF8(Root) + "missing-a.db");
    qvn::DatabaseTagClass b;
    b.Label = "b";
    b.Driver = 5;
    SqlGlobals.DatabaseTags = {a, b};
    Feature.DetectMetaData();
    RunToEnd();
    // The size is asserted before the records are indexed. One failure does not stop the
    // discovery, and the records follow the order of DatabaseTags.
    ASSERT_EQ(Log->Records.size(), 2u);
    EXPECT_TRUE(Log->Records[0].Contains("Error connecting to DB.")) << Log->Records[0];
    EXPECT_TRUE(Log->Records[0].Contains("a: ")) << Log->Records[0];
    EXPECT_TRUE(Log->Records[1].Contains("b: invalid driver")) << Log->Records[1];
}

TEST_F(SqlBrowserSequenceTest, WipeLoadsThenDiscovers) {
    // The planted row makes the final count meaningful: it drops from 1 to 0 only if the sequence
    // clears the old table data.
    qvn_test::Sqlite3(TagsDb, ".read '" QVN_SOURCE_DIR "/assets/sql/resources.sql'\n"
                              "INSERT INTO db_tables VALUES('stale', 'old');\n");
    Feature.AddProjectsWipeSequenceSteps({});
    Runner.Run();
    RunToEnd();
    EXPECT_EQ(EndedSteps(), (std::vector<int>{26002, 26003}));
    // The completion event comes once even though this test sets up no connection to discover.
    EXPECT_EQ(Recorder.Count(qvn::EVENT_SQL_META_DATA_COMPLETE), 1u);
    EXPECT_EQ(qvn_test::Sqlite3(TagsDb, "SELECT count(*) FROM db_tables;"), "0\n");
}

TEST_F(SqlBrowserFeatureTest, OnlyTheDiscoveryIdIsHandled) {
    // Both events carry the same message, so the id alone decides whether it is logged.
    qvn::SqlMetaDataEventClass other(26004, {"x: y"});
    Feature.ProcessEvent(other);
    EXPECT_TRUE(Log->Records.empty());
    qvn::SqlMetaDataEventClass mine(26003, {"x: y"});
    Feature.ProcessEvent(mine);
    ASSERT_EQ(Log->Records.size(), 1u);
    EXPECT_TRUE(Log->Records[0].Contains("x: y"));
}
