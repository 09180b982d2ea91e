// A hub with its real pools and sequence runner, the PHP tag, file tag and
// detector features registered, and a settings directory of its own: the
// app-start sequence creates tags.db and detectors.db there. Rows are read
// back with the sqlite3 program.
#pragma once

#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include <wx/filename.h>

#include "support/hub_fixture.h"
#include "features/detector/detector_feature_class.h"
#include "features/file_tag/file_tag_feature_class.h"
#include "features/php_tag/php_tag_feature_class.h"
#include "project/events.h"
#include "project/files/projects.h"
#include "project_php/globals_class.h"
#include "project_sql/sql_globals_class.h"
#include "support/event_loop.h"
#include "support/sqlite_cli.h"
#include "support/temp_dir.h"

namespace qvn_test {

class PhpTagFixtureClass : public HubFixtureClass {
protected:
    PhpTagFixtureClass()
        : Globals(AppState, Hub->TagCacheDbFileName, Hub->TagCacheSession),
          SqlGlobals(AppState),
          FileTags(*Hub),
          PhpTags(*Hub, Globals),
          Detectors(*Hub, Globals, SqlGlobals) {
        // The assets (schemas, php.db) beside the test program.
        qvn::AssetDirectoriesClass dirs;
        dirs.WorkingDirectory = wxString::FromUTF8(Root) + "work";
        dirs.UserConfigDirectory = wxString::FromUTF8(Root) + "home";
        dirs.TempDirectory = wxString::FromUTF8(Root) + "tmp";
        qvn::SetAssetDirectories(dirs);
        Hub->TagCacheDbFileName.Assign(wxString::FromUTF8(Root) + "settings/tags.db");
        Globals.DetectorCacheDbFileName.Assign(wxString::FromUTF8(Root) + "settings/detectors.db");
        Hub->AddFeature(&FileTags);
        Hub->AddFeature(&PhpTags);
        Hub->AddFeature(&Detectors);
        wxCommandEvent ready(qvn::EVENT_APP_READY);
        Hub->EventSink.Publish(ready);
    }

    ~PhpTagFixtureClass() override {
        Hub->Shutdown();
        Globals.TagCache.Clear();
        Globals.Close();
        Hub->CloseTagCacheSession();
    }

    // Runs the active event loop (the test program's, or the GUI test
    // application's) until the condition holds or ms pass.
    static bool Until(const std::function<bool()>& condition, int ms = 10000) {
        return PumpEventsUntil(wxEventLoopBase::GetActive(), condition, ms);
    }
    static void For(int ms) {
        Until([] { return false; }, ms);
    }

    // Runs the app-start sequence to its end.
    void StartApp() {
        ASSERT_TRUE(Hub->StartAppSequence());
        ASSERT_TRUE(Until([this] { return !Runner.IsRunning(); }, 30000));
    }

    // Waits until the sequence pool has run every queued task.
    void Drain() {
        struct MarkClass : qvn::ActionClass {
            explicit MarkClass(bool* done) : ActionClass(-1), Done(done) {}
            void BackgroundWork() override {}
            wxString GetLabel() const override { return "mark"; }
            ~MarkClass() override { *Done = true; }
            bool* Done;
        };
        bool done = false;
        SequencePool.Queue(new MarkClass(&done));
        ASSERT_TRUE(Until([&] { return done; }, 180000));
        For(50);
    }

    wxString TagDb() const { return Hub->TagCacheDbFileName.GetFullPath(); }

    // What the sqlite3 program prints for the query.
    static std::string Sqlite(const wxString& db, const std::string& query) { return SqliteCli(db, query); }

    // "Class@path" for every class in tags.db (short names), sorted, one per line.
    std::string Classes() {
        return Sqlite(TagDb(),
                      "SELECT DISTINCT r.identifier || '@' || f.full_path FROM resources r JOIN file_tags f "
                      "ON f.file_tag_id = r.file_tag_id WHERE r.type = 0 AND substr(r.identifier, 1, 1) <> char(92) "
                      "ORDER BY 1");
    }

    static void Write(const wxString& path, const std::string& text) {
        wxFileName::Mkdir(wxFileName(path).GetPath(), 0777, wxPATH_MKDIR_FULL);
        std::ofstream(path.ToStdString()) << text;
    }

    // Writes the file again with a later time, as an editor outside would
    // some seconds after the last indexing.
    static void Rewrite(const wxString& path, const std::string& text) {
        Write(path, text);
        wxDateTime later = wxDateTime::Now() + wxTimeSpan::Seconds(10);
        wxFileName(path).SetTimes(&later, &later, nullptr);
    }

    // A project on a fresh directory, made the app state's only project.
    void MakeProject() {
        qvn::ProjectClass project;
        project.AddSource(Src.Path());
        project.Label = "web";
        AppState.Projects = {project};
    }

    qvn::GlobalsClass Globals;
    qvn::SqlGlobalsClass SqlGlobals;
    qvn::FileTagFeatureClass FileTags;
    qvn::PhpTagFeatureClass PhpTags;
    qvn::DetectorFeatureClass Detectors;
    TempDirClass Src{"php-tag-src"};
    TempDirClass Outside{"php-tag-outside"};
};

}  // namespace qvn_test
