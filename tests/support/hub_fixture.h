// A hub with its real pools, sequence runner and app state, over temporary
// settings directories (nothing of the user's is read or written), and a log
// target that keeps the records written meanwhile.
#pragma once

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <unistd.h>
#include <wx/config.h>
#include <wx/log.h>
#include <wx/timer.h>

#include "project/tasks/action_class.h"
#include "project/app/app_class.h"
#include "project/state/app_state.h"
#include "project/files/assets.h"
#include "project/tasks/sequence_class.h"
#include "support/app_dirs.h"

namespace qvn_test {

// Keeps every log record's text.
class LogKeeperClass : public wxLog {
public:
    std::vector<wxString> Records;

protected:
    void DoLogTextAtLevel(wxLogLevel, const wxString& text) override { Records.push_back(text); }
};

class HubFixtureClass : public ::testing::Test {
protected:
    HubFixtureClass() {
        Root = MakeAppDirectories("/tmp/quorvin-hub-XXXXXX");
        WriteSettingsBootstrap(Root);
        Log = new LogKeeperClass();
        OldLog = wxLog::SetActiveTarget(Log);
        Hub = std::make_unique<qvn::AppClass>(Timer, Pool, SequencePool, Runner, AppState);
        SequencePool.SetMaxThreads(1);
    }

    ~HubFixtureClass() override {
        Hub.reset();
        delete wxConfigBase::Set(nullptr);
        delete wxLog::SetActiveTarget(OldLog);
        qvn::SetAssetDirectories(qvn::AssetDirectoriesClass());
        std::error_code ignored;
        std::filesystem::remove_all(Root, ignored);
    }

    wxString SettingsFile() const { return wxString::FromUTF8(Root) + "settings/quorvin.ini"; }

    std::string Root;
    wxTimer Timer;
    qvn::RunningThreadsClass Pool;
    qvn::RunningThreadsClass SequencePool;
    qvn::SequenceRunnerClass Runner{SequencePool};
    qvn::AppStateClass AppState;
    std::unique_ptr<qvn::AppClass> Hub;
    LogKeeperClass* Log = nullptr;
    wxLog* OldLog = nullptr;
};

}  // namespace qvn_test
