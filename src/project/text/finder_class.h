// The one text matcher of the program: finds an expression in a UTF-16 text
// exactly, case-insensitively or as an ICU regular expression, forwards,
// backwards or inside a range, and replaces the last match or every match.
//
// Positions and lengths always count UTF-16 code units of the text.
//
// Case-insensitive matching compares code point by code point under simple
// case folding, at positions of the text itself: no lower-cased copy is made,
// so a character whose lower case is longer (U+0130) never shifts a match,
// and a match may be longer or shorter in units than the expression (the
// Kelvin sign matches "k"). "ß" and "SS" do not match.
//
// Regular expressions are compiled with no flags (case-sensitive, "^" and
// "$" at the ends of the text, "." not matching line ends) and always see the
// whole text: a search from a start inside it does not make that start the
// beginning, so "^foo" matches only at the text's start. A range search
// makes the range's ends the text's ends for anchors.
//
// Ownership and threads: the owner sets Expression, ReplaceExpression, Mode
// and Wrap, then calls Prepare; a finder is used by one thread at a time and
// is never copied (a second owner copies the four fields and prepares its own).
#pragma once

#include <memory>

#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace qvn {

using icu::UnicodeString;

class FinderClass {
public:
    enum Modes {
        EXACT = 0,               // units compared as they are
        CASE_INSENSITIVE = 1,    // code points compared under simple case folding
        REGULAR_EXPRESSION = 2,  // an ICU regular expression
    };

    explicit FinderClass(const UnicodeString& expression = UnicodeString(), int mode = EXACT);
    ~FinderClass();
    FinderClass(const FinderClass&) = delete;
    FinderClass& operator=(const FinderClass&) = delete;

    // Compiles the expression in REGULAR_EXPRESSION mode. True when the
    // expression is not empty and, for a pattern, it compiled (else
    // PatternErrorCode holds ICU's error). Needed after any change of
    // Expression or Mode; every search refuses to run until it succeeded.
    bool Prepare();

    // The first match at or after start; with Wrap, the first of the whole
    // text when there is none after start. Clears the last match first
    // (unless not prepared: then false and the last match is kept).
    bool FindNext(const UnicodeString& text, int start);
    // The last match before start, never wrapping. Exact modes: the last
    // occurrence whose last unit lies at start or before (negative start: the
    // whole text). Regular expression: the last match whose end is less than
    // start (start 0 or less: the last match of the text).
    bool FindPrevious(const UnicodeString& text, int start);
    // FindNext inside the units from..to (both included), positions reported
    // in the whole text; Wrap wraps inside the range.
    bool FindNextInRange(const UnicodeString& text, int from, int to, int start);

    // IsFound; position and length are written only when it is true.
    bool GetLastMatch(int& position, int& length) const;

    // The text that replaces the last match when that match is still in text
    // (same units, or the pattern matches them whole): the replacement for the
    // exact modes, the pattern's replacement ("$1" and backslash escapes) for
    // a regular expression. False (replacement untouched) otherwise.
    bool GetLastReplacementText(const UnicodeString& text, UnicodeString& replacement, bool replaceNewlines);

    // Replaces every match in place and returns the count; the search goes on
    // behind each replacement, so a replacement is never replaced again.
    int ReplaceAllMatches(UnicodeString& text, bool replaceNewlines);

    // Makes literal text a pattern that matches it: backslashes doubled, then
    // a backslash before each of ! @ # $ % ^ & * ( ) [ ] { } - + ? . , " |
    static void EscapeRegEx(UnicodeString& text);

    UnicodeString Expression;
    UnicodeString ReplaceExpression;
    int Mode;
    bool Wrap;
    std::unique_ptr<icu::RegexPattern> Pattern;
    UErrorCode PatternErrorCode;
    bool IsPrepared;
    int LastPosition;
    int LastLength;
    bool IsFound;

private:
    void ClearMatch();
    void SetMatch(int position, int length);
    // One forward search of the units [from, limit) starting at start.
    bool FindNextIn(const UnicodeString& text, int from, int limit, int start);
    bool FindNextExact(const UnicodeString& text, int limit, int start, bool caseSensitive);
    bool FindPreviousExact(const UnicodeString& text, int start, bool caseSensitive);
    bool FindNextRegularExpression(const UnicodeString& text, int from, int limit, int start);
    bool FindPreviousRegularExpression(const UnicodeString& text, int start);
    UnicodeString UnescapeReplacement(const UnicodeString& replacement, bool replaceNewlines) const;

    // Reused between searches; reset on the searched text each time and on
    // an empty text afterwards, so it never points to a caller's text.
    std::unique_ptr<icu::RegexMatcher> Matcher;
};

// The number of units of text, from position onwards and before limit, that
// match needle under simple case folding, compared code point by code point;
// -1 when they do not match.
int FoldedMatchLength(const UnicodeString& text, int position, int limit, const UnicodeString& needle);

}  // namespace qvn
