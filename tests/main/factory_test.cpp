// The feature factory builds the 38 features and 38 views in their fixed order.
#include <cxxabi.h>

#include <cstdlib>
#include <iterator>
#include <set>
#include <typeinfo>

#include "support/hub_fixture.h"
#include "main/feature_factory_class.h"
#include "project/state/app_services.h"
#include "project_sql/sql_globals_class.h"
#include "project_php/globals_class.h"
#include "features/js/js_feature_class.h"
#include "features/new_user/new_user_feature_class.h"
#include "project/app/feature_class.h"

namespace {

// For a polymorphic T, typeid gives the class of the object itself, even through a base reference.
// The demangled name is allocated with malloc, hence the free, which does nothing for the null of
// a failed call. In "qvn::JsFeatureClass" the last colon is at index 4, so the text from 5 on is
// kept; without a colon npos + 1 wraps to 0 and the whole name stays.
template <typename T>
std::string ClassName(const T& object) {
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(object).name(), nullptr, nullptr, &status);
    std::string text = status == 0 ? name : typeid(object).name();
    std::free(name);
    return text.substr(text.rfind(':') + 1);
}

// The index in this table is the index in Factory.Features, so a feature added to the factory
// needs its name at the same place here.
const char* const FEATURES[] = {
    "FileOperationsFeatureClass", "EditorBehaviorFeatureClass", "EnvironmentFeatureClass",
    "FindInFilesFeatureClass", "FinderFeatureClass", "FileTagFeatureClass", "OutlineFeatureClass",
    "PhpTagFeatureClass", "RunConsoleFeatureClass", "RunBrowserFeatureClass", "LintFeatureClass",
    "LuaFeatureClass", "SqlBrowserFeatureClass", "EditorMessagesFeatureClass", "RecentFilesFeatureClass",
    "DetectorFeatureClass", "TemplateFilesFeatureClass", "ConfigFilesFeatureClass", "CppFeatureClass",
    "FileModifiedCheckFeatureClass", "FileWatcherFeatureClass", "ExplorerFeatureClass", "NewUserFeatureClass",
    "VersionUpdateFeatureClass", "TotalSearchFeatureClass", "DocCommentFeatureClass",
    "SyntaxHighlightFeatureClass", "ChangelogFeatureClass", "BookmarkFeatureClass", "DebuggerFeatureClass",
    "FileCabinetFeatureClass", "PhpAutoCompletionFeatureClass", "NotebookLayoutFeatureClass", "JsFeatureClass",
    "TokenTagFeatureClass", "FileDirtyFeatureClass", "RubyFeatureClass", "TagIndexFeatureClass",
};

// Not the feature order with other suffixes: the Lua view follows the Explorer view and the Cpp
// view comes near the end. FileTag and TokenTag have no view here, and the Navigation and Html
// views have no feature of that name.
const char* const VIEWS[] = {
    "FileOperationsViewClass", "EditorBehaviorViewClass", "EnvironmentViewClass", "FindInFilesViewClass",
    "FinderViewClass", "OutlineViewClass", "PhpTagViewClass", "RunConsoleViewClass", "RunBrowserViewClass",
    "LintViewClass", "SqlBrowserViewClass", "EditorMessagesViewClass", "RecentFilesViewClass",
    "DetectorViewClass", "TemplateFilesViewClass", "ConfigFilesViewClass", "FileModifiedCheckViewClass",
    "FileWatcherViewClass", "ExplorerViewClass", "LuaViewClass", "NewUserViewClass", "VersionUpdateViewClass",
    "TotalSearchViewClass", "DocCommentViewClass", "SyntaxHighlightViewClass", "ChangelogViewClass",
    "BookmarkViewClass", "DebuggerViewClass", "FileCabinetViewClass", "PhpAutoCompletionViewClass",
    "NotebookLayoutViewClass", "NavigationViewClass", "JsViewClass", "HtmlViewClass", "FileDirtyViewClass",
    "CppViewClass", "RubyViewClass", "TagIndexViewClass",
};
// The expected order holds one entry per created object.
static_assert(std::size(FEATURES) == qvn::FACTORY_FEATURE_COUNT, "one expected class per feature");
// Together with the size checks in the tests, this keeps the loops, which run to the size of the
// factory's lists, inside the tables.
static_assert(std::size(VIEWS) == qvn::FACTORY_VIEW_COUNT, "one expected class per view");

