// Tag lookups and resolution at the caret over an indexed tags.db and php.db,
// for bench/compare/lookup.
//
// Usage:
//   lookup_bench names DB OUT             1,000 names evenly spaced in key
//                                         order (300 class, 300 function, 400
//                                         Class::method) into OUT, one
//                                         "KIND NAME PREFIX" a line
//   lookup_bench lookup DB PHPDB NAMES ROOT...
//                                         exact and prefix lookups, warm,
//                                         median of 5 passes per lookup
//   lookup_bench peer NAMES FILES         one rg process per lookup over the
//                                         files listed in FILES
//   lookup_bench resolve DB PHPDB APP ROOT...
//                                         at-position and completion in the
//                                         largest class file under APP that
//                                         parses
// Prints "lookup exact|prefix ours|rg p50 N us p99 N us", "total SECONDS",
// and for resolve "file PATH" and "resolve at-position|completion p50 N ms
// p99 N ms".
#include <wx/filename.h>
#include <wx/init.h>
#include <wx/log.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <dabrin/lexical_analyzer.h>
#include <dabrin/parser_class.h>

#include "bench_process.h"
#include "project/state/app_state.h"
#include "project/db/sqlite.h"
#include "project/text/string_conversions.h"
#include "project_php/globals_class.h"
#include "project_php/scope_finder_class.h"
#include "project_php/tag_cache_class.h"
#include "project_php/tag_finder_list_class.h"
#include "project_php/working_cache_class.h"

using namespace qvn;

