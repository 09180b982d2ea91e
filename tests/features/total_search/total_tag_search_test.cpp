// Razuv Urudav's engine on a one-thread pool over a real tags.db.
#include "support/total_search_fixture.h"

#include <fstream>

using namespace qvn;

namespace {

using qvn_test::TotalSearchFixtureClass;

class TotalTagSearchTest : public TotalSearchFixtureClass {};

TEST_F(TotalTagSearchTest, PassesByText) {
    struct Case {
        const char* text;
        std::vector<std::string> hits;
    };
    const Case cases[] = {
        // An exact class stops the later passes; equal tables (data, then
        // definition) and directories are added; files are not searched.
        {"User", {"1:User", "4:User", "5:User", "6:User"}},
        {"user.php", {"0:user.php"}},
        {"User::login", {"2:login"}},
        {"::login", {"2:login"}},
        {"user_count", {"3:user_count"}},
        // Two characters: tags by prefix only.
        {"Ad", {"1:Admin"}},
        // Three: files, cabinet items and tables by prefix too.
        {"adm", {"1:Admin", "0:admin.php"}},
        // Paths that hold the text count, "src/User/view.php" too.
        {"use", {"1:User", "0:user.php", "3:user_count", "4:user_roles", "5:user_roles", "4:users", "5:users",
                 "0:view.php"}},
        // Four: directories too; equal names keep the order of the passes.
        {"admi", {"1:Admin", "6:admin", "0:admin.php"}},
        // A cabinet file is found by name.
        {"cab_file.txt", {"0:cab_file.txt"}},
        // A prefix lists every name it begins, the shortest first.
        {"Mail_Client_Soc", {"1:Mail_Client_Socket", "1:Mail_Client_Socket_ClientSort"}},
        // Methods by their name, exact and by prefix.
        {"fetch", {"2:fetch"}},
        {"fetc", {"2:fetch"}},
        {"login", {"2:login"}},
        // A name that is nowhere and close to nothing lists nothing.
        {"getPrice", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Hits(Search(c.text)), c.hits) << c.text;
    }
    // Cabinet directories, vanished cabinet files and the tags and files of
    // untitled pages never come back (the loosest pass may find others).
    for (const char* text : {"cabdir", "gone_file.txt", "Ghost", "ghost.php"}) {
        for (const std::string& hit : Hits(Search(text))) {
            EXPECT_EQ(hit.find("cabdir"), std::string::npos) << text;
            EXPECT_EQ(hit.find("gone"), std::string::npos) << text;
            EXPECT_EQ(hit.find("host"), std::string::npos) << text;
        }
    }
}

TEST_F(TotalTagSearchTest, LineNumbersAndNgramScores) {
    TotalTagSearchCompleteEventClass* withLine = Search("user.php:129");
    ASSERT_NE(withLine, nullptr);
    EXPECT_EQ(Hits(withLine), (std::vector<std::string>{"0:user.php"}));
    EXPECT_EQ(withLine->LineNumber, 129);
    EXPECT_EQ(Search("User")->LineNumber, 0);

    // Two letters swapped: no exact or prefix match, found by n-grams.
    TotalTagSearchCompleteEventClass* misspelt = Search("Adimn");
    ASSERT_NE(misspelt, nullptr);
    ASSERT_FALSE(misspelt->Results.empty());
    EXPECT_EQ(misspelt->Results.front().Type, TotalTagResultClass::CLASS_TAG);
    EXPECT_EQ(IcuToChar(misspelt->Results.front().PhpTag.ClassName), "Admin");
    for (size_t i = 0; i < misspelt->Results.size(); ++i) {
        EXPECT_LT(misspelt->Results[i].Score, 1.0);
        if (i > 0) {
            EXPECT_GE(misspelt->Results[i - 1].Score, misspelt->Results[i].Score);
        }
    }
    // A text with "." asks no n-gram tag query: only files can come back.
    for (const TotalTagResultClass& hit : Search("Adimn.php")->Results) {
        EXPECT_EQ(hit.Type, TotalTagResultClass::FILE_TAG);
    }
}

TEST(TotalTagResultTest, SortsByScoreThenNameWithoutCase) {
    auto hit = [](const char* name, double score, int type) {
        TotalTagResultClass result;
        result.Type = type;
        result.Score = score;
        result.PhpTag.Identifier = CharToIcu(name);
        result.TableTag.TableName = name;
        result.DirectoryTag.Name = CharToIcu(name);
        result.FileTag.FullPath = wxString("/p/") + name;
        return result;
    };
    std::vector<TotalTagResultClass> hits = {hit("beta", 1.0, 1), hit("Alpha", 0.4, 3), hit("alpha", 1.0, 6),
                                             hit("Gamma", 1.0, 0), hit("delta", 0.9, 4)};
    std::stable_sort(hits.begin(), hits.end());
    std::vector<std::string> names;
    for (const TotalTagResultClass& result : hits) {
        names.push_back(IcuToChar(result.SortName()));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"alpha", "beta", "Gamma", "delta", "Alpha"}));
}

TEST_F(TotalTagSearchTest, BrokenDatabasesAndCancelledTasksAnswerQuietly) {
    // Not a database: every query fails, the event comes with no hits.
    wxFileName junk(Dir.Write("junk.db", std::string(4096, 'j')));
    wxFileName missing(Dir.Join("missing/tags.db"));
    wxFileName empty(Dir.Write("empty.db", ""));
    for (wxFileName* file : {&junk, &missing, &empty}) {
        GlobalsClass other(AppState, *file, Session);
        TotalTagSearchCompleteEventClass* event = Search("User", &other);
        ASSERT_NE(event, nullptr) << file->GetFullPath();
        EXPECT_TRUE(event->Results.empty());
    }
    EXPECT_FALSE(wxFileName::FileExists(missing.GetFullPath()));

    auto* cancelled = new TotalTagSearchActionClass(7);
    cancelled->Init(Globals, "User", {});
    cancelled->SetCancelled();
    size_t before = Recorder.Count(EVENT_ACTION_COMPLETE);
    Pool.Queue(cancelled);
    qvn_test::RunEventLoopUntil([&] { return Recorder.Count(EVENT_ACTION_COMPLETE) > before; });
    qvn_test::RunEventLoopFor(50);
    EXPECT_EQ(Recorder.Count(EVENT_TOTAL_TAG_SEARCH_COMPLETE), 3u);
}

}  // namespace
