// JavaScript completion on a real editor from a js_tags.db that the sqlite3
// shell makes in a temporary settings directory: the Js view makes the
// provider ready when a Js editor opens after the file exists; typed words
// list the top-level tags and report their number in the status bar.
#include "support/highlight_fixture.h"

#include <fstream>

#include <wx/listctrl.h>
#include <wx/utils.h>

#include "features/js/js_view_class.h"
#include "project/state/app_services.h"
#include "project/files/assets.h"
#include "project/code_control/auto_completion_suggestion_list_box_class.h"
#include "project/events.h"
#include "support/temp_dir.h"

using qvn::FileTypeClass;

namespace {

class JsCompletionTest : public qvn_test::HighlightTest {
protected:
    JsCompletionTest() {
        qvn::AssetDirectoriesClass dirs;
        dirs.WorkingDirectory = Dir.Path();
        dirs.UserConfigDirectory = Dir.Path();
        dirs.TempDirectory = Dir.Path();
        qvn::SetAssetDirectories(dirs);
        Cache = std::make_unique<qvn::JsTagCacheClass>(Hub.AppState);
        Feature = std::make_unique<qvn::JsFeatureClass>(*Hub.Hub, *Cache);
        View = std::make_unique<qvn::JsViewClass>(*Feature);
        Options.EnableAutoCompletion = true;
        Options.EnableAutomaticLineIndentation = false;
    }
    // As in the program: the view outlives the editors it registered on.
    ~JsCompletionTest() override {
        Control->CallTipCancel();
        Control->Destroy();
        qvn_test::Pump(20);
        View.reset();
        Cache->Close();
        qvn::SetAssetDirectories(qvn::AssetDirectoriesClass());
    }

    // Runs the SQL in the sqlite3 shell on js_tags.db of the settings directory.
    void Shell(const std::string& sql) {
        const std::string db = Cache->FileName.GetFullPath().utf8_string();
        const char* argv[] = {"sqlite3", "-bail", db.c_str(), sql.c_str(), nullptr};
        ASSERT_EQ(0, wxExecute(argv, wxEXEC_SYNC | wxEXEC_NOEVENTS)) << sql;
    }

    // The three tables; 101 top-level keys getK000 ... getK100 in source A,
    // a member key and a key of source B that also begin with "get", and
    // keys that do not.
    void MakeCache() {
        Shell("CREATE TABLE sources (source_id INTEGER PRIMARY KEY, directory TEXT);"
              "CREATE TABLE file_tags (file_tag_id INTEGER PRIMARY KEY, full_path TEXT, is_new INTEGER);"
              "CREATE TABLE resources (id INTEGER PRIMARY KEY, file_tag_id INTEGER, source_id INTEGER, key TEXT,"
              " identifier TEXT, signature TEXT, comment TEXT, line_number INTEGER, column_position INTEGER);"
              "INSERT INTO sources VALUES (1, '" + SrcA() + "'), (2, '" + SrcB() + "');"
              "INSERT INTO file_tags VALUES (1, '" + SrcA() + "a.js', 0), (2, '" + SrcB() + "b.js', 0);"
              "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
              "INSERT INTO resources SELECT 1 + i, 1, 1, printf('getK%03d', i), printf('getK%03d', i),"
              " '', '', 1, 1 FROM n;"
              "INSERT INTO resources VALUES (200, 1, 1, 'document.getAll', 'getAll', '', '', 1, 1),"
              " (201, 2, 2, 'getBee', 'getBee', '', '', 1, 1),"
              " (202, 1, 1, 'other', 'other', '', '', 1, 1),"
              " (203, 1, 1, 'ge', 'ge', '', '', 1, 1);");
    }
    std::string SrcA() const { return Dir.Join("src a/").utf8_string(); }
    std::string SrcB() const { return Dir.Join("src b/").utf8_string(); }

    // The app-start step that opens the cache when the file exists.
    void RunInitStep() {
        qvn::JsTagInitActionClass step(*Cache, Hub.SequencePool, qvn::ID_EVENT_JS_TAG_CACHE_INIT);
        step.Execute();
    }

    // The control becomes an untitled page of that type, announced as opened.
    void Open(int fileType) {
        Control->SetFileType(fileType);
        Apply();
        qvn::CodeControlEventClass opened(qvn::EVENT_APP_FILE_OPENED, Control);
        View->ProcessEvent(opened);
    }

    // What the provider gives for a word, and the status text it sets.
    std::vector<std::string> Provide(const char* word, wxString& status) {
        qvn::CodeCompletionRequestClass request;
        request.Word = icu::UnicodeString::fromUTF8(word);
        std::vector<qvn::AutoCompletionSuggestionClass> suggestions;
        View->Provider.Provide(request, suggestions, status);
        std::vector<std::string> labels;
        for (const qvn::AutoCompletionSuggestionClass& suggestion : suggestions) {
            EXPECT_EQ(suggestion.Label, suggestion.InsertText);
            EXPECT_EQ(-1, suggestion.ImageIndex);
            labels.push_back(suggestion.Label.utf8_string());
        }
        return labels;
    }

    bool PopupShown() { return Control->GetAutoCompletion().IsPopupShown(); }

    qvn_test::TempDirClass Dir{"js completion"};
    qvn_test::TestHubClass Hub;
    std::unique_ptr<qvn::JsTagCacheClass> Cache;
    std::unique_ptr<qvn::JsFeatureClass> Feature;
    std::unique_ptr<qvn::JsViewClass> View;
};

}  // namespace

