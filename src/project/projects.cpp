/*
 * Decides which files belong to a project. A source is a root directory with an include and an
 * exclude wildcard list; the lists are cleaned when set, compiled to regular expressions at the
 * first match and kept until the next set. A path has to lie under the root, then miss the exclude
 * list, then hit the include list. Projects ask their sources in list order, and the PHP question
 * works on copies with another include list, so the stored sources keep their own.
 */
#include "project/projects.h"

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
        // A piece of blanks alone passes the tokenizer. Kept, it would end up as the alternative
        // "($)", which matches every path.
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
    // "*.php;*.inc" comes back as "(.*\.php$)|(.*\.inc$)" and leaves here as "(\.php$)|(\.inc$)".
    wxString regex = SourceClass::WildcardRegEx(wildcards);
    if (regex.StartsWith("(.*")) {
        regex.erase(1, 2);
    }
    regex.Replace(")|(.*", ")|(");
    return regex;
}

// Compiles the list once; a list that does not compile leaves an invalid
// expression behind, which matches nothing.
bool Matches(std::unique_ptr<wxRegEx>& cache, const wxString& wildcards, const wxString& fullPath) {
    // The text is read only while the cache is empty, so whoever changes a list has to reset its
    // expression. An empty list never compiles and matches nothing: an empty exclude list shuts
    // out no file, an empty include list lets none in.
    if (!cache && !wildcards.empty()) {
        wxLogNull quiet;  // a broken pattern is a non-match, not a message box
        cache.reset(new wxRegEx(SearchRegEx(wildcards), wxRE_ADVANCED | wxRE_ICASE));
    }
    return cache && cache->IsValid() && cache->Matches(fullPath);
}

// Both sides end in a separator, so the root "/src/app/" does not take "/src/app2/". An empty root
// is refused because every text starts with it.
bool StartsWithRoot(const wxFileName& root, const wxFileName& path) {
    const wxString rootText = root.GetPathWithSep();
    return !rootText.empty() && path.GetPathWithSep().StartsWith(rootText);
}

// wxPATH_NORM_CASE stays out, so normalising does not fold letter case before the prefix
// comparison.
constexpr int NORMALISE_ALL_BUT_CASE = wxPATH_NORM_ENV_VARS | wxPATH_NORM_DOTS | wxPATH_NORM_TILDE |
                                       wxPATH_NORM_ABSOLUTE | wxPATH_NORM_LONG | wxPATH_NORM_SHORTCUT;

}  // namespace

SourceClass::SourceClass() = default;

SourceClass::SourceClass(const SourceClass& source) : RootDirectory(source.RootDirectory) {
    // The compiled expressions have a single owner and are not copied; the setters take the texts,
    // and the copy compiles its own at its first match.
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
}

void SourceClass::SetExcludeWildcards(const wxString& list) {
    ExcludeWildcards = NormaliseWildcards(list);
    ExcludeRegEx.reset();
}

wxString SourceClass::GetIncludeWildcards() const { return IncludeWildcards; }

wxString SourceClass::GetExcludeWildcards() const { return ExcludeWildcards; }

bool SourceClass::IsInRootDirectory(const wxString& fullPath) const {
    if (fullPath.empty() || RootDirectory.GetPathWithSep().empty()) {
        return false;
    }
    wxFileName path;
    // The whole path, file name included, is taken as a directory, so the root itself passes with
    // or without its last separator.
    path.AssignDir(fullPath);
    if (StartsWithRoot(RootDirectory, path)) {
        return true;
    }
    // Only a miss on the plain text pays for normalising. It finds "/src/lib/../app/a.php" under
    // "/src/app/", and works on copies so that RootDirectory stays as it was set.
    wxFileName root(RootDirectory);
    root.Normalize(NORMALISE_ALL_BUT_CASE);
    path.Normalize(NORMALISE_ALL_BUT_CASE);
    return StartsWithRoot(root, path);
}

bool SourceClass::Contains(const wxString& fullPath) const {
    if (!IsInRootDirectory(fullPath)) {
        return false;
    }
    // Exclusion wins when both lists match. The first match stores the compiled expression, so
    // this const method still writes to the object, and threads need copies of their own.
    if (Matches(ExcludeRegEx, ExcludeWildcards, fullPath)) {
        return false;
    }
    return Matches(IncludeRegEx, IncludeWildcards, fullPath);
}

// "*.php;a?.js" becomes "(.*\.php$)|(a.?\.js$)". Each alternative is tied to the end of the path
// but not to its start, so "a?.js" also finds "/src/data1.js"; "?" may stand for no character, so
// "a.js" fits too.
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
    // An empty list gives "($)", which matches any path; Matches therefore tests for an empty list
    // before it compiles.
    regex += "$)";
    return regex;
}

bool ProjectClass::HasSources() const { return !Sources.empty(); }

wxString ProjectClass::RelativeFileName(const wxString& fullPath) const {
    for (const SourceClass& source : Sources) {
        // With nested roots the earlier source decides, not the longer root. The root "/src/app/"
        // turns "/src/app/lib/a.php" into "lib/a.php"; a path equal to the root gives an empty
        // text, the same as no match.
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
        // Only the root of the source counts here: its own include and exclude lists are not
        // asked, and the file types decide instead.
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
    // This is searched as "(\..*$)", so Contains refuses a path that has no dot anywhere.
    source.SetIncludeWildcards("*.*");
    IsEnabled = true;
    const wxArrayString dirs = source.RootDirectory.GetDirs();
    if (!dirs.IsEmpty()) {
        // Each added directory renames the project to its last part, "/home/shop" to "shop"; a
        // bare root directory has no parts and leaves the label alone.
        Label = dirs.Last();
    }
    Sources.push_back(source);
}

std::vector<SourceClass> ProjectClass::AllSources(const wxString& includeWildcards) const {
    std::vector<SourceClass> all;
    for (const SourceClass& source : Sources) {
        SourceClass copy(source);
        // Root and exclude list stay those of the source, so excluded files remain excluded under
        // the new include list.
        copy.SetIncludeWildcards(includeWildcards);
        all.push_back(copy);
    }
    return all;
}

std::vector<SourceClass> ProjectClass::AllSourcesForFileTypes(const FileTypeClass& fileTypes) const {
    return AllSources(fileTypes.GetAllSourceFileExtensionsString());
}

bool ProjectClass::IsAPhpSourceFile(const wxString& fullPath, const wxString& phpWildcards) const {
    // Every call makes new copies that compile their expressions again. For many paths it is
    // cheaper to keep one AllSources result and call Contains on it.
    for (const SourceClass& source : AllSources(phpWildcards)) {
        if (source.Contains(fullPath)) {
            return true;
        }
    }
    return false;
}

}  // namespace qvn
