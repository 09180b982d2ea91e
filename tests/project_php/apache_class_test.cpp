// The Apache configuration reader on files in temporary directories, and on
// Debian's own configuration tree (the "apache" corpus) checked against what
// apache2 itself reads from it.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <regex>

#include "project_php/apache_class.h"
#include "support/apache_tree.h"
#include "support/temp_dir.h"

namespace {

using Mappings = std::map<wxString, wxString>;

// Builds a new reader for each call, so no mapping carries over from one configuration to the
// next. The result of SetHttpdPath is dropped because callers compare the mappings alone.
Mappings Read(const wxString& httpdPath) {
    qvn::ApacheClass apache;
    apache.SetHttpdPath(httpdPath);
    return apache.GetVirtualHostMappings();
}

// The port is not the default for http, so it has to appear in the URL. The root has no trailing
// slash; the reader adds one to the mapping's key.
const char* VHOST_8080 = "<VirtualHost *:8080>\nServerName my.localhost\nDocumentRoot /srv/www/site\n</VirtualHost>\n";

}  // namespace

TEST(ApacheClass, MainServerAndIncludedVirtualHostGiveTheirUrls) {
    qvn_test::TempDirClass dir("apache-main");
    wxString root = dir.Path();
    std::string r(root.fn_str());
    dir.Write("conf/extra/httpd-vhosts.conf", VHOST_8080);
    // A directive's argument may be bare, in double quotes or in single quotes, and the
    // expectations are the same for the three forms.
    for (const char* quote : {"", "\"", "'"}) {
        SCOPED_TRACE(quote);
        std::string q(quote);
        // The Include path is relative and resolves against ServerRoot, not against the directory
        // of httpd.conf, where it would become conf/conf/extra.
        wxString httpd = dir.Write("conf/httpd.conf", "ServerRoot " + q + r + q + "\nListen 8080\nDocumentRoot " + q + r +
                                                          "/htdocs" + q + "\nInclude " + q +
                                                          "conf/extra/httpd-vhosts.conf" + q + "\n");
        qvn::ApacheClass apache;
        EXPECT_TRUE(apache.SetHttpdPath(httpd));
        EXPECT_EQ(root, apache.ServerRoot);
        EXPECT_EQ(8080, apache.ListenPort);
        EXPECT_EQ((Mappings{{root + "/htdocs/", "http://localhost/"}, {"/srv/www/site/", "http://my.localhost:8080/"}}),
                  apache.GetVirtualHostMappings());
        EXPECT_EQ("http://localhost:8080/", apache.GetUrl(root + "/htdocs/"));
        EXPECT_EQ("http://localhost:8080/a/b.php", apache.GetUrl(root + "/htdocs/a/b.php"));
        // The virtual host keeps its own port, whatever Listen says last.
        apache.ListenPort = 8081;
        EXPECT_EQ("http://my.localhost:8080/", apache.GetUrl("/srv/www/site/"));
        EXPECT_EQ("http://my.localhost:8080/sub/page.php", apache.GetUrl("/srv/www/site/sub/page.php"));
        // A path below no mapped root gives an empty string, not a guess at localhost.
        EXPECT_EQ("", apache.GetUrl("/srv/www/other/index.php"));
        EXPECT_EQ("", apache.GetUrl("/srv/www/Site/index.php"));  // case matters on Linux
    }
}

