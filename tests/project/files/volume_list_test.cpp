// The mount-table stand-in for the volume enumeration: fixture mount tables,
// a fake sysfs tree with a removable disk, and the answers of
// AppStateClass::IsOnLocalVolume built on the result.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "project/tasks/action_class.h"
#include "project/state/app_state.h"
#include "project/files/volume_list_action_class.h"
#include "support/event_loop.h"
#include "support/temp_dir.h"

namespace {

using namespace qvn;

// Ten mounts and one line that can't be parsed. Some lines carry a shared:N field before the dash
// and others don't, so the file system type has to be found from the dash and not by counting
// fields. The set mixes local, network, read-only and removable mounts, and one mount point holds
// an encoded space.
const char* const MOUNT_INFO =
    "22 1 8:2 / / rw,relatime shared:1 - ext4 /dev/sda2 rw\n"
    "23 22 8:3 / /home rw,relatime shared:2 - xfs /dev/sda3 rw\n"
    "24 22 0:21 / /tmp rw,nosuid shared:3 - tmpfs tmpfs rw\n"
    "25 22 0:40 / /mnt/nfs rw,relatime shared:4 - nfs4 srv:/export rw,vers=4.2\n"
    "26 22 0:41 / /mnt/smb rw,relatime - cifs //srv/share rw\n"
    "27 22 0:42 / /home/u/remote rw,nosuid - fuse.sshfs u@h:/ rw\n"
    "28 22 8:5 / /srv/archive ro,relatime - ext4 /dev/sda5 ro\n"
    "29 22 8:17 / /media/usb rw,nosuid shared:9 - vfat /dev/sdb1 rw\n"
    "30 22 8:6 / /mnt/my\\040disk rw,relatime - ext4 /dev/sda6 rw\n"
    "31 22 0:50 / /var/lib/docker/overlay rw - overlay overlay rw\n"
    "garbage line\n";

// A sysfs tree shaped like the kernel's: dev/block/MAJ:MIN links into
// block/<disk>[/<partition>]; sda is fixed, sdb removable.
void MakeSysfs(const std::filesystem::path& sys) {
    namespace fs = std::filesystem;
    // Creates the missing parent directories first. The stream is a temporary, so the file is
    // written and closed by the end of the statement.
    auto write = [](const fs::path& file, const char* text) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << text;
    };
    write(sys / "block/sda/removable", "0\n");
    write(sys / "block/sdb/removable", "1\n");
    // Partitions get no removable file of their own; the flag exists only at the disk above them,
    // and a lookup by partition has to climb there.
    for (const char* part : {"sda2", "sda3", "sda5", "sda6"}) {
        write(sys / "block/sda" / part / "partition", "1\n");
    }
    write(sys / "block/sdb/sdb1/partition", "1\n");
    fs::create_directories(sys / "dev/block");
    const std::pair<const char*, const char*> links[] = {{"8:2", "sda/sda2"}, {"8:3", "sda/sda3"},
                                                         {"8:5", "sda/sda5"}, {"8:6", "sda/sda6"},
                                                         {"8:16", "sdb"},     {"8:17", "sdb/sdb1"}};
    for (const auto& link : links) {
        // The target is relative to the directory of the link: from dev/block,
        // ../../block/sda/sda2 leads back into the same tree, wherever the temporary directory
        // lies.
        fs::create_directory_symlink(fs::path("../../block") / link.second, sys / "dev/block" / link.first);
    }
}

TEST(VolumeListTest, MountTableFields) {
    // Escapes are three octal digits: 040 is 32, a space, 011 is 9, a tab, and 134 is 92, a
    // backslash. With only two digits, as on the next line, the text stays as it is.
    EXPECT_EQ(DecodeMountField("/mnt/my\\040disk\\011x\\134"), "/mnt/my disk\tx\\");
    EXPECT_EQ(DecodeMountField("/a\\04"), "/a\\04");
    const std::vector<MountEntryClass> entries = ParseMountInfo(MOUNT_INFO);
    // The garbage line is skipped without ending the parse. Entries keep the order of the table,
    // which the indexes below rely on.
    ASSERT_EQ(entries.size(), 10u);
    EXPECT_EQ(entries[0].MountPoint, "/");
    EXPECT_EQ(entries[0].FsType, "ext4");
    EXPECT_EQ(entries[0].Major, 8u);
    EXPECT_EQ(entries[0].Minor, 2u);
    EXPECT_TRUE(entries[6].IsReadOnly);
    EXPECT_FALSE(entries[5].IsReadOnly);
    EXPECT_EQ(entries[8].MountPoint, "/mnt/my disk");
    for (const char* remote : {"nfs", "nfs4", "cifs", "smb3", "fuse.sshfs", "9p", "fuse.davfs2"}) {
        EXPECT_TRUE(IsRemoteFsType(remote)) << remote;
    }
    // Plain fuse counts as local; it takes a subtype such as sshfs to make it remote.
    for (const char* localType : {"ext4", "xfs", "tmpfs", "overlay", "fuse"}) {
        EXPECT_FALSE(IsRemoteFsType(localType)) << localType;
    }
}

