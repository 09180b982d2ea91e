// A tags.db made by the schema script and written by the real indexes
// (files, PHP tags, directory names) over a small project, with cabinet and
// db_tables rows added by SQL; and a fixture that runs Razuv Urudav's
// searches on a one-thread pool over it.
#pragma once

#include "features/total_search/total_tag_search_action_class.h"
#include "project/state/app_state.h"
#include "project/index/directory_name_index_class.h"
#include "project/index/file_index_class.h"
#include "project/db/sqlite.h"
#include "project/text/string_conversions.h"
#include "project_php/globals_class.h"
#include "project_php/php_index_class.h"
#include "support/event_loop.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace qvn_test {

class TotalSearchProjectClass {
public:
    TotalSearchProjectClass() : Dir("total-search"), DbFile(Dir.Join("tags.db")) {
        wxString error;
        EXPECT_TRUE(qvn::SqliteOpen(Session, DbFile.GetFullPath(), error)) << error;
        EXPECT_TRUE(qvn::SqliteSqlScript(wxFileName(QVN_SOURCE_DIR "/assets/sql/resources.sql"), Session, error))
            << error;
        Root = Dir.MakeDir("src");
        std::string user = "<?php\nclass User {\n  function login() {}\n}\nfunction user_count() {}\n";
        for (int i = 0; i < 140; ++i) {
            user += "// line\n";
        }
        // The declaration follows text outside ASCII: UTF-16 offsets and UTF-8 bytes differ.
        Files = {Dir.Write("src/user.php", user),
                 Dir.Write("src/admin/admin.php", "<?php\n// caf\xc3\xa9 \xf0\x9f\x98\x80\nclass Admin {}\n"),
                 Dir.Write("src/User/view.php", "<?php\nfunction render_view() {}\n"),
                 Dir.Write("src/ghost.php", "<?php\nclass Ghost {}\n"),
                 Dir.Write("src/mail.php", "<?php\nclass Mail_Client_Socket { function fetch() {} }\n"
                                           "class Mail_Client_Socket_ClientSort {}\n")};
        Index(Root, Files);
        // The ghost's tags stand for those of an untitled editor page.
        Session << "UPDATE file_tags SET is_new = 1 WHERE full_path LIKE '%ghost.php'";
        for (std::string table : {"User", "users", "user_roles"}) {
            Session << "INSERT INTO db_tables(connection_label, table_name) VALUES('h--d---/srv/x.db', ?)",
                soci::use(table);
        }
        CabinetFile = Dir.Write("outside/cab_file.txt", "x");
        CabinetDir = Dir.MakeDir("outside/cabdir");
        std::string cabinetFile = qvn::WxToChar(CabinetFile);
        std::string cabinetDir = qvn::WxToChar(CabinetDir + "/");
        Session << "INSERT INTO file_cabinet_items(name, full_path) VALUES('cab_file.txt', ?)", soci::use(cabinetFile);
        Session << "INSERT INTO file_cabinet_items(name, full_path) VALUES('cabdir', ?)", soci::use(cabinetDir);
        Session << "INSERT INTO file_cabinet_items(name, full_path) VALUES('gone_file.txt', '/no/such/gone_file.txt')";
    }

    // One walk of the files under the root through the file, PHP and
    // directory-name indexes, as the index list runs it.
    void Index(const wxString& root, const std::vector<wxString>& files) {
        qvn::FileIndexClass fileIndex(Session);
        qvn::PhpIndexClass phpIndex(Session);
        qvn::DirectoryNameIndexClass directoryIndex(Session);
        fileIndex.FileExtensions = {"*.php", "*.txt"};
        phpIndex.PhpFileExtensions = {"*.php"};
        phpIndex.SetVersion(dabrin::PHP_54);
        qvn::IndexClass* indexes[] = {&fileIndex, &phpIndex, &directoryIndex};
        for (qvn::IndexClass* index : indexes) {
            index->BeginIndex(root);
        }
        for (const wxString& file : files) {
            for (qvn::IndexClass* index : indexes) {
                index->Walk(file);
            }
        }
        for (qvn::IndexClass* index : indexes) {
            index->EndIndex();
        }
    }

    TempDirClass Dir;
    wxFileName DbFile;
    soci::session Session;
    wxString Root;
    std::vector<wxString> Files;
    wxString CabinetFile;
    wxString CabinetDir;
};

class TotalSearchFixtureClass : public ::testing::Test, public TotalSearchProjectClass {
protected:
    TotalSearchFixtureClass() : Globals(AppState, DbFile, Session) {
        Pool.SetMaxThreads(1);
        Recorder.Listen(qvn::EVENT_TOTAL_TAG_SEARCH_COMPLETE);
        Recorder.Listen(qvn::EVENT_ACTION_COMPLETE);
        Pool.AddEventHandler(&Recorder);
    }
    ~TotalSearchFixtureClass() override {
        Pool.Shutdown();
        Pool.RemoveEventHandler(&Recorder);
    }

    // Runs one search to its end; null when no result event came.
    qvn::TotalTagSearchCompleteEventClass* Search(const wxString& text, qvn::GlobalsClass* globals = nullptr) {
        auto* action = new qvn::TotalTagSearchActionClass(7);
        action->Init(globals ? *globals : Globals, text, {wxFileName::DirName(Root)});
        size_t before = Recorder.Count(qvn::EVENT_ACTION_COMPLETE);
        Pool.Queue(action);
        RunEventLoopUntil([&] { return Recorder.Count(qvn::EVENT_ACTION_COMPLETE) > before; });
        RunEventLoopFor(20);
        auto results = Recorder.Of<qvn::TotalTagSearchCompleteEventClass>(qvn::EVENT_TOTAL_TAG_SEARCH_COMPLETE);
        if (results.size() <= Searches) {
            return nullptr;
        }
        return results[Searches++];
    }

    // "type:name" of each hit, in order.
    static std::vector<std::string> Hits(const qvn::TotalTagSearchCompleteEventClass* event) {
        std::vector<std::string> hits;
        if (event) {
            for (const qvn::TotalTagResultClass& hit : event->Results) {
                hits.push_back(std::to_string(hit.Type) + ":" + qvn::IcuToChar(hit.SortName()));
            }
        }
        return hits;
    }

    qvn::AppStateClass AppState;
    qvn::GlobalsClass Globals;
    qvn::RunningThreadsClass Pool;
    EventRecorderClass Recorder;
    size_t Searches = 0;
};

}  // namespace qvn_test