TEST(ApacheClass, VirtualHostBlocks) {
    struct {
        const char* Text;
        Mappings Expected;
    } cases[] = {
        {"<VirtualHost *:80>\nServerName a.localhost\nDocumentRoot /srv/a\n</VirtualHost>\n",
         {{"/srv/a/", "http://a.localhost/"}}},
        {"<VirtualHost 127.0.0.1>\nDocumentRoot \"/srv/a\"\nServerName a.localhost\n</VirtualHost>\n",
         {{"/srv/a/", "http://a.localhost/"}}},
        {"<VirtualHost *:8080>\nDocumentRoot /srv/a\nServerName a.localhost\n</VirtualHost>\n",
         {{"/srv/a/", "http://a.localhost:8080/"}}},
        {"<VirtualHost *:8080>\nServerName a.localhost:8080\nDocumentRoot /srv/a\n</VirtualHost>\n",
         {{"/srv/a/", "http://a.localhost:8080/"}}},
        {"<VirtualHost *:443>\nServerName a.localhost\nDocumentRoot /srv/a\n</VirtualHost>\n",
         {{"/srv/a/", "https://a.localhost/"}}},
        // Without ServerName the site answers as localhost.
        {"<VirtualHost *:80>\nDocumentRoot /srv/a\n</VirtualHost>\n", {{"/srv/a/", "http://localhost/"}}},
        {"<VirtualHost *:8081>\nDocumentRoot /srv/a\n</VirtualHost>\n", {{"/srv/a/", "http://localhost:8081/"}}},
        {"<VirtualHost *:99999>\nServerName a\nDocumentRoot /srv/a\n</VirtualHost>\n", {{"/srv/a/", "http://a/"}}},
        {"<IfModule mod_ssl.c>\nDocumentRoot /srv/hidden\nListen 443\n</IfModule>\nDocumentRoot /srv/shown\n",
         {{"/srv/shown/", "http://localhost/"}}},
        // A directive needs its whole name.
        {"DocumentRootX /srv/x\nServerNameX x\nIncludeX /etc\n", {}},
    };
    qvn_test::TempDirClass dir("apache-vhosts");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(c.Expected, Read(dir.Write("httpd.conf", c.Text)));
    }
}

