// The application-wide record: the projects, the file-type table and the
// local volumes. The application object owns one for the whole run; features
// reach it through the hub. GUI thread only: tasks get the copies that the
// All... operations return.
#pragma once

#include "project/files/file_types.h"
#include "project/files/projects.h"

#include <wx/filename.h>
#include <wx/string.h>

#include <vector>

namespace qvn {

class AppStateClass {
public:
    // In memory only; made by the New Project feature, empty at start.
    std::vector<ProjectClass> Projects;
    FileTypeClass FileTypes;
    // Names of the local volumes, filled by the file-system watcher's volume
    // task; empty at start.
    std::vector<wxString> LocalVolumes;
    // On Linux, the mount points that are not local (remote, read-only or
    // removable), filled with LocalVolumes.
    std::vector<wxString> OtherVolumes;

    // Some project, enabled or not, in list order, holds the path as a PHP file.
    bool IsAPhpSourceFile(const wxString& fullPath) const;

    // The file name matches a file-type list and some project, enabled or
    // not, answers ProjectClass::IsASourceFile.
    bool IsASourceFile(const wxString& fullPath) const;

    // The first non-empty ProjectClass::RelativeFileName over all projects;
    // projectLabel gets that project's label and is untouched when the result
    // is empty.
    wxString RelativeFileName(const wxString& fullPath, wxString& projectLabel) const;

    // With a volume (a drive letter): true when LocalVolumes holds the volume
    // itself or the volume followed by ":\". Without one: true while both
    // lists are empty (the volume list has not arrived); else whether the
    // longest mount point of either list that holds the path is a local one.
    bool IsOnLocalVolume(const wxFileName& fileName) const;

    // Every source of every enabled project, its include list replaced by the
    // PHP list.
    std::vector<SourceClass> AllEnabledPhpSources() const;

    // Some enabled project has a source.
    bool HasSources() const;

    std::vector<SourceClass> AllEnabledSources() const;
    std::vector<wxFileName> AllEnabledSourceDirectories() const;
    std::vector<ProjectClass> AllEnabledProjects() const;

private:
    bool IsUnderLocalMount(const wxString& path) const;
};

}  // namespace qvn
