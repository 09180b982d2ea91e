#pragma once

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <wx/string.h>

namespace qvn_test {

// Sets or clears the immutable flag of a file or directory: such a file cannot
// be removed and such a directory takes no new file, even for root. False
// where the file system does not keep the flag.
inline bool SetImmutable(const wxString& path, bool on) {
    const int fd = open(path.fn_str(), O_RDONLY);
    if (fd < 0) {
        return false;
    }
    int flags = 0;
    bool ok = ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
    ok = ok && ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    close(fd);
    return ok;
}

}  // namespace qvn_test
