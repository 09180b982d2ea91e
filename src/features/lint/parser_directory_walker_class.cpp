/*
 * Checks one PHP file at a time for syntax errors and, as the options ask, for uninitialized
 * variables, unknown identifiers and wrong argument counts. Init and InitLookups prepare the
 * checkers, then each Walk replaces the stored findings of the file before and updates the
 * counters. GetLastErrors turns those findings into records and leaves out what the suppression
 * rules cover. Walk uses it too, so that a file's verdict and its listed errors follow the same
 * rules.
 */
#include "features/lint/parser_directory_walker_class.h"

#include "project/files/file_contents.h"

#include <cstdio>

namespace qvn {

ParserDirectoryWalkerClass::ParserDirectoryWalkerClass(const LintOptionsClass& options,
                                                       const wxFileName& suppressionFile)
    : Options(options), SuppressionFile(suppressionFile.GetFullPath()) {
    // Only stored here; the variable checker receives its options in Init, once the PHP version is
    // known as well.
    VariableLintOptions.CheckGlobalScope = Options.CheckGlobalScopeVariables;
}

// Has to run before the first Walk, as it gives the version to the parser and to all three
// checkers. It also sets the counters to zero, but suppression rules that are already loaded stay.
void ParserDirectoryWalkerClass::Init(int version) {
    Parser.SetVersion(static_cast<dabrin::Versions>(version));
    VariableLintOptions.Version = version;
    VariableLint.SetOptions(VariableLintOptions);
    IdentifierLint.SetVersion(version);
    CallLint.SetVersion(version);
    WithErrors = 0;
    WithNoErrors = 0;
    WithSkip = 0;
}

// The three checkers look names up in the tag cache; the syntax parser works from the file alone
// and needs none.
void ParserDirectoryWalkerClass::InitLookups(TagCacheClass& tagCache) {
    VariableLint.Init(tagCache);
    IdentifierLint.Init(tagCache);
    CallLint.Init(tagCache);
}

// True means that the file counts as one with errors. False covers a file without errors as well
// as one that was skipped or suppressed, so only the counters tell these apart.
bool ParserDirectoryWalkerClass::Walk(const wxString& fullPath) {
    // The old findings go before any early return; otherwise GetLastErrors would report the
    // previous file's errors for a file that was skipped.
    LastResults.Error.remove();
    LastResults.LineNumber = 0;
    LastResults.CharacterPosition = 0;
    VariableResults.clear();
    IdentifierResults.clear();
    CallResults.clear();

    const wxFileName file(fullPath);
    // A FIFO, socket or device (which could block the lint for good) or a
    // name that is not UTF-8 is skipped with one logged line.
    const ReadFileResult checked = CheckFileBeforeReading(fullPath);
    if (checked == READ_FILE_NOT_REGULAR || checked == READ_FILE_NAME_NOT_UTF8) {
        LogReadFileFailure(checked, fullPath, true);
        ++WithSkip;
        return false;
    }
    const wxULongLong size = wxFileName::GetSize(fullPath);
    // A file of exactly MAX_FILE_SIZE is still checked. A size that cannot be read, as when the
    // file has just been deleted, counts as a skip.
    if (size == wxInvalidSize || size > static_cast<unsigned long long>(MAX_FILE_SIZE)) {
        ++WithSkip;
        return false;
    }
    // The rules are read once, at the first file that gets this far, and later changes to the
    // rules file do not reach this walker. A missing file simply means no rules, and messages
    // about bad lines are dropped.
    if (!HasLoadedSuppressions) {
        std::vector<UnicodeString> ignored;
        if (SuppressionFile.FileExists()) {
            Suppressions.Load(SuppressionFile, ignored);
        }
        HasLoadedSuppressions = true;
    }
    // This rule covers the whole file, so no name is given. Such a file is not parsed and enters
    // none of the three counters.
    if (Suppressions.ShouldIgnore(file, UnicodeString(), LintSuppressionRuleClass::SKIP_ALL)) {
        return false;
    }
    bool hasErrors = false;
    // A file that cannot be opened counts as one with errors but has no record.
    if (FILE* stream = OpenRegularFile(std::string(fullPath.fn_str()))) {
        // LintFile returns true for a file without syntax errors, hence the negation. The stream
        // is opened here and so is closed here.
        hasErrors = !Parser.LintFile(stream, WxToIcu(fullPath), LastResults);
        std::fclose(stream);
    } else {
        hasErrors = true;
    }
    // Each checker parses the file itself, whatever the syntax check found.
    bool found = false;
    if (Options.CheckUninitializedVariables && VariableLint.Check(file, VariableResults)) {
        found = true;
    }
    if (Options.CheckUnknownIdentifiers && IdentifierLint.Check(file, IdentifierResults)) {
        found = true;
    }
    if (Options.CheckFunctionArgumentCount && CallLint.Check(file, CallResults)) {
        found = true;
    }
    // For example, a file whose one finding is an unknown class covered by a rule gives an empty
    // list and counts as one without errors. After a syntax error the verdict stands already, and
    // the filtering is not needed.
    if (found && !hasErrors) {
        // Findings that the rules drop do not make a file one with errors,
        // so that the counts agree with the errors listed.
        std::vector<dabrin::LintResultsClass> kept;
        GetLastErrors(kept);
        hasErrors = !kept.empty();
    }
    if (hasErrors) {
        ++WithErrors;
    } else {
        ++WithNoErrors;
    }
    return hasErrors;
}

void ParserDirectoryWalkerClass::AppendFinding(std::vector<dabrin::LintResultsClass>& errors,
                                               const UnicodeString& file, int line, int pos,
                                               const UnicodeString& message) {
    dabrin::LintResultsClass record;
    record.Error = message;
    record.UnicodeFileName = file;
    record.FileName = IcuToChar(file);
    record.LineNumber = line;
    record.CharacterPosition = pos;
    errors.push_back(record);
}

void ParserDirectoryWalkerClass::GetLastErrors(std::vector<dabrin::LintResultsClass>& errors) {
    // The caller's list is replaced, not extended. The stored findings are only read, so the
    // method can be called again with the same result until the next Walk.
    errors.clear();
    // The syntax error comes first and is not tested against the rules here; only the rule for the
    // whole file, applied in Walk, can hide it.
    if (!LastResults.Error.isEmpty()) {
        errors.push_back(LastResults);
    }
    const auto ignored = [this](const UnicodeString& file, const UnicodeString& name, int type) {
        return Suppressions.ShouldIgnore(wxFileName(IcuToWx(file)), name, type);
    };
    for (const PhpIdentifierLintResultClass& finding : VariableResults) {
        if (!ignored(finding.File, finding.Identifier, LintSuppressionRuleClass::SKIP_UNINITIALIZED_VAR)) {
            AppendFinding(errors, finding.File, finding.LineNumber, finding.Pos,
                          UnicodeString("Uninitialized variable ") + finding.Identifier);
        }
    }
    struct IdentifierKindClass {
        int Type;
        const char* Message;
        int Rule;
    };
    // Pairs each kind of finding with its message and the rule that can hide it. A kind without a
    // row here would yield no record at all, so a new one has to be added to the table.
    static const IdentifierKindClass KINDS[] = {
        {PhpIdentifierLintResultClass::UNKNOWN_CLASS, "Unknown class ", LintSuppressionRuleClass::SKIP_UNKNOWN_CLASS},
        {PhpIdentifierLintResultClass::UNKNOWN_METHOD, "Unknown method ", LintSuppressionRuleClass::SKIP_UNKNOWN_METHOD},
        {PhpIdentifierLintResultClass::UNKNOWN_PROPERTY, "Unknown property ",
         LintSuppressionRuleClass::SKIP_UNKNOWN_PROPERTY},
        {PhpIdentifierLintResultClass::UNKNOWN_FUNCTION, "Unknown function ",
         LintSuppressionRuleClass::SKIP_UNKNOWN_FUNCTION},
    };
    for (const PhpIdentifierLintResultClass& finding : IdentifierResults) {
        for (const IdentifierKindClass& kind : KINDS) {
            if (finding.Type == kind.Type && !ignored(finding.File, finding.Identifier, kind.Rule)) {
                AppendFinding(errors, finding.File, finding.LineNumber, finding.Pos,
                              UnicodeString(kind.Message) + finding.Identifier);
            }
        }
    }
    // The messages are built whole, whatever the length of the name.
    for (const PhpFunctionCallLintResultClass& finding : CallResults) {
        if (ignored(finding.File, finding.Identifier, LintSuppressionRuleClass::SKIP_FUNCTION_ARGUMENT_MISMATCH)) {
            continue;
        }
        // Every type other than TOO_FEW_ARGUMENTS gets the second wording. A call of foo with 1
        // argument where 2 are expected reads "Missing arguments to function `foo`: expected 2 but
        // calling with 1 arguments".
        const char* start = finding.Type == PhpFunctionCallLintResultClass::TOO_FEW_ARGUMENTS
                                ? "Missing arguments to function `"
                                : "Too many arguments to function `";
        const UnicodeString message = UnicodeString(start) + finding.Identifier + UnicodeString("`: expected ") +
                                      WxToIcu(wxString::Format("%d", finding.ExpectedCount)) +
                                      UnicodeString(" but calling with ") +
                                      WxToIcu(wxString::Format("%d", finding.ActualCount)) +
                                      UnicodeString(" arguments");
        AppendFinding(errors, finding.File, finding.LineNumber, finding.Pos, message);
    }
}

}  // namespace qvn
