#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <wx/string.h>

namespace qvn_test {

// Sets or clears an inode flag (FS_*_FL) of a file or directory. False where
// the file system does not keep the flag.
inline bool SetInodeFlag(const wxString& path, int flag, bool on) {
    const int fd = open(path.fn_str(), O_RDONLY);
    if (fd < 0) {
        return false;
    }
    int flags = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | flag) : (flags & ~flag);
    ok = ok && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    close(fd);
    return ok;
}

// The immutable flag: such a file cannot be removed and such a directory
// takes no new file, even for root.
inline bool SetImmutable(const wxString& path, bool on) {
    return SetInodeFlag(path, FS_IMMUTABLE_FL, on);
}

// Sets or clears the append-only flag: such a file may be opened for writing
// (the access check says writable) but never replaced, renamed or cut, even
// by root, whose write is then refused with EPERM.
inline bool SetAppendOnly(const wxString& path, bool on) {
    return SetInodeFlag(path, FS_APPEND_FL, on);
}

}  // namespace qvn_test
