// The "File Search" dialog's lookups over an indexed tags.db and php.db, for
// bench/compare/file-search.
//
// Usage:
//   file_search_bench names DB OUT ROOT...
//                        100 class names and 50 PHP file names under the
//                        roots, evenly spaced in name order, into OUT, one
//                        "KIND NAME" a line
//   file_search_bench ours DB PHPDB NAMES ROOT...
//                        every name typed prefix by prefix from two
//                        characters: the dialog's lookups (both removals
//                        included, one project with the roots as sources),
//                        one warming pass, each query's median of 3 passes
//   file_search_bench peer NAMES ROOT...
//                        one "rg -i --type php '(class|interface|trait)\s+PREFIX'"
//                        process per query over the roots
// Prints "queries N", "p50_ms N", "p99_ms N" and, for ours, "found N".
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench_process.h"
#include "features/outline/file_search_dialog_class.h"
#include "project/files/file_types.h"
#include "project/files/projects.h"
#include "project/db/sqlite.h"
#include "project_php/tag_cache_class.h"
#include "project_php/tag_finder_list_class.h"

using namespace qvn;

namespace {

using qvn_bench::Percentile;
using qvn_bench::Run;

using Clock = std::chrono::steady_clock;

double Millis(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void PrintFigures(const std::vector<double>& millis) {
    std::printf("queries %zu\np50_ms %.3f\np99_ms %.3f\n", millis.size(), Percentile(millis, 0.5),
                Percentile(millis, 0.99));
}

// Every prefix of the name from two characters on, the whole name last.
std::vector<std::string> Prefixes(const std::string& name) {
    std::vector<std::string> prefixes;
    for (size_t n = 2; n <= name.size(); ++n) {
        prefixes.push_back(name.substr(0, n));
    }
    return prefixes;
}

std::vector<std::string> ReadQueries(const char* path) {
    std::vector<std::string> queries;
    std::ifstream in(path);
    std::string kind, name;
    while (in >> kind >> name) {
        for (const std::string& prefix : Prefixes(name)) {
            queries.push_back(prefix);
        }
    }
    return queries;
}

// count of the values evenly spaced over all of them, in their order.
std::vector<std::string> Spaced(const std::vector<std::string>& values, size_t count) {
    std::vector<std::string> picked;
    for (size_t i = 0; i < count && !values.empty(); ++i) {
        picked.push_back(values[i * values.size() / count]);
    }
    return picked;
}

// Whether the path lies under one of the roots (each given with a trailing separator).
bool UnderRoots(const std::string& path, const std::vector<std::string>& roots) {
    return std::any_of(roots.begin(), roots.end(),
                       [&](const std::string& root) { return path.compare(0, root.size(), root) == 0; });
}

std::vector<std::string> Roots(int argc, char** argv, int first) {
    std::vector<std::string> roots;
    for (int i = first; i < argc; ++i) {
        std::string root = argv[i];
        if (root.empty() || root.back() != '/') {
            root += '/';
        }
        roots.push_back(root);
    }
    return roots;
}

int Names(int argc, char** argv) {
    soci::session session;
    if (!SqliteOpen(session, wxString::FromUTF8(argv[2]))) {
        return 1;
    }
    std::vector<std::string> roots = Roots(argc, argv, 4);
    // Plain class names (no namespace, no white space), so that every prefix
    // is one word for both sides.
    std::vector<std::string> classes;
    soci::rowset<soci::row> rows =
        (session.prepare << "SELECT DISTINCT r.identifier, f.full_path FROM resources r JOIN file_tags f ON "
                            "f.file_tag_id = r.file_tag_id WHERE r.type = 0 AND instr(r.key, '\\') = 0 AND "
                            "r.identifier GLOB '[A-Za-z_]*' ORDER BY r.key");
    for (const soci::row& row : rows) {
        std::string identifier = row.get<std::string>(0);
        if (UnderRoots(row.get<std::string>(1), roots) &&
            (classes.empty() || classes.back() != identifier)) {
            classes.push_back(identifier);
        }
    }
    std::vector<std::string> files;
    soci::rowset<std::string> paths = (session.prepare << "SELECT full_path FROM file_tags WHERE full_path LIKE "
                                                          "'%.php' ORDER BY full_path");
    for (const std::string& path : paths) {
        std::string name = path.substr(path.rfind('/') + 1);
        if (UnderRoots(path, roots) && name.find_first_of(" \t\n") == std::string::npos && name.size() >= 2) {
            files.push_back(name);
        }
    }
    std::sort(files.begin(), files.end());
    files.erase(std::unique(files.begin(), files.end()), files.end());
    std::ofstream out(argv[3]);
    for (const std::string& name : Spaced(classes, 100)) {
        out << "class " << name << '\n';
    }
    for (const std::string& name : Spaced(files, 50)) {
        out << "file " << name << '\n';
    }
    return 0;
}

int Ours(int argc, char** argv) {
    auto* finders = new TagFinderListClass;
    if (!finders->InitGlobalTag(wxFileName(wxString::FromUTF8(argv[2]))) ||
        !finders->InitNativeTag(wxFileName(wxString::FromUTF8(argv[3])))) {
        delete finders;
        std::fprintf(stderr, "cannot open the tag databases\n");
        return 1;
    }
    TagCacheClass tagCache;
    tagCache.RegisterGlobal(finders);
    std::vector<std::string> queries = ReadQueries(argv[4]);
    ProjectClass project;
    project.Label = "bench";
    project.IsEnabled = true;
    for (const std::string& root : Roots(argc, argv, 5)) {
        project.AddSource(wxString::FromUTF8(root));
    }
    const std::vector<ProjectClass*> projects = {&project};
    FileTypeClass fileTypes;
    std::vector<UnicodeString> texts;
    for (const std::string& query : queries) {
        texts.push_back(UnicodeString::fromUTF8(query));
    }
    size_t found = 0;
    for (const UnicodeString& text : texts) {
        found += FileSearchMatches(tagCache, text, projects, fileTypes).size();
    }
    std::vector<std::vector<double>> passes(3, std::vector<double>(texts.size()));
    for (auto& pass : passes) {
        for (size_t i = 0; i < texts.size(); ++i) {
            auto start = Clock::now();
            FileSearchMatches(tagCache, texts[i], projects, fileTypes);
            pass[i] = Millis(start);
        }
    }
    std::vector<double> medians(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        medians[i] = Percentile({passes[0][i], passes[1][i], passes[2][i]}, 0.5);
    }
    PrintFigures(medians);
    std::printf("found %zu\n", found);
    tagCache.Clear();
    return 0;
}

// The text with the characters that mean something in a regular expression escaped.
std::string RegexEscaped(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        if (std::string("\\.+*?()|[]{}^$-#&~").find(c) != std::string::npos) {
            escaped += '\\';
        }
        escaped += c;
    }
    return escaped;
}

int Peer(int argc, char** argv) {
    std::vector<std::string> queries = ReadQueries(argv[2]);
    std::vector<std::string> roots = Roots(argc, argv, 3);
    std::vector<double> millis;
    for (const std::string& query : queries) {
        std::vector<std::string> args = {"rg", "-i", "--type", "php", "--no-messages",
                                         "-e", "(class|interface|trait)\\s+" + RegexEscaped(query), "--"};
        args.insert(args.end(), roots.begin(), roots.end());
        auto start = Clock::now();
        if (!Run(args)) {
            std::fprintf(stderr, "cannot run rg\n");
            return 1;
        }
        millis.push_back(Millis(start));
    }
    PrintFigures(millis);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    wxInitializer init(argc, argv);
    wxLog::EnableLogging(false);
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "names" && argc >= 5) {
        return Names(argc, argv);
    }
    if (mode == "ours" && argc >= 6) {
        return Ours(argc, argv);
    }
    if (mode == "peer" && argc >= 4) {
        return Peer(argc, argv);
    }
    std::fprintf(stderr, "usage: %s names DB OUT ROOT... | ours DB PHPDB NAMES ROOT... | peer NAMES ROOT...\n",
                 argv[0]);
    return 2;
}
