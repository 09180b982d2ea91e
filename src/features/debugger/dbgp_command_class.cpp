/*
 * Turns debugger requests into DBGp command lines. The public builders assemble their argument
 * text, passing names and ids through QuoteArgument, and hand it to Build, which puts the command
 * word and transaction id in front and the encoded data behind. Build advances TransactionCount
 * after using it, so successive lines carry different ids. A caller that wants the id of a line
 * must read TransactionId before building it, since afterwards it gives the id of the next line.
 */
#include "features/debugger/dbgp_command_class.h"

#include <string>

#include <wx/base64.h>
#include <wx/utils.h>

#include "project/text/string_conversions.h"

namespace qvn {

// Any negative processId, not only the default, selects the id of the running process; 0 is kept
// as given. With process id 42 the first line carries quorvin-42-0 and the second quorvin-42-1.
DbgpCommandClass::DbgpCommandClass(int processId)
    : TransactionCount(0),
      ProcessId(processId >= 0 ? processId : static_cast<int>(wxGetProcessId())),
      ProgramName("quorvin") {}

std::string DbgpCommandClass::TransactionId() const {
    return WxToChar(ProgramName) + "-" + std::to_string(ProcessId) + "-" + std::to_string(TransactionCount);
}

std::string DbgpCommandClass::Build(const std::string& command, const wxString& args, const wxString& data) {
    std::string line = command + " -i " + TransactionId();
    if (!args.empty()) {
        line += " " + WxToChar(args);
    }
    // The code 1+1 adds " -- MSsx" to the line. With empty data the separator is left out as well.
    if (!data.empty()) {
        // The engine evaluates bytes: send the code's UTF-8 form, counted in bytes.
        std::string bytes = WxToChar(data);
        line += " -- " + WxToChar(wxBase64Encode(bytes.data(), bytes.size()));
    }
    // Raised only after TransactionId has been read above; raising it earlier would send another
    // id than the one TransactionId had announced.
    ++TransactionCount;
    return line;
}

// index.php passes unchanged, while a name with a blank is enclosed. A backslash alone does not
// cause quoting: a\b stays as it is, but in "a\b c" the backslash is doubled because the blank
// forces the quotes. Empty text comes back empty, without quotes.
wxString DbgpCommandClass::QuoteArgument(const wxString& text) {
    if (text.find_first_of(wxS("\" -")) == wxString::npos) {
        return text;
    }
    // Xdebug unescapes both \\ and \" inside quotes, so both are escaped here.
    wxString quoted = wxS("\"");
    for (wxUniChar c : text) {
        if (c == '\\' || c == '"') {
            quoted += '\\';
        }
        quoted += c;
    }
    quoted += '"';
    return quoted;
}

std::string DbgpCommandClass::FeatureSet(const wxString& name, const wxString& value) {
    return Build("feature_set", "-n " + QuoteArgument(name) + " -v " + QuoteArgument(value), wxEmptyString);
}

std::string DbgpCommandClass::Run() {
    return Build("run", wxEmptyString, wxEmptyString);
}

std::string DbgpCommandClass::StepInto() {
    return Build("step_into", wxEmptyString, wxEmptyString);
}

std::string DbgpCommandClass::StepOver() {
    return Build("step_over", wxEmptyString, wxEmptyString);
}

std::string DbgpCommandClass::StepOut() {
    return Build("step_out", wxEmptyString, wxEmptyString);
}

std::string DbgpCommandClass::BreakpointLine(const wxString& file, int line, bool enabled, int hitValue,
                                             const wxString& hitCondition) {
    wxString args = "-t line -f " + QuoteArgument(file) + wxString::Format(" -n %d", line);
    args += enabled ? " -s enabled" : " -s disabled";
    if (hitValue != 0) {
        args += wxString::Format(" -h %d", hitValue);
    }
    if (!hitCondition.empty()) {
        args += " -o " + hitCondition;
    }
    return Build("breakpoint_set", args, wxEmptyString);
}

// The -r 1 flag makes the breakpoint temporary; it takes no hit value or condition and starts
// enabled.
std::string DbgpCommandClass::BreakpointTemporary(const wxString& file, int line) {
    return Build("breakpoint_set", "-t line -f " + QuoteArgument(file) + wxString::Format(" -n %d", line) +
                                       " -s enabled -r 1",
                 wxEmptyString);
}

std::string DbgpCommandClass::BreakpointEnable(const wxString& breakpointId) {
    return Build("breakpoint_update", "-d " + QuoteArgument(breakpointId) + " -s enabled", wxEmptyString);
}

std::string DbgpCommandClass::BreakpointDisable(const wxString& breakpointId) {
    return Build("breakpoint_update", "-d " + QuoteArgument(breakpointId) + " -s disabled", wxEmptyString);
}

std::string DbgpCommandClass::BreakpointRemove(const wxString& breakpointId) {
    return Build("breakpoint_remove", "-d " + QuoteArgument(breakpointId), wxEmptyString);
}

std::string DbgpCommandClass::StackGet(int depth) {
    return Build("stack_get", wxString::Format("-d %d", depth), wxEmptyString);
}

std::string DbgpCommandClass::StackGetAll() {
    return Build("stack_get", wxEmptyString, wxEmptyString);
}

std::string DbgpCommandClass::ContextNames(int depth) {
    return Build("context_names", wxString::Format("-d %d", depth), wxEmptyString);
}

std::string DbgpCommandClass::ContextGet(int depth, int contextId) {
    return Build("context_get", wxString::Format("-d %d -c %d", depth, contextId), wxEmptyString);
}

// Shared by PropertyGet and PropertyValue, so both address a property in the same way. The name $a
// stays bare, whereas $a->b is quoted because of its hyphen.
wxString DbgpCommandClass::PropertyArguments(int depth, int contextId, const wxString& fullName,
                                             const wxString& key) {
    wxString args = "-n " + QuoteArgument(fullName) + wxString::Format(" -d %d -c %d", depth, contextId);
    if (!key.empty()) {
        args += " -k " + QuoteArgument(key);
    }
    return args;
}

std::string DbgpCommandClass::PropertyGet(int depth, int contextId, const wxString& fullName,
                                          const wxString& key) {
    return Build("property_get", PropertyArguments(depth, contextId, fullName, key), wxEmptyString);
}

std::string DbgpCommandClass::PropertyValue(int depth, int contextId, const wxString& fullName,
                                            const wxString& key) {
    return Build("property_value", PropertyArguments(depth, contextId, fullName, key), wxEmptyString);
}

// Sent as data rather than as an argument, the code needs no quoting, whatever blanks or quotes it
// holds.
std::string DbgpCommandClass::Eval(const wxString& code) {
    return Build("eval", wxEmptyString, code);
}

}  // namespace qvn
