#include "features/lint/parser_directory_walker_class.h"

#include <wx/ffile.h>

namespace qvn {

ParserDirectoryWalkerClass::ParserDirectoryWalkerClass(const LintOptionsClass& options,
                                                       const wxFileName& suppressionFile)
    : Options(options), SuppressionFile(suppressionFile.GetFullPath()) {
    VariableLintOptions.CheckGlobalScope = Options.CheckGlobalScopeVariables;
}

void ParserDirectoryWalkerClass::Init(int version) {
    Parser.SetVersion(static_cast<dabrin::Versions>(version));
    VariableLintOptions.Version = version;
    VariableLint.SetOptions(VariableLintOptions);
    WithErrors = 0;
    WithNoErrors = 0;
    WithSkip = 0;
}

bool ParserDirectoryWalkerClass::Walk(const wxString& fullPath) {
    LastResults.Error.remove();
    LastResults.LineNumber = 0;
    LastResults.CharacterPosition = 0;
    VariableResults.clear();

    const wxFileName file(fullPath);
    const wxULongLong size = wxFileName::GetSize(fullPath);
    if (size == wxInvalidSize || size > static_cast<unsigned long long>(MAX_FILE_SIZE)) {
        ++WithSkip;
        return false;
    }
    if (!HasLoadedSuppressions) {
        std::vector<UnicodeString> ignored;
        if (SuppressionFile.FileExists()) {
            Suppressions.Load(SuppressionFile, ignored);
        }
        HasLoadedSuppressions = true;
    }
    if (Suppressions.ShouldIgnore(file, UnicodeString(), LintSuppressionRuleClass::SKIP_ALL)) {
        return false;
    }
    bool hasErrors = false;
    {
        wxFFile stream;
        // A file that cannot be opened counts as one with errors but has no record.
        if (!stream.Open(fullPath, "rb") || !Parser.LintFile(stream.fp(), WxToIcu(fullPath), LastResults)) {
            hasErrors = true;
        }
    }
    if (Options.CheckUninitializedVariables && VariableLint.Check(file, VariableResults)) {
        hasErrors = true;
    }
    if (hasErrors) {
        ++WithErrors;
    } else {
        ++WithNoErrors;
    }
    return hasErrors;
}

void ParserDirectoryWalkerClass::AppendFinding(std::vector<dabrin::LintResultsClass>& errors,
                                               const PhpIdentifierLintResultClass& finding,
                                               const UnicodeString& message) {
    dabrin::LintResultsClass record;
    record.Error = message;
    record.UnicodeFileName = finding.File;
    record.FileName = IcuToChar(finding.File);
    record.LineNumber = finding.LineNumber;
    record.CharacterPosition = finding.Pos;
    errors.push_back(record);
}

void ParserDirectoryWalkerClass::GetLastErrors(std::vector<dabrin::LintResultsClass>& errors) {
    errors.clear();
    if (!LastResults.Error.isEmpty()) {
        errors.push_back(LastResults);
    }
    for (const PhpIdentifierLintResultClass& finding : VariableResults) {
        if (!Suppressions.ShouldIgnore(wxFileName(IcuToWx(finding.File)), finding.Identifier,
                                       LintSuppressionRuleClass::SKIP_UNINITIALIZED_VAR)) {
            AppendFinding(errors, finding, UnicodeString("Uninitialized variable ") + finding.Identifier);
        }
    }
}

}  // namespace qvn