namespace {

using Clock = std::chrono::steady_clock;
using qvn_bench::Percentile;
using qvn_bench::Run;

// Returns fractional microseconds, so a lookup shorter than one microsecond does not round to
// zero.
double Micros(Clock::time_point start) {
    return std::chrono::duration<double, std::micro>(Clock::now() - start).count();
}

double Sum(const std::vector<double>& samples) {
    double total = 0;
    for (double s : samples) {
        total += s;
    }
    return total;
}

// One line of the NAMES file. The fields are read back with >>, so none of them may contain white
// space. For a method, Prefix keeps the whole class name and "::" and shortens the part after it.
struct NameClass {
    std::string Kind;  // class, function or method
    std::string Name;
    std::string Prefix;
};

// Stops at the first line group that does not yield three words. A file that cannot be opened
// gives an empty list, not an error.
std::vector<NameClass> ReadNames(const char* path) {
    std::vector<NameClass> names;
    std::ifstream in(path);
    NameClass name;
    while (in >> name.Kind >> name.Name >> name.Prefix) {
        names.push_back(name);
    }
    return names;
}

// The first half of text, at least 3 characters (all of a shorter text).
std::string Half(const std::string& text) {
    // "ArrayObject" has 11 characters, so 11 / 2 = 5 gives "Array". For "ab" the count is 3, and
    // substr cuts that down to the 2 there are.
    return text.substr(0, std::max<size_t>(3, text.size() / 2));
}

// count keys of the given type evenly spaced over all of them in key order;
// plain names only (no namespace), so the peer's patterns can match them.
std::vector<std::string> Spaced(soci::session& session, int type, bool member, size_t count) {
    std::vector<std::string> keys;
    // DISTINCT matters because a key may be stored for several files. The instr(...) > 0 test
    // yields 0 or 1 and is compared with :m, so member picks either the keys with "::" or those
    // without. The GLOB wants a letter or underscore first.
    soci::rowset<std::string> rows =
        (session.prepare << "SELECT DISTINCT key FROM resources WHERE type = :t AND instr(key, '\\') = 0 AND "
                            "(instr(key, '::') > 0) = :m AND key GLOB '[A-Za-z_]*' ORDER BY key",
         soci::use(type), soci::use(member ? 1 : 0));
    for (const std::string& key : rows) {
        keys.push_back(key);
    }
    std::vector<std::string> picked;
    for (size_t i = 0; i < count && !keys.empty(); ++i) {
        // Multiplying before dividing spreads the picks: with 1,000 keys and a count of 300 the
        // indexes run 0, 3, 6, 10 and so on. The index stays below keys.size() since i < count.
        // With fewer keys than count, some repeat: 2 keys and a count of 4 give 0, 0, 1, 1.
        picked.push_back(keys[i * keys.size() / count]);
    }
    return picked;
}

// Writes the list that the lookup and peer modes both read, so the two are timed on the same
// names. Less than the full number of lines comes out only when a kind has no keys at all.
int Names(const char* db, const char* out) {
    soci::session session;
    if (!SqliteOpen(session, wxString::FromUTF8(db))) {
        return 1;
    }
    std::ofstream names(out);
    for (const std::string& key : Spaced(session, PhpTagClass::CLASS, false, 300)) {
        names << "class " << key << ' ' << Half(key) << '\n';
    }
    for (const std::string& key : Spaced(session, PhpTagClass::FUNCTION, false, 300)) {
        names << "function " << key << ' ' << Half(key) << '\n';
    }
    for (const std::string& key : Spaced(session, PhpTagClass::METHOD, true, 400)) {
        size_t sep = key.find("::");
        // Only the method part is halved: "Foo::getName" becomes "Foo::get". Lookup needs the
        // complete class name to find parents and traits. The separator is there because Spaced
        // was asked for member keys.
        names << "method " << key << ' ' << key.substr(0, sep + 2) << Half(key.substr(sep + 2)) << '\n';
    }
    return 0;
}

// Takes the arguments from first to the end. DirName treats the whole text as a directory, so the
// last path component is not mistaken for a file name.
std::vector<wxFileName> SourceDirs(int argc, char** argv, int first) {
    std::vector<wxFileName> dirs;
    for (int i = first; i < argc; ++i) {
        dirs.push_back(wxFileName::DirName(wxString::FromUTF8(argv[i])));
    }
    return dirs;
}

// One lookup as resolution makes it: members with their parents and traits.
size_t Lookup(TagFinderListClass& finders, const std::string& text, bool exact,
              const std::vector<wxFileName>& dirs) {
    TagSearchClass search(UnicodeString::fromUTF8(text));
    // A name without a class skips this block. For a member, the parent and trait queries are part
    // of the lookup and so of its measured time. Parents come first because the trait query takes
    // them as input.
    if (!search.GetClassName().isEmpty()) {
        std::vector<UnicodeString> parents = finders.ClassParents(search.GetClassName());
        search.SetParentClasses(parents);
        search.SetTraits(finders.ClassUsedTraits(search.GetClassName(), parents, dirs));
    }
    std::vector<PhpTagClass> matches;
    if (exact) {
        finders.ExactMatchesFromAll(search, matches, dirs);
    } else {
        finders.NearMatchesFromAll(search, matches, dirs);
    }
    return matches.size();
}

void PrintLine(const char* kind, const char* who, const std::vector<double>& micros) {
    std::printf("lookup %s %s p50 %.0f us p99 %.0f us\n", kind, who, Percentile(micros, 0.5),
                Percentile(micros, 0.99));
}

// Relies on main having checked that argv[2] to argv[4] exist. ROOT arguments start at 5 and may
// be missing, which leaves dirs empty.
int Lookups(int argc, char** argv) {
    TagFinderListClass finders;
    if (!finders.InitGlobalTag(wxFileName(wxString::FromUTF8(argv[2]))) ||
        !finders.InitNativeTag(wxFileName(wxString::FromUTF8(argv[3])))) {
        std::fprintf(stderr, "cannot open the tag databases\n");
        return 1;
    }
    std::vector<NameClass> names = ReadNames(argv[4]);
    std::vector<wxFileName> dirs = SourceDirs(argc, argv, 5);
    size_t found = 0;
    double total = 0;
    for (bool exact : {true, false}) {
        // One warming pass, then five timed passes; each lookup's median.
        std::vector<std::vector<double>> passes(5, std::vector<double>(names.size()));
        // Only this untimed pass adds to found, so the printed number counts each exact and each
        // prefix lookup once and not six times.
        for (const NameClass& name : names) {
            found += Lookup(finders, exact ? name.Name : name.Prefix, exact, dirs);
        }
        // Each pass goes through the whole list before the next begins, so the five samples of one
        // name lie apart in time and a brief disturbance is unlikely to hit them all.
        for (auto& pass : passes) {
            for (size_t i = 0; i < names.size(); ++i) {
                auto start = Clock::now();
                Lookup(finders, exact ? names[i].Name : names[i].Prefix, exact, dirs);
                pass[i] = Micros(start);
            }
        }
        std::vector<double> medians(names.size());
        for (size_t i = 0; i < names.size(); ++i) {
            std::vector<double> five;
            for (auto& pass : passes) {
                five.push_back(pass[i]);
            }
            medians[i] = Percentile(five, 0.5);
        }
        PrintLine(exact ? "exact" : "prefix", "ours", medians);
        // The total is the sum of the medians, not the time that passed. It is kept in
        // microseconds and divided by 1e6 when printed as seconds.
        total += Sum(medians);
    }
    std::printf("found %zu\n", found);
    std::printf("total %.6f\n", total / 1e6);
    return 0;
}

// Times a search of the source text for the same names. Starting the rg process is included in
// each sample, and there is one sample per lookup with no warming pass.
int Peer(char** argv) {
    std::vector<NameClass> names = ReadNames(argv[2]);
    std::vector<std::string> files;
    std::ifstream in(argv[3]);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty()) files.push_back(line);
    }
    double total = 0;
    for (bool exact : {true, false}) {
        std::vector<double> micros;
        for (const NameClass& name : names) {
            std::string word = exact ? name.Name : name.Prefix;
            if (name.Kind == "method") {
                // Source text declares a method by its bare name, so "Foo::get" is searched as
                // "get". The match is then not limited to the class Foo.
                word = word.substr(word.find("::") + 2);
            }
            // The optional & covers functions that return by reference. For the method prefix
            // "get" the finished pattern is function\s+&?\s*get\w*.
            std::string pattern = name.Kind == "class" ? "(class|interface|trait)\\s+" : "function\\s+&?\\s*";
            pattern += word;
            // The -w flag wants a word boundary at the end of the match, so a bare prefix would
            // miss longer names. \w* carries the match to the end of the identifier.
            if (!exact) {
                pattern += "\\w*";
            }
            // PHP class and function names ignore case, hence -i. The "--" ends the options, so a
            // path that starts with a dash is still read as a file. The whole file list goes on
            // the command line and must fit the system's limit for arguments.
            std::vector<std::string> args = {"rg", "-i", "-w", "--no-messages", "-e", pattern, "--"};
            args.insert(args.end(), files.begin(), files.end());
            auto start = Clock::now();
            if (!Run(args)) {
                std::fprintf(stderr, "cannot run rg\n");
                return 1;
            }
            micros.push_back(Micros(start));
        }
        PrintLine(exact ? "exact" : "prefix", "rg", micros);
        total += Sum(micros);
    }
    std::printf("total %.6f\n", total / 1e6);
    return 0;
}

