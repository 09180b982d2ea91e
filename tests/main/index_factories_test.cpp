// The features register their index factories at application ready, in the
// factory's order, so that every index list holds its indexes in that order.
#include <memory>

#include "support/hub_fixture.h"
#include "main/feature_factory_class.h"
#include "project/state/app_services.h"
#include "project/index/directory_name_index_class.h"
#include "project/index/file_index_class.h"
#include "project/index/token_index_class.h"
#include "project_php/globals_class.h"
#include "project_php/php_index_class.h"
#include "project_sql/sql_globals_class.h"
#include "support/temp_dir.h"

namespace {

class IndexFactoriesTest : public qvn_test::HubFixtureClass {
protected:
    qvn::SqlGlobalsClass SqlGlobals{AppState};
    qvn::JsTagCacheClass JsTagCache{AppState};
    qvn::GlobalsClass Globals{AppState, Hub->TagCacheDbFileName, Hub->TagCacheSession};
    qvn::FeatureFactoryClass Factory{*Hub, Globals, SqlGlobals, JsTagCache};
    qvn_test::TempDirClass Dir{"factories"};
};

TEST_F(IndexFactoriesTest, AppReadyRegistersTheFileDirectoryPhpAndTokenIndexesInOrder) {
    ASSERT_TRUE(Factory.CreateFeatures());
    for (qvn::FeatureClass* feature : Factory.Features) {
        Hub->AddFeature(feature);
    }
    wxFileName db(Dir.Join("tags.db"));
    // Before the application is ready a list has no index.
    EXPECT_TRUE(Hub->IndexFactories.CreateIndexList(db)->Indexes.empty());

    for (int i = 0; i < 2; ++i) {
        wxCommandEvent ready(qvn::EVENT_APP_READY, 0);
        Hub->EventSink.Publish(ready);
    }
    std::unique_ptr<qvn::IndexListClass> list = Hub->IndexFactories.CreateIndexList(db);
    ASSERT_EQ(list->Indexes.size(), 4u);
    auto* fileIndex = dynamic_cast<qvn::FileIndexClass*>(list->Indexes[0].get());
    ASSERT_NE(fileIndex, nullptr);
    EXPECT_NE(dynamic_cast<qvn::DirectoryNameIndexClass*>(list->Indexes[1].get()), nullptr);
    auto* phpIndex = dynamic_cast<qvn::PhpIndexClass*>(list->Indexes[2].get());
    ASSERT_NE(phpIndex, nullptr);
    auto* tokenIndex = dynamic_cast<qvn::TokenIndexClass*>(list->Indexes[3].get());
    ASSERT_NE(tokenIndex, nullptr);
    // The file index takes all fifteen lists, the PHP index PHP's (PHP 5.3
    // until the environment says otherwise), the token index all but PHP's.
    EXPECT_EQ(fileIndex->FileExtensions, AppState.FileTypes.GetAllSourceFileExtensions());
    EXPECT_EQ(phpIndex->PhpFileExtensions, AppState.FileTypes.GetPhpFileExtensions());
    EXPECT_EQ(phpIndex->Parser.GetVersion(), dabrin::PHP_53);
    EXPECT_EQ(tokenIndex->Wildcards, AppState.FileTypes.GetNonPhpFileExtensions());
    list.reset();
    Hub->Shutdown();
    Factory.DeleteFeatures();
}

}  // namespace
