// Starting the configured shell or file manager in a directory. The command
// is an argument vector and a working directory, never a command line, so no
// character of a directory name (quotes, "$(...)", a newline, a leading "-")
// can add arguments or run anything.
#pragma once

#include <vector>

#include <wx/filename.h>
#include <wx/platinfo.h>
#include <wx/string.h>

namespace qvn {

class ExplorerCommandClass {
public:
    std::vector<wxString> Arguments;  // the program first
    wxString WorkingDirectory;
};

// The shell started in dir (a path without trailing separator). On the
// Windows NT family: shell /k cd dir; elsewhere the shell alone, started in dir.
ExplorerCommandClass ExplorerShellCommand(const wxFileName& shell, const wxString& dir, wxOperatingSystemId os);
// The file manager given dir, started in dir.
ExplorerCommandClass ExplorerFileManagerCommand(const wxFileName& fileManager, const wxString& dir);

// Starts the command without waiting (GUI thread). A program that cannot be
// started is logged as a warning naming it; returns whether it started.
bool LaunchExplorerCommand(const ExplorerCommandClass& command);

}  // namespace qvn
