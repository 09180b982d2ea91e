// The command lines the IDE sends to a DBGp engine (Xdebug), each with its own
// transaction id. Builders return the whole line as UTF-8 bytes without the
// terminating NUL; the listener adds that when it writes the line and pairs
// the reply with the line by its transaction id.
//
// Threads: no lock; the debugger feature owns one instance and builds every
// command on the GUI thread. The returned strings are plain values.
#pragma once

#include <string>

#include <wx/string.h>

namespace qvn {

class DbgpCommandClass {
public:
    // processId is the IDE's own process id by default; tests give a fixed one.
    explicit DbgpCommandClass(int processId = -1);

    // The id the next built command will carry: ProgramName "-" ProcessId "-"
    // TransactionCount. Does not change the count.
    std::string TransactionId() const;

    // The general builder: the command word, "-i" and the next id, then the
    // arguments (UTF-8) and, when data is not empty, "--" and the base64 form
    // of the data's UTF-8 bytes. Consumes one transaction id.
    std::string Build(const std::string& command, const wxString& args, const wxString& data);

    // A value as it must stand on a command line: enclosed in double quotes,
    // with each backslash and double quote escaped, when it holds a double
    // quote, a blank or a hyphen; unchanged otherwise.
    static wxString QuoteArgument(const wxString& text);

    // One builder per command; each calls Build once. Names and values that
    // the user or the engine chose are quoted; numbers and the hit condition
    // are not.
    std::string FeatureSet(const wxString& name, const wxString& value);
    std::string Run();
    std::string StepInto();
    std::string StepOver();
    std::string StepOut();
    // -h only for a hit value other than 0, -o only for a condition.
    std::string BreakpointLine(const wxString& file, int line, bool enabled, int hitValue,
                               const wxString& hitCondition);
    // A breakpoint the engine removes after its first hit ("Continue To Cursor").
    std::string BreakpointTemporary(const wxString& file, int line);
    std::string BreakpointEnable(const wxString& breakpointId);
    std::string BreakpointDisable(const wxString& breakpointId);
    std::string BreakpointRemove(const wxString& breakpointId);
    std::string StackGet(int depth);
    // Without a depth: every frame, the current one first.
    std::string StackGetAll();
    std::string ContextNames(int depth);
    std::string ContextGet(int depth, int contextId);
    // The full name goes first on the line although it is the third argument;
    // -k only for a non-empty key.
    std::string PropertyGet(int depth, int contextId, const wxString& fullName, const wxString& key);
    std::string PropertyValue(int depth, int contextId, const wxString& fullName, const wxString& key);
    // The code travels as base64 data; empty code gives no data part.
    std::string Eval(const wxString& code);

    int TransactionCount;
    int ProcessId;
    wxString ProgramName;

private:
    static wxString PropertyArguments(int depth, int contextId, const wxString& fullName, const wxString& key);
};

}  // namespace qvn
