// The run console's logic: the stored command lines, read from and written
// to the settings file. The consoles themselves belong to the view.
//
// Threads: GUI thread only.
#pragma once

#include <vector>

#include "features/run_console/cli_command_class.h"
#include "project/app/feature_class.h"

namespace qvn {

class GlobalsClass;

class RunConsoleFeatureClass : public FeatureClass {
public:
    RunConsoleFeatureClass(AppClass& app, GlobalsClass& globals) : FeatureClass(app), Globals(globals) {}

    // Replaces Commands with the stored ones (start-up and every reload).
    void LoadPreferences(wxConfigBase* config) override;
    // Writes Commands to the application's configuration, flushes it, and
    // tells the hub so that the settings watch does not take the write for
    // an outside change. Write failures are not examined.
    void SavePreferences();
    // Appends a copy.
    void AddCommand(const CliCommandClass& command) { Commands.push_back(command); }

    GlobalsClass& Globals;
    std::vector<CliCommandClass> Commands;
};

}  // namespace qvn