// Without js_tags.db typing in a Js editor lists nothing and leaves the
// status bar alone; the provider gets ready only when a Js editor opens after
// the file exists, not on a PHP editor.
TEST_F(JsCompletionTest, NoDatabaseListsNothingUntilAJsEditorOpensAfterTheFileCame) {
    RunInitStep();
    Open(FileTypeClass::FILE_TYPE_JS);
    EXPECT_FALSE(View->Provider.IsReady());
    Type("getK");
    EXPECT_FALSE(PopupShown());
    EXPECT_TRUE(StatusBar->GetStatusText(0).empty());
    wxString status;
    EXPECT_TRUE(Provide("getK", status).empty());
    EXPECT_TRUE(status.empty());

    MakeCache();
    RunInitStep();
    Open(FileTypeClass::FILE_TYPE_PHP);
    EXPECT_FALSE(View->Provider.IsReady());
    EXPECT_FALSE(View->Provider.DoesSupport(FileTypeClass::FILE_TYPE_PHP));
    Open(FileTypeClass::FILE_TYPE_JS);
    EXPECT_TRUE(View->Provider.IsReady());
    EXPECT_EQ(100u, Provide("getK", status).size());
}

// Typing the third letter of a word with 101 matching top-level keys lists
// 100 of them in key order and reports "found 100 matches"; Enter inserts the
// first. A member key (identifier unlike the key) is never listed.
TEST_F(JsCompletionTest, TypingListsAtMostOneHundredTopLevelTags) {
    MakeCache();
    RunInitStep();
    Open(FileTypeClass::FILE_TYPE_JS);
    Type("get");
    ASSERT_TRUE(PopupShown());
    wxListCtrl* list = Control->GetAutoCompletion().GetPopup()->GetSuggestionList();
    ASSERT_EQ(100, list->GetItemCount());
    EXPECT_EQ(wxT("getBee"), list->GetItemText(0));
    EXPECT_EQ(wxT("getK000"), list->GetItemText(1));
    EXPECT_EQ(wxT("getK098"), list->GetItemText(99));
    EXPECT_EQ(wxT("found 100 matches"), StatusBar->GetStatusText(0));
    Press(WXK_RETURN);
    EXPECT_EQ("getBee", Utf8Text());

    wxString status;
    EXPECT_EQ((std::vector<std::string>{"getK100"}), Provide("getK1", status));
    EXPECT_EQ(wxT("found 1 matches"), status);
    EXPECT_TRUE(Provide("getAll", status).empty());
    EXPECT_EQ(wxT("found 0 matches"), status);
}

// The enabled projects' source directories limit the tags; a disabled
// project's do not count.
TEST_F(JsCompletionTest, TagsComeFromTheEnabledProjectsSources) {
    MakeCache();
    RunInitStep();
    Open(FileTypeClass::FILE_TYPE_JS);
    qvn::ProjectClass projectB;
    projectB.AddSource(wxString::FromUTF8(SrcB()));
    qvn::ProjectClass projectA;
    projectA.AddSource(wxString::FromUTF8(SrcA()));
    projectA.IsEnabled = false;
    Hub.AppState.Projects = {projectB, projectA};
    wxString status;
    EXPECT_EQ((std::vector<std::string>{"getBee"}), Provide("get", status));
    EXPECT_EQ(wxT("found 1 matches"), status);

    Hub.AppState.Projects[1].IsEnabled = true;
    EXPECT_EQ(100u, Provide("get", status).size());
}

// A broken js_tags.db gives no suggestion and "Error: " with the error: here
// a file that lost its table after the query was prepared.
TEST_F(JsCompletionTest, BrokenFileReportsTheError) {
    MakeCache();
    RunInitStep();
    Open(FileTypeClass::FILE_TYPE_JS);
    Shell("DROP TABLE resources;");
    wxString status;
    EXPECT_TRUE(Provide("get", status).empty());
    EXPECT_TRUE(status.StartsWith(wxT("Error: "))) << status;
    EXPECT_NE(wxNOT_FOUND, status.Find(wxT("no such table"))) << status;
    Type("get");
    EXPECT_FALSE(PopupShown());
    EXPECT_TRUE(StatusBar->GetStatusText(0).StartsWith(wxT("Error: ")));
}

// A file that is not a database does not prepare: each request says so.
TEST_F(JsCompletionTest, FileThatIsNotADatabaseReportsAnError) {
    std::ofstream(Cache->FileName.GetFullPath().utf8_string()) << std::string(4096, 'x');
    RunInitStep();
    Open(FileTypeClass::FILE_TYPE_JS);
    ASSERT_TRUE(View->Provider.IsReady());
    wxString status;
    EXPECT_TRUE(Provide("get", status).empty());
    EXPECT_TRUE(status.StartsWith(wxT("Error: "))) << status;
}

// The cache closes under a living view (the settings directory moves) and
// opens again: the view's next Js editor prepares the query on the new session.
TEST_F(JsCompletionTest, CompletionWorksAgainAfterTheCacheClosedAndOpened) {
    MakeCache();
    RunInitStep();
    Open(FileTypeClass::FILE_TYPE_JS);
    wxString status;
    ASSERT_EQ(100u, Provide("getK", status).size());

    Cache->Close();
    EXPECT_FALSE(View->Provider.IsReady());
    EXPECT_TRUE(Provide("getK", status).empty());
    RunInitStep();
    Open(FileTypeClass::FILE_TYPE_JS);
    ASSERT_TRUE(View->Provider.IsReady());
    EXPECT_EQ(100u, Provide("getK", status).size());
    EXPECT_EQ("found 100 matches", status);
}
