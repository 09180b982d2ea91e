/*
 * Builds the call stack of one method on a worker thread and stores it in a database file. The GUI
 * thread supplies the start, the output file, the PHP version and the finders; BackgroundWork then
 * uses those members alone. Build fills CallStack.Steps and Write persists them, also after a
 * failed build, when the list is emptied first.
 */
#include "project_php/call_stack_action_class.h"

#include <soci/soci.h>
#include <wx/intl.h>

#include "project/state/errors.h"
#include "project/db/sqlite.h"
#include "project/text/string_conversions.h"
#include "project_php/globals_class.h"
#include "project_php/tag_finder_list_class.h"

namespace qvn {

CallStackActionClass::CallStackActionClass(int eventId) : ActionClass(eventId), CallStack(TagCache) {}

CallStackActionClass::~CallStackActionClass() = default;

bool CallStackActionClass::SetCallStackStart(const wxFileName& startFileName, const UnicodeString& className,
                                             const UnicodeString& methodName, const wxFileName& callStackFileName) {
    StartFileName = CloneFileName(startFileName);
    StartClassName = className;
    StartMethodName = methodName;
    CallStackFileName = CloneFileName(callStackFileName);
    // The result only reports whether the file exists; every value is stored either way.
    return StartFileName.FileExists();
}

bool CallStackActionClass::Init(GlobalsClass& globals) {
    Version = globals.Environment.Php.Version;
    auto* finders = new TagFinderListClass;
    finders->InitGlobalTag(*globals.TagCacheDbFileName);
    finders->InitDetectorTag(globals.DetectorCacheDbFileName);
    TagCache.RegisterGlobal(finders);
    return true;
}

wxString CallStackActionClass::GetLabel() const { return "Call stack generation"; }

wxString CallStackActionClass::FailureReason(CallStackClass::Errors error) const {
    // With class A and method b the target reads "A::b"; with an empty class name it is just "b".
    const wxString target = StartClassName.isEmpty() ? IcuToWx(StartMethodName)
                                                     : IcuToWx(StartClassName) + "::" + IcuToWx(StartMethodName);
    wxString reason;
    switch (error) {
        case CallStackClass::EMPTY_CACHE:
            reason = _("the tag cache is empty: index the project first");
            break;
        case CallStackClass::RESOURCE_NOT_FOUND:
            reason = _("no such method or function in the file");
            break;
        default:
            // Build returns PARSE_ERROR both for a file it could not open and for a failed parse,
            // so the existence test picks the wording.
            if (!StartFileName.FileExists()) {
                reason = _("the file cannot be read");
            } else {
                reason = wxString::Format(_("syntax error at line %d"), CallStack.LintResults.LineNumber);
            }
            break;
    }
    return _("Could not build the call stack of ") + target + " (" + StartFileName.GetFullPath() + "): " + reason;
}

void CallStackActionClass::BackgroundWork() {
    CallStackClass::Errors error = CallStackClass::NONE;
    if (!CallStack.Build(StartFileName, StartClassName, StartMethodName, Version, error)) {
        EditorLogWarning(ERR_PHP_FRAMEWORK_DETECTION, FailureReason(error));
        // A parse can fail after steps were recorded. Clearing them makes Write replace the old
        // rows with none instead of half a method.
        CallStack.Steps.clear();
    }
    Write();
}

bool CallStackActionClass::Write() {
    const wxString path = CallStackFileName.GetFullPath();
    if (!CallStackFileName.IsOk() || path.empty()) {
        EditorLogWarning(ERR_TAG_CACHE_READ, _("Could not create call stack file in ") + path);
        return false;
    }
    soci::session session;
    wxString error;
    // Persist runs only on an opened session. The session is local, so its connection ends with
    // this method on every return.
    if (!SqliteOpen(session, path, error) || !CallStack.Persist(session)) {
        EditorLogWarning(ERR_TAG_CACHE_READ, _("Could not persist call stack file in ") + path);
        return false;
    }
    return true;
}

}  // namespace qvn
