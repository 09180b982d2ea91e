#include "project/files/projects.h"

#include <wx/log.h>
#include <wx/regex.h>
#include <wx/tokenzr.h>

namespace qvn {

namespace {

// Split at ";" dropping empty pieces, trim each, keep the non-empty ones.
wxString NormaliseWildcards(const wxString& list) {
    wxString normalised;
    wxStringTokenizer tokenizer(list, ";", wxTOKEN_STRTOK);
    while (tokenizer.HasMoreTokens()) {
        wxString piece = tokenizer.GetNextToken();
        piece.Trim(true).Trim(false);
        if (!piece.empty()) {
            normalised += (normalised.empty() ? wxString() : wxString(";")) + piece;
        }
    }
    return normalised;
}

// The expression of a list for an unanchored search: an alternative's leading
// ".*" matches the same paths without it, and without it the matcher does not
// try every start position against every length (which made a project walk
// spend half its time here).
wxString SearchRegEx(const wxString& wildcards) {
    wxString regex = SourceClass::WildcardRegEx(wildcards);
    if (regex.StartsWith("(.*")) {
        regex.erase(1, 2);
    }
    regex.Replace(")|(.*", ")|(");
    return regex;
}

// The lower-case texts of a list of plain pieces (see SourceClass::IncludeEnds);
// false when some piece has a wildcard inside or a character beyond ASCII.
bool PlainEnds(const wxString& wildcards, std::vector<wxString>& ends) {
    wxStringTokenizer tokenizer(wildcards, ";", wxTOKEN_STRTOK);
    while (tokenizer.HasMoreTokens()) {
        wxString piece = tokenizer.GetNextToken();
        if (piece.StartsWith("*")) {
            piece.erase(0, 1);
        }
        for (wxUniChar c : piece) {
            if (c == '*' || c == '?' || !c.IsAscii()) {
                return false;
            }
        }
        ends.push_back(piece.Lower());
    }
    return true;
}

// Whether the text ends in the lower-case ASCII end, without regard to case:
// 1 yes, 0 no, -1 when a character beyond ASCII is met (Unicode's case
// rules, which the expression follows, may then tell otherwise).
int EndsWithNoCase(const wxString& text, const wxString& end) {
    if (text.length() < end.length()) {
        return 0;
    }
    wxString::const_iterator t = text.end() - end.length();
    for (wxString::const_iterator e = end.begin(); e != end.end(); ++e, ++t) {
        wxUniChar c = *t;
        if (!c.IsAscii()) {
            return -1;
        }
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c.GetValue() - 'A' + 'a');
        }
        if (c != *e) {
            return 0;
        }
    }
    return 1;
}

// Compiles the list once; a list that does not compile leaves an invalid
// expression behind, which matches nothing.
bool Matches(std::unique_ptr<wxRegEx>& cache, std::unique_ptr<std::vector<wxString>>& ends,
             const wxString& wildcards, const wxString& fullPath) {
    if (!ends && !cache && !wildcards.empty()) {
        auto plain = std::make_unique<std::vector<wxString>>();
        if (PlainEnds(wildcards, *plain)) {
            ends = std::move(plain);
        }
    }
    if (ends) {
        bool undecided = false;
        for (const wxString& end : *ends) {
            int match = EndsWithNoCase(fullPath, end);
            if (match > 0) {
                return true;
            }
            undecided = undecided || match < 0;
        }
        if (!undecided) {
            return false;
        }
    }
    if (!cache && !wildcards.empty()) {
        wxLogNull quiet;  // a broken pattern is a non-match, not a message box
        cache.reset(new wxRegEx(SearchRegEx(wildcards), wxRE_ADVANCED | wxRE_ICASE));
    }
    return cache && cache->IsValid() && cache->Matches(fullPath);
}

bool StartsWithRoot(const wxFileName& root, const wxFileName& path) {
    const wxString rootText = root.GetPathWithSep();
    return !rootText.empty() && path.GetPathWithSep().StartsWith(rootText);
}

// An absolute path that normalising leaves as it is: it starts at the root
// and has no empty, "." or ".." component, no "~" and no "$". Elsewhere than
// on Unix-like systems no path counts (their paths never start with '/').
bool IsPlainAbsolute(const wxString& path) {
    if (path.empty() || path[0] != '/') {
        return false;
    }
    const size_t length = path.length();
    for (size_t i = 0; i < length; ++i) {
        const wxUniChar c = path[i];
        if (c == '~' || c == '$') {
            return false;
        }
        if (c != '/' || i + 1 == length) {
            continue;
        }
        const wxUniChar next = path[i + 1];
        if (next == '/') {
            return false;
        }
        if (next == '.') {
            size_t end = i + 2;
            if (end < length && path[end] == '.') {
                ++end;
            }
            if (end == length || path[end] == '/') {
                return false;
            }
        }
    }
    return true;
}

constexpr int NORMALISE_ALL_BUT_CASE = wxPATH_NORM_ENV_VARS | wxPATH_NORM_DOTS | wxPATH_NORM_TILDE |
                                       wxPATH_NORM_ABSOLUTE | wxPATH_NORM_LONG | wxPATH_NORM_SHORTCUT;

}  // namespace

SourceClass::SourceClass() = default;

