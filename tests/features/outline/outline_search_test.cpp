// The outline's lookup task on a real pool, over a tags.db written by the
// real indexes, the real php.db and a detectors.db from its schema script.
#include "features/outline/outline_search_action_class.h"
#include "project/state/app_state.h"
#include "project/text/string_conversions.h"
#include "project_php/globals_class.h"
#include "support/php_tag_db_fixture.h"
#include "support/event_loop.h"

#include <wx/utils.h>

#include <string>
#include <vector>

using namespace qvn;

namespace {

using qvn_test::EventRecorderClass;
using qvn_test::RunEventLoopUntil;

// Each test gets a fresh index, detector database and pool. The constructor fills them, Outline()
// pushes one task through the pool, and Groups() flattens a result into strings that can be
// compared.
class OutlineSearchTest : public qvn_test::PhpTagFixtureClass {
protected:
    OutlineSearchTest() : Globals(AppState, DbFile, Session) {
        Root = Dir.MakeDir("src");
        // The tests pick these by position: 0 has functions and a class, 1 has only a namespaced
        // class, 2 is indexed but declares nothing.
        Files = {Dir.Write("src/two.php",
                           "<?php\nfunction alpha($a) {}\nfunction beta() {}\n"
                           "class Box extends ArrayObject { const SIZE = 3; public $lid; function open() {} }\n"),
                 Dir.Write("src/ns.php",
                           "<?php\nnamespace Shop\\Cart;\nclass Basket { private $items; function add($item) {} }\n"),
                 Dir.Write("src/empty.php", "<?php\n")};
        WalkFiles(Root, Files);
        ProjectClass project;
        project.Label = "shop";
        project.AddSource(Root);
        AppState.Projects.push_back(project);
        Globals.DetectorCacheDbFileName = wxFileName(Dir.Join("detectors.db"));
        std::string db = Globals.DetectorCacheDbFileName.GetFullPath().ToStdString();
        // The single quotes keep a source directory with spaces as one argument of the .read
        // command.
        std::string read = ".read '" + std::string(QVN_SOURCE_DIR) + "/assets/sql/detectors.sql'";
        // With -bail the shell stops at the first SQL error and exits nonzero, so a broken script
        // fails the check below. The pointers borrow from db and read, which must outlive the
        // call.
        const char* argv[] = {"sqlite3", "-bail", db.c_str(), read.c_str(), nullptr};
        EXPECT_EQ(wxExecute(argv, wxEXEC_SYNC | wxEXEC_NOEVENTS), 0);
        Pool.SetMaxThreads(1);
        Recorder.Listen(EVENT_OUTLINE_SEARCH_COMPLETE);
        Recorder.Listen(EVENT_ACTION_COMPLETE);
        Pool.AddEventHandler(&Recorder);
    }
    ~OutlineSearchTest() override {
        // Recorder is declared after Pool and so is destroyed before it. Unhooking it first keeps
        // the pool from holding a dangling handler.
        Pool.RemoveEventHandler(&Recorder);
        Pool.Shutdown();
    }

    // Runs one task to its end; the results of its event, or none.
    std::vector<OutlineSearchResultClass> Outline(const std::vector<std::string>& searches, bool cancel = false,
                                                  bool* posted = nullptr) {
        std::vector<UnicodeString> strings;
        for (const std::string& s : searches) {
            strings.push_back(CharToIcu(s.c_str()));
        }
        auto* task = new OutlineTagCacheSearchActionClass(-1);
        task->Init(strings, Globals);
        // The flag is set before the task is queued, so the outcome does not depend on how quickly
        // the worker starts.
        if (cancel) {
            task->SetCancelled();
        }
        // The recorder keeps events from earlier calls in the same test, so both counts are taken
        // before queuing and only growth beyond them belongs to this task.
        size_t before = Recorder.Count(EVENT_ACTION_COMPLETE);
        size_t events = Recorder.Count(EVENT_OUTLINE_SEARCH_COMPLETE);
        Pool.Queue(task);
        // The wait is for the completion event, because a cancelled task sends no result event and
        // waiting for that one would time out.
        EXPECT_TRUE(RunEventLoopUntil([&] { return Recorder.Count(EVENT_ACTION_COMPLETE) > before; }));
        // An empty return value can mean an event with no results or no event at all; this flag
        // tells the two apart.
        if (posted) {
            *posted = Recorder.Count(EVENT_OUTLINE_SEARCH_COMPLETE) > events;
        }
        auto all = Recorder.Of<OutlineSearchCompleteEventClass>(EVENT_OUTLINE_SEARCH_COMPLETE);
        // Without this check a cancelled task would return the previous call's results, or call
        // back() on an empty vector.
        if (all.size() == events) {
            return {};
        }
        return all.back()->Results;
    }

