/*
 * Two builders turn a program and a directory into an ExplorerCommandClass without touching the
 * system, and LaunchExplorerCommand checks that command and starts it.
 */
#include "features/explorer/explorer_launch.h"

#include <wx/utils.h>

#include "project/state/errors.h"

namespace qvn {

ExplorerCommandClass ExplorerShellCommand(const wxFileName& shell, const wxString& dir, wxOperatingSystemId os) {
    ExplorerCommandClass command;
    command.Arguments.push_back(shell.GetFullPath());
    // The system is a parameter, so either form can be built on any platform.
    if (os & wxOS_WINDOWS_NT) {
        command.Arguments.insert(command.Arguments.end(), {wxT("/k"), wxT("cd"), dir});
    }
    command.WorkingDirectory = dir;
    return command;
}

ExplorerCommandClass ExplorerFileManagerCommand(const wxFileName& fileManager, const wxString& dir) {
    ExplorerCommandClass command;
    command.Arguments = {fileManager.GetFullPath(), dir};
    command.WorkingDirectory = dir;
    return command;
}

bool LaunchExplorerCommand(const ExplorerCommandClass& command) {
    if (command.Arguments.empty()) {
        return false;
    }
    // A child that cannot exec the program is not seen by the caller: check
    // it first, so that a wrong setting is named in the log.
    if (!wxFileName::IsFileExecutable(command.Arguments.front())) {
        EditorLogWarning(ERR_BAD_EXPLORER_EXECUTABLE, command.Arguments.front());
        return false;
    }
    // The array borrows the text of command.Arguments, which must stay unchanged until wxExecute
    // returns.
    std::vector<const wchar_t*> argv;
    for (const wxString& argument : command.Arguments) {
        argv.push_back(argument.wc_str());
    }
    argv.push_back(nullptr);
    wxExecuteEnv env;
    env.cwd = command.WorkingDirectory;
    // A non-empty map replaces the child's whole environment, so it is filled with the current
    // variables.
    wxGetEnvMap(&env.env);
    long pid = wxExecute(argv.data(), wxEXEC_ASYNC, nullptr, &env);
    // An asynchronous wxExecute returns the process id, or 0 when it could not start the program.
    if (pid <= 0) {
        EditorLogWarning(ERR_BAD_EXPLORER_EXECUTABLE, command.Arguments.front());
        return false;
    }
    return true;
}

}  // namespace qvn
