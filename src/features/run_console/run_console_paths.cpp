/*
 * Finds path-like stretches in output text and prepares command lines for quoting and storing. The
 * scanner's constructor turns the wildcards into one regular expression and, alongside it, a table
 * of folded literals; Scan walks the text line by line with that table, or hands over to
 * ScanWithExpression when a wildcard is not a plain literal with an optional leading star. Both
 * routes follow the same greedy rules, so a change to the pattern must be made in the character
 * tests and the walk too. ProposeStoredCommand splits a line into executable, raw arguments and
 * description, and QuoteCommandWord makes one word fit for a command line.
 */
#include "features/run_console/run_console_paths.h"

#include <memory>

#include <unicode/regex.h>
#include <unicode/uchar.h>

#include "project/tasks/process_with_heartbeat_class.h"

namespace qvn {

namespace {

// Anything outside this set, non-ASCII included, makes QuoteCommandWord put the whole word in
// quotes.
bool IsPlainWordChar(wxUniChar c) {
    if (c.IsAscii()) {
        char a = static_cast<char>(c.GetValue());
        return (a >= 'a' && a <= 'z') || (a >= 'A' && a <= 'Z') || (a >= '0' && a <= '9') ||
               wxString("-_./:=+,@%").Find(a) != wxNOT_FOUND;
    }
    return false;
}

// ICU's \s, \w, the characters "." does not match, and (?i) folding.
bool IsSpace(UChar32 c) {
    if (c < 0x80) return c == ' ' || (c >= 0x09 && c <= 0x0D);
    return u_hasBinaryProperty(c, UCHAR_WHITE_SPACE);
}
bool IsWord(UChar32 c) {
    if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    // The zero-width non-joiner and joiner belong to \w although they are neither alphabetic nor
    // marks, so the tests below would miss them.
    if (c == 0x200C || c == 0x200D) return true;
    if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC)) return true;
    int32_t mask = U_GET_GC_MASK(c);
    return (mask & (U_GC_M_MASK | U_GC_ND_MASK | U_GC_PC_MASK)) != 0;
}
bool IsLineEnd(UChar32 c) {
    return c == 0x0A || c == 0x0B || c == 0x0C || c == 0x0D || c == 0x85 || c == 0x2028 || c == 0x2029;
}
// Mirrors the class [\w_. /] in FileNameRegularExpression; the two must change together. Of white
// space only the blank is included, so a tab ends a run.
bool IsPathChar(UChar32 c) { return c == '_' || c == '.' || c == ' ' || c == '/' || IsWord(c); }
// Simple folding maps one code point to one code point, which keeps the folded text index for
// index in step with the unfolded one.
UChar32 Fold(UChar32 c) { return u_foldCase(c, U_FOLD_CASE_DEFAULT); }

// The characters a wildcard may hold for the fast path. A "?", a star that is not leading, or a
// non-ASCII letter fails here and sends all scanning to the regular expression.
bool IsLiteralChar(wxUniChar c) {
    if (!c.IsAscii()) return false;
    char a = static_cast<char>(c.GetValue());
    return (a >= 'a' && a <= 'z') || (a >= 'A' && a <= 'Z') || (a >= '0' && a <= '9') || a == '.' || a == '_' ||
           a == '-';
}

}  // namespace

