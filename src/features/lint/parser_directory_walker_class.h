// Lints one file at a time for the lint tasks: the syntax check with the
// lint grammar, then the enabled checkers, with the suppression rules read
// once per task from the rules file.
//
// Threads: lives inside one task and runs on its worker thread.
#pragma once

#include <vector>

#include <wx/filename.h>

#include <dabrin/lint_results_class.h>
#include <dabrin/parser_class.h>

#include "features/lint/lint_feature_class.h"
#include "project/files/directory.h"
#include "project_php/lint_suppression_class.h"
#include "project_php/php_function_call_lint_class.h"
#include "project_php/php_identifier_lint_class.h"
#include "project_php/php_variable_lint_class.h"

namespace qvn {

class TagCacheClass;

class ParserDirectoryWalkerClass : public DirectoryWalkerClass {
public:
    // Files larger than this many bytes are skipped.
    static constexpr int64_t MAX_FILE_SIZE = 0x500000;

    ParserDirectoryWalkerClass(const LintOptionsClass& options, const wxFileName& suppressionFile);

    // Prepares a task: the PHP version of every parser, the counters to 0.
    void Init(int version);
    // Prepares the checkers' lookups on the cache's open databases; the task
    // calls it on its worker thread, once its sessions are open.
    void InitLookups(TagCacheClass& tagCache);

    // Lints the file; true when it has at least one error that no rule
    // suppresses (or a syntax error, or it cannot be read). A file over the
    // size limit (or whose size cannot be told) counts in WithSkip, a file
    // under a SKIP_ALL rule in no counter.
    bool Walk(const wxString& fullPath) override;

    // The errors of the last walked file, the parser's syntax error first,
    // then the checkers' findings that no rule suppresses.
    void GetLastErrors(std::vector<dabrin::LintResultsClass>& errors);

    int WithErrors = 0;
    int WithNoErrors = 0;
    int WithSkip = 0;
    LintOptionsClass Options;
    dabrin::ParserClass Parser;
    PhpVariableLintOptionsClass VariableLintOptions;
    PhpVariableLintClass VariableLint;
    PhpIdentifierLintClass IdentifierLint;
    PhpFunctionCallLintClass CallLint;
    wxFileName SuppressionFile;
    LintSuppressionClass Suppressions;
    bool HasLoadedSuppressions = false;
    dabrin::LintResultsClass LastResults;
    std::vector<PhpIdentifierLintResultClass> VariableResults;
    std::vector<PhpIdentifierLintResultClass> IdentifierResults;
    std::vector<PhpFunctionCallLintResultClass> CallResults;

private:
    void AppendFinding(std::vector<dabrin::LintResultsClass>& errors, const UnicodeString& file, int line, int pos,
                       const UnicodeString& message);
};

}  // namespace qvn
