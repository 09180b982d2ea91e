// Razuv Urudav's search over an indexed tags.db, for bench/compare/total-search.
//
// Usage:
//   total_search_bench prepare DB OUT     adds 100 file-cabinet rows and 200
//                                         db_tables rows to DB, and writes the
//                                         queries to OUT, one "KIND TEXT" a
//                                         line: 100 class, function and
//                                         Class::method names and 60 file names
//                                         with every prefix from two characters
//                                         (symbols, files), 40 names with two
//                                         letters swapped (misspelt) and 20
//                                         "file.php:NN" (files), whole
//   total_search_bench ours DB QUERIES ROOT...
//                                         each query a fresh task (Init, then
//                                         the search), warm
//   total_search_bench peer QUERIES TREE  one process per query: find | grep
//                                         for files, rg for names
// Prints "total-search KIND WHO p50_ms N p99_ms N" and "p99 KIND SECONDS".
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "features/total_search/total_tag_search_action_class.h"
#include "bench_process.h"
#include "project/state/app_state.h"
#include "project/db/sqlite.h"
#include "project_php/globals_class.h"

using namespace qvn;

namespace {

using Clock = std::chrono::steady_clock;
using qvn_bench::Percentile;
using qvn_bench::Run;

double Millis(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct QueryClass {
    std::string Kind;
    std::string Text;
};

// Pairs are split at whitespace, so a text cannot contain blanks. Reading stops at the first
// incomplete pair, and a file that cannot be opened gives an empty list.
std::vector<QueryClass> ReadQueries(const char* path) {
    std::vector<QueryClass> queries;
    std::ifstream in(path);
    QueryClass query;
    while (in >> query.Kind >> query.Text) {
        queries.push_back(query);
    }
    return queries;
}

// count values of the query evenly spaced over all of its rows.
std::vector<std::string> Spaced(soci::session& session, const std::string& sql, size_t count) {
    std::vector<std::string> all;
    soci::rowset<std::string> rows = session.prepare << sql;
    for (const std::string& row : rows) {
        all.push_back(row);
    }
    std::vector<std::string> picked;
    for (size_t i = 0; i < count && !all.empty(); ++i) {
        // Whole-number division spreads the picks: 10 rows and a count of 4 give rows 0, 2, 5 and
        // 7. With fewer rows than count some repeat: 2 rows give 0, 0, 1 and 1.
        picked.push_back(all[i * all.size() / count]);
    }
    return picked;
}

// Writes one query for each step of typing the text: "Cart" gives "Ca", "Car" and "Cart". A text
// of one character writes nothing.
void Prefixes(std::ofstream& out, const char* kind, const std::string& text) {
    for (size_t n = 2; n <= text.size(); ++n) {
        out << kind << ' ' << text.substr(0, n) << '\n';
    }
}

// Samples the names before adding its own rows, and changes DB in place. Returns 1, with nothing
// written, when DB cannot be opened.
int Prepare(const char* db, const char* out) {
    soci::session session;
    if (!SqliteOpen(session, wxString::FromUTF8(db))) {
        return 1;
    }
    // Leaves out names with a backslash and those that do not start with a letter or underscore.
    // The outer spaces let the text be joined between two pieces of SQL.
    const std::string plain = " AND instr(key, '\\') = 0 AND key GLOB '[A-Za-z_]*' ";
    std::vector<std::string> names = Spaced(
        session, "SELECT DISTINCT key FROM resources WHERE type = 0 AND instr(key, '::') = 0" + plain + "ORDER BY key", 34);
    for (const std::string& name : Spaced(session, "SELECT DISTINCT key FROM resources WHERE type = 2" + plain +
                                                       "ORDER BY key", 33)) {
        names.push_back(name);
    }
    for (const std::string& name : Spaced(session, "SELECT DISTINCT key FROM resources WHERE type = 1 AND "
                                                   "instr(key, '::') > 0" + plain + "ORDER BY key", 33)) {
        names.push_back(name);
    }
    // The rtrim strips every trailing character that is not a slash, which leaves the directory,
    // and the outer replace removes that: "/a/b/c.php" is cut to "/a/b/", so the result is
    // "c.php". ORDER BY 1 sorts by this bare name.
    std::vector<std::string> files = Spaced(
        session, "SELECT DISTINCT replace(full_path, rtrim(full_path, replace(full_path, '/', '')), '') FROM file_tags "
                 "WHERE full_path LIKE '%.php' ORDER BY 1", 60);
    // One transaction holds all 300 inserts, so SQLite does not commit each of them separately.
    session.begin();
    for (int i = 0; i < 100; ++i) {
        std::string name = "cabinet_" + std::to_string(i) + ".txt";
        std::string path = "/srv/cabinet/" + name;
        session << "INSERT INTO file_cabinet_items(name, full_path) VALUES(?, ?)", soci::use(name), soci::use(path);
    }
    for (int i = 0; i < 200; ++i) {
        std::string table = "wp_table_" + std::to_string(i);
        std::string hash = "-----/srv/db" + std::to_string(i % 4) + ".sqlite";
        session << "INSERT OR IGNORE INTO db_tables(connection_label, table_name) VALUES(?, ?)", soci::use(hash),
            soci::use(table);
    }
    session.commit();
    std::ofstream queries(out);
    for (const std::string& name : names) {
        Prefixes(queries, "symbols", name);
    }
    for (const std::string& file : files) {
        Prefixes(queries, "files", file);
    }
    for (size_t i = 0, made = 0; i < names.size() && made < 40; ++i) {
        // Keeps what follows the last colon, so "Cart::getItem" becomes "getItem"; a name without
        // a colon stays whole.
        std::string name = names[i].substr(names[i].rfind(':') == std::string::npos ? 0 : names[i].rfind(':') + 1);
        // Swapping two equal letters would leave the name correctly spelt, so "addItem" is passed
        // over while "getItem" becomes "gteItem". Names passed over do not count towards the 40.
        if (name.size() >= 5 && name[1] != name[2]) {
            std::swap(name[1], name[2]);
            queries << "misspelt " << name << '\n';
            ++made;
        }
    }
    for (size_t i = 0; i < 20 && i < files.size(); ++i) {
        // Goes through the files in steps of three, wrapping at the end: 60 files give entries 0,
        // 3 and so on to 57, with line numbers 10 to 29.
        queries << "files " << files[i * 3 % files.size()] << ':' << (10 + i) << '\n';
    }
    return 0;
}

// Calls the search directly on this thread, so no queueing or event handling enters the times.
// Arguments from the fifth on are the root directories.
int Ours(int argc, char** argv) {
    AppStateClass appState;
    wxFileName dbFile(wxString::FromUTF8(argv[2]));
    soci::session session;
    GlobalsClass globals(appState, dbFile, session);
    std::vector<wxFileName> dirs;
    for (int i = 4; i < argc; ++i) {
        dirs.push_back(wxFileName::DirName(wxString::FromUTF8(argv[i])));
    }
    std::vector<QueryClass> queries = ReadQueries(argv[3]);
    std::map<std::string, std::vector<double>> times;
    // The first pass only warms things up; times are kept from the second.
    for (int pass = 0; pass < 2; ++pass) {
        for (const QueryClass& query : queries) {
            // The clock starts before the task exists, so its construction and Init are part of
            // each sample.
            auto start = Clock::now();
            TotalTagSearchActionClass task(1);
            task.Init(globals, wxString::FromUTF8(query.Text), dirs);
            task.BackgroundWork();
            if (pass == 1) {
                times[query.Kind].push_back(Millis(start));
            }
        }
    }
    for (const auto& [kind, samples] : times) {
        std::printf("total-search %s ours p50_ms %.2f p99_ms %.2f\n", kind.c_str(), Percentile(samples, 0.5),
                    Percentile(samples, 0.99));
        std::printf("p99 %s %.6f\n", kind.c_str(), Percentile(samples, 0.99) / 1000);
    }
    std::printf("queries %zu\n", queries.size());
    return 0;
}

// Times each query once, with no warm-up pass of its own, and includes the cost of starting the
// processes.
int Peer(char** argv) {
    std::vector<QueryClass> queries = ReadQueries(argv[2]);
    std::string tree = argv[3];
    std::map<std::string, std::vector<double>> times;
    for (const QueryClass& query : queries) {
        std::vector<std::string> args;
        if (query.Kind == "files") {
            // Drops a line number, since find prints only paths: "cart.php:12" searches for
            // "cart.php". Without a colon the whole text is kept.
            std::string text = query.Text.substr(0, query.Text.find(':'));
            // The text is an argument of its own: the shell never reads it.
            args = {"sh", "-c", "find \"$1\" -type f | grep -i -F -- \"$2\"", "sh", tree, text};
        } else {
            // A declaration line holds the method's name without its class, so only the part after
            // the last colon is searched for.
            std::string text = query.Text.substr(query.Text.rfind(':') == std::string::npos ? 0
                                                                                          : query.Text.rfind(':') + 1);
            // The name must follow the keyword, with an optional ampersand for functions that
            // return by reference. Nothing is required after it, so a prefix also finds longer
            // names.
            args = {"rg", "-i", "--type", "php", "--no-messages", "-e",
                    "(class|interface|trait|function)\\s+&?" + text, "--", tree};
        }
        auto start = Clock::now();
        if (!Run(args)) {
            std::fprintf(stderr, "cannot run %s\n", args[0].c_str());
            return 1;
        }
        times[query.Kind].push_back(Millis(start));
    }
    for (const auto& [kind, samples] : times) {
        std::printf("total-search %s peer p50_ms %.2f p99_ms %.2f\n", kind.c_str(), Percentile(samples, 0.5),
                    Percentile(samples, 0.99));
        std::printf("p99 %s %.6f\n", kind.c_str(), Percentile(samples, 0.99) / 1000);
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // Keeps wxWidgets initialised until main returns, whichever mode runs.
    wxInitializer init(argc, argv);
    wxLog::EnableLogging(false);
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "prepare" && argc == 4) {
        return Prepare(argv[2], argv[3]);
    }
    // Roots are optional and unlimited here, while the other two modes need an exact argument
    // count; a mismatch falls through to the usage text and exit code 2.
    if (mode == "ours" && argc >= 4) {
        return Ours(argc, argv);
    }
    if (mode == "peer" && argc == 4) {
        return Peer(argv);
    }
    std::fprintf(stderr, "usage: %s prepare DB OUT | ours DB QUERIES ROOT... | peer QUERIES TREE\n", argv[0]);
    return 2;
}
