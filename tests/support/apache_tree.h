// Debian's Apache configuration tree as a fixture: the etc/apache2 of the
// apache2 package (the "apache" corpus), copied into a temporary directory.
#pragma once

#include <filesystem>
#include <fstream>

#include <unistd.h>

#include "support/corpus.h"
#include "support/temp_dir.h"

namespace qvn_test {

// The unpacked apache2 package's etc/apache2, copied into dir/etc/apache2
// with sites and modules enabled as a2ensite and a2enmod do, and one more
// site on port 8080.
inline wxString DebianApacheTree(const qvn_test::TempDirClass& dir) {
    auto files = qvn_test::CorpusFiles("apache");
    EXPECT_FALSE(files.empty()) << qvn_test::CorpusList("apache");
    if (files.empty()) {
        return wxEmptyString;
    }
    std::string source = files.front().substr(0, files.front().find("/etc/apache2/") + 12);
    std::filesystem::path etc = dir.Root / "etc" / "apache2";
    std::filesystem::create_directories(etc.parent_path());
    std::filesystem::copy(source, etc, std::filesystem::copy_options::recursive);
    auto enable = [&](const std::string& kind, const std::string& file) {
        std::filesystem::create_directories(etc / (kind + "-enabled"));
        std::filesystem::create_symlink("../" + kind + "-available/" + file, etc / (kind + "-enabled") / file);
    };
    enable("sites", "000-default.conf");
    for (const char* module : {"mpm_event.load", "mpm_event.conf", "authz_core.load"}) {
        enable("mods", module);
    }
    dir.Write("etc/apache2/sites-available/my-site.conf",
              "<VirtualHost *:8080>\n\tServerName my.localhost\n\tDocumentRoot \"/srv/my site\"\n</VirtualHost>\n");
    enable("sites", "my-site.conf");
    std::ofstream(etc / "ports.conf", std::ios::app) << "Listen 8080\n";
    return wxString::FromUTF8((etc / "apache2.conf").string());
}

}  // namespace qvn_test