// A file that cannot be read gives an empty string, which WithProbe turns down because it has no
// closing brace.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The text with "$probe = new CLASS();" at the end of the last method's body
// (before the second-last closing brace), and the offset after it; false
// when that place is not inside a method of the class or the result does
// not parse.
bool WithProbe(const std::string& code, const std::string& className, std::string& out, size_t& after) {
    // The braces are found by plain text search, so they may belong to a comment, a string or code
    // after the class. The lint and the scope check below decide whether the place is usable.
    size_t classEnd = code.rfind('}');
    // With the brace at offset 0, classEnd - 1 would wrap around to npos and the next search would
    // find the same brace again.
    if (classEnd == std::string::npos || classEnd == 0) {
        return false;
    }
    size_t methodEnd = code.rfind('}', classEnd - 1);
    if (methodEnd == std::string::npos) {
        return false;
    }
    std::string statement = "\n$probe = new " + className + "();";
    out = code.substr(0, methodEnd) + statement + "\n" + code.substr(methodEnd);
    // The offset lands just past the semicolon. With methodEnd 100 and class Foo the statement is
    // 20 bytes long, newline included, so after is 120.
    after = methodEnd + statement.size();
    UnicodeString text = UnicodeString::fromUTF8(out);
    dabrin::ParserClass parser;
    parser.SetVersion(dabrin::PHP_54);
    dabrin::LintResultsClass results;
    if (!parser.LintString(text, results)) {
        return false;
    }
    ScopeFinderClass scopeFinder;
    scopeFinder.SetVersion(dabrin::PHP_54);
    dabrin::ScopeClass scope;
    // after counts UTF-8 bytes, while a UnicodeString position counts UTF-16 units. Converting the
    // head and taking its length translates between them: "é" is two bytes but one unit.
    scopeFinder.GetScopeString(text, UnicodeString::fromUTF8(out.substr(0, after)).length(), scope);
    // The caret has to be in a method of this very class, or the $this-> and self:: probes in
    // Resolve would have nothing to resolve against. Case is ignored in the comparison.
    return scope.ClassName.caseCompare(UnicodeString::fromUTF8(className), 0) == 0 && !scope.MethodName.isEmpty();
}

// Takes microseconds and prints milliseconds.
void PrintResolve(const char* kind, const std::vector<double>& micros) {
    std::printf("resolve %s p50 %.2f ms p99 %.2f ms\n", kind, Percentile(micros, 0.5) / 1000,
                Percentile(micros, 0.99) / 1000);
}