SourceClass::SourceClass(const SourceClass& source) : RootDirectory(source.RootDirectory) {
    SetIncludeWildcards(source.IncludeWildcards);
    SetExcludeWildcards(source.ExcludeWildcards);
}

SourceClass& SourceClass::operator=(const SourceClass& source) {
    if (this != &source) {
        RootDirectory = source.RootDirectory;
        SetIncludeWildcards(source.IncludeWildcards);
        SetExcludeWildcards(source.ExcludeWildcards);
    }
    return *this;
}

SourceClass::~SourceClass() = default;

void SourceClass::SetIncludeWildcards(const wxString& list) {
    IncludeWildcards = NormaliseWildcards(list);
    IncludeRegEx.reset();
    IncludeEnds.reset();
}

void SourceClass::SetExcludeWildcards(const wxString& list) {
    ExcludeWildcards = NormaliseWildcards(list);
    ExcludeRegEx.reset();
    ExcludeEnds.reset();
}

wxString SourceClass::GetIncludeWildcards() const { return IncludeWildcards; }

wxString SourceClass::GetExcludeWildcards() const { return ExcludeWildcards; }

bool SourceClass::IsInRootDirectory(const wxString& fullPath) const {
    if (fullPath.empty()) {
        return false;
    }
    const wxString rootText = RootDirectory.GetPathWithSep();
    if (rootText.empty()) {
        return false;
    }
    // The common case, on every file of a walk for every source: two texts
    // that normalising would not change are compared as they are.
    if (IsPlainAbsolute(rootText) && IsPlainAbsolute(fullPath)) {
        return fullPath.StartsWith(rootText) || fullPath + wxString(wxFILE_SEP_PATH) == rootText;
    }
    wxFileName path;
    path.AssignDir(fullPath);
    if (StartsWithRoot(RootDirectory, path)) {
        return true;
    }
    wxFileName root(RootDirectory);
    root.Normalize(NORMALISE_ALL_BUT_CASE);
    path.Normalize(NORMALISE_ALL_BUT_CASE);
    return StartsWithRoot(root, path);
}

bool SourceClass::Contains(const wxString& fullPath) const {
    if (!IsInRootDirectory(fullPath)) {
        return false;
    }
    if (Matches(ExcludeRegEx, ExcludeEnds, ExcludeWildcards, fullPath)) {
        return false;
    }
    return Matches(IncludeRegEx, IncludeEnds, IncludeWildcards, fullPath);
}

wxString SourceClass::WildcardRegEx(const wxString& list) {
    static const wxString escaped = "!@#$%^&()[]{}\\-+.\"|,~";
    wxString regex = "(";
    for (wxString::const_iterator it = list.begin(); it != list.end(); ++it) {
        const wxUniChar c = *it;
        if (escaped.Find(c) != wxNOT_FOUND) {
            regex += '\\';
            regex += c;
        } else if (c == ';') {
            regex += "$)|(";
        } else if (c == '*') {
            regex += ".*";
        } else if (c == '?') {
            regex += ".?";
        } else {
            regex += c;
        }
    }
    regex += "$)";
    return regex;
}

bool ProjectClass::HasSources() const { return !Sources.empty(); }

wxString ProjectClass::RelativeFileName(const wxString& fullPath) const {
    for (const SourceClass& source : Sources) {
        const wxString root = source.RootDirectory.GetFullPath();
        if (!root.empty() && fullPath.StartsWith(root)) {
            return fullPath.Mid(root.length());
        }
    }
    return wxString();
}

bool ProjectClass::IsASourceFile(const wxString& fullPath, const FileTypeClass& fileTypes) const {
    const std::vector<wxString> wildcards = fileTypes.GetAllSourceFileExtensions();
    for (const SourceClass& source : Sources) {
        if (!source.IsInRootDirectory(fullPath)) {
            continue;
        }
        for (const wxString& wildcard : wildcards) {
            if (wxMatchWild(wildcard, fullPath, true)) {
                return true;
            }
        }
    }
    return false;
}

void ProjectClass::AddSource(const wxString& directory) {
    SourceClass source;
    source.RootDirectory.AssignDir(directory);
    source.SetIncludeWildcards("*.*");
    IsEnabled = true;
    const wxArrayString dirs = source.RootDirectory.GetDirs();
    if (!dirs.IsEmpty()) {
        Label = dirs.Last();
    }
    Sources.push_back(source);
}

std::vector<SourceClass> ProjectClass::AllSources(const wxString& includeWildcards) const {
    std::vector<SourceClass> all;
    for (const SourceClass& source : Sources) {
        SourceClass copy(source);
        copy.SetIncludeWildcards(includeWildcards);
        all.push_back(copy);
    }
    return all;
}

std::vector<SourceClass> ProjectClass::AllSourcesForFileTypes(const FileTypeClass& fileTypes) const {
    return AllSources(fileTypes.GetAllSourceFileExtensionsString());
}

bool ProjectClass::IsAPhpSourceFile(const wxString& fullPath, const wxString& phpWildcards) const {
    for (const SourceClass& source : AllSources(phpWildcards)) {
        if (source.Contains(fullPath)) {
            return true;
        }
    }
    return false;
}

}  // namespace qvn
