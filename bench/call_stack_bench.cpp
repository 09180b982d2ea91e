// Call-stack building over PHP files: for each file of a list, the last method
// or function it declares (found by an untimed symbols-only scan) is the
// target, and CallStackClass::Build runs for all of them in one timed pass.
//   call_stack_bench --files LIST    prints "files N built B steps S seconds T"
//   call_stack_bench --targets LIST  prints the files of LIST that declare a
//                                    method or function (the files timed)
// The tag cache is a fresh tags.db holding one tag, so that the builder's
// empty-cache check passes as in a real project.
#include "corpus_files.h"

#include <dabrin/observers.h>
#include <dabrin/parser_class.h>
#include <soci/soci.h>
#include <wx/filename.h>
#include <wx/init.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "project/db/sqlite.h"
#include "project/text/string_conversions.h"
#include "project_php/call_stack_class.h"
#include "project_php/tag_cache_class.h"
#include "project_php/tag_finder_list_class.h"

namespace {

struct TargetClass {
    wxFileName File;
    icu::UnicodeString ClassName;
    icu::UnicodeString MethodName;
};

// Remembers the last method or function a scan reports.
class LastDeclarationClass : public dabrin::ClassMemberObserverClass, public dabrin::FunctionObserverClass {
public:
    void MethodFound(const icu::UnicodeString&, const icu::UnicodeString& className,
                     const icu::UnicodeString& methodName, const icu::UnicodeString&, const icu::UnicodeString&,
                     const icu::UnicodeString&, int, bool, int, bool) override {
        ClassName = className;
        MethodName = methodName;
    }
    void FunctionFound(const icu::UnicodeString&, const icu::UnicodeString& functionName,
                       const icu::UnicodeString&, const icu::UnicodeString&, const icu::UnicodeString&, int,
                       bool) override {
        ClassName.remove();
        MethodName = functionName;
    }
    icu::UnicodeString ClassName;
    icu::UnicodeString MethodName;
};

std::vector<TargetClass> Targets(const std::vector<std::string>& files) {
    std::vector<TargetClass> targets;
    for (const std::string& file : files) {
        LastDeclarationClass last;
        dabrin::ParserClass parser;
        parser.SetVersion(dabrin::PHP_54);
        parser.SetClassMemberObserver(&last);
        parser.SetFunctionObserver(&last);
        dabrin::LintResultsClass results;
        if (parser.ScanFile(file, results) && !last.MethodName.isEmpty()) {
            targets.push_back({wxFileName(wxString::FromUTF8(file.c_str())), last.ClassName, last.MethodName});
        }
    }
    return targets;
}

int BuildAll(const char* listPath) {
    const std::vector<std::string> files = bench::ReadList(listPath);
    if (files.empty()) {
        std::fprintf(stderr, "no files in %s\n", listPath);
        return 1;
    }
    const std::vector<TargetClass> targets = Targets(files);
    char dir[] = "/tmp/qvn-call-stack-XXXXXX";
    if (!mkdtemp(dir)) {
        return 1;
    }
    const wxString tagDb = wxString::FromUTF8(dir) + "/tags.db";
    {
        soci::session session;
        wxString error;
        if (!qvn::SqliteOpen(session, tagDb, error) ||
            !qvn::SqliteSqlScript(wxFileName(QVN_SOURCE_DIR "/assets/sql/resources.sql"), session, error)) {
            std::fprintf(stderr, "tags.db: %s\n", static_cast<const char*>(error.utf8_str()));
            return 1;
        }
        session << "INSERT INTO resources (key, identifier, type) VALUES ('Some', 'Some', 0)";
    }
    qvn::TagCacheClass cache;
    auto* finders = new qvn::TagFinderListClass;
    finders->InitGlobalTag(wxFileName(tagDb));
    cache.RegisterGlobal(finders);
    qvn::CallStackClass stack(cache);
    size_t built = 0;
    size_t steps = 0;
    const auto start = std::chrono::steady_clock::now();
    for (const TargetClass& target : targets) {
        qvn::CallStackClass::Errors error = qvn::CallStackClass::NONE;
        if (stack.Build(target.File, target.ClassName, target.MethodName, dabrin::PHP_54, error)) {
            ++built;
            steps += stack.Steps.size();
        }
    }
    const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - start;
    std::printf("files %zu built %zu steps %zu seconds %.6f\n", targets.size(), built, steps, seconds.count());
    wxRemoveFile(tagDb);
    wxRmdir(wxString::FromUTF8(dir));
    return 0;
}

int PrintTargets(const char* listPath) {
    for (const TargetClass& target : Targets(bench::ReadList(listPath))) {
        std::printf("%s\n", static_cast<const char*>(target.File.GetFullPath().utf8_str()));
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    wxInitializer init(argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], "--files") == 0) {
        return BuildAll(argv[2]);
    }
    if (argc >= 3 && std::strcmp(argv[1], "--targets") == 0) {
        return PrintTargets(argv[2]);
    }
    std::fprintf(stderr, "usage: call_stack_bench --files LIST | --targets LIST\n");
    return 2;
}
