/*
 * Looks up the tags of files and classes in a background task and posts them together in one
 * event. Init must run first: it opens the finders and copies the search strings and source
 * directories. BackgroundWork then takes the strings in turn, sending one with a dot to
 * OutlineFile and any other to OutlineClass, each of which fills a result with tags kept under
 * group names.
 */
#include "features/outline/outline_search_action_class.h"

#include "project/state/app_state.h"
#include "project/files/assets.h"
#include "project/text/string_conversions.h"
#include "project_php/globals_class.h"

#include <wx/intl.h>

#include <memory>

namespace qvn {

wxDEFINE_EVENT(EVENT_OUTLINE_SEARCH_COMPLETE, OutlineSearchCompleteEventClass);

// PHP class and namespace names cannot hold a dot, so the display name of a class is not taken for
// a file.
bool OutlineSearchResultClass::IsFileLabel() const {
    return Label.Find(wxT('.')) != wxNOT_FOUND;
}

wxString OutlineClassDisplayName(const UnicodeString& className, const UnicodeString& namespaceName) {
    wxString name = IcuToWx(className);
    int slash = name.Find(wxT('\\'), true);
    if (slash != wxNOT_FOUND) {
        name = name.Mid(slash + 1);
    }
    if (!namespaceName.isEmpty() && namespaceName != UNICODE_STRING_SIMPLE("\\")) {
        name += wxT(": ") + IcuToWx(namespaceName);
    }
    return name;
}

wxString OutlineClassDisplayName(const PhpTagClass& classTag) {
    return OutlineClassDisplayName(classTag.Identifier, classTag.NamespaceName);
}

OutlineSearchCompleteEventClass::OutlineSearchCompleteEventClass(int id,
                                                                 const std::vector<OutlineSearchResultClass>& results)
    : wxEvent(id, EVENT_OUTLINE_SEARCH_COMPLETE), Results(results) {}

// wxWidgets clones an event that has to wait in a queue, so the copy must carry the results as
// well as the id.
wxEvent* OutlineSearchCompleteEventClass::Clone() const {
    return new OutlineSearchCompleteEventClass(GetId(), Results);
}

OutlineTagCacheSearchActionClass::OutlineTagCacheSearchActionClass(int eventId) : ActionClass(eventId) {}

OutlineTagCacheSearchActionClass::~OutlineTagCacheSearchActionClass() = default;

void OutlineTagCacheSearchActionClass::Init(const std::vector<UnicodeString>& searchStrings, GlobalsClass& globals) {
    SearchStrings = searchStrings;
    auto* finders = new TagFinderListClass;
    if (globals.TagCacheDbFileName) {
        finders->InitGlobalTag(*globals.TagCacheDbFileName);
    }
    finders->InitNativeTag(NativeFunctionsAsset());
    finders->InitDetectorTag(globals.DetectorCacheDbFileName);
    TagCache.RegisterGlobal(finders);
    // Cleared first, so that without an AppState the list is empty and not left over from an
    // earlier Init.
    SourceDirectories.clear();
    if (globals.AppState) {
        SourceDirectories = globals.AppState->AllEnabledSourceDirectories();
    }
}

void OutlineTagCacheSearchActionClass::OutlineFile(const UnicodeString& fullPath, OutlineSearchResultClass& result) {
    for (const PhpTagClass& tag : TagCache.AllClassesFunctionsDefines(IcuToWx(fullPath))) {
        if (tag.Type != PhpTagClass::CLASS) {
            result.Tags[wxString()].push_back(tag);
            continue;
        }
        // Assigned, not appended: a second class with the same display name in this file replaces
        // the members of the first.
        result.Tags[OutlineClassDisplayName(tag)] =
            TagCache.AllMemberTags(tag.FullyQualifiedClassName(), tag.FileTagId, SourceDirectories);
    }
}

bool OutlineTagCacheSearchActionClass::OutlineClass(const UnicodeString& className,
                                                    OutlineSearchResultClass& result) {
    std::unique_ptr<TagResultClass> exact(TagCache.ExactTags(className, SourceDirectories));
    std::vector<PhpTagClass> matches = exact->Matches();
    if (matches.empty()) {
        return false;
    }
    const PhpTagClass& match = matches.front();
    result.Label = OutlineClassDisplayName(match);
    result.Tags[wxString()] =
        TagCache.AllMemberTags(match.FullyQualifiedClassName(), match.FileTagId, SourceDirectories);
    return true;
}

void OutlineTagCacheSearchActionClass::BackgroundWork() {
    std::vector<OutlineSearchResultClass> results;
    if (!IsCancelled()) {
        for (const UnicodeString& search : SearchStrings) {
            OutlineSearchResultClass result;
            result.Label = IcuToWx(search);
            // A file gives a result even when it has no tags, while a class that is not found
            // gives none, so there can be fewer results than strings.
            if (search.indexOf(UChar('.')) >= 0) {
                OutlineFile(search, result);
                results.push_back(result);
            } else if (OutlineClass(search, result)) {
                results.push_back(result);
            }
            if (IsCancelled()) {
                break;
            }
        }
    }
    // Checked again after the loop, because a cancel that ended it early leaves a partial list
    // that must not be posted.
    if (!IsCancelled()) {
        OutlineSearchCompleteEventClass event(-1, results);
        PostEvent(event);
    }
}

wxString OutlineTagCacheSearchActionClass::GetLabel() const {
    return _("Tag Cache Search");
}

}  // namespace qvn