// The last Listen wins, so 8080 followed by 80 gives a URL without a port. An address before the
// port and a protocol word after it are both accepted, and ListenBacklog is not mistaken for
// Listen. An argument that is no number leaves ListenPort at 0, and a port of 0 is left out of the
// URL.
TEST(ApacheClass, ListenSetsThePortOfTheMainServerOnly) {
    qvn_test::TempDirClass dir("apache-listen");
    struct {
        const char* Text;
        int Port;
        const char* Url;
    } cases[] = {
        {"Listen 127.0.0.1:8080\nDocumentRoot /srv/m\n", 8080, "http://localhost:8080/"},
        {"Listen 8080\nListen 80\nDocumentRoot /srv/m\n", 80, "http://localhost/"},
        {"Listen 8080\nListenBacklog 511\nDocumentRoot /srv/m\n", 8080, "http://localhost:8080/"},
        {"Listen x80\nDocumentRoot /srv/m\n", 0, "http://localhost/"},
        {"Listen 8080 http\nDocumentRoot /srv/m\n", 8080, "http://localhost:8080/"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        qvn::ApacheClass apache;
        apache.SetHttpdPath(dir.Write("httpd.conf", c.Text));
        EXPECT_EQ(c.Port, apache.ListenPort);
        EXPECT_EQ(c.Url, apache.GetUrl("/srv/m/"));
    }
    qvn::ApacheClass apache;
    apache.SetHttpdPath(dir.Write("httpd.conf", std::string(VHOST_8080) +
                                                    "<VirtualHost *:80>\nServerName b\nDocumentRoot /srv/b\n"
                                                    "</VirtualHost>\nListen 8443\n"));
    // Listen 8443 comes after this port-80 block, yet its port must not leak into the virtual
    // host's URL.
    EXPECT_EQ("http://b/x.php", apache.GetUrl("/srv/b/x.php"));
}

TEST(ApacheClass, IncludesFollowFilesDirectoriesAndGlobsInNameOrderWithoutLooping) {
    qvn_test::TempDirClass dir("apache-include");
    std::string r(dir.Path().fn_str());
    dir.Write("sites/b.conf", "<VirtualHost *:80>\nServerName b\nDocumentRoot /srv/same\n</VirtualHost>\n");
    dir.Write("sites/a.conf", "<VirtualHost *:80>\nServerName a\nDocumentRoot /srv/same\n</VirtualHost>\n");
    dir.Write("sites/c.load", "<VirtualHost *:80>\nServerName c\nDocumentRoot /srv/c\n</VirtualHost>\n");
    dir.Write("dir/sub/d.conf", "<VirtualHost *:80>\nServerName d\nDocumentRoot /srv/d\n</VirtualHost>\n");
    // The file's own glob matches the file itself, so a reader that did not remember what it had
    // read would recurse without end. Its DocumentRoot still has to be picked up.
    dir.Write("loop/self.conf", "IncludeOptional " + r + "/loop/*.conf\nDocumentRoot /srv/loop\n");
    // Points from dir/sub back up to dir, a cycle for a directory walk that follows links.
    symlink((r + "/dir").c_str(), (r + "/dir/sub/back").c_str());
    // The explicit length is needed because the content begins with a null byte, which would
    // otherwise end the string at once.
    wxString binary = dir.Write("bin/x.conf", std::string("\0\xff\xfe\x01DocumentRoot", 16));
    // There is no ServerRoot, so relative paths resolve against the directory of apache2.conf. The
    // glob passes over c.load, while including a directory reaches down to dir/sub/d.conf. A
    // missing file and a glob without matches leave the other mappings intact, and the last line
    // makes the main file include itself.
    wxString httpd = dir.Write("apache2.conf",
                               "IncludeOptional sites/*.conf\nInclude dir\nInclude \"loop/self.conf\"\n"
                               "Include bin/x.conf\nInclude missing.conf\nIncludeOptional nowhere/*.conf\n"
                               "Include apache2.conf\n");
    // Name order: b.conf is read last and wins the shared root.
    EXPECT_EQ((Mappings{{"/srv/same/", "http://b/"}, {"/srv/d/", "http://d/"}, {"/srv/loop/", "http://localhost/"}}),
              Read(httpd));
}

TEST(ApacheClass, WalkAndSetHttpdPathTakeOnlyConfigurationFileNames) {
    qvn::ApacheClass apache;
    struct {
        const char* Path;
        bool Hit;
    } cases[] = {
        {"/etc/apache2/apache2.conf", true}, {"/opt/apache/conf/httpd.conf", true}, {"/x/myhttpd.conf", true},
        {"/x/original/httpd.conf", false},   {"/x/httpd.conf.bak", false},          {"/x/Httpd.conf", false},
    };
    for (const auto& c : cases) {
        // Walk judges the path alone, as none of these files has to exist. The match is
        // case-sensitive and runs to the end of the name, so myhttpd.conf passes and
        // httpd.conf.bak does not; a directory named original rules a path out.
        EXPECT_EQ(c.Hit, apache.Walk(c.Path)) << c.Path;
    }
    qvn_test::TempDirClass dir("apache-walk");
    EXPECT_FALSE(apache.SetHttpdPath(dir.Write("original/httpd.conf", "DocumentRoot /srv/o\n")));
    EXPECT_TRUE(apache.GetVirtualHostMappings().empty());
    // The refused path is stored all the same: GetHttpdPath returns it although nothing was read
    // from the file.
    EXPECT_EQ(dir.Join("original/httpd.conf"), apache.GetHttpdPath());
    // Here the name is acceptable, but the file does not exist, and that also gives false.
    EXPECT_FALSE(apache.SetHttpdPath(dir.Join("gone/httpd.conf")));

    apache.ManualConfiguration = true;
    apache.SetVirtualHostMapping("/srv/m", "m.localhost");
    // With ManualConfiguration set, a valid file is not read: the call returns false, /srv/x is
    // not added and the mapping set by hand survives.
    EXPECT_FALSE(apache.SetHttpdPath(dir.Write("httpd.conf", "DocumentRoot /srv/x\n")));
    EXPECT_EQ((Mappings{{"/srv/m/", "http://m.localhost/"}}), apache.GetVirtualHostMappings());
}

TEST(ApacheClass, MappingsAreNormalisedAndTheEnclosingRootWins) {
    qvn::ApacheClass apache;
    apache.SetVirtualHostMapping("/srv/www", "my.localhost");
    apache.SetVirtualHostMapping("/srv/www/inner/", "https://inner.localhost");
    apache.SetVirtualHostMapping("/srv/other", "http://other/");
    EXPECT_EQ((Mappings{{"/srv/other/", "http://other/"},
                        {"/srv/www/", "http://my.localhost/"},
                        {"/srv/www/inner/", "https://inner.localhost/"}}),
              apache.GetVirtualHostMappings());
    // Both /srv/www/ and /srv/www/inner/ contain this file. The outer root answers, so inner stays
    // in the URL as a path segment.
    EXPECT_EQ("http://my.localhost/inner/a.php", apache.GetUrl("/srv/www/inner/a.php"));
    // Taken before the removal below, the copy must own its mappings: it still has three after the
    // original has lost one.
    qvn::ApacheClass copy(apache);
    apache.RemoveVirtualHostMapping("/srv/www/");
    // Removing the outer root leaves the nested one in place, and that one now answers for the
    // same file.
    EXPECT_EQ("https://inner.localhost/a.php", apache.GetUrl("/srv/www/inner/a.php"));
    EXPECT_EQ(3u, copy.GetVirtualHostMappings().size());
    apache.ClearMappings();
    EXPECT_TRUE(apache.GetVirtualHostMappings().empty());
}

// ---- Debian's configuration tree ----

namespace {

// Returns what the command printed, or an empty string if the pipe cannot be opened. The exit
// status is dropped, so a caller has to judge success by the text, and error output is included
// only if the command redirects it.
std::string RunShell(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return output;
    }
    char buffer[4096];
    size_t n;
    // fread returns 0 at the end of the output or on an error. Appending by count keeps null bytes
    // and partly filled buffers right.
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) {
        output.append(buffer, n);
    }
    pclose(pipe);
    return output;
}

}  // namespace

