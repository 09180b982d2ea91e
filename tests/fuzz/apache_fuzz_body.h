#ifndef QVN_TESTS_FUZZ_APACHE_FUZZ_BODY_H
#define QVN_TESTS_FUZZ_APACHE_FUZZ_BODY_H

// The Apache configuration reader over a tree the input writes: the bytes,
// cut at NULs, are apache2.conf, ports.conf, conf.d/a.conf, conf.d/b.conf
// and sites/x.conf of the directory root (which also holds a symbolic link
// loop, a link back to apache2.conf and a FIFO named like a configuration
// file). Reading must end, and every mapping must be a directory key ending
// in "/" with an http:// or https:// address ending in "/". Returns what
// went wrong, or "".

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "project_php/apache_class.h"

namespace qvn_fuzz {

// The fixed part of the tree below root (a directory path ending in "/").
inline void PrepareApacheTree(const std::string& root) {
    std::filesystem::create_directories(root + "conf.d");
    std::filesystem::create_directories(root + "sites");
    std::error_code ignored;
    std::filesystem::create_directory_symlink(".", root + "sites/loop", ignored);
    std::filesystem::create_symlink("../apache2.conf", root + "conf.d/self.conf", ignored);
    mkfifo((root + "conf.d/fifo.conf").c_str(), 0600);
}

inline std::string ApacheFuzzOne(const uint8_t* data, size_t size, const std::string& root) {
    static const char* const FILES[] = {"apache2.conf", "ports.conf", "conf.d/a.conf", "conf.d/b.conf",
                                        "sites/x.conf"};
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    size_t from = 0;
    for (const char* name : FILES) {
        size_t nul = from <= bytes.size() ? bytes.find('\0', from) : std::string::npos;
        std::string part = from <= bytes.size() ? bytes.substr(from, nul == std::string::npos ? nul : nul - from) : "";
        std::ofstream(root + name, std::ios::binary | std::ios::trunc) << part;
        from = nul == std::string::npos ? bytes.size() + 1 : nul + 1;
    }
    qvn::ApacheClass apache;
    apache.SetHttpdPath(wxString::FromUTF8(root + "apache2.conf"));
    for (const auto& mapping : apache.GetVirtualHostMappings()) {
        if (!mapping.first.EndsWith("/")) return "a root without its final separator";
        if (!mapping.second.EndsWith("/") ||
            !(mapping.second.StartsWith("http://") || mapping.second.StartsWith("https://"))) {
            return "an address that is not http(s)://.../";
        }
        apache.GetUrl(mapping.first + "index.php");
    }
    apache.GetUrl(wxString::FromUTF8(root + "sites/index.php"));
    return "";
}

}  // namespace qvn_fuzz

#endif
