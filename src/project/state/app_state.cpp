/*
 * Answers questions about paths and sources across all projects. Path questions go through the
 * projects in list order, enabled or not, and stop at the first that fits; the collecting
 * operations take enabled projects only and return copies, which later changes to the projects do
 * not reach. Whether a path is on a local volume is decided by its volume name or, without one, by
 * the longest mount point that holds it.
 */
#include "project/state/app_state.h"

namespace qvn {

bool AppStateClass::IsAPhpSourceFile(const wxString& fullPath) const {
    for (const ProjectClass& project : Projects) {
        // The PHP list replaces each source's include list for this test, while the exclude lists
        // still apply.
        if (project.IsAPhpSourceFile(fullPath, FileTypes.PhpFileExtensions)) {
            return true;
        }
    }
    return false;
}

bool AppStateClass::IsASourceFile(const wxString& fullPath) const {
    // The file-type test comes first, so that other files are turned away before any source
    // normalises paths.
    if (!FileTypes.HasAnyExtension(fullPath)) {
        return false;
    }
    for (const ProjectClass& project : Projects) {
        if (project.IsASourceFile(fullPath, FileTypes)) {
            return true;
        }
    }
    return false;
}

wxString AppStateClass::RelativeFileName(const wxString& fullPath, wxString& projectLabel) const {
    for (const ProjectClass& project : Projects) {
        const wxString relative = project.RelativeFileName(fullPath);
        // A path equal to a source root is empty here as well, so the search goes on to the next
        // project.
        if (!relative.empty()) {
            projectLabel = project.Label;
            return relative;
        }
    }
    return wxString();
}

namespace {

// The mount point holds the path: the same path or a directory above it.
bool MountHolds(const wxString& mount, const wxString& path) {
    if (mount.empty() || !path.StartsWith(mount)) {
        return false;
    }
    // "/mnt/data" holds "/mnt/data" and "/mnt/data/a" but not "/mnt/database". The length is
    // compared before the character after the mount is read, which an equal path does not have;
    // "/" ends in the separator itself and holds every absolute path.
    return mount.Last() == '/' || path.length() == mount.length() || path[mount.length()] == '/';
}

}  // namespace

bool AppStateClass::IsUnderLocalMount(const wxString& path) const {
    if (LocalVolumes.empty() && OtherVolumes.empty()) {
        return true;
    }
    // With "/" local and "/mnt/nas" not, "/mnt/nas/a.php" matches both and the longer one makes it
    // not local, while "/home/a.php" matches only "/" and is local. A path that no mount holds is
    // not local.
    size_t longest = 0;
    bool local = false;
    for (const auto* list : {&LocalVolumes, &OtherVolumes}) {
        for (const wxString& mount : *list) {
            // Only a strictly longer mount replaces the last one, so a mount in both lists counts
            // as local, since LocalVolumes is read first.
            if (mount.length() > longest && MountHolds(mount, path)) {
                longest = mount.length();
                local = list == &LocalVolumes;
            }
        }
    }
    return local;
}

bool AppStateClass::IsOnLocalVolume(const wxFileName& fileName) const {
    const wxString volume = fileName.GetVolume();
    if (volume.empty()) {
        return IsUnderLocalMount(fileName.GetFullPath());
    }
    for (const wxString& local : LocalVolumes) {
        // The comparison respects letter case: the volume "c" does not match "C:\".
        if (local == volume || local == volume + ":\\") {
            return true;
        }
    }
    return false;
}

std::vector<SourceClass> AppStateClass::AllEnabledPhpSources() const {
    std::vector<SourceClass> all;
    for (const ProjectClass& project : Projects) {
        if (project.IsEnabled) {
            // Held in a variable because both iterators below must come from the same vector; two
            // AllSources calls would return two.
            const std::vector<SourceClass> sources = project.AllSources(FileTypes.PhpFileExtensions);
            all.insert(all.end(), sources.begin(), sources.end());
        }
    }
    return all;
}

bool AppStateClass::HasSources() const {
    for (const ProjectClass& project : Projects) {
        if (project.IsEnabled && project.HasSources()) {
            return true;
        }
    }
    return false;
}

std::vector<SourceClass> AppStateClass::AllEnabledSources() const {
    std::vector<SourceClass> all;
    for (const ProjectClass& project : Projects) {
        if (project.IsEnabled) {
            // The copied sources carry no compiled expressions, so their users do not share a
            // cache with the stored projects.
            all.insert(all.end(), project.Sources.begin(), project.Sources.end());
        }
    }
    return all;
}

std::vector<wxFileName> AppStateClass::AllEnabledSourceDirectories() const {
    std::vector<wxFileName> all;
    for (const ProjectClass& project : Projects) {
        if (project.IsEnabled) {
            for (const SourceClass& source : project.Sources) {
                // A root used by two projects appears twice. An empty result, handed to
                // NearMatchJsTagResultClass::Set, means no restriction by directory rather than no
                // tags.
                all.push_back(source.RootDirectory);
            }
        }
    }
    return all;
}

std::vector<ProjectClass> AppStateClass::AllEnabledProjects() const {
    std::vector<ProjectClass> all;
    for (const ProjectClass& project : Projects) {
        if (project.IsEnabled) {
            // Copies the project with its sources, so changes to the result do not reach Projects.
            all.push_back(project);
        }
    }
    return all;
}

}  // namespace qvn
