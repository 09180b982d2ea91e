// The tag cache's project indexing, end to end, for bench/compare/index,
// reindex and typing: every index of the tag cache (files, directory names,
// PHP tags with dabrin 5.4, word tokens) registered in feature order, one
// project whose sources are the given trees, default file types.
//
// Usage:
//   index_bench index DB ROOT...     a fresh DB from resources.sql, then a walk
//   index_bench reindex DB ROOT...   a walk over an existing DB
//   index_bench typing DB FILE       the contents task of FILE's text, then a
//                                    LintString of the same text (lint-ok)
//   index_bench lint FILE            a LintString of FILE's text, first thing
//                                    in its process: cold, as the task is
// Prints rows per table, seconds and the peak resident size; the index modes
// also the resident size before the walk and after it (settled: the task's
// walk is over and its list gone).
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include <dabrin/parser_class.h>

#include "project/state/app_state.h"
#include "project/index/directory_name_index_class.h"
#include "project/index/file_index_class.h"
#include "project/state/heap_memory.h"
#include "project/index/project_tag_actions.h"
#include "project/db/sqlite.h"
#include "project/text/string_conversions.h"
#include "project/index/token_index_class.h"
#include "project_php/php_index_class.h"

using namespace qvn;

namespace {

double Seconds(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void PrintRows(const wxString& db) {
    soci::session session;
    if (!SqliteOpen(session, db)) {
        return;
    }
    for (const char* table : {"file_tags", "sources", "resources", "trait_resources", "ngram_resources",
                              "ngram_files", "token_tags", "directory_tags"}) {
        long long count = 0;
        session << std::string("SELECT COUNT(*) FROM ") + table, soci::into(count);
        std::printf("rows %s %lld\n", table, count);
    }
}

UnicodeString ReadUtf8File(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return UnicodeString::fromUTF8(text.str());
}

// A fresh PHP 5.4 lint of the text; its time goes to seconds.
bool TimedLint(const UnicodeString& contents, double& seconds) {
    auto start = std::chrono::steady_clock::now();
    dabrin::ParserClass parser;
    parser.SetVersion(dabrin::PHP_54);
    dabrin::LintResultsClass results;
    const bool ok = parser.LintString(contents, results);
    seconds = Seconds(start);
    return ok;
}

long PeakRssKib() {
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The resident size now, from /proc/self/statm.
long CurrentRssKib() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace

int main(int argc, char** argv) {
    // The heap as the program sets it up before its threads start.
    SetHeapLimits();
    wxInitializer init(argc, argv);
    wxLog::EnableLogging(false);
    if (argc == 3 && std::string(argv[1]) == "lint") {
        const UnicodeString contents = ReadUtf8File(argv[2]);
        double lint = 0;
        const bool ok = TimedLint(contents, lint);
        std::printf("lint %.6f lint-ok %d\n", lint, ok ? 1 : 0);
        return 0;
    }
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s index|reindex|typing DB ROOT...|FILE, or lint FILE\n", argv[0]);
        return 2;
    }
    std::string mode = argv[1];
    wxString db = wxString::FromUTF8(argv[2]);
    AppStateClass state;
    FileTagIndexFactoryClass fileFactory(state);
    DirectoryNameIndexFactoryClass directoryFactory;
    PhpTagIndexFactoryClass phpFactory(&state.FileTypes, dabrin::PHP_54);
    TokenIndexFactoryClass tokenFactory(&state.FileTypes);
    IndexFactoryListClass factories;
    for (IndexFactoryClass* factory :
         std::initializer_list<IndexFactoryClass*>{&fileFactory, &directoryFactory, &phpFactory, &tokenFactory}) {
        factories.AddFactory(factory);
    }

    if (mode == "index" || mode == "reindex") {
        if (mode == "index") {
            wxRemoveFile(db);
            soci::session session;
            wxString error;
            if (!SqliteOpen(session, db, error)) {
                std::fprintf(stderr, "cannot make %s: %s\n", argv[2], static_cast<const char*>(error.utf8_str()));
                return 1;
            }
            // The fresh file's schema in one transaction: one sync to the disk,
            // not one for each of its statements.
            session << "BEGIN";
            if (!SqliteSqlScript(wxFileName(QVN_SOURCE_DIR "/assets/sql/resources.sql"), session, error)) {
                std::fprintf(stderr, "cannot make %s: %s\n", argv[2], static_cast<const char*>(error.utf8_str()));
                return 1;
            }
            session << "COMMIT";
            // As the version check leaves the tag cache: write-ahead logging.
            SqliteSetWalMode(session, error);
        }
        ProjectClass project;
        for (int i = 3; i < argc; ++i) {
            project.AddSource(wxString::FromUTF8(argv[i]));
        }
        state.Projects.push_back(project);
        const long startRss = CurrentRssKib();
        auto start = std::chrono::steady_clock::now();
        ProjectIndexActionClass task(1, factories.CreateIndexList(wxFileName(db)).release());
        if (!task.Init(state)) {
            return 1;
        }
        task.BackgroundWork();
        std::printf("seconds %.6f\n", Seconds(start));
        std::printf("start-rss-kib %ld\nsettled-rss-kib %ld\n", startRss, CurrentRssKib());
        timespec cpu {};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
        std::printf("writer-cpu-seconds %.6f\n", static_cast<double>(cpu.tv_sec) + cpu.tv_nsec / 1e9);
        PrintRows(db);
    } else if (mode == "typing") {
        const UnicodeString contents = ReadUtf8File(argv[3]);
        auto start = std::chrono::steady_clock::now();
        ProjectTagFileContentsUpdatedIndexActionClass task(1, factories.CreateIndexList(wxFileName(db)).release());
        task.Init(state.Projects, wxFileName(db), wxString::FromUTF8(argv[3]), "", contents, false);
        task.BackgroundWork();
        double typing = Seconds(start);
        double lint = 0;
        const bool ok = TimedLint(contents, lint);
        std::printf("typing %.6f lint %.6f lint-ok %d\n", typing, lint, ok ? 1 : 0);
    } else {
        return 2;
    }
    std::printf("peak-rss-kib %ld\n", PeakRssKib());
    return 0;
}