TEST(ApacheClass, DebianLayoutMapsItsSitesAsApacheItselfReadsThem) {
    qvn_test::TempDirClass dir("apache-debian");
    wxString conf = qvn_test::DebianApacheTree(dir);
    ASSERT_FALSE(conf.empty());
    qvn::ApacheClass apache;
    ASSERT_TRUE(apache.SetHttpdPath(conf));
    // The root with a space in it shows that a path is not cut at the first blank.
    EXPECT_EQ((Mappings{{"/srv/my site/", "http://my.localhost:8080/"}, {"/var/www/html/", "http://localhost/"}}),
              apache.GetVirtualHostMappings());
    EXPECT_EQ("http://localhost/", apache.GetUrl("/var/www/html/"));
    EXPECT_EQ("http://my.localhost:8080/", apache.GetUrl("/srv/my site/"));

    // What apache2 reads from the same tree: each site's root, name and port.
    if (access("/usr/sbin/apache2", X_OK) != 0) {
        // Skipping leaves the test here, so the fixed expectations above are checked even on a
        // machine without apache2.
        GTEST_SKIP() << "apache2-bin is not installed (scripts/deps.sh adds it)";
    }
    std::string run = dir.MakeDir("run").ToStdString();
    std::string root = dir.Path().ToStdString();
    // Debian's configuration refers to these APACHE_ variables, which its own start scripts
    // normally set; pointing them at the temporary directory avoids the system's run and log
    // directories. With -t apache2 checks the configuration and exits without serving. DUMP_CONFIG
    // comes from mod_info, so -C loads that module before the configuration is read. Error output
    // is merged in because that is where "Syntax OK" is written.
    std::string command = "cd '" + root + "' && APACHE_RUN_DIR='" + run + "' APACHE_LOCK_DIR='" + run +
                          "' APACHE_LOG_DIR='" + run + "' APACHE_PID_FILE='" + run +
                          "/apache2.pid' APACHE_RUN_USER=nobody APACHE_RUN_GROUP=nogroup /usr/sbin/apache2 -d '" +
                          root + "/etc/apache2' -f apache2.conf -C 'LoadModule info_module "
                          "/usr/lib/apache2/modules/mod_info.so' -t -D DUMP_CONFIG 2>&1";
    std::string dump = RunShell(command);
    ASSERT_NE(std::string::npos, dump.find("Syntax OK")) << dump;
    // The dot does not match a line break in this regex dialect, hence [\s\S]. The lazy repeat
    // stops at the first closing tag; a greedy one would merge several sites into a single match.
    std::regex site(R"re(<VirtualHost \*:(\d+)>([\s\S]*?)</VirtualHost>)re");
    std::regex name(R"re(ServerName\s+"?([^"\s]+))re");
    // A root may contain spaces, so it runs to the closing quote or the end of the line, while the
    // name above stops at white space. The pattern contains a parenthesis followed by a quote,
    // which would end a plain raw string, hence the re delimiter.
    std::regex documentRoot(R"re(DocumentRoot\s+"?([^"\n]+?)"?\s*\n)re");
    Mappings truth;
    for (std::sregex_iterator it(dump.begin(), dump.end(), site), end; it != end; ++it) {
        // A named copy is needed because match keeps iterators into the string it searched.
        std::string body = (*it)[2];
        std::smatch match;
        // The host is copied out at once, since the next search overwrites match with the document
        // root.
        std::string host = std::regex_search(body, match, name) ? match[1].str() : "localhost";
        ASSERT_TRUE(std::regex_search(body, match, documentRoot)) << body;
        std::string port = (*it)[1];
        truth[wxString::FromUTF8(match[1].str() + "/")] =
            wxString::FromUTF8("http://" + host + (port == "80" ? "" : ":" + port) + "/");
    }
    EXPECT_EQ(truth, apache.GetVirtualHostMappings()) << dump;
}
