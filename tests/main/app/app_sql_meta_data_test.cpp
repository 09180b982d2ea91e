// The real application filling the SQL metadata store: a connection of the
// settings to a fixture database, the detect command, the names in tags.db,
// and one ERR_DB_CONNECTION record for a connection to a missing file.
#include <gtest/gtest.h>
#include <wx/config.h>
#include <wx/log.h>

#include "support/app/app_fixture.h"
#include "features/sql_browser/sql_browser_feature_class.h"
#include "project/app/app_class.h"
#include "project/tasks/sequence_class.h"
#include "support/sqlite_cli.h"

using qvn_test::RunningApp;
using qvn_test::RunUntil;

namespace {

// Two connections are written to the global configuration, loaded into the feature and handed to
// detection, whose outcome arrives later and is polled for in tags.db and in the kept log records.
// SqlFeature picks the feature out of the application's list by its dynamic type and gives null
// when there is none, so the test asserts it before use.
qvn::SqlBrowserFeatureClass* SqlFeature() {
    for (qvn::FeatureClass* feature : RunningApp().App.Features) {
        if (auto* sql = dynamic_cast<qvn::SqlBrowserFeatureClass*>(feature)) {
            return sql;
        }
    }
    return nullptr;
}

}  // namespace

TEST(ApplicationSqlMetaData, DetectFillsTheStoreAndLogsTheFailedConnection) {
    qvn_test::TestAppClass& app = RunningApp();
    ASSERT_TRUE(RunUntil([&] { return app.IsAppReady && !app.App.SequenceRunner.IsRunning(); }, 15000));
    qvn::SqlBrowserFeatureClass* feature = SqlFeature();
    ASSERT_NE(nullptr, feature);
    const wxString shop = qvn_test::TempRoot() + "www/shop.db";
    wxFileName::Mkdir(qvn_test::TempRoot() + "www", 0777, wxPATH_MKDIR_FULL);
    qvn_test::SqliteCli(shop, "CREATE TABLE products(id, price); CREATE TABLE orders(id, total);");

    wxConfigBase* config = wxConfigBase::Get();
    config->Write("/DatabaseInfo_0/Driver", "SQLITE");
    config->Write("/DatabaseInfo_0/Label", "shop");
    config->Write("/DatabaseInfo_0/FileName", shop);
    config->Write("/DatabaseInfo_0/IsEnabled", true);
    config->Write("/DatabaseInfo_1/Driver", "SQLITE");
    config->Write("/DatabaseInfo_1/Label", "gone");
    // No step of the test creates this file, so connecting to it has to fail.
    config->Write("/DatabaseInfo_1/FileName", qvn_test::TempRoot() + "www/gone.db");
    config->Write("/DatabaseInfo_1/IsEnabled", true);
    feature->LoadPreferences(config);

    qvn_test::LogKeeperClass log;
    feature->DetectMetaData();
    const wxString tags = qvn_test::TempRoot() + "settings/tags.db";
    EXPECT_TRUE(RunUntil([&] {
        return qvn_test::SqliteCli(tags, "SELECT table_name FROM db_tables ORDER BY 1") == "orders\nproducts\n";
    })) << qvn_test::SqliteCli(tags, "SELECT table_name FROM db_tables ORDER BY 1");
    // Both tables have an id column, yet id is expected once although the query has no DISTINCT:
    // the store keeps one row per column name here.
    EXPECT_EQ("id\nprice\ntotal\n", qvn_test::SqliteCli(tags, "SELECT column_name FROM db_columns ORDER BY 1"));
    ASSERT_TRUE(RunUntil([&] { return !log.Records.empty(); }, 5000));
    // A second record would need time to arrive; without this pause the exact count below could
    // pass too early.
    qvn_test::RunFor(200);
    ASSERT_EQ(1u, log.Records.size());
    EXPECT_TRUE(log.Records[0].Contains("Error connecting to DB.")) << log.Records[0];
    EXPECT_TRUE(log.Records[0].Contains("gone: ")) << log.Records[0];
    // SQLite by default creates a missing file on opening, so this checks that the failed attempt
    // left none behind.
    EXPECT_FALSE(wxFileName::FileExists(qvn_test::TempRoot() + "www/gone.db"));
}
