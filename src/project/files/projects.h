// Projects and their sources. A project is a labelled set of source
// directories; a source is one root directory with ";"-separated include and
// exclude wildcards. Features that walk, index, watch, lint or search the
// user's files ask these classes which files belong to the projects.
//
// All classes are plain copyable values. A copy compiles its own regular
// expressions on first use and shares nothing with its source, so copies may
// be handed to worker threads; one object must not be used by two threads at
// once (the match tests fill a cache).
#pragma once

#include "project/files/file_types.h"

#include <wx/filename.h>
#include <wx/string.h>

#include <memory>
#include <vector>

class wxRegEx;

namespace qvn {

class SourceClass {
public:
    // A directory (assigned with AssignDir: GetPathWithSep ends in the separator).
    wxFileName RootDirectory;

    // An empty root, empty lists, nothing compiled.
    SourceClass();
    SourceClass(const SourceClass& source);
    SourceClass& operator=(const SourceClass& source);
    ~SourceClass();

    // Store the normalised list: split at ";", each piece trimmed, empty
    // pieces dropped, joined again with ";". Drops the compiled expression.
    void SetIncludeWildcards(const wxString& list);
    void SetExcludeWildcards(const wxString& list);
    wxString GetIncludeWildcards() const;
    wxString GetExcludeWildcards() const;

    // The path, taken as a directory, begins with the root (case-sensitive),
    // compared as given and again after normalising both (dots, tilde,
    // environment variables, made absolute). The root itself is inside. An
    // empty path or an empty root is never inside.
    bool IsInRootDirectory(const wxString& fullPath) const;

    // Inside the root, not matched by the exclude wildcards and matched by the
    // include wildcards. The wildcards are held case-insensitively against the
    // end of the whole path. An empty include list matches nothing, an empty
    // exclude list excludes nothing, a list that does not compile matches
    // nothing.
    bool Contains(const wxString& fullPath) const;

    // The regular expression a wildcard list becomes: "*.php;*.inc" gives
    // "(.*\.php$)|(.*\.inc$)"; "*" is any run, "?" zero or one character.
    static wxString WildcardRegEx(const wxString& list);

private:
    // Caches of the two lists, compiled on first use.
    mutable std::unique_ptr<wxRegEx> IncludeRegEx;
    wxString IncludeWildcards;
    mutable std::unique_ptr<wxRegEx> ExcludeRegEx;
    wxString ExcludeWildcards;
    // A list whose every piece is a plain ASCII text after an optional "*"
    // ("*.php", "crontab") matches the paths that end in one of the texts:
    // the texts, lower case, stand in for the expression. Built on first use.
    mutable std::unique_ptr<std::vector<wxString>> IncludeEnds;
    mutable std::unique_ptr<std::vector<wxString>> ExcludeEnds;
};

class ProjectClass {
public:
    wxString Label;
    std::vector<SourceClass> Sources;
    bool IsEnabled = true;

    bool HasSources() const;

    // The rest of the path after the first source root (in list order) that
    // starts it, case-sensitively; empty when no root does.
    wxString RelativeFileName(const wxString& fullPath) const;

    // Inside some source root and matched, as a whole path, by one wildcard
    // of the fifteen file-type lists (wxMatchWild, dot special). The exclude
    // wildcards are not applied; name-only entries such as "crontab" never
    // match a full path.
    bool IsASourceFile(const wxString& fullPath, const FileTypeClass& fileTypes) const;

    // Appends a source with the given root, include "*.*" and no exclude
    // list; enables the project; the label becomes the root's last directory
    // (a root of /www/shop/ gives "shop") when the root has one.
    void AddSource(const wxString& directory);

    // Copies of every source with its include list replaced by the given list.
    std::vector<SourceClass> AllSources(const wxString& includeWildcards) const;

    // AllSources with all fifteen file-type lists as the include list.
    std::vector<SourceClass> AllSourcesForFileTypes(const FileTypeClass& fileTypes) const;

    // Some source, its include list replaced by the PHP list, contains the path.
    bool IsAPhpSourceFile(const wxString& fullPath, const wxString& phpWildcards) const;
};

// What changed in the projects, handed to every feature's sequence steps.
class ProjectChangesClass {
public:
    std::vector<ProjectClass> UpdatedProjects;
    std::vector<ProjectClass> RemovedProjects;
    std::vector<SourceClass> RemovedSources;
};

}  // namespace qvn
