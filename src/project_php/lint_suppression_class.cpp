/*
 * Reads suppression rules from a text file, answers whether a finding is suppressed, and writes
 * the rules back among the file's other lines. Load keeps each line in Lines, either as text or as
 * a mark for a rule; the first mark belongs to the first entry of Rules, the second to the second,
 * and so on. Rules added later have no mark and must come after the others. Save and RemoveRulesAt
 * walk both lists in step and rely on that order. LoadState tells Save whether it may write and
 * whether the header is needed.
 */
#include "project_php/lint_suppression_class.h"

#include "project/files/file_contents.h"
#include "project/text/string_conversions.h"

#include <unicode/uchar.h>
#include <wx/textfile.h>

#include <array>

namespace qvn {

namespace {

// The position of a name is its type number, both for TypeName and for ParseType, so the order
// must agree with the type constants. The first name is 0 and SKIP_ALL is 6.
constexpr std::array<const char*, 7> TYPE_NAMES = {
    "SKIP_UNKNOWN_CLASS",     "SKIP_UNKNOWN_METHOD",
    "SKIP_UNKNOWN_PROPERTY",  "SKIP_UNKNOWN_FUNCTION",
    "SKIP_UNINITIALIZED_VAR", "SKIP_FUNCTION_ARGUMENT_MISMATCH",
    "SKIP_ALL"};

// The header of a file the program creates.
constexpr std::array<const char*, 14> HEADER = {
    "# each supression is in its own line, in comma-separated form",
    "# ",
    "# type, target, location",
    "# ",
    "# examples:",
    "# ",
    "# SKIP_UNKNOWN_CLASS,Couchbase,/home/user/www/project",
    "# SKIP_ALL,,/home/user/www/project/vendor",
    "# ",
    "# ",
    "# Possible types:",
    "# SKIP_UNKNOWN_CLASS, SKIP_UNKNOWN_METHOD, SKIP_UNKNOWN_PROPERTY, SKIP_UNKNOWN_FUNCTION, ",
    "# SKIP_UNINITIALIZED_VAR, SKIP_FUNCTION_ARGUMENT_MISMATCH, SKIP_ALL",
    "# "};

// The file's text and its charset (empty: UTF-8): the byte-order mark of
// UTF-8 or UTF-16 names the encoding, else UTF-8 when the bytes are valid
// UTF-8, else ISO-8859-1 (every byte is a character). Other signatures (SCSU,
// UTF-32) are read as bytes: Save could not write them back.
bool DecodeRulesFile(const std::string& bytes, UnicodeString& text, wxString& charset, bool& hasSignature) {
    charset.clear();
    hasSignature = false;
    const wxString detected = DetectCharset(bytes, hasSignature);
    if (hasSignature && (detected.IsSameAs("UTF-8", false) || detected.IsSameAs("UTF-16LE", false) ||
                         detected.IsSameAs("UTF-16BE", false))) {
        return DecodeFileBytes(bytes, text, charset, hasSignature) == READ_FILE_OK;
    }
    // Cleared again because a signature that is not handled above counts as ordinary bytes, and
    // Save must not write a mark for it.
    hasSignature = false;
    if (IsValidUtf8(bytes.data(), bytes.size())) {
        text = UnicodeString::fromUTF8(bytes);
    } else {
        // This conversion has a character for each byte, so 0xE9 becomes U+00E9 and no input is
        // refused. The charset is recorded so that Save can encode the text the same way.
        text = UnicodeString(bytes.data(), static_cast<int32_t>(bytes.size()), "ISO-8859-1");
        charset = "ISO-8859-1";
    }
    return true;
}

// Accepts LF, CR and CR LF, even mixed: "a\r\nb\rc" gives a, b and c. Blank lines are kept, but a
// line end at the very end starts no further line, so "a\n" gives one.
std::vector<wxString> SplitLines(const wxString& text) {
    std::vector<wxString> lines;
    wxString line;
    for (wxString::const_iterator it = text.begin(); it != text.end(); ++it) {
        const wxUniChar c = *it;
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
        } else if (c == '\r') {
            lines.push_back(line);
            line.clear();
            if (it + 1 != text.end() && *(it + 1) == '\n') {
                ++it;
            }
        } else {
            line += c;
        }
    }
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

// A NUL ends a path for the system calls: "/\0x" would be taken for "/".
bool NamesSomethingOnDisk(const wxString& location) {
    return location.find(wxUniChar(0)) == wxString::npos &&
           (wxFileName::FileExists(location) || wxFileName::DirExists(location));
}

wxString Trimmed(wxString text) {
    text.Trim(true).Trim(false);
    return text;
}

}  // namespace

LintSuppressionRuleClass::LintSuppressionRuleClass() : Type(SKIP_ALL) {}

// Copying goes through the assignment operator, so the rebuilding of Location is written in one
// place.
LintSuppressionRuleClass::LintSuppressionRuleClass(const LintSuppressionRuleClass& src)
    : Type(SKIP_ALL) {
    *this = src;
}

LintSuppressionRuleClass& LintSuppressionRuleClass::operator=(const LintSuppressionRuleClass& src) {
    if (this == &src) {
        return *this;
    }
    Type = src.Type;
    Target = src.Target;
    // Rebuilt from fresh strings, so that a copy handed to another thread
    // shares nothing with the original.
    if (src.IsDirectory()) {
        Location.AssignDir(wxString(src.Location.GetPathWithSep().c_str()));
    } else {
        Location.Assign(wxString(src.Location.GetFullPath().c_str()));
    }
    return *this;
}

// A number outside the table gives an empty string instead of reading past its end.
wxString LintSuppressionRuleClass::TypeName(int type) {
    if (type < 0 || type >= static_cast<int>(TYPE_NAMES.size())) {
        return wxString();
    }
    return wxString(TYPE_NAMES[type]);
}

// Sets valid to true on a match and otherwise leaves it alone, so the caller must pass it in as
// false. Without that, the SKIP_ALL returned for an unknown keyword looks like a real match.
// Letter case is ignored.
int LintSuppressionRuleClass::ParseType(const wxString& keyword, bool& valid) {
    for (size_t i = 0; i < TYPE_NAMES.size(); ++i) {
        if (keyword.CmpNoCase(TYPE_NAMES[i]) == 0) {
            valid = true;
            return static_cast<int>(i);
        }
    }
    return SKIP_ALL;
}

void LintSuppressionRuleClass::SkipAllAt(const wxFileName& location) {
    Type = SKIP_ALL;
    Target.remove();
    // IsDirectory looks at a rule's own Location, so a temporary rule is used to ask the question
    // about the argument.
    LintSuppressionRuleClass probe;
    probe.Location = location;
    if (probe.IsDirectory()) {
        Location.AssignDir(location.GetPathWithSep());
    } else {
        Location.Assign(location.GetFullPath());
    }
}

// Judged from the text alone, without the disk: "/www/app/" is a directory, while "/www/app" is a
// file called app.
bool LintSuppressionRuleClass::IsDirectory() const {
    return !Location.HasName() && !Location.HasExt();
}

// A directory keeps its final separator. ShouldIgnore needs it: "/www/app/" is no prefix of
// "/www/app2/x.php", but "/www/app" would be.
wxString LintSuppressionRuleClass::LocationText() const {
    return IsDirectory() ? Location.GetPathWithSep() : Location.GetFullPath();
}

bool LintSuppressionClass::Load(const wxFileName& file, std::vector<UnicodeString>& errors) {
    const wxString path = file.GetFullPath();
    // A missing file and an unreadable one both return before Rules and Lines are cleared, so the
    // lists keep what they held. Only the missing file adds an error text; LoadState tells the two
    // apart.
    if (!wxFileName::Exists(path)) {
        errors.push_back(UnicodeString("suppressions file does not exist"));
        LoadState = LOAD_MISSING;
        Charset.clear();
        HasSignature = false;
        return false;
    }
    std::string bytes;
    UnicodeString text;
    if (wxFileName::DirExists(path) || ReadFileBytes(path, bytes) != READ_FILE_OK ||
        !DecodeRulesFile(bytes, text, Charset, HasSignature)) {
        LoadState = LOAD_UNREADABLE;
        return false;
    }
    Rules.clear();
    Lines.clear();
    for (const wxString& raw : SplitLines(IcuToWx(text))) {
        const wxString line = Trimmed(raw);
        // Stored untrimmed and as plain text at first. Comments, blank lines and faulty rules
        // therefore survive a Save; a valid rule changes its entry further down.
        Lines.push_back({false, raw});
        if (line.empty() || line.StartsWith("#")) {
            continue;
        }
        // Split at the first two commas only: a location may hold commas.
        const int first = line.Find(',');
        const wxString typeField = Trimmed(first == wxNOT_FOUND ? line : line.Left(first));
        // For "SKIP_ALL,,/srv/a,b" the first comma is at 8 and rest is ",/srv/a,b". Its comma at 0
        // gives an empty target, and the location is "/srv/a,b". A line without two commas ends up
        // with an empty location and is reported.
        wxString rest = first == wxNOT_FOUND ? wxString() : line.Mid(first + 1);
        const int second = rest.Find(',');
        const wxString target = Trimmed(second == wxNOT_FOUND ? rest : rest.Left(second));
        const wxString location = Trimmed(second == wxNOT_FOUND ? wxString() : rest.Mid(second + 1));
        bool valid = false;
        const int type = LintSuppressionRuleClass::ParseType(typeField, valid);
        // Tested before valid, because an empty type is also not valid and would get the less
        // exact message.
        if (typeField.empty()) {
            errors.push_back(WxToIcu("suppression rule type cannot be empty in line: " + line));
        } else if (!valid) {
            errors.push_back(WxToIcu("suppression rule type is not valid: " + typeField + " in line: " + line));
        } else if (location.empty()) {
            errors.push_back(WxToIcu("suppression rule location cannot be empty in line: " + line));
        } else if (NamesSomethingOnDisk(location)) {
            LintSuppressionRuleClass rule;
            rule.Type = type;
            rule.Target = WxToIcu(target);
            // The disk decides here, so a directory written without its final separator still
            // becomes a directory rule.
            if (wxFileName::DirExists(location)) {
                rule.Location.AssignDir(location);
            } else {
                rule.Location.Assign(location);
            }
            Rules.push_back(rule);
            // Marks the line in the same step that adds the rule, which keeps marks and rules
            // paired. The text is dropped because Save writes the line anew from the rule.
            Lines.back().IsRule = true;
            Lines.back().Text.clear();
        }
        // A rule whose location names nothing stays in the file as text.
    }
    // A file that was read but holds no usable rule also returns false; LOAD_NO_RULES sets it
    // apart from a failure.
    LoadState = Rules.empty() ? LOAD_NO_RULES : LOAD_RULES;
    return !Rules.empty();
}

bool LintSuppressionClass::Save(const wxFileName& file) {
    if (LoadState == LOAD_UNREADABLE) {
        return false;  // what could not be read is never overwritten
    }
    const wxString eol = wxTextFile::GetEOL();
    wxString text;
    // A file that was read brings its own comments in Lines, so the header goes only into one that
    // was missing or never loaded.
    if (LoadState != LOAD_RULES && LoadState != LOAD_NO_RULES) {
        for (const char* line : HEADER) {
            text += wxString(line) + eol;
        }
    }
    size_t next = 0;
    const auto writeRule = [&](const LintSuppressionRuleClass& rule) {
        text += LintSuppressionRuleClass::TypeName(rule.Type) + "," + IcuToWx(rule.Target) + "," +
                rule.LocationText() + eol;
    };
    // With a comment, two marks and three rules, this writes the comment and rules 0 and 1 in
    // their places; the loop after it adds rule 2 at the end.
    for (const LineClass& line : Lines) {
        if (!line.IsRule) {
            text += line.Text + eol;
        } else if (next < Rules.size()) {
            writeRule(Rules[next++]);
        }
    }
    for (; next < Rules.size(); ++next) {
        writeRule(Rules[next]);
    }
    // In the file's own encoding, so that the lines kept stay byte for byte;
    // in UTF-8 when a new rule has a character that encoding lacks.
    std::string bytes;
    // This encoding is a trial: its bytes are dropped and only the success counts. On failure the
    // signature is given up together with the charset.
    const bool keepsEncoding = EncodeFileContents(WxToIcu(text), Charset, HasSignature, bytes);
    return WriteFileContents(file.GetFullPath(), text, keepsEncoding ? Charset : wxString(),
                             keepsEncoding && HasSignature);
}

bool LintSuppressionClass::ShouldIgnore(const wxFileName& file, const UnicodeString& target,
                                        int type) const {
    const wxString fullPath = file.GetFullPath();
    for (const LintSuppressionRuleClass& rule : Rules) {
        if (rule.Type != type && rule.Type != LintSuppressionRuleClass::SKIP_ALL) {
            continue;
        }
        const wxString location = rule.LocationText();
        // A directory rule covers everything below it, at any depth; a file rule needs the same
        // full path. Both comparisons respect letter case.
        const bool applies = rule.IsDirectory() ? fullPath.StartsWith(location) : fullPath == location;
        if (!applies) {
            continue;
        }
        // SKIP_ALL does not look at the target. For the other types an empty Target is no
        // wildcard: it matches only an empty target.
        if (rule.Type == LintSuppressionRuleClass::SKIP_ALL ||
            rule.Target.caseCompare(target, U_FOLD_CASE_DEFAULT) == 0) {
            return true;
        }
    }
    return false;
}

bool LintSuppressionClass::AddSkipAllRule(const wxFileName& location) {
    wxFileName directory;
    // Reduces the argument to its directory, so "/www/a.php" and "/www/" both lead to a rule for
    // "/www/".
    directory.AssignDir(location.GetPathWithSep());
    const wxString path = directory.GetPathWithSep();
    for (const LintSuppressionRuleClass& rule : Rules) {
        if (rule.IsDirectory() && rule.LocationText() == path) {
            return false;
        }
    }
    LintSuppressionRuleClass rule;
    rule.SkipAllAt(directory);
    Rules.push_back(rule);
    return true;
}

bool LintSuppressionClass::RemoveRulesAt(const wxFileName& directory) {
    wxFileName dir;
    dir.AssignDir(directory.GetPathWithSep());
    // Taken as a separate string before anything is erased, so the comparison stays valid even if
    // the argument refers to the Location of a rule in the list.
    const wxString path = dir.GetPathWithSep();
    bool removed = false;
    size_t ruleIndex = 0;
    // Walks the lines and the rules together, so that the line of a removed
    // rule goes with it and the kept lines stay where they were.
    for (size_t i = 0; i < Lines.size();) {
        if (!Lines[i].IsRule) {
            ++i;
            continue;
        }
        // The type and target of the rule play no part. After erasing, neither index moves,
        // because the next line and the next rule have slid into place. With rules A, B, C, marks
        // for A and B, and A and C matching, A goes with its mark, B moves ruleIndex to 1, and the
        // last loop removes C.
        if (ruleIndex < Rules.size() && Rules[ruleIndex].IsDirectory() &&
            Rules[ruleIndex].LocationText() == path) {
            Rules.erase(Rules.begin() + static_cast<std::ptrdiff_t>(ruleIndex));
            Lines.erase(Lines.begin() + static_cast<std::ptrdiff_t>(i));
            removed = true;
        } else {
            ++ruleIndex;
            ++i;
        }
    }
    // Rules added since the load have no line of their own.
    for (size_t r = ruleIndex; r < Rules.size();) {
        if (Rules[r].IsDirectory() && Rules[r].LocationText() == path) {
            Rules.erase(Rules.begin() + static_cast<std::ptrdiff_t>(r));
            removed = true;
        } else {
            ++r;
        }
    }
    // Only the lists in memory have changed; the file follows with the next Save.
    return removed;
}

// Appends without looking for duplicates. Inserting further up would pair the marks in Lines with
// the wrong rules.
void LintSuppressionClass::Add(const LintSuppressionRuleClass& rule) { Rules.push_back(rule); }

}  // namespace qvn
