// The working cache builder on a real pool with the console event loop: what
// it hands over, when it stays silent, and that the cache is taken once.
#include "project/state/app_state.h"
#include "project/events.h"
#include "project_php/globals_class.h"
#include "project_php/working_cache_builder_class.h"
#include "support/event_loop.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

using namespace qvn;

namespace {

// A handler of the completion event that takes the cache into the tag cache
// when it is the builder's view, or only counts the event.
class ReceiverClass : public wxEvtHandler {
public:
    ReceiverClass(GlobalsClass* globals) : Globals(globals) {
        Bind(EVENT_WORKING_CACHE_COMPLETE, [this](WorkingCacheCompleteEventClass& event) {
            ++Received;
            if (Globals) {
                WorkingCacheClass* cache = event.TakeWorkingCache();
                if (cache && !Globals->TagCache.ReplaceWorking(event.GetFileIdentifier(), cache)) {
                    delete cache;
                }
            }
            event.Skip();
        });
    }
    GlobalsClass* Globals;
    int Received = 0;
};

class WorkingCacheBuilderTest : public ::testing::Test {
protected:
    WorkingCacheBuilderTest() : Dir("builder"), DbFile(Dir.Write("tags.db", "")), Globals(State, DbFile, Session) {
        Pool.SetMaxThreads(1);
        Pool.AddEventHandler(&Taker);
        Pool.AddEventHandler(&Ignorer);
        Pool.AddEventHandler(&Recorder);
        Recorder.Listen(EVENT_ACTION_COMPLETE);
    }
    ~WorkingCacheBuilderTest() override {
        Pool.RemoveEventHandler(&Taker);
        Pool.RemoveEventHandler(&Ignorer);
        Pool.RemoveEventHandler(&Recorder);
        Pool.Shutdown();
        Globals.Close();
    }

    void Build(const wxString& fileName, const wxString& id, const char* code, bool isNew) {
        auto* builder = new WorkingCacheBuilderClass(wxID_ANY);
        builder->Update(Globals, fileName, id, CharToIcu(code), isNew, dabrin::PHP_54);
        size_t before = Recorder.Count(EVENT_ACTION_COMPLETE);
        Pool.Queue(builder);
        ASSERT_TRUE(qvn_test::RunEventLoopUntil([&] { return Recorder.Count(EVENT_ACTION_COMPLETE) > before; }));
        qvn_test::RunEventLoopUntil([] { return false; }, 50);
    }

    // The variable names of the file level of the identifier's cache, after
    // the superglobals; "none" without a cache.
    std::string FileLevel(const wxString& id) {
        SymbolTableClass* table = Globals.TagCache.GetWorking(id);
        if (!table) {
            return "none";
        }
        std::vector<SymbolClass>& symbols = table->ScopeSymbols(UnicodeString(), UnicodeString());
        std::string out;
        for (size_t i = 14; i < symbols.size(); ++i) {
            out += (out.empty() ? "" : ",") + IcuToChar(symbols[i].Lexeme);
        }
        return out;
    }

    qvn_test::TempDirClass Dir;
    wxFileName DbFile;
    soci::session Session;
    AppStateClass State;
    GlobalsClass Globals;
    RunningThreadsClass Pool;
    ReceiverClass Taker{&Globals};
    ReceiverClass Ignorer{nullptr};
    qvn_test::EventRecorderClass Recorder;
};

TEST_F(WorkingCacheBuilderTest, HandsOverTheTextThatParsed) {
    Build("", "File_1_1", "<?php $user = new User();", true);
    EXPECT_EQ(1, Taker.Received);
    EXPECT_EQ(1, Ignorer.Received);
    EXPECT_EQ("$user", FileLevel("File_1_1"));
    // An unfinished statement: no event, the last cache stays.
    Build("", "File_1_1", "<?php $user = new User(); $x = ", true);
    EXPECT_EQ(1, Taker.Received);
    EXPECT_EQ("$user", FileLevel("File_1_1"));
    Build("", "File_1_1", "<?php $user = 1; $cart = 2;", true);
    EXPECT_EQ("$user,$cart", FileLevel("File_1_1"));
}

// A page opened with an unfinished statement has no cache to keep: it gets
// the one of the text before the error; after that, texts that do not parse
// leave the cache as it is.
TEST_F(WorkingCacheBuilderTest, FirstTextWithSyntaxErrorStillGivesACache) {
    wxString file = Dir.Write("open.php", "<?php $user = new User();\n$user->");
    Build(file, "File_5_1", "<?php $user = new User();\n$user->", false);
    EXPECT_EQ(1, Taker.Received);
    EXPECT_EQ("$user", FileLevel("File_5_1"));
    Build(file, "File_5_1", "<?php $cart = 1;\n$cart->", false);
    EXPECT_EQ(1, Taker.Received);
    EXPECT_EQ("$user", FileLevel("File_5_1"));
}

TEST_F(WorkingCacheBuilderTest, EmptyTextKeepsTheFileOnDisk) {
    wxString file = Dir.Write("a.php", "<?php $fromDisk = 1;");
    Build(file, "File_2_1", "", false);
    EXPECT_EQ("$fromDisk", FileLevel("File_2_1"));
}

TEST_F(WorkingCacheBuilderTest, SilentWithoutTagDatabaseOrIdentifier) {
    wxRemoveFile(DbFile.GetFullPath());
    Build("", "File_3_1", "<?php $a = 1;", true);
    DbFile = wxFileName(Dir.Write("tags.db", ""));
    Build("", "", "<?php $a = 1;", true);
    EXPECT_EQ(0, Taker.Received);
    EXPECT_EQ("none", FileLevel("File_3_1"));
}

TEST_F(WorkingCacheBuilderTest, CacheNobodyTakesIsFreed) {
    Taker.Globals = nullptr;
    Build("", "File_4_1", "<?php $a = 1;", true);
    EXPECT_EQ(1, Taker.Received);
    EXPECT_EQ("none", FileLevel("File_4_1"));
}

}  // namespace
