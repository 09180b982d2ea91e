// The real main frame on the (virtual) display, on a real hub, with views the
// test supplies attached as the application attaches its own; a recorder of
// what the sink publishes, and a log target of the test's own (the frame's
// close deletes whatever target is active).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/aui/aui.h>
#include <wx/config.h>
#include <wx/log.h>
#include <wx/menu.h>
#include <wx/timer.h>

#include "support/code_control_fixture.h"
#include "main/feature_factory_class.h"
#include "main_frame/main_frame_class.h"
#include "project/tasks/action_class.h"
#include "project/app/app_class.h"
#include "project/state/app_state.h"
#include "project/notebook/notebook_class.h"
#include "project/tasks/sequence_class.h"
#include "project_php/globals_class.h"
#include "project_sql/sql_globals_class.h"
#include "project/state/app_services.h"
#include "support/app_dirs.h"
#include "support/temp_dir.h"
#include "widgets/status_bar_with_gauge_class.h"

namespace qvn_test {

// A view whose hooks run what the test gives them, and which records the
// commands that reach it through the sink.
class RecordingViewClass : public qvn::FeatureViewClass {
public:
    void AddFileMenuItems(qvn::MenuBarClass* menuBar) override {
        if (File) File(menuBar);
    }
    void AddEditMenuItems(wxMenu* menu) override {
        if (Edit) Edit(menu);
    }
    void AddViewMenuItems(wxMenu* menu) override {
        if (View) View(menu);
    }
    void AddNewMenu(wxMenuBar* menuBar) override {
        if (NewMenu) NewMenu(menuBar);
    }
    void AddToolBarItems(wxAuiToolBar* toolBar) override { ToolBarSeen = toolBar; }

    std::function<void(qvn::MenuBarClass*)> File;
    std::function<void(wxMenu*)> Edit;
    std::function<void(wxMenu*)> View;
    std::function<void(wxMenuBar*)> NewMenu;
    wxAuiToolBar* ToolBarSeen = nullptr;
    // Deleted with the view (the frame's close deletes the views).
    bool* Deleted = nullptr;
    ~RecordingViewClass() override {
        if (Deleted) *Deleted = true;
    }
    using FeatureViewClass::AuiManager;
};

class LogKeeperClass : public wxLog {
public:
    explicit LogKeeperClass(bool* deleted) : Deleted(deleted) {}
    ~LogKeeperClass() override { *Deleted = true; }
    bool* Deleted;

protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString&) override {}
};

class MainFrameTest : public ::testing::Test {
protected:
    MainFrameTest() {
        Root = MakeAppDirectories("/tmp/quorvin-frame-XXXXXX");
        // The shipped assets beside bin/, as an installed program finds them.
        std::filesystem::create_directory_symlink(QVN_SOURCE_DIR "/assets", Root + "assets");
        Hub = std::make_unique<qvn::AppClass>(Timer, Pool, SequencePool, Runner, AppState);
        SequencePool.SetMaxThreads(1);
        Globals = std::make_unique<qvn::GlobalsClass>(AppState, Hub->TagCacheDbFileName, Hub->TagCacheSession);
        Factory = std::make_unique<qvn::FeatureFactoryClass>(*Hub, *Globals, SqlGlobals, JsTagCache);
        Log = new LogKeeperClass(&LogDeleted);
        OldLog = wxLog::SetActiveTarget(Log);
        Frame = new qvn::MainFrameClass(Factory->FeatureViews, *Hub, *Globals, SqlGlobals, JsTagCache,
                                        [this] { Factory->DeleteViews(); }, nullptr, Timer, "Quorvin");
        Hub->EventSink.PushHandler(&Recorder);
    }

    ~MainFrameTest() override {
        if (Frame) {
            Frame->Close(true);
            Pump(50);
        }
        Hub->EventSink.RemoveHandler(&Recorder);
        wxLog::DoCreateOnDemand();
        if (!LogDeleted) {
            delete wxLog::SetActiveTarget(OldLog);
        } else {
            wxLog::SetActiveTarget(OldLog);
        }
        Hub->Shutdown();
        Factory.reset();
        Hub.reset();
        std::error_code ignored;
        std::filesystem::remove_all(Root, ignored);
    }

    // Registers and attaches the view, as the application does.
    RecordingViewClass* Attach(RecordingViewClass* view) {
        Factory->FeatureViews.push_back(view);
        Hub->AddFeatureView(view);
        Frame->AttachView(view);
        return view;
    }

    void Show() {
        Frame->RealizeToolBar();
        Frame->Show();
        Pump(100);
    }

    wxMenu* Menu(const char* title) {
        return Frame->GetMenuBar()->GetMenu(Frame->GetMenuBar()->FindMenu(title));
    }

    std::string Root;
    wxTimer Timer;
    qvn::RunningThreadsClass Pool;
    qvn::RunningThreadsClass SequencePool;
    qvn::SequenceRunnerClass Runner{SequencePool};
    qvn::AppStateClass AppState;
    std::unique_ptr<qvn::AppClass> Hub;
    qvn::SqlGlobalsClass SqlGlobals{AppState};
    qvn::JsTagCacheClass JsTagCache{AppState};
    std::unique_ptr<qvn::GlobalsClass> Globals;
    std::unique_ptr<qvn::FeatureFactoryClass> Factory;
    qvn::MainFrameClass* Frame = nullptr;
    PublishedRecorderClass Recorder;
    wxLog* OldLog = nullptr;
    LogKeeperClass* Log = nullptr;
    bool LogDeleted = false;
};

}  // namespace qvn_test