TEST(VolumeListTest, LocalAndOtherMounts) {
    qvn_test::TempDirClass dir("volumes");
    const std::string sys = (dir.Root / "sys").string();
    MakeSysfs(sys);
    // 8:16 is the whole disk and has the flag itself, while 8:17 is its partition and gets the
    // answer from the disk.
    EXPECT_TRUE(IsRemovableBlockDevice(sys, 8, 16));
    EXPECT_TRUE(IsRemovableBlockDevice(sys, 8, 17));
    EXPECT_FALSE(IsRemovableBlockDevice(sys, 8, 2));
    // A device without an entry under dev/block, such as the one behind tmpfs, counts as not
    // removable.
    EXPECT_FALSE(IsRemovableBlockDevice(sys, 0, 21));

    std::vector<wxString> local;
    std::vector<wxString> other;
    ClassifyMounts(MOUNT_INFO, sys, local, other);
    // A mount is local unless its type is remote, it is read-only, or it sits on a removable disk.
    // So /srv/archive lands among the others for its ro option and /media/usb for its disk. Both
    // lists keep the table's order.
    EXPECT_EQ(local, (std::vector<wxString>{"/", "/home", "/tmp", "/mnt/my disk", "/var/lib/docker/overlay"}));
    EXPECT_EQ(other, (std::vector<wxString>{"/mnt/nfs", "/mnt/smb", "/home/u/remote", "/srv/archive", "/media/usb"}));

    // A mount point mounted over takes its top line.
    ClassifyMounts(std::string(MOUNT_INFO) + "40 22 0:60 / /home rw - nfs srv:/h rw\n", sys, local, other);
    EXPECT_EQ(std::count(other.begin(), other.end(), "/home"), 1);
    // The output lists still held the first result when they were passed in again. No /home here
    // shows that they are replaced and not added to.
    EXPECT_EQ(std::count(local.begin(), local.end(), "/home"), 0);
}

TEST(VolumeListTest, IsOnLocalVolumeTakesTheLongestMount) {
    AppStateClass state;
    // Before the list arrives every path without a drive counts as local.
    EXPECT_TRUE(state.IsOnLocalVolume(wxFileName("/mnt/nfs/p/a.php")));
    // The mount with the longest matching path decides. /home/u/remote/x/ lies under /, /home and
    // /home/u/remote, and the last makes it not local. /mnt/nfsx only shares letters with
    // /mnt/nfs, so it falls back to /.
    state.LocalVolumes = {"/", "/home", "/mnt/my disk"};
    state.OtherVolumes = {"/mnt/nfs", "/home/u/remote"};
    const std::pair<const char*, bool> cases[] = {
        {"/mnt/nfs/p/a.php", false},     {"/mnt/nfsx/p/a.php", true}, {"/mnt/nfs", false},
        {"/home/u/remote/x/", false},    {"/home/u/local/x/", true},  {"/mnt/my disk/www/", true},
        {"/var/www/index.php", true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(state.IsOnLocalVolume(wxFileName(c.first)), c.second) << c.first;
    }
    // With the roles swapped, /var/www is left with the non-local / while /home/www takes the
    // longer /home. Length decides, not which list is looked at first.
    state.LocalVolumes = {"/home"};
    state.OtherVolumes = {"/"};
    EXPECT_FALSE(state.IsOnLocalVolume(wxFileName::DirName("/var/www")));
    EXPECT_TRUE(state.IsOnLocalVolume(wxFileName::DirName("/home/www")));
}

TEST(VolumeListTest, TaskPostsTheList) {
    qvn_test::TempDirClass dir("volumes");
    MakeSysfs(dir.Root / "sys");
    std::ofstream(dir.Root / "mountinfo") << MOUNT_INFO;
    qvn_test::EventRecorderClass recorder;
    // Listening and joining the pool come before Queue, so the event can't be missed however fast
    // the task ends.
    recorder.Listen(EVENT_VOLUME_LIST_COMPLETE);
    RunningThreadsClass pool;
    pool.AddEventHandler(&recorder);
    pool.Queue(new VolumeListActionClass(-1, (dir.Root / "mountinfo").string(), (dir.Root / "sys").string()));
    // The event is delivered through the event loop, so the test has to run the loop instead of
    // just waiting.
    ASSERT_TRUE(qvn_test::RunEventLoopUntil([&] { return recorder.Count(EVENT_VOLUME_LIST_COMPLETE) == 1; }));
    // Taken off the pool while both still exist, so that the pool is not left with a pointer to a
    // dead recorder.
    pool.RemoveEventHandler(&recorder);
    pool.StopAll();
    auto* event = recorder.Of<VolumeListEventClass>(EVENT_VOLUME_LIST_COMPLETE)[0];
    EXPECT_EQ(event->Volumes.size(), 5u);
    EXPECT_EQ(event->OtherVolumes.size(), 5u);
    // wxWidgets clones an event to queue it for another thread, so a Clone that left out a list
    // would lose it on the way. The caller owns the clone.
    std::unique_ptr<wxEvent> copy(event->Clone());
    EXPECT_EQ(static_cast<VolumeListEventClass*>(copy.get())->OtherVolumes, event->OtherVolumes);
}

}  // namespace