    // "key: identifier identifier ..." per group, in key order.
    static std::vector<std::string> Groups(const OutlineSearchResultClass& result) {
        std::vector<std::string> groups;
        for (const auto& [key, tags] : result.Tags) {
            // A group with an empty key gives a line that starts with the colon, such as ": alpha
            // beta".
            std::string line = key.ToStdString() + ":";
            for (const PhpTagClass& tag : tags) {
                line += " " + IcuToChar(tag.Identifier);
            }
            groups.push_back(line);
        }
        return groups;
    }

    // Globals is constructed from AppState, so AppState has to stay declared before it.
    AppStateClass AppState;
    GlobalsClass Globals;
    RunningThreadsClass Pool;
    EventRecorderClass Recorder;
    wxString Root;
    std::vector<wxString> Files;
};

TEST_F(OutlineSearchTest, FilesAndClasses) {
    bool posted = false;
    // An empty search list still posts its event, with no results in it.
    EXPECT_TRUE(Outline({}, false, &posted).empty());
    EXPECT_TRUE(posted);

    // Two functions and a class: the functions below the file, the class's
    // members (ArrayObject's native ones included) in its own group.
    std::vector<OutlineSearchResultClass> results = Outline({Files[0].ToStdString(), Files[1].ToStdString()});
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].Label, Files[0]);
    EXPECT_TRUE(results[0].IsFileLabel());
    std::vector<std::string> groups = Groups(results[0]);
    ASSERT_EQ(groups.size(), 2u);
    EXPECT_EQ(groups[0], ": alpha beta");
    // rfind from position 0 is a prefix test: Box's own members must come first, while the
    // inherited ones after them are not pinned to an order or number.
    EXPECT_EQ(groups[1].rfind("Box: lid open SIZE", 0), 0u) << groups[1];
    EXPECT_NE(groups[1].find(" getArrayCopy"), std::string::npos) << groups[1];
    // A namespaced class: its group is "Basket: \Shop\Cart".
    EXPECT_EQ(Groups(results[1]), (std::vector<std::string>{"Basket: \\Shop\\Cart: add items"}));

    // A class name: labelled after its last backslash, with the namespace.
    results = Outline({"\\Shop\\Cart\\Basket", "Box", "Missing"});
    // Three names give two results: the unknown class is dropped, so Box moves up to index 1.
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].Label, "Basket: \\Shop\\Cart");
    EXPECT_FALSE(results[0].IsFileLabel());
    EXPECT_EQ(Groups(results[0]), (std::vector<std::string>{": add items"}));
    EXPECT_EQ(results[1].Label, "Box");

    // The same file twice, a file without tags, a file that is not indexed.
    results = Outline({Files[2].ToStdString(), Files[2].ToStdString(), "/nowhere/x.php"});
    // Unlike unknown classes, files keep one result per search even when repeated, empty or not
    // indexed.
    ASSERT_EQ(results.size(), 3u);
    for (const OutlineSearchResultClass& result : results) {
        EXPECT_TRUE(result.Tags.empty());
    }
}

// A path without a dot is looked up as a class name; a cancelled task posts nothing.
TEST_F(OutlineSearchTest, NoDotIsAClassAndCancelPostsNothing) {
    // Had this been taken for a file, one result with no tags would have come back, as for the
    // unindexed path in the test above.
    std::vector<OutlineSearchResultClass> results = Outline({"/p/Makefile"});
    EXPECT_TRUE(results.empty());
    // Starts as true so that only Outline() can make the check below pass.
    bool posted = true;
    Outline({Files[0].ToStdString()}, true, &posted);
    EXPECT_FALSE(posted);
    OutlineSearchResultClass copy;
    copy.Label = "Box";
    copy.Tags[wxString()].emplace_back();
    OutlineSearchCompleteEventClass event(5, {copy});
    // wxWidgets clones an event to queue it for another thread, so the clone has to carry both the
    // id and the results. The caller owns it.
    std::unique_ptr<wxEvent> clone(event.Clone());
    EXPECT_EQ(clone->GetId(), 5);
    EXPECT_EQ(static_cast<OutlineSearchCompleteEventClass&>(*clone).Results[0].Label, "Box");
}

}  // namespace

namespace {

TEST(OutlineClassDisplayNameTest, Labels) {
    struct Case {
        const char* name;
        const char* ns;
        const char* label;
    };
    // The suffix comes from the namespace argument alone: "Cart\Basket" with an empty namespace
    // gives just "Basket", and a lone backslash counts as no namespace.
    const Case cases[] = {
        {"Box", "", "Box"},
        {"Box", "\\", "Box"},
        {"Basket", "\\Shop\\Cart", "Basket: \\Shop\\Cart"},
        {"\\Shop\\Cart\\Basket", "\\Shop\\Cart", "Basket: \\Shop\\Cart"},
        {"Cart\\Basket", "", "Basket"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(qvn::OutlineClassDisplayName(qvn::CharToIcu(c.name), qvn::CharToIcu(c.ns)), c.label) << c.name;
    }
}

}  // namespace
