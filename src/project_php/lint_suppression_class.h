// Suppression rules of the lint check and their file, "lint_suppressions.csv":
// which files the check skips and which errors it drops.
//
// File format: one rule a line, "TYPE,target,location"; lines beginning with
// "#" and empty lines are comments. Every line that is not taken as a rule
// (a comment, a malformed line, a rule whose location is gone) is kept in its
// place and written back by Save, so that no line of the user's file is lost.
//
// Threads: plain values; each task and each GUI operation works on its own
// list. Load and Save may run on any thread.
#pragma once

#include "project/text/string_conversions.h"
#include <wx/filename.h>
#include <wx/string.h>

#include <vector>

namespace qvn {

class LintSuppressionRuleClass {
public:
    enum Types {
        SKIP_UNKNOWN_CLASS = 0,
        SKIP_UNKNOWN_METHOD = 1,
        SKIP_UNKNOWN_PROPERTY = 2,
        SKIP_UNKNOWN_FUNCTION = 3,
        SKIP_UNINITIALIZED_VAR = 4,
        SKIP_FUNCTION_ARGUMENT_MISMATCH = 5,
        SKIP_ALL = 6
    };

    // SKIP_ALL, empty target, empty location.
    LintSuppressionRuleClass();
    LintSuppressionRuleClass(const LintSuppressionRuleClass& src);
    LintSuppressionRuleClass& operator=(const LintSuppressionRuleClass& src);

    // The keyword of the type; empty for a number that is no type.
    static wxString TypeName(int type);
    // The type of the keyword, ignoring case; valid becomes true on a match.
    // Otherwise SKIP_ALL and valid is left as it was.
    static int ParseType(const wxString& keyword, bool& valid);

    // Becomes {SKIP_ALL, "", location}; a file stays a file, a directory a directory.
    void SkipAllAt(const wxFileName& location);

    // The location as written in the file and compared against paths: the
    // full path of a file, the path with a trailing separator of a directory.
    wxString LocationText() const;
    bool IsDirectory() const;

    int Type;
    UnicodeString Target;
    wxFileName Location;
};

class LintSuppressionClass {
public:
    // What the last Load found.
    enum LoadStates {
        LOAD_NONE = 0,        // nothing loaded yet
        LOAD_RULES = 1,       // the file was read and holds at least one rule
        LOAD_NO_RULES = 2,    // the file was read and holds no rule
        LOAD_MISSING = 3,     // there is no file (Save then writes the header)
        LOAD_UNREADABLE = 4   // the file exists but cannot be read: do not save over it
    };

    // Reads the rules. A missing file appends "suppressions file does not
    // exist" to errors and leaves Rules as they were; an unreadable one
    // returns false without a message. Malformed lines append a message and
    // are kept as text; a rule whose location names nothing on disk is kept
    // as text silently. True when at least one rule was read.
    bool Load(const wxFileName& file, std::vector<UnicodeString>& errors);

    // Writes the kept lines and the rules in their order, the 14-line header
    // first only when the file was not read from disk, in the encoding the
    // file was read in (UTF-8 when a rule needs a character it lacks). The text goes to a
    // temporary file beside the target that then replaces it, so a reader sees
    // the old or the new file whole. False on any failure to write.
    bool Save(const wxFileName& file);

    // Whether a rule of the type (or SKIP_ALL) covers the file and, for types
    // other than SKIP_ALL, names the target (case-folded comparison). A file
    // rule covers its own path only, a directory rule every file below it.
    bool ShouldIgnore(const wxFileName& file, const UnicodeString& target, int type) const;

    // Adds a SKIP_ALL rule at the directory unless some rule is located
    // exactly there; true when one was added.
    bool AddSkipAllRule(const wxFileName& location);

    // Removes every rule located exactly at the directory; true when any was removed.
    bool RemoveRulesAt(const wxFileName& directory);

    // Appends a copy.
    void Add(const LintSuppressionRuleClass& rule);

    // The rules in file order.
    std::vector<LintSuppressionRuleClass> Rules;

    LoadStates LoadState = LOAD_NONE;

private:
    // One line of the loaded file: kept text, or the place of the next rule.
    struct LineClass {
        bool IsRule;
        wxString Text;
    };
    std::vector<LineClass> Lines;
    // The encoding the file was read in (empty: UTF-8) and whether it began
    // with a byte-order mark; Save writes the same.
    wxString Charset;
    bool HasSignature = false;
};

}  // namespace qvn