// Picks a real class file, loads its probed text as an open file into the tag cache, then times
// two requests at the end of several unfinished texts: the tags at the caret, and the completion
// list.
int Resolve(int argc, char** argv) {
    wxFileName tagDb(wxString::FromUTF8(argv[2]));
    std::vector<wxFileName> dirs = SourceDirs(argc, argv, 5);
    soci::session session;
    if (!SqliteOpen(session, tagDb.GetFullPath())) {
        return 1;
    }
    // The files under APP that declare one class, largest first.
    struct Candidate {
        // Size is not in the database. It starts at 0 and is filled from the file on disk for the
        // sort below.
        std::string Path, ClassName, NamespaceName;
        long long Size;
    };
    std::vector<Candidate> candidates;
    std::string root = argv[4];
    // HAVING keeps files with a single matching row. Comparing substr with the root, rather than
    // using LIKE, keeps % and _ in a path literal, so APP must be spelled as the stored paths
    // begin. The root is bound twice, once for its length and once for the comparison.
    soci::rowset<soci::row> rows =
        (session.prepare << "SELECT f.full_path, r.identifier, coalesce(r.namespace_name, '') FROM resources r JOIN file_tags f ON f.file_tag_id = "
                            "r.file_tag_id WHERE r.type = 0 AND instr(r.key, '\\') = 0 AND substr(f.full_path, 1, "
                            "length(:root)) = :root2 GROUP BY f.file_tag_id HAVING COUNT(*) = 1",
         soci::use(root), soci::use(root));
    for (const soci::row& row : rows) {
        Candidate c{row.get<std::string>(0), row.get<std::string>(1), row.get<std::string>(2), 0};
        wxFileName file(wxString::FromUTF8(c.Path));
        c.Size = static_cast<long long>(file.GetSize().GetValue());
        candidates.push_back(c);
    }
    // Files of equal size keep the order of the query, so the sort adds no variation of its own to
    // the choice.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const Candidate& a, const Candidate& b) { return a.Size > b.Size; });
    std::string code;
    size_t after = 0;
    // Points into candidates, so that vector must not change from here on. code and after belong
    // to the chosen file because the loop stops at the first success.
    const Candidate* chosen = nullptr;
    for (const Candidate& c : candidates) {
        if (WithProbe(ReadFile(c.Path), c.ClassName, code, after)) {
            chosen = &c;
            break;
        }
    }
    if (!chosen) {
        std::fprintf(stderr, "no class file parses\n");
        return 1;
    }
    std::string firstMethod;
    session << "SELECT r.identifier FROM resources r JOIN file_tags f ON f.file_tag_id = r.file_tag_id WHERE "
               "f.full_path = :p AND r.type = 1 ORDER BY r.id LIMIT 1",
        soci::use(chosen->Path), soci::into(firstMethod);
    std::printf("file %s\n", chosen->Path.c_str());
    std::printf("class %s first-method %s\n", chosen->ClassName.c_str(), firstMethod.c_str());

    // globals is built on state and session, which are declared before it and therefore outlive
    // it.
    AppStateClass state;
    wxFileName dbName = tagDb;
    GlobalsClass globals(state, dbName, session);
    globals.Environment.Php.Version = dabrin::PHP_54;
    auto* finders = new TagFinderListClass;
    finders->InitGlobalTag(tagDb);
    finders->InitNativeTag(wxFileName(wxString::FromUTF8(argv[3])));
    globals.TagCache.RegisterGlobal(finders);
    auto* cache = new WorkingCacheClass;
    // "File_1_1" is the key under which the cache is registered below, and both timed requests
    // must pass the same one.
    cache->Init(wxString::FromUTF8(chosen->Path), "File_1_1", false, dabrin::PHP_54, false, cache->SymbolTable);
    // The symbols are built from the complete, parsing text. The probe texts further down break
    // off in mid-expression.
    if (!cache->Update(UnicodeString::fromUTF8(code), cache->SymbolTable)) {
        std::fprintf(stderr, "the working cache did not build\n");
        // The cache has not been handed to TagCache yet, so this path has to free it.
        delete cache;
        return 1;
    }
    globals.TagCache.ReplaceWorking("File_1_1", cache);

    // Everything after the probe statement is cut off, so the end of each text is the caret,
    // inside a method body that is still open.
    std::string head = code.substr(0, after) + "\n";
    std::vector<std::string> texts;
    // These cover an instance member list, a named method, static access by class name and by
    // self, a variable, and a chained call. "$probe->" depends on the assignment that WithProbe
    // put in.
    for (const std::string& probe :
         {std::string("$this->"), "$this->" + firstMethod, chosen->ClassName + "::", std::string("self::"),
          std::string("$probe->"), "$this->" + firstMethod + "()->"}) {
        texts.push_back(head + probe);
    }
    // The alias goes after the namespace line, or after "<?php".
    std::string aliased = head;
    size_t line = aliased.find("namespace ");
    line = line == std::string::npos ? aliased.find("<?php") : line;
    line = aliased.find('\n', line);
    std::string qualified = chosen->NamespaceName;
    // A stored "\App" and class Foo become "App\Foo", giving the line "use App\Foo as Q;". Without
    // a namespace the line is "use Foo as Q;".
    if (!qualified.empty() && qualified[0] == '\\') {
        qualified.erase(0, 1);
    }
    qualified += (qualified.empty() ? "" : "\\") + chosen->ClassName;
    // Inserting at line + 1 puts the statement at the start of the next line. The text grows, but
    // the caret is taken from the length of each finished text, so no offset needs adjusting.
    aliased.insert(line + 1, "use " + qualified + " as Q;\n");
    texts.push_back(aliased + "Q::");

    std::vector<double> atPosition, completion;
    // Seven texts with 200 rounds each give 1,400 samples per list, and the percentiles run over
    // all probes together. One slow probe supplies a seventh of the samples, enough to show in
    // p99.
    for (const std::string& text : texts) {
        UnicodeString unicode = UnicodeString::fromUTF8(text);
        size_t atFound = 0, completionFound = 0;
        for (int i = 0; i < 200; ++i) {
            auto start = Clock::now();
            wxString status;
            // The count is overwritten in each round, so the probe line shows the result of the
            // last round and not a sum.
            atFound = globals.TagCache.GetTagsAtPosition("File_1_1", unicode, unicode.length(), dirs, globals, status)
                          .size();
            atPosition.push_back(Micros(start));

            start = Clock::now();
            // VariableMatches takes a scope and a parsed expression, so finding both is part of
            // the measured time. The helper objects are made anew in each round for the same
            // reason.
            ScopeFinderClass scopeFinder;
            scopeFinder.SetVersion(dabrin::PHP_54);
            dabrin::ScopeClass scope;
            scopeFinder.GetScopeString(unicode, unicode.length(), scope);
            dabrin::LexicalAnalyzerClass lexer;
            dabrin::ParserClass parser;
            parser.SetVersion(dabrin::PHP_54);
            dabrin::VariableClass variable{dabrin::SharedScopeClass()};
            parser.ParseExpression(lexer.LastExpression(unicode), variable);
            std::vector<UnicodeString> variables;
            std::vector<PhpTagClass> tags;
            SymbolTableMatchErrorClass error;
            globals.TagCache.VariableMatches("File_1_1", variable, scope, dirs, variables, tags, true, error);
            // Completion answers come in two lists, variables and tags. Adding their sizes shows
            // an empty answer whichever kind the probe should produce.
            completionFound = variables.size() + tags.size();
            completion.push_back(Micros(start));
        }
        // What each probe finds, so that an empty answer shows.
        std::printf("probe %s at-position %zu completion %zu\n", text.substr(text.rfind('\n') + 1).c_str(),
                    atFound, completionFound);
    }
    PrintResolve("at-position", atPosition);
    PrintResolve("completion", completion);
    globals.Close();
    return 0;
}

}  // namespace

// Each mode's argument count is checked here because the mode functions index argv without checks.
// lookup accepts an empty ROOT list, while resolve wants at least one.
int main(int argc, char** argv) {
    wxInitializer init(argc, argv);
    wxLog::EnableLogging(false);
    // Without arguments the mode is empty, matches nothing and ends in the usage text.
    std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "names" && argc == 4) {
        return Names(argv[2], argv[3]);
    }
    if (mode == "lookup" && argc >= 5) {
        return Lookups(argc, argv);
    }
    if (mode == "peer" && argc == 4) {
        return Peer(argv);
    }
    if (mode == "resolve" && argc >= 6) {
        return Resolve(argc, argv);
    }
    std::fprintf(stderr, "usage: %s names DB OUT | lookup DB PHPDB NAMES ROOT... | peer NAMES FILES | "
                         "resolve DB PHPDB APP ROOT...\n", argv[0]);
    // Status 2 means a wrong command line. The modes return 1 when the run itself fails.
    return 2;
}
