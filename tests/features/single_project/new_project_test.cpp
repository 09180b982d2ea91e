// The New Project feature on a real hub and settings file.
#include <wx/fileconf.h>

#include "features/single_project/single_project_feature_class.h"
#include "features/single_project/single_project_view_class.h"
#include "support/hub_fixture.h"
#include "project/events.h"
#include "project/files/file_modified_check.h"

namespace {

// Records the order of the events that New Project publishes.
class OrderFeatureClass : public qvn::FeatureClass {
public:
    // Both handlers only record what reaches them; the tests compare the record after the
    // feature's call has returned.
    explicit OrderFeatureClass(qvn::AppClass& app) : FeatureClass(app) {
        Bind(qvn::EVENT_APP_PREFERENCES_SAVED, [this](wxCommandEvent&) { Seen.push_back("saved"); });
        Bind(qvn::EVENT_APP_PROJECTS_CREATED, [this](qvn::ProjectEventClass& event) {
            Seen.push_back("created");
            // Copies the list out of the event, so it can still be read once the event is gone.
            // Each event replaces the previous copy, which is why a second CreateProject leaves
            // one entry here and not two.
            Created = *event.Projects;
        });
    }
    // Grows for the life of the fixture and is never cleared, so a test that expects exactly one
    // save and one creation must compare it before it creates a second project.
    std::vector<wxString> Seen;
    std::vector<qvn::ProjectClass> Created;
};

class NewProjectTest : public qvn_test::HubFixtureClass {
protected:
    // Members are built before this body runs, so the hub receives the addresses of finished
    // features. Both are registered before the preferences are loaded.
    NewProjectTest() {
        Hub->AddFeature(&Feature);
        Hub->AddFeature(&Order);
        Hub->LoadPreferences();
    }
    // The shutdown runs in the destructor body, while Feature and Order still exist; they are
    // destroyed only after it, and the hub was given their addresses.
    ~NewProjectTest() override { Hub->Shutdown(); }

    qvn::SingleProjectFeatureClass Feature{*Hub};
    OrderFeatureClass Order{*Hub};
};

}  // namespace

TEST_F(NewProjectTest, RootDirectoryBecomesALabelledProject) {
    Feature.CreateProject("/www/shop");
    ASSERT_EQ(1u, AppState.Projects.size());
    const qvn::ProjectClass& project = AppState.Projects[0];
    EXPECT_EQ("shop", project.Label);
    EXPECT_TRUE(project.IsEnabled);
    ASSERT_EQ(1u, project.Sources.size());
    EXPECT_EQ("/www/shop/", project.Sources[0].RootDirectory.GetPathWithSep());
    EXPECT_EQ("*.*", project.Sources[0].GetIncludeWildcards());
    // The settings are saved before the creation is announced, so a listener to the second event
    // finds them already written.
    EXPECT_EQ(std::vector<wxString>({"saved", "created"}), Order.Seen);
    ASSERT_EQ(1u, Order.Created.size());
    EXPECT_EQ("shop", Order.Created[0].Label);

    Feature.CreateProject("/www/blog");
    ASSERT_EQ(2u, AppState.Projects.size());
    EXPECT_EQ("shop", AppState.Projects[0].Label);
    // The event carries just the new project, while AppState.Projects holds both, the older one
    // first.
    ASSERT_EQ(1u, Order.Created.size());
    EXPECT_EQ("blog", Order.Created[0].Label);
    // The settings write is not taken for an outside change.
    wxFileName settings(SettingsFile());
    EXPECT_FALSE(qvn::IsFileTimeModified(Hub->ConfigModifiedTime, qvn::FileModifiedTime(settings)));
    Timer.Stop();
}

TEST_F(NewProjectTest, FileTypesKeepDefaultsThenSurviveSaveAndReload) {
    const qvn::FileTypeClass defaults;
    EXPECT_EQ(defaults.PhpFileExtensions, AppState.FileTypes.PhpFileExtensions);
    Hub->SavePreferences();
    Timer.Stop();
    {
        // A second config object reads the settings file itself, apart from the hub's. The
        // enclosing block closes it before the next save.
        wxFileConfig file("quorvin", "", SettingsFile(), "", wxCONFIG_USE_LOCAL_FILE);
        int keys = 0;
// The list macro applies this once to each file type field; #field turns the field's name into its
// key under /Project/.
#define QVN_COUNT_KEY(field, type, value) keys += file.HasEntry("/Project/" #field) ? 1 : 0;
        QVN_FILE_TYPE_LISTS(QVN_COUNT_KEY)
#undef QVN_COUNT_KEY
        EXPECT_EQ(15, keys);
    }
// Each list gets a value that contains its own field name, so two lists swapped on saving or
// loading would fail the later check.
#define QVN_CHANGE_LIST(field, type, value) AppState.FileTypes.field = "*.changed-" #field;
    QVN_FILE_TYPE_LISTS(QVN_CHANGE_LIST)
#undef QVN_CHANGE_LIST
    Hub->SavePreferences();
    Timer.Stop();
    // Back to the defaults, so the changed values can come only from the load below.
    AppState.FileTypes = qvn::FileTypeClass();
    // A placeholder project gives the load something to remove; without it the final check for an
    // empty list would prove nothing.
    AppState.Projects.emplace_back();
    // Set returns the previous global config object and hands it to the caller. Deleting it means
    // that the load cannot be answered from that object's memory.
    delete wxConfigBase::Set(nullptr);
    Hub->LoadPreferences();
#define QVN_CHECK_LIST(field, type, value) EXPECT_EQ("*.changed-" #field, AppState.FileTypes.field);
    QVN_FILE_TYPE_LISTS(QVN_CHECK_LIST)
#undef QVN_CHECK_LIST
    // Loading the settings empties the projects.
    EXPECT_TRUE(AppState.Projects.empty());
}

TEST_F(NewProjectTest, ViewAddsItsTwoFileMenuItems) {
    struct MenuRecorderClass : qvn::MenuBarClass {
        void AppendToFileMenu(int id, const wxString& label, const wxString& help) override {
            Items.push_back(wxString::Format("%d %s | %s", id, label, help));
        }
        bool IsEnabled(int) override { return true; }
        void Enable(int, bool) override {}
        void Check(int, bool) override {}
        void AppendSubMenuToFileMenu(wxMenu*, const wxString&, const wxString&) override {}
        std::vector<wxString> Items;
    } menu;
    qvn::SingleProjectViewClass view(Feature);
    view.AddFileMenuItems(&menu);
    std::vector<wxString> expected = {
        "18800 New Project | Create a new project from a source directory",
        "18801 Show Projects | Shows a list of all of the defined projects",
    };
    EXPECT_EQ(expected, menu.Items);
}
