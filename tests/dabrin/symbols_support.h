#ifndef QVN_TESTS_DABRIN_SYMBOLS_SUPPORT_H
#define QVN_TESTS_DABRIN_SYMBOLS_SUPPORT_H

// Helpers for the declaration scans over real code: the fixed corpora, shell
// commands, and an observer that lists the declarations a scan reports as
// comparable keys.

#include <dabrin/observers.h>
#include <dabrin/parser_class.h>

#include "support/corpus.h"

#include <unicode/unistr.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace qvn_test {

inline std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Runs a shell command (built from trusted test strings only) and returns its
// standard output.
inline std::string RunCommand(const std::string& command) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, pipe)) > 0) out.append(chunk, n);
    pclose(pipe);
    return out;
}

inline std::string Text(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

// Every declaration as "kind class name", kinds class, interface, method,
// property, constant and function (defines and class constants are both
// constants; names without "$"). Members a class's doc comment declares
// (which have no line) are left out unless KeepDocMembers is set.
class DeclarationListClass : public dabrin::ClassObserverClass,
                             public dabrin::ClassMemberObserverClass,
                             public dabrin::FunctionObserverClass {
public:
    std::vector<std::string> Keys;
    bool KeepDocMembers = false;

    void ClassFound(const icu::UnicodeString&, const icu::UnicodeString& className,
                    const icu::UnicodeString& signature, const icu::UnicodeString&, const icu::UnicodeString&,
                    const icu::UnicodeString&, int) override {
        const bool isInterface = signature.startsWith(UNICODE_STRING_SIMPLE("interface"));
        Add(isInterface ? "interface" : "class", "", className);
    }
    void DefineDeclarationFound(const icu::UnicodeString&, const icu::UnicodeString& name,
                                const icu::UnicodeString&, const icu::UnicodeString&, int) override {
        if (!name.isEmpty()) Add("constant", "", name);
    }
    void MethodFound(const icu::UnicodeString&, const icu::UnicodeString& className,
                     const icu::UnicodeString& methodName, const icu::UnicodeString&, const icu::UnicodeString&,
                     const icu::UnicodeString&, int, bool, int lineNumber, bool) override {
        if (lineNumber > 0 || KeepDocMembers) Add("method", Text(className), methodName);
    }
    void PropertyFound(const icu::UnicodeString&, const icu::UnicodeString& className,
                       const icu::UnicodeString& name, const icu::UnicodeString&, const icu::UnicodeString&, int,
                       bool isConst, bool, int lineNumber) override {
        if (lineNumber == 0 && !KeepDocMembers) return;
        icu::UnicodeString plain(name);
        if (plain.startsWith(UNICODE_STRING_SIMPLE("$"))) plain.remove(0, 1);
        Add(isConst ? "constant" : "property", Text(className), plain);
    }
    void FunctionFound(const icu::UnicodeString&, const icu::UnicodeString& name, const icu::UnicodeString&,
                       const icu::UnicodeString&, const icu::UnicodeString&, int, bool) override {
        Add("function", "", name);
    }

    void Attach(dabrin::ParserClass& parser) {
        parser.SetClassObserver(this);
        parser.SetClassMemberObserver(this);
        parser.SetFunctionObserver(this);
    }

private:
    void Add(const std::string& kind, const std::string& className, const icu::UnicodeString& name) {
        Keys.push_back(kind + " " + className + " " + Text(name));
    }
};

}  // namespace qvn_test

#endif