// Members are built in the order they are declared and destroyed in reverse. Factory is given
// references to the others, so it stays last. Hub is already dereferenced in these initializers,
// so the base constructor has to create it; SetUp would be too late.
class FactoryTest : public qvn_test::HubFixtureClass {
protected:
    qvn::SqlGlobalsClass SqlGlobals{AppState};
    qvn::JsTagCacheClass JsTagCache{AppState};
    qvn::GlobalsClass Globals{AppState, Hub->TagCacheDbFileName, Hub->TagCacheSession};
    qvn::FeatureFactoryClass Factory{*Hub, Globals, SqlGlobals, JsTagCache};
};

}  // namespace

TEST_F(FactoryTest, CreatesFeaturesOnceInTheirOrder) {
    ASSERT_TRUE(Factory.CreateFeatures());
    // An ASSERT, since the loop below indexes FEATURES by the factory's size.
    ASSERT_EQ(qvn::FACTORY_FEATURE_COUNT, Factory.Features.size());
    std::set<std::string> classes;
    for (size_t i = 0; i < Factory.Features.size(); ++i) {
        EXPECT_EQ(FEATURES[i], ClassName(*Factory.Features[i])) << "position " << i + 1;
        // Compares addresses: each feature must refer to the fixture's one hub, not to a copy.
        EXPECT_EQ(Hub.get(), &Factory.Features[i]->App);
        EXPECT_TRUE(classes.insert(ClassName(*Factory.Features[i])).second) << "twice: position " << i + 1;
    }
    // A copy of the pointers, so the comparison after the refused second call shows that the same
    // objects are still there in the same order.
    std::vector<qvn::FeatureClass*> before = Factory.Features;
    EXPECT_FALSE(Factory.CreateFeatures());
    EXPECT_EQ(before, Factory.Features);
    // Index 22 is position 23, "NewUserFeatureClass" in the table: the typed member and the list
    // entry must be one object.
    EXPECT_EQ(static_cast<qvn::FeatureClass*>(Factory.NewUserFeature), Factory.Features[22]);
    EXPECT_EQ(&Globals, &Factory.NewUserFeature->Globals);
    EXPECT_EQ(&JsTagCache, &Factory.JsFeature->JsTagCache);
}

// Views can be deleted and created again while the features stay, whereas a second CreateViews
// without a deletion returns false and adds nothing.
TEST_F(FactoryTest, CreatesViewsInTheirOrderAndAgainAfterDeletion) {
    ASSERT_TRUE(Factory.CreateFeatures());
    ASSERT_TRUE(Factory.CreateViews());
    ASSERT_EQ(qvn::FACTORY_VIEW_COUNT, Factory.FeatureViews.size());
    std::set<std::string> classes;
    for (size_t i = 0; i < Factory.FeatureViews.size(); ++i) {
        EXPECT_EQ(VIEWS[i], ClassName(*Factory.FeatureViews[i])) << "position " << i + 1;
        EXPECT_TRUE(classes.insert(ClassName(*Factory.FeatureViews[i])).second) << "twice: position " << i + 1;
    }
    EXPECT_FALSE(Factory.CreateViews());
    EXPECT_EQ(qvn::FACTORY_VIEW_COUNT, Factory.FeatureViews.size());

    Factory.DeleteViews();
    EXPECT_TRUE(Factory.FeatureViews.empty());
    ASSERT_TRUE(Factory.CreateViews());
    EXPECT_EQ(qvn::FACTORY_VIEW_COUNT, Factory.FeatureViews.size());
    // The last entry of VIEWS stands for the order of the second set, whose size was checked just
    // before.
    EXPECT_EQ("TagIndexViewClass", ClassName(*Factory.FeatureViews.back()));

    Factory.DeleteFeatures();
    EXPECT_TRUE(Factory.Features.empty());
    // The typed pointers must be reset along with the list, or they would dangle; the first and
    // the last feature of the order are checked.
    EXPECT_EQ(nullptr, Factory.FileOperationsFeature);
    EXPECT_EQ(nullptr, Factory.TagIndexFeature);
}
