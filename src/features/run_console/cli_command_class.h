// One command line for the run console, stored or built on the fly, and the
// settings groups "CliCommand_0", "CliCommand_1", ... that keep the stored ones.
//
// Threads: GUI thread only (the configuration object is not shared).
#pragma once

#include <vector>

#include <wx/filename.h>
#include <wx/string.h>

class wxConfigBase;

namespace qvn {

class CliCommandClass {
public:
    // The line the console runs: the executable quoted as one word
    // (QuoteCommandWord), then a blank and the arguments as typed. Empty
    // when both are empty; a lone executable gives no trailing blank.
    wxString CmdLine() const;

    wxString Executable;           // the program, as typed
    wxFileName WorkingDirectory;   // invalid: the program's current directory
    wxString Arguments;            // the whole argument string, as typed
    wxString Description;          // the toolbar button's label
    bool WaitForArguments = false; // the console is prepared, not started
    bool ShowInToolbar = false;
};

// The commands of the groups whose names begin with "CliCommand_", by their
// number (the configuration lists "CliCommand_10" before "CliCommand_2").
// Missing keys read as empty and false; nothing else is checked.
std::vector<CliCommandClass> CliCommandsLoad(wxConfigBase& config);

// Deletes every root group beginning with "CliCommand_" and writes the
// commands as "CliCommand_0" onwards in list order. Leaves the path at the root.
void CliCommandsSave(wxConfigBase& config, const std::vector<CliCommandClass>& commands);

}  // namespace qvn
