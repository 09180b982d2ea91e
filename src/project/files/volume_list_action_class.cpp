/*
 * Sorts the mounted volumes into local ones and others and posts the result as one event.
 * BackgroundWork reads the whole mount table as text and hands it to ClassifyMounts, which parses
 * it into entries and asks of each whether its type is remote, its options are read-only or its
 * device is removable. On Windows none of this parsing runs, as the toolkit filters the volumes
 * itself. The helpers share no state and take the sysfs root as a parameter.
 */
#include "project/files/volume_list_action_class.h"

#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#ifdef __WXMSW__
#include <wx/volume.h>
#endif

namespace qvn {

wxDEFINE_EVENT(EVENT_VOLUME_LIST_COMPLETE, VolumeListEventClass);

VolumeListEventClass::VolumeListEventClass(int id, const std::vector<wxString>& volumes,
                                           const std::vector<wxString>& otherVolumes)
    : wxEvent(id, EVENT_VOLUME_LIST_COMPLETE), Volumes(volumes), OtherVolumes(otherVolumes) {}

// wxWidgets queues a clone of a posted event. The copy constructor takes both lists along, so the
// clone does not depend on the event it came from.
wxEvent* VolumeListEventClass::Clone() const {
    return new VolumeListEventClass(*this);
}

std::string DecodeMountField(const std::string& field) {
    std::string out;
    out.reserve(field.size());
    for (size_t i = 0; i < field.size(); ++i) {
        // An escape is a backslash and three octal digits. A first digit of at most 3 keeps the
        // value within one byte ("\377" is 255). A backslash that starts no complete escape is
        // copied as it is.
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' && field[i + 1] <= '3' && field[i + 2] >= '0' && field[i + 2] <= '7' &&
            field[i + 3] >= '0' && field[i + 3] <= '7') {
            // For "\040" this is 0 * 64 + 4 * 8 + 0 = 32, a blank.
            out += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            // With the loop's own step this passes all four characters, so decoded text is not
            // decoded again: "\134040" becomes "\040", not a blank.
            i += 3;
        } else {
            out += field[i];
        }
    }
    return out;
}

std::vector<MountEntryClass> ParseMountInfo(const std::string& text) {
    std::vector<MountEntryClass> entries;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        // id parent MAJ:MIN root mount-point options [optional...] - type source super-options
        std::istringstream words(line);
        // Splitting at blanks is right only before decoding, because a blank inside a path is
        // still written as "\040" here.
        std::vector<std::string> fields;
        std::string word;
        while (words >> word) {
            fields.push_back(word);
        }
        // Six fixed fields come first and any number of optional ones follow, so only a "-" from
        // index 6 on can be the separator.
        size_t dash = 6;
        while (dash < fields.size() && fields[dash] != "-") {
            ++dash;
        }
        // Without a separator dash ends at fields.size(), so this also drops lines that have no
        // type after it.
        if (fields.size() < 7 || dash + 1 >= fields.size()) {
            continue;
        }
        MountEntryClass entry;
        if (std::sscanf(fields[2].c_str(), "%u:%u", &entry.Major, &entry.Minor) != 2) {
            continue;
        }
        entry.MountPoint = wxString::FromUTF8(DecodeMountField(fields[4]));
        entry.FsType = fields[dash + 1];
        std::istringstream options(fields[5]);
        std::string option;
        while (std::getline(options, option, ',')) {
            // Whole options are compared, so "errors=remount-ro" does not count as "ro". The super
            // options after the separator are not looked at.
            entry.IsReadOnly = entry.IsReadOnly || option == "ro";
        }
        entries.push_back(entry);
    }
    return entries;
}

// The comparison is exact and case-sensitive: "fuse.sshfs" is remote, while a "fuse." type that is
// not listed counts as local.
bool IsRemoteFsType(const std::string& fsType) {
    static const char* const REMOTE[] = {"nfs",  "nfs4", "cifs",      "smb3",           "smbfs", "fuse.sshfs",
                                         "fuse.gvfsd-fuse", "9p", "ceph", "glusterfs", "fuse.glusterfs", "davfs",
                                         "fuse.davfs2"};
    for (const char* remote : REMOTE) {
        if (fsType == remote) {
            return true;
        }
    }
    return false;
}

namespace {

// Returns false, leaving flag untouched, when the file is missing or does not begin with a number.
// That lets the caller tell "no flag" from a flag of 0.
bool ReadFlag(const std::string& path, bool& flag) {
    std::ifstream in(path);
    int value = 0;
    if (!(in >> value)) {
        return false;
    }
    flag = value != 0;
    return true;
}

}  // namespace

bool IsRemovableBlockDevice(const std::string& sysRoot, unsigned major, unsigned minor) {
    const std::string device = sysRoot + "/dev/block/" + std::to_string(major) + ":" + std::to_string(minor);
    bool removable = false;
    if (ReadFlag(device + "/removable", removable)) {
        return removable;
    }
    // A partition has no flag of its own; its directory sits in its disk's.
    struct stat info;
    // The device path is a symbolic link in sysfs, and the system follows it before applying "..".
    // For a partition sda1 this reaches the directory of sda, so the path must not be shortened as
    // text first.
    if (stat((device + "/partition").c_str(), &info) == 0 && ReadFlag(device + "/../removable", removable)) {
        return removable;
    }
    return false;
}

void ClassifyMounts(const std::string& mountInfoText, const std::string& sysRoot, std::vector<wxString>& local,
                    std::vector<wxString>& other) {
    std::map<wxString, bool> isLocal;
    std::vector<wxString> order;
    for (const MountEntryClass& entry : ParseMountInfo(mountInfoText)) {
        const bool keep = !IsRemoteFsType(entry.FsType) && !entry.IsReadOnly &&
                          !IsRemovableBlockDevice(sysRoot, entry.Major, entry.Minor);
        // This test has to precede the assignment below, which creates the key. It lists a
        // repeated mount point once, at its first position.
        if (isLocal.find(entry.MountPoint) == isLocal.end()) {
            order.push_back(entry.MountPoint);
        }
        isLocal[entry.MountPoint] = keep;
    }
    // The results replace whatever the caller's vectors held.
    local.clear();
    other.clear();
    for (const wxString& mount : order) {
        (isLocal[mount] ? local : other).push_back(mount);
    }
}

VolumeListActionClass::VolumeListActionClass(int eventId, const std::string& mountInfoPath,
                                             const std::string& sysRoot)
    : ActionClass(eventId), MountInfoPath(mountInfoPath), SysRoot(sysRoot) {}

VolumeListActionClass::~VolumeListActionClass() = default;

void VolumeListActionClass::BackgroundWork() {
    std::vector<wxString> local;
    std::vector<wxString> other;
#ifdef __WXMSW__
    // The first argument holds the flags a volume must have, the second those it must not have.
    const wxArrayString volumes =
        wxFSVolume::GetVolumes(wxFS_VOL_MOUNTED, wxFS_VOL_REMOVABLE | wxFS_VOL_READONLY | wxFS_VOL_REMOTE);
    local.assign(volumes.begin(), volumes.end());
#else
    // A table that cannot be opened gives an empty text and so two empty lists; the event is
    // posted all the same.
    std::ifstream in(MountInfoPath);
    std::stringstream text;
    text << in.rdbuf();
    ClassifyMounts(text.str(), SysRoot, local, other);
#endif
    VolumeListEventClass event(GetEventId(), local, other);
    PostEvent(event);
}

wxString VolumeListActionClass::GetLabel() const {
    return "Volume List";
}

}  // namespace qvn
