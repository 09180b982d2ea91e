// The local volumes, found once in the background at start-up for the project
// file watcher. On Linux the toolkit's volume enumeration is not available, so
// the mount table (/proc/self/mountinfo) is read instead: a mount is kept when
// its type is not a network file system, its mount options do not hold "ro"
// and its block device (if any) is not removable according to sysfs
// (/sys/dev/block/MAJ:MIN/removable; a partition reads its disk's flag).
// On Windows the toolkit's wxFSVolume gives the drives.
#pragma once

#include <string>
#include <vector>

#include <wx/event.h>
#include <wx/string.h>

#include "project/files/file_events.h"
#include "project/tasks/action_class.h"

namespace qvn {

// EVENT_VOLUME_LIST_COMPLETE: Volumes are the local volumes (mount points on
// Linux, drive names on Windows); OtherVolumes the mount points that are not
// local (empty on Windows).
class VolumeListEventClass : public wxEvent {
public:
    VolumeListEventClass(int id, const std::vector<wxString>& volumes,
                         const std::vector<wxString>& otherVolumes = std::vector<wxString>());
    wxEvent* Clone() const override;

    std::vector<wxString> Volumes;
    std::vector<wxString> OtherVolumes;
};

// One line of the mount table, decoded.
struct MountEntryClass {
    wxString MountPoint;
    std::string FsType;
    unsigned Major = 0;
    unsigned Minor = 0;
    bool IsReadOnly = false;
};

// Decodes the octal escapes of the mount table ("\040" is a blank).
std::string DecodeMountField(const std::string& field);

// The mount table's lines in order; malformed lines are skipped.
std::vector<MountEntryClass> ParseMountInfo(const std::string& text);

// True for the network file systems (nfs, cifs, sshfs and the like).
bool IsRemoteFsType(const std::string& fsType);

// Whether the block device MAJ:MIN is removable, read under sysRoot (normally
// "/sys"); false when sysfs has no such device (tmpfs, overlay, nfs).
bool IsRemovableBlockDevice(const std::string& sysRoot, unsigned major, unsigned minor);

// Splits the mounts into local ones and the others. A mount point listed more
// than once takes its last line (the mount on top). Any thread.
void ClassifyMounts(const std::string& mountInfoText, const std::string& sysRoot, std::vector<wxString>& local,
                    std::vector<wxString>& other);

// Reads the volumes on a worker thread and posts one VolumeListEventClass.
// The roots are injected so that tests read a fixture tree.
class VolumeListActionClass : public ActionClass {
public:
    explicit VolumeListActionClass(int eventId, const std::string& mountInfoPath = "/proc/self/mountinfo",
                                   const std::string& sysRoot = "/sys");
    ~VolumeListActionClass() override;

    void BackgroundWork() override;
    wxString GetLabel() const override;

private:
    std::string MountInfoPath;
    std::string SysRoot;
};

}  // namespace qvn