// Inside single quotes a shell takes everything literally except the quote itself, so each one
// closes the quoting, adds an escaped quote and opens it again: it's becomes 'it'\''s'. An empty
// word becomes '' because it would otherwise vanish from the line.
wxString QuoteCommandWord(const wxString& word) {
    if (word.empty()) return "''";
    bool plain = true;
    for (wxUniChar c : word) plain = plain && IsPlainWordChar(c);
    if (plain) return word;
    wxString quoted = "'";
    for (wxUniChar c : word) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

// For "*.php" and "Makefile" the name group becomes (.*\.php|Makefile). The first group takes line
// start or white space, and the last one takes a white space character but only looks ahead at ":"
// and a digit, so a match can include blanks around the path but not a line number.
wxString FileNameRegularExpression(const std::vector<wxString>& wildcards) {
    wxString names;
    for (const wxString& wildcard : wildcards) {
        wxString alternative = wildcard;
        // Dots are escaped first; done later, this would also escape the dots that the star and
        // question mark replacements bring in.
        alternative.Replace(".", "\\.");
        alternative.Replace("*", ".*");
        alternative.Replace("?", ".?");
        if (!names.empty()) names += "|";
        names += alternative;
    }
    return "(?mi)(^|\\s)/([\\w_. /]+)(" + names + ")($|\\s|(?=:\\d))";
}

// Splits "*.php" into AnyPrefix and the folded literal ".php", and "Makefile" into a literal
// alone. One wildcard that does not fit switches the whole scanner to the expression, as does an
// empty list.
PathScannerClass::PathScannerClass(const std::vector<wxString>& wildcards)
    : Expression(FileNameRegularExpression(wildcards)) {
    for (const wxString& wildcard : wildcards) {
        AlternativeClass alternative;
        wxString rest = wildcard;
        if (rest.StartsWith("*")) {
            alternative.AnyPrefix = true;
            rest = rest.Mid(1);
        }
        for (wxUniChar c : rest) {
            if (!IsLiteralChar(c)) UseExpression = true;
            alternative.Literal.push_back(Fold(static_cast<UChar32>(c.GetValue())));
        }
        // "*" alone or an empty wildcard: not a name the fast path knows.
        if (alternative.Literal.empty()) UseExpression = true;
        Alternatives.push_back(alternative);
    }
    if (Alternatives.empty()) UseExpression = true;
    for (size_t a = 0; a < Alternatives.size(); ++a) {
        if (Alternatives[a].AnyPrefix && !Alternatives[a].Literal.empty()) {
            // Keyed by the last literal character, so that Scan compares only the literals that
            // could end at a given place.
            ByLastCharacter.emplace(Alternatives[a].Literal.back(), a);
            ++StarAlternatives;
        }
    }
}

// Returns no matches when the pattern does not compile, and those found so far when a search
// fails.
std::vector<PathMatchClass> PathScannerClass::ScanWithExpression(const icu::UnicodeString& text) const {
    std::vector<PathMatchClass> matches;
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString pattern = icu::UnicodeString::fromUTF8(Expression.ToStdString(wxConvUTF8));
    std::unique_ptr<icu::RegexMatcher> matcher(new icu::RegexMatcher(pattern, 0, status));
    if (U_FAILURE(status)) return matches;
    matcher->reset(text);
    int32_t c = 0;
    int32_t n = text.length();
    while (c < n) {
        // A region's start counts as a line start for "^" by default, so a slash standing exactly
        // at c can begin a match without white space before it. Scan copies this with its q == c
        // case.
        matcher->region(c, n, status);
        if (U_FAILURE(status) || !matcher->find(status) || U_FAILURE(status)) break;
        int32_t s = matcher->start(status);
        int32_t e = matcher->end(status);
        matches.push_back({s, e - s});
        // Steps over one character beyond the match; Scan advances in the same way.
        c = e + 1;
    }
    return matches;
}

// Returns UTF-16 offsets and lengths, in text order and without overlap. Work on a line is
// prepared in a few passes, so that each slash afterwards needs only lookups instead of a regular
// expression's backtracking.
std::vector<PathMatchClass> PathScannerClass::Scan(const icu::UnicodeString& text) const {
    if (UseExpression) return ScanWithExpression(text);
    std::vector<PathMatchClass> matches;
    // The text as code points, with each one's UTF-16 offset (one past the end
    // at the back).
    std::vector<UChar32> cp;
    std::vector<UChar32> folded;
    std::vector<int32_t> at;
    cp.reserve(text.length());
    folded.reserve(text.length());
    at.reserve(text.length() + 1);
    for (int32_t i = 0; i < text.length();) {
        UChar32 c = text.char32At(i);
        cp.push_back(c);
        folded.push_back(c < 0x80 ? (c >= 'A' && c <= 'Z' ? c + 32 : c) : Fold(c));
        at.push_back(i);
        i += U16_LENGTH(c);
    }
    const int n = static_cast<int>(cp.size());
    at.push_back(text.length());

    int c = 0;  // where the walk continues (code points)
    int lineStart = 0;
    std::vector<int> runEnd;                  // end of the path-character run from i
    std::vector<int> bestEnd;                 // per "*" alternative: largest valid end in the line
    std::vector<std::vector<int>> lastValid;  // per literal alternative: last start <= i that fits
    // A name ends at the line end, at white space, or before ":" and a digit
    // (a line number, as in "file.php:12").
    auto endsWell = [&](int e, int lineEnd) {
        // The line end is tested first because on the last line e can equal n, where cp has no
        // element.
        return e == lineEnd || IsSpace(cp[e]) ||
               (cp[e] == ':' && e + 1 < lineEnd && cp[e + 1] >= '0' && cp[e + 1] <= '9');
    };
    auto literalAt = [&](const AlternativeClass& alt, int p, int lineEnd) {
        int len = static_cast<int>(alt.Literal.size());
        if (p + len > lineEnd) return false;
        for (int j = 0; j < len; ++j) {
            if (folded[p + j] != alt.Literal[j]) return false;
        }
        return endsWell(p + len, lineEnd);
    };
    while (lineStart <= n && c < n) {
        int lineEnd = lineStart;
        while (lineEnd < n && !IsLineEnd(cp[lineEnd])) ++lineEnd;
        if (lineEnd + 1 <= c) {  // the walk is already past this line
            lineStart = lineEnd + 1;
            continue;
        }
        const int size = lineEnd - lineStart;
        // One entry more than the line has characters, so that a slash at the very end can still
        // look up the position after it and get an empty run.
        runEnd.assign(size + 1, lineEnd);
        for (int i = lineEnd - 1; i >= lineStart; --i) {
            runEnd[i - lineStart] = IsPathChar(cp[i]) ? runEnd[i - lineStart + 1] : i;
        }
        bestEnd.assign(Alternatives.size(), -1);
        lastValid.assign(Alternatives.size(), std::vector<int>());
        // The "*" alternatives' largest ends, in one backward pass over the
        // places a name can end (the line end or white space), looking only
        // at the alternatives whose literal ends in the character before.
        size_t unresolved = StarAlternatives;
        for (int e = lineEnd; e > lineStart && unresolved > 0; --e) {
            if (!endsWell(e, lineEnd)) continue;
            auto range = ByLastCharacter.equal_range(folded[e - 1]);
            for (auto it = range.first; it != range.second; ++it) {
                size_t a = it->second;
                int len = static_cast<int>(Alternatives[a].Literal.size());
                // The pass runs backward, so the first end found is the largest and is kept; this
                // corresponds to the greedy ".*".
                if (bestEnd[a] < 0 && e - len >= lineStart && literalAt(Alternatives[a], e - len, lineEnd)) {
                    bestEnd[a] = e;
                    --unresolved;
                }
            }
        }
        for (size_t a = 0; a < Alternatives.size(); ++a) {
            const AlternativeClass& alt = Alternatives[a];
            if (alt.AnyPrefix) {
                continue;
            } else {
                std::vector<int>& last = lastValid[a];
                last.assign(size + 1, -1);
                for (int p = lineStart; p <= lineEnd; ++p) {
                    int previous = p > lineStart ? last[p - lineStart - 1] : -1;
                    // Carrying the previous start forward lets the candidate loop find the last
                    // fitting start at or before any position with one lookup.
                    last[p - lineStart] = literalAt(alt, p, lineEnd) ? p : previous;
                }
            }
        }
        // Candidates: a slash in this line, preceded by white space at or
        // after c (the match starts at that space) or standing at c itself.
        for (int q = std::max(lineStart, c); q < lineEnd && c < n; ++q) {
            if (cp[q] != '/') continue;
            int s;
            // At the first character of a line, the character before is the previous line's
            // terminator, which counts as white space. In "x\n/a.php" the match therefore starts
            // at offset 1 and has length 7.
            if (q > c && IsSpace(cp[q - 1])) {
                s = q - 1;
            } else if (q == c) {
                s = q;
            } else {
                continue;
            }
            // The most characters the path class can take after the slash. At least one is
            // required, so "/Makefile" alone does not match the wildcard "Makefile".
            int kMax = runEnd[q + 1 - lineStart] - (q + 1);
            int bestK = 0;
            int end = -1;
            for (size_t a = 0; a < Alternatives.size(); ++a) {
                const AlternativeClass& alt = Alternatives[a];
                int len = static_cast<int>(alt.Literal.size());
                int k = 0;
                int e = -1;
                if (alt.AnyPrefix) {
                    if (bestEnd[a] >= 0) {
                        // Only the part before the star is limited to path characters; the star
                        // covers the rest. In "/my-app/x.php" with "*.php", kMax is 2 ("my"),
                        // bestEnd is 13, and k is min(2, 13 - 4 - 1) = 2, so the match still
                        // reaches 13.
                        k = std::min(kMax, bestEnd[a] - len - (q + 1));
                        e = bestEnd[a];
                    }
                } else if (kMax >= 1) {
                    // A literal must start within or right after the run. For "/src/makefile" and
                    // "Makefile", kMax is 12, the last fitting start is 5, k is 4 and the end is
                    // 13.
                    int p = lastValid[a][q + 1 + kMax - lineStart];
                    if (p >= q + 2) {
                        k = p - (q + 1);
                        e = p + len;
                    }
                }
                // The longest path part wins, as with a greedy group; the strict comparison leaves
                // a tie to the earlier wildcard, as alternation does.
                if (k >= 1 && k > bestK) {
                    bestK = k;
                    end = e;
                }
            }
            if (bestK < 1) continue;
            // The white space after the name; a line number stays outside.
            int e = end < lineEnd && IsSpace(cp[end]) ? end + 1 : end;
            // Converts code point indexes to UTF-16 offsets; the extra last entry of at serves a
            // match that ends with the text.
            matches.push_back({at[s], at[e] - at[s]});
            c = e + 1;
            q = e;  // the loop's ++q steps to c
        }
        lineStart = lineEnd + 1;
    }
    return matches;
}

// On false the proposal holds only its defaults. For /usr/bin/php -r "a b" the arguments are -r "a
// b" with their quotes kept, and the description is php.
bool ProposeStoredCommand(const wxString& line, StoredCommandProposalClass& proposal) {
    proposal = StoredCommandProposalClass();
    wxString trimmed = line;
    trimmed.Trim(true);
    std::vector<wxString> words;
    wxString error;
    if (!SplitCommandLine(trimmed, words, error) || words.empty()) return false;
    proposal.Executable = words[0];
    // The raw text after the first word, found by the splitter's quoting rules.
    size_t i = 0;
    while (i < trimmed.length() && (trimmed[i] == ' ' || trimmed[i] == '\t' || trimmed[i] == '\n')) ++i;
    // Walks the raw text instead of rejoining the split words, since those no longer show how the
    // arguments were quoted. A backslash skips the next character outside quotes and in double
    // quotes, but is ordinary in single quotes.
    for (; i < trimmed.length(); ++i) {
        wxUniChar c = trimmed[i];
        if (c == ' ' || c == '\t' || c == '\n') break;
        if (c == '\'') {
            for (++i; i < trimmed.length() && trimmed[i] != '\''; ++i) {
            }
        } else if (c == '"') {
            for (++i; i < trimmed.length() && trimmed[i] != '"'; ++i) {
                if (trimmed[i] == '\\') ++i;
            }
        } else if (c == '\\') {
            ++i;
        }
    }
    // A lone command leaves Arguments and Description at their defaults.
    if (words.size() == 1 && i >= trimmed.length()) return true;
    proposal.Arguments = trimmed.Mid(i).Trim(false);
    const wxString& exe = proposal.Executable;
    size_t slash = wxString::npos;
    // Stops before index 0, so a separator that is the first character does not count: "/ls" keeps
    // its slash in the description.
    for (size_t j = exe.length(); j > 1; --j) {
        if (exe[j - 1] == '/' || exe[j - 1] == '\\') {
            slash = j - 1;
            break;
        }
    }
    proposal.Description = slash == wxString::npos ? exe : exe.Mid(slash + 1);
    return true;
}

}  // namespace qvn
