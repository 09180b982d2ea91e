#include "project_php/parsed_tag_finder_class.h"

#include "project/finder_class.h"
#include "project/sqlite.h"
#include "project/string_conversions.h"
#include "project_php/file_tag_result_class.h"
#include "project_php/tag_result_class.h"

#include <unicode/uchar.h>
#include <wx/debug.h>

#include <algorithm>
#include <memory>

namespace qvn {

ParsedTagFinderClass::ParsedTagFinderClass(soci::session& session) : SqliteFinderClass(session) {}

ParsedTagFinderClass::~ParsedTagFinderClass() = default;

bool ParsedTagFinderClass::FindFileTagByFullPathExact(const wxString& fullPath, FileTagClass& fileTag) {
    return FileTagByFullPathExact(Session, fullPath, fileTag);
}

bool ParsedTagFinderClass::HasFullPath(const wxString& fullPath) {
    FileTagClass scratch;
    return FindFileTagByFullPathExact(fullPath, scratch);
}

bool ParsedTagFinderClass::HasDir(const wxString& dir) {
    // The paths that begin with the directory and its separator are those
    // from that text up to, not including, the text whose separator is one
    // byte higher: a range over the path index, no pattern.
    std::string low = WxToChar(FileTagDirectoryForm(wxFileName::DirName(dir)));
    if (low.empty()) {
        return false;
    }
    std::string high = low;
    high.back() = static_cast<char>(high.back() + 1);
    try {
        std::string path;
        soci::indicator indicator = soci::i_null;
        Session << "SELECT full_path FROM file_tags WHERE full_path >= ? AND full_path < ? LIMIT 1", soci::use(low),
            soci::use(high), soci::into(path, indicator);
        return Session.got_data() && indicator == soci::i_ok && !path.empty();
    } catch (const std::exception& e) {
        wxFAIL_MSG("qvn::ParsedTagFinderClass::HasDir " + SqliteErrorText(e));
    }
    return false;
}

bool ParsedTagFinderClass::IsFileCacheEmpty() {
    try {
        int id = 0;
        Session << "SELECT file_tag_id FROM file_tags LIMIT 1", soci::into(id);
        return id < 1;
    } catch (const std::exception& e) {
        wxFAIL_MSG("qvn::ParsedTagFinderClass::IsFileCacheEmpty " + SqliteErrorText(e));
    }
    return true;
}

bool ParsedTagFinderClass::IsResourceCacheEmpty() {
    try {
        // Stops at the first project tag instead of counting them all.
        int found = 0;
        Session << "SELECT 1 FROM resources WHERE is_native = 0 LIMIT 1", soci::into(found);
        return found < 1;
    } catch (const std::exception& e) {
        wxFAIL_MSG("qvn::ParsedTagFinderClass::IsResourceCacheEmpty " + SqliteErrorText(e));
    }
    return true;
}

bool ParsedTagFinderClass::FindById(int id, PhpTagClass& tag) {
    TagByIdResultClass result;
    result.Id = id;
    if (!Exec(result)) {
        return false;
    }
    result.Next();
    tag = result.Tag;
    return true;
}

UnicodeString ParsedTagFinderClass::ParentClassName(const UnicodeString& className, int fileItemId) {
    ExactNonMemberTagResultClass result;
    result.Set(className, {});
    result.FileItemId = fileItemId;
    result.SetTypeFilter(PhpTagClass::CLASS);
    if (!Exec(result)) {
        return UnicodeString();
    }
    result.Next();
    return ParentClassFromSignature(result.Tag.Signature);
}

UnicodeString ParsedTagFinderClass::ParentClassFromSignature(const UnicodeString& signature) {
    int32_t at = signature.indexOf(UNICODE_STRING_SIMPLE("extends"));
    if (at < 0) {
        return UnicodeString();
    }
    int32_t i = at + 7;
    while (i < signature.length() && u_isspace(signature.charAt(i))) {
        ++i;
    }
    int32_t start = i;
    for (; i < signature.length(); ++i) {
        UChar c = signature.charAt(i);
        if (!(u_isalnum(c) || c == '_' || (c >= 127 && c <= 255) || c == '\\')) {
            break;
        }
    }
    return UnicodeString(signature, start, i - start);
}

std::vector<UnicodeString> ParsedTagFinderClass::ClassUsedTraits(const UnicodeString& className,
                                                                 const std::vector<wxFileName>& sourceDirs) {
    std::vector<UnicodeString> traits;
    TraitTagResultClass result;
    result.Set({className}, UnicodeString(), false, sourceDirs);
    if (!result.Exec(Session, false)) {
        return traits;
    }
    while (result.More()) {
        result.Next();
        const TraitTagClass& use = result.TraitTag;
        UnicodeString qualified = QualifyName(use.TraitNamespaceName, use.TraitClassName);
        bool replaced = std::any_of(use.InsteadOfs.begin(), use.InsteadOfs.end(), [&](const UnicodeString& name) {
            return name.caseCompare(qualified, U_FOLD_CASE_DEFAULT) == 0;
        });
        if (!replaced) {
            traits.push_back(use.TraitClassName);
        }
    }
    std::sort(traits.begin(), traits.end());
    traits.erase(std::unique(traits.begin(), traits.end()), traits.end());
    return traits;
}

std::vector<PhpTagClass> ParsedTagFinderClass::NearMatchClassesOrFiles(const TagSearchClass& search) {
    std::vector<PhpTagClass> tags;
    int type = search.GetSearchType();
    if (type != TagSearchClass::FILE_NAME && type != TagSearchClass::FILE_NAME_LINE_NUMBER) {
        NearMatchNonMemberTagResultClass classes;
        classes.Set(type == TagSearchClass::NAMESPACE_NAME
                        ? QualifyName(search.GetNamespaceName(), search.GetClassName())
                        : search.GetClassName(),
                    search.GetSourceDirs());
        classes.SetTypeFilter(PhpTagClass::CLASS);
        if (classes.Exec(Session, true)) {
            tags = classes.Matches();
        }
    }
    if (tags.empty()) {
        std::unique_ptr<FileTagResultClass> files(search.CreateNearMatchFileResults());
        if (files->Exec(Session, true)) {
            tags = files->MatchesAsTags();
        }
    }
    std::stable_sort(tags.begin(), tags.end());
    return tags;
}

std::vector<PhpTagClass> ParsedTagFinderClass::ExactClassOrFile(const TagSearchClass& search) {
    int type = search.GetSearchType();
    if (type == TagSearchClass::FILE_NAME || type == TagSearchClass::FILE_NAME_LINE_NUMBER) {
        FileTagResultClass files;
        files.Set(search.GetFileName(), search.GetLineNumber(), true, search.GetSourceDirs());
        return files.Exec(Session, true) ? files.MatchesAsTags() : std::vector<PhpTagClass>();
    }
    ExactNonMemberTagResultClass classes;
    classes.SetTypeFilter(PhpTagClass::CLASS);
    classes.Set(search.GetClassName(), search.GetSourceDirs());
    return classes.Exec(Session, true) ? classes.Matches() : std::vector<PhpTagClass>();
}

std::vector<PhpTagClass> ParsedTagFinderClass::AllClassesFunctionsDefines(const wxString& fullPath) {
    TopLevelTagInFileResultClass result;
    result.Set(fullPath);
    return result.Exec(Session, false) ? result.Matches() : std::vector<PhpTagClass>();
}

void PhpTagsRemoveNative(std::vector<PhpTagClass>& tags) {
    tags.erase(std::remove_if(tags.begin(), tags.end(), [](const PhpTagClass& tag) { return tag.IsNative; }),
               tags.end());
}

void PhpTagsKeepInProjects(std::vector<PhpTagClass>& tags, const std::vector<ProjectClass*>& projects,
                           const FileTypeClass& fileTypes) {
    auto outside = [&](const PhpTagClass& tag) {
        return std::none_of(projects.begin(), projects.end(), [&](const ProjectClass* project) {
            return project->IsASourceFile(tag.FullPath, fileTypes);
        });
    };
    tags.erase(std::remove_if(tags.begin(), tags.end(), outside), tags.end());
}

namespace {

// Searches the pattern in the text from start; the match without its leading
// whitespace character.
bool FindPattern(const UnicodeString& pattern, const UnicodeString& text, int start, int& position, int& length) {
    FinderClass finder(pattern, FinderClass::REGULAR_EXPRESSION);
    finder.Wrap = false;
    if (!finder.Prepare() || !finder.FindNext(text, start)) {
        return false;
    }
    return finder.GetLastMatch(position, length);
}

UnicodeString Escaped(UnicodeString text) {
    FinderClass::EscapeRegEx(text);
    return text;
}

}  // namespace

bool PhpTagFindPosition(const PhpTagClass& tag, const UnicodeString& text, int& position, int& length) {
    bool member = !tag.ClassName.isEmpty();
    UnicodeString c = Escaped(member ? tag.ClassName : tag.Identifier);
    UnicodeString m = member ? Escaped(tag.Identifier) : UnicodeString();
    UnicodeString classPattern = UNICODE_STRING_SIMPLE("\\sclass\\s+") + c + UNICODE_STRING_SIMPLE("\\s");
    UnicodeString last;
    bool afterClass = false;
    switch (tag.Type) {
        case PhpTagClass::CLASS:
            last = classPattern;
            break;
        case PhpTagClass::METHOD:
            afterClass = true;
            last = UNICODE_STRING_SIMPLE("\\sfunction\\s*(&\\s*)?") + m + UNICODE_STRING_SIMPLE("\\s*\\(");
            break;
        case PhpTagClass::FUNCTION:
            last = UNICODE_STRING_SIMPLE("\\sfunction\\s*(&\\s*)?") + c + UNICODE_STRING_SIMPLE("\\s*\\(");
            break;
        case PhpTagClass::MEMBER:
            afterClass = true;
            last = UNICODE_STRING_SIMPLE("\\s((var)|(public)|(protected)|(private)).+") + m +
                   UNICODE_STRING_SIMPLE(".*;");
            break;
        case PhpTagClass::DEFINE:
            last = UNICODE_STRING_SIMPLE("\\sdefine\\(\\s*('|\")") + c + UNICODE_STRING_SIMPLE("('|\")");
            break;
        case PhpTagClass::CLASS_CONSTANT:
            afterClass = true;
            last = UNICODE_STRING_SIMPLE("\\sconst\\s+") + m + UNICODE_STRING_SIMPLE("\\s*=");
            break;
        default:
            return false;
    }
    int start = 0;
    if (afterClass) {
        int classPosition = 0;
        int classLength = 0;
        if (FindPattern(classPattern, text, 0, classPosition, classLength)) {
            position = classPosition;
            length = classLength;
        }
        start = position + length;
    }
    int found = 0;
    int foundLength = 0;
    if (!FindPattern(last, text, start, found, foundLength)) {
        return false;
    }
    position = found + 1;
    length = foundLength - 1;
    return true;
}

}  // namespace qvn
