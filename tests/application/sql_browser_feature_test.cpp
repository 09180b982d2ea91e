// The SQL browser feature's settings hooks on the hub's real settings file.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "features/sql_browser/sql_browser_feature_class.h"
#include "hub_fixture.h"
#include "project/file_modified_check.h"
#include "project_php/globals_class.h"
#include "project_sql/sql_globals_class.h"

namespace {

// Checks that loading the SQL browser's settings replaces the user's connections with the
// configured ones but keeps detected ones, and that saving writes out just the user's. The fixture
// builds the feature over its own globals and the inherited hub; the test then seeds, reloads and
// saves in that order.
class SqlBrowserFeatureTest : public qvn_test::HubFixtureClass {
protected:
    SqlBrowserFeatureTest() : Globals(AppState, TagCacheFile, TagCacheSession), SqlGlobals(AppState),
                              Feature(*Hub, Globals, SqlGlobals) {}

    // Members are constructed in declaration order, so these two must stay above Globals, and both
    // globals above Feature, whose constructors take them.
    wxFileName TagCacheFile;
    soci::session TagCacheSession;
    qvn::GlobalsClass Globals;
    qvn::SqlGlobalsClass SqlGlobals;
    qvn::SqlBrowserFeatureClass Feature;
};

}  // namespace

TEST_F(SqlBrowserFeatureTest, ReloadKeepsDetectedConnectionsAndSaveWritesTheUsersOnly) {
    Hub->LoadPreferences();
    wxConfigBase* config = wxConfigBase::Get();
    config->Write("/DatabaseInfo_0/Driver", "SQLITE");
    config->Write("/DatabaseInfo_0/Label", "mine");
    qvn::DatabaseTagClass detected;
    detected.Label = "found";
    detected.IsDetected = true;
    qvn::DatabaseTagClass stale;
    stale.Label = "stale";
    // Three candidates become two: "stale", not marked detected, is dropped, "mine" comes from the
    // config, and "found" follows it.
    SqlGlobals.DatabaseTags = {stale, detected};

    Feature.LoadPreferences(config);
    ASSERT_EQ(SqlGlobals.DatabaseTags.size(), 2u);
    EXPECT_EQ(qvn::IcuToWx(SqlGlobals.DatabaseTags[0].Label), "mine");
    EXPECT_EQ(qvn::IcuToWx(SqlGlobals.DatabaseTags[1].Label), "found");
    EXPECT_TRUE(SqlGlobals.DatabaseTags[1].IsDetected);

    Feature.SavePreferences();
    std::ifstream in(SettingsFile().ToStdString());
    std::stringstream saved;
    saved << in.rdbuf();
    EXPECT_NE(saved.str().find("Label=mine"), std::string::npos);
    // This searches the whole file, so no other setting may contain "found".
    EXPECT_EQ(saved.str().find("found"), std::string::npos);
    ASSERT_TRUE(Hub->ConfigModifiedTime.IsValid());
    EXPECT_FALSE(qvn::IsFileTimeModified(Hub->ConfigModifiedTime, qvn::FileModifiedTime(wxFileName(SettingsFile()))));
    EXPECT_TRUE(Log->Records.empty());
}
