// Text helpers of the run console that need no window: quoting words for
// command lines, the expression that recognises file paths in output, and a
// scanner that finds the same paths as that expression without backtracking.
#pragma once

#include <unordered_map>
#include <vector>

#include <unicode/unistr.h>
#include <wx/string.h>

namespace qvn {

// Quotes a word so that SplitCommandLine gives it back as one word: words of
// plain characters stay as they are, others are wrapped in '...' (a ' inside
// becomes '\''), the empty word becomes ''.
wxString QuoteCommandWord(const wxString& word);

// The path expression over the wildcards of the file types (in list order):
// "(?mi)(^|\s)/([\w_. /]+)(NAMES)($|\s|(?=:\d))" where NAMES joins the wildcards with
// "|" after "." became "\.", "*" ".*" and "?" ".?".
wxString FileNameRegularExpression(const std::vector<wxString>& wildcards);

// A match of the path expression: its start and length in UTF-16 units.
struct PathMatchClass {
    int Start = 0;
    int Length = 0;
    bool operator==(const PathMatchClass& other) const {
        return Start == other.Start && Length == other.Length;
    }
};

// Finds the path matches of a text the way the console walks it: the first
// match from position c (where "^" matches), then again from just after the
// character that follows the match. Gives the list ICU's matcher gives for
// FileNameRegularExpression(wildcards) in that walk, in time linear in the
// text for wildcards of the form "*LITERAL" or "LITERAL"; any other wildcard
// makes it run the expression itself.
class PathScannerClass {
public:
    explicit PathScannerClass(const std::vector<wxString>& wildcards);
    std::vector<PathMatchClass> Scan(const icu::UnicodeString& text) const;

private:
    struct AlternativeClass {
        std::vector<UChar32> Literal;  // case-folded
        bool AnyPrefix = false;        // the wildcard began with "*"
    };
    std::vector<AlternativeClass> Alternatives;
    // The "*" alternatives by the last character of their literal.
    std::unordered_multimap<UChar32, size_t> ByLastCharacter;
    size_t StarAlternatives = 0;
    bool UseExpression = false;
    wxString Expression;

    std::vector<PathMatchClass> ScanWithExpression(const icu::UnicodeString& text) const;
};

// The proposal "Store Command" makes of a command field's text.
struct StoredCommandProposalClass {
    wxString Executable;
    wxString Arguments;
    wxString Description;
};
// Splits the line (trimmed on its right) into executable and arguments at the
// first word boundary of SplitCommandLine, so a quoted executable with blanks
// stays whole; the description is the executable's name after its last "/"
// or "\" (the whole executable without one; empty for a line of one word).
// False for an empty or badly quoted line.
bool ProposeStoredCommand(const wxString& line, StoredCommandProposalClass& proposal);

}  // namespace qvn
