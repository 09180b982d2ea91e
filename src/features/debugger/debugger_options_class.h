// What the debugger keeps between sessions: its options (port, the limits
// sent to Xdebug, the start-up switches and the source code mappings), the
// user's breakpoints, the two path translations between the editor's files
// and the files as Xdebug knows them, and how all of it is read from and
// written to the settings.
//
// Settings: the keys "Debugger/Port", "Debugger/MaxChildren",
// "Debugger/MaxDepth", "Debugger/DoListenOnAppReady",
// "Debugger/DoBreakOnStart" and "Debugger/DoListenOnAllAddresses", one group
// "DebuggerBreakpoint_<n>" per breakpoint and one "DebuggerMapping_<n>" per
// mapping, numbered from 0. Numbered groups are read by number (the
// configuration lists them by name, 10 before 2), the others after them.
//
// Failures: nothing is reported; a missing key keeps the current value, a
// mapping with an empty side is skipped. Threads: GUI thread; plain values.
#pragma once

#include <map>
#include <string>
#include <vector>

#include <wx/filename.h>
#include <wx/string.h>

#include "features/debugger/dbgp_records.h"

class wxConfigBase;

namespace qvn {

// Xdebug 3 connects to 9003 by default (9000 is also php-fpm's port).
constexpr int DEBUGGER_DEFAULT_PORT = 9003;

class DebuggerOptionsClass {
public:
    DebuggerOptionsClass();

    int Port;
    int MaxChildren;
    int MaxDepth;
    bool DoListenOnAppReady;
    bool DoBreakOnStart;
    // The listener takes connections from other hosts only when this is set;
    // it listens on 127.0.0.1 otherwise.
    bool DoListenOnAllAddresses;
    // Local directory (ending with the native separator) -> remote directory
    // (ending with "/"), walked in key order; the first match applies.
    std::map<wxString, wxString> SourceCodeMappings;
};

// One of the user's breakpoints, with the editor marker that shows it and the
// transaction that last announced it to Xdebug.
class BreakpointWithHandleClass {
public:
    BreakpointWithHandleClass();

    DbgpBreakpointClass Breakpoint;
    // The editor marker's handle: 0 when never shown since start-up, -1 while
    // no marker shows it (its editor closed, or the breakpoint disabled).
    int Handle;
    // The transaction id of the last breakpoint_set; empty until then.
    std::string TransactionId;
};

// The path under which Xdebug knows a local file: for the first mapping whose
// local directory starts the path (compared without regard to case) that
// prefix is replaced by the remote directory and backslashes become "/";
// without a match the path is returned unchanged.
wxString MapLocalToRemote(const wxString& localPath, const std::map<wxString, wxString>& mappings);

// The local file of a file URI of a DBGp reply: the scheme cut off (a Unix
// path keeps its leading "/"), percent escapes decoded as UTF-8, the prefix of
// the first matching remote directory (compared without regard to case, its
// backslashes read as "/") replaced by its local directory, and the result
// made absolute with "." and ".." resolved.
wxFileName MapRemoteToLocal(const wxString& fileUri, const std::map<wxString, wxString>& mappings);

// Reads the options (each missing key keeps the current value), then
// replaces the breakpoint list and the mappings with the stored ones. A
// loaded breakpoint equal (file and line) to one the list held keeps that
// one's marker handle and Xdebug id, so a reload neither duplicates nor
// detaches them.
void LoadDebuggerPreferences(DebuggerOptionsClass& options, wxConfigBase& config,
                             std::vector<BreakpointWithHandleClass>& breakpoints);

// Writes the options, replaces every "DebuggerBreakpoint_" and
// "DebuggerMapping_" group (foreign ones included) by the current list and
// map, numbered from 0 without gaps, and flushes the configuration.
void SaveDebuggerPreferences(wxConfigBase& config, const DebuggerOptionsClass& options,
                             const std::vector<BreakpointWithHandleClass>& breakpoints);

// Deletes every group of the configuration's current path whose name begins
// with the prefix (the names are collected first, then deleted).
void DeleteConfigGroupsWithPrefix(wxConfigBase& config, const wxString& prefix);

}  // namespace qvn
