// The symbols-only PHP 5.4 scan against universal-ctags over the PHP code
// Debian ships: every file the scan accepts must give the same classes,
// interfaces, traits, methods, properties, constants and functions as ctags
// finds in it, apart from the differences explained in Explained() below.

#include "dabrin/symbols_support.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>

namespace {

using qvn_test::DeclarationListClass;

std::vector<std::string> Split(const std::string& line, char separator) {
    std::vector<std::string> fields;
    std::stringstream stream(line);
    std::string field;
    while (std::getline(stream, field, separator)) fields.push_back(field);
    return fields;
}

// ctags writes a backslash of a name as two.
std::string Unescape(std::string text) {
    for (size_t at = 0; (at = text.find("\\\\", at)) != std::string::npos; ++at) text.erase(at, 1);
    return text;
}

std::string LastSegment(const std::string& name) {
    const size_t at = name.rfind('\\');
    return at == std::string::npos ? name : name.substr(at + 1);
}

// One ctags line as our key; empty for kinds we do not compare (namespaces,
// aliases, variables outside classes).
std::string CtagsKey(const std::vector<std::string>& fields) {
    const std::string name = Unescape(fields[0]);
    std::string kind, scopeKind, scopeName;
    for (size_t i = 3; i < fields.size(); ++i) {
        if (fields[i].rfind("scope:", 0) == 0) {
            const size_t colon = fields[i].find(':', 6);
            scopeKind = fields[i].substr(6, colon - 6);
            scopeName = LastSegment(Unescape(fields[i].substr(colon + 1)));
        } else if (fields[i].find(':') == std::string::npos) {
            kind = fields[i];
        }
    }
    const bool inClass = scopeKind == "class" || scopeKind == "interface" || scopeKind == "trait";
    if (kind == "class" || kind == "trait") return "class  " + name;
    if (kind == "interface") return "interface  " + name;
    if (kind == "function") return inClass ? "method " + scopeName + " " + name : "function  " + name;
    if (kind == "variable") return inClass ? "property " + scopeName + " " + name : "";
    if (kind == "define") return "constant " + (inClass ? scopeName : "") + " " + name;
    return "";
}

// ctags' declarations of every file, by path.
std::map<std::string, std::vector<std::string>> CtagsDeclarations(const std::vector<std::string>& files) {
    const std::string list = "/tmp/qvn_symbols_ctags_files.txt";
    {
        std::ofstream out(list);
        for (const std::string& file : files) out << file << '\n';
    }
    const std::string output = qvn_test::RunCommand(
        "ctags -f - --languages=PHP --fields=+KZn --excmd=number --sort=no -L " + list + " 2>/dev/null");
    std::remove(list.c_str());
    std::map<std::string, std::vector<std::string>> keys;
    std::istringstream in(output);
    std::string line;
    while (std::getline(in, line)) {
        const std::vector<std::string> fields = Split(line, '\t');
        if (fields.size() < 4) continue;
        const std::string key = CtagsKey(fields);
        if (!key.empty()) keys[fields[1]].push_back(key);
    }
    return keys;
}

// Why a declaration may be found by one side only, or an empty text.
std::string Explained(const std::string& key, bool oursOnly, const std::string& text) {
    const std::vector<std::string> parts = Split(key, ' ');
    const std::string kind = parts[0], name = parts.size() > 2 ? parts[2] : "";
    // Properties made from accesses to members of $this in methods: ctags
    // reads no method bodies.
    if (oursOnly && kind == "property" && text.find("->" + name) != std::string::npos) return "this-access";
    // ctags reports only the first constant of "const A = 1, B = 2;" (its
    // own mistake).
    if (oursOnly && kind == "constant" && std::regex_search(text, std::regex(",\\s*" + name + "\\s*="))) {
        return "constant-list";
    }
    return "";
}

TEST(SymbolsCtagsTest, DeclarationsAgreeWithUniversalCtagsOverTheCorpus) {
    ASSERT_NE(qvn_test::RunCommand("ctags --version 2>/dev/null").find("Universal Ctags"), std::string::npos)
        << "universal-ctags is missing";
    const std::vector<std::string> files = qvn_test::CorpusFiles("library");
    ASSERT_GT(files.size(), 300u) << "the corpus packages (php-pear, php-geshi, ...) are missing";
    std::map<std::string, std::vector<std::string>> ctags = CtagsDeclarations(files);

    int scanned = 0, compared = 0;
    std::map<std::string, int> explained;
    for (const std::string& file : files) {
        dabrin::ParserClass parser;
        parser.SetVersion(dabrin::PHP_54);
        DeclarationListClass ours;
        ours.Attach(parser);
        dabrin::LintResultsClass results;
        if (!parser.ScanFile(file, results)) continue;  // newer syntax than PHP 5.4
        ++scanned;
        std::vector<std::string> mine = ours.Keys, theirs = ctags[file];
        std::sort(mine.begin(), mine.end());
        std::sort(theirs.begin(), theirs.end());
        std::vector<std::string> oursOnly, ctagsOnly;
        std::set_difference(mine.begin(), mine.end(), theirs.begin(), theirs.end(), std::back_inserter(oursOnly));
        std::set_difference(theirs.begin(), theirs.end(), mine.begin(), mine.end(), std::back_inserter(ctagsOnly));
        compared += static_cast<int>(theirs.size());
        const std::string text = (oursOnly.empty() && ctagsOnly.empty()) ? "" : qvn_test::ReadBytes(file);
        for (const std::string& key : oursOnly) {
            const std::string why = Explained(key, true, text);
            ++explained[why];
            EXPECT_NE(why, "") << file << ": only the scan finds " << key;
        }
        for (const std::string& key : ctagsOnly) {
            const std::string why = Explained(key, false, text);
            ++explained[why];
            EXPECT_NE(why, "") << file << ": only ctags finds " << key;
        }
    }
    EXPECT_GT(scanned, 300);
    EXPECT_GT(compared, 4000);
    std::cout << "scanned " << scanned << " of " << files.size() << " files, " << compared
              << " ctags declarations\n";
    for (const auto& entry : explained) {
        std::cout << "difference " << (entry.first.empty() ? "unexplained" : entry.first) << ": " << entry.second
                  << "\n";
    }
}

}  // namespace
