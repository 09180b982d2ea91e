/*
 * Builds the console line of a command and moves the list of commands to and from numbered groups
 * of the configuration. Both directions work from the configuration's root and leave it as the
 * current path, so a caller that needs its own path must save and restore it.
 */
#include "features/run_console/cli_command_class.h"

#include <wx/config.h>

#include "features/run_console/run_console_paths.h"
#include "project/state/config_groups.h"

namespace qvn {

namespace {
const wxString kGroupPrefix = "CliCommand_";
}  // namespace

wxString CliCommandClass::CmdLine() const {
    wxString line = Executable.empty() ? wxString() : QuoteCommandWord(Executable);
    // With arguments but no executable, the line begins with the blank.
    if (!Arguments.empty()) {
        line += " " + Arguments;
    }
    return line;
}

std::vector<CliCommandClass> CliCommandsLoad(wxConfigBase& config) {
    std::vector<CliCommandClass> commands;
    config.SetPath("/");
    for (const wxString& group : ConfigGroupsWithPrefix(config, kGroupPrefix)) {
        CliCommandClass command;
        command.Executable = config.Read(group + "/Executable", wxString());
        wxString directory = config.Read(group + "/WorkingDirectory", wxString());
        // An unset directory stays a default, invalid wxFileName, which CliCommandsSave writes
        // back as an empty string.
        if (!directory.empty()) {
            command.WorkingDirectory.AssignDir(directory);
        }
        command.Arguments = config.Read(group + "/Arguments", wxString());
        command.Description = config.Read(group + "/Description", wxString());
        command.ShowInToolbar = config.ReadBool(group + "/ShowInToolbar", false);
        command.WaitForArguments = config.ReadBool(group + "/WaitForArguments", false);
        commands.push_back(command);
    }
    return commands;
}

void CliCommandsSave(wxConfigBase& config, const std::vector<CliCommandClass>& commands) {
    config.SetPath("/");
    // Names are collected first and deleted afterwards, because deleting a group during
    // GetFirstGroup / GetNextGroup would upset the enumeration.
    std::vector<wxString> old;
    wxString group;
    long cookie = 0;
    for (bool more = config.GetFirstGroup(group, cookie); more; more = config.GetNextGroup(group, cookie)) {
        if (group.StartsWith(kGroupPrefix)) {
            old.push_back(group);
        }
    }
    // Without this, a shortened list would leave old groups behind: going from three commands to
    // two, "CliCommand_2" would come back at the next load.
    for (const wxString& name : old) {
        config.DeleteGroup(name);
    }
    for (size_t n = 0; n < commands.size(); ++n) {
        const CliCommandClass& command = commands[n];
        // The third command (n = 2) gets the key prefix "/CliCommand_2/", so the list order is
        // kept in the group's number.
        wxString key = wxString::Format("/%s%ld/", kGroupPrefix, static_cast<long>(n));
        config.Write(key + "Executable", command.Executable);
        wxString directory;
        if (command.WorkingDirectory.IsOk()) {
            directory = command.WorkingDirectory.GetPath(wxPATH_GET_VOLUME);
        }
        config.Write(key + "WorkingDirectory", directory);
        config.Write(key + "Arguments", command.Arguments);
        config.Write(key + "Description", command.Description);
        config.Write(key + "ShowInToolbar", command.ShowInToolbar);
        config.Write(key + "WaitForArguments", command.WaitForArguments);
    }
}

}  // namespace qvn
