/*
 * Searches a text and keeps the outcome in IsFound, LastPosition and LastLength, which the public
 * searches clear first and the private ones fill through SetMatch. Prepare has to succeed
 * beforehand, since it builds the pattern and the reusable matcher. Forward searches meet in
 * FindNextIn, which picks plain or pattern matching by Mode. A backward search walks down the text
 * in the plain modes, but repeats forward searches for a pattern. GetLastReplacementText then
 * works from the stored match, while ReplaceAllMatches runs its own loop over the text.
 */
#include "project/text/finder_class.h"

#include "project/text/string_conversions.h"

#include <unicode/uchar.h>
#include <unicode/utf16.h>

namespace qvn {

namespace {

// An ICU matcher keeps a reference to its input instead of a copy, so the idle text has to be a
// static object; a temporary would leave the matcher with a dangling reference.
const UnicodeString& EmptyText() {
    static const UnicodeString empty;
    return empty;
}

// The unit after the code point at position (stepping over a whole pair).
int NextCodePoint(const UnicodeString& text, int position) {
    const int32_t length = text.length();
    int32_t next = position;
    if (next < length) {
        U16_FWD_1(text.getBuffer(), next, length);
    } else {
        // At or past the end the result still grows by one, so a loop that runs while the position
        // is at most the length comes to an end.
        ++next;
    }
    return next;
}

}  // namespace

// Both strings advance by whole code points, each with its own index, because the two sides need
// not use the same number of units. An empty needle matches at once with length 0, so callers that
// need a real match must ask for more than 0.
int FoldedMatchLength(const UnicodeString& text, int position, int limit, const UnicodeString& needle) {
    const UChar* units = text.getBuffer();
    const UChar* wanted = needle.getBuffer();
    const int32_t wantedLength = needle.length();
    int32_t at = position;
    int32_t next = 0;
    while (next < wantedLength) {
        // The needle still has code points left but the permitted units are used up: a partial
        // match at the limit is no match.
        if (at >= limit) {
            return -1;
        }
        UChar32 expected;
        UChar32 found;
        U16_NEXT(wanted, next, wantedLength, expected);
        U16_NEXT(units, at, limit, found);
        // Equal code points skip the two folding calls; folding is needed only when they differ,
        // as with "A" and "a".
        if (expected != found && u_foldCase(expected, U_FOLD_CASE_DEFAULT) != u_foldCase(found, U_FOLD_CASE_DEFAULT)) {
            return -1;
        }
    }
    return at - position;
}

FinderClass::FinderClass(const UnicodeString& expression, int mode)
    : Expression(expression),
      Mode(mode),
      Wrap(false),
      PatternErrorCode(U_ZERO_ERROR),
      IsPrepared(false),
      LastPosition(0),
      LastLength(0),
      IsFound(false) {}

// Members are destroyed in reverse order of declaration, so Matcher goes before the Pattern it
// refers to. Keep Pattern declared first in the class.
FinderClass::~FinderClass() = default;

bool FinderClass::Prepare() {
    // The old matcher refers to the old pattern, so it must be released first.
    Matcher.reset();
    Pattern.reset();
    PatternErrorCode = U_ZERO_ERROR;
    if (Mode == REGULAR_EXPRESSION && !Expression.isEmpty()) {
        UParseError parseError;
        Pattern.reset(icu::RegexPattern::compile(Expression, 0, parseError, PatternErrorCode));
        if (U_FAILURE(PatternErrorCode)) {
            Pattern.reset();
        } else {
            UErrorCode status = U_ZERO_ERROR;
            // The matcher starts on the empty text and receives the real one at each search. If it
            // can't be created, Prepare may still succeed through Pattern, which is why the
            // pattern search tests Matcher again.
            Matcher.reset(Pattern->matcher(EmptyText(), status));
            if (U_FAILURE(status)) {
                Matcher.reset();
            }
        }
    }
    IsPrepared = !Expression.isEmpty() &&
                 (Mode == EXACT || Mode == CASE_INSENSITIVE || (Mode == REGULAR_EXPRESSION && Pattern));
    return IsPrepared;
}

void FinderClass::ClearMatch() {
    IsFound = false;
    LastPosition = 0;
    LastLength = 0;
}

void FinderClass::SetMatch(int position, int length) {
    IsFound = true;
    LastPosition = position;
    LastLength = length;
}

// Shared by the forward searches. A start before the range is moved up to from, so a negative
// start means the beginning. A start equal to limit is let through, because a pattern such as "$"
// can match there with length 0. The caller must have cleared the last match, as the searches
// called here may return IsFound as it stands.
bool FinderClass::FindNextIn(const UnicodeString& text, int from, int limit, int start) {
    if (start < from) {
        start = from;
    }
    if (start > limit) {
        return false;
    }
    if (Mode == REGULAR_EXPRESSION) {
        return FindNextRegularExpression(text, from, limit, start);
    }
    return FindNextExact(text, limit, start, Mode == EXACT);
}

bool FinderClass::FindNext(const UnicodeString& text, int start) {
    if (!IsPrepared) {
        return false;
    }
    ClearMatch();
    // The second pass covers the whole text and not just the part before start, so it also finds a
    // match that crosses start: "ab" in "xab" from start 2 is missed at first, then found at 1.
    if (!FindNextIn(text, 0, text.length(), start) && Wrap) {
        FindNextIn(text, 0, text.length(), 0);
    }
    return IsFound;
}

bool FinderClass::FindNextInRange(const UnicodeString& text, int from, int to, int start) {
    if (!IsPrepared) {
        return false;
    }
    ClearMatch();
    from = from < 0 ? 0 : from;
    // Turns the inclusive to into an exclusive limit, cut at the text's end: to = 5 gives limit 6
    // in a text of 10 units, but 4 in a text of 4.
    const int limit = to + 1 > text.length() ? text.length() : to + 1;
    if (from > limit) {
        return false;
    }
    if (!FindNextIn(text, from, limit, start) && Wrap) {
        FindNextIn(text, from, limit, from);
    }
    return IsFound;
}

bool FinderClass::FindNextExact(const UnicodeString& text, int limit, int start, bool caseSensitive) {
    if (caseSensitive) {
        // The third argument is a number of units, not an end index, so an occurrence has to lie
        // wholly before limit.
        const int32_t found = text.indexOf(Expression, start, limit - start);
        if (found >= 0) {
            SetMatch(found, Expression.length());
        }
        return IsFound;
    }
    // Candidates advance by code point, so that after a surrogate pair the next try doesn't begin
    // on its second half.
    for (int at = start; at < limit; at = NextCodePoint(text, at)) {
        const int length = FoldedMatchLength(text, at, limit, Expression);
        if (length >= 0) {
            SetMatch(at, length);
            return true;
        }
    }
    return false;
}

// Runs the shared matcher on the text for one search and records the match it finds. An ICU error
// counts as no match.
bool FinderClass::FindNextRegularExpression(const UnicodeString& text, int from, int limit, int start) {
    if (!Pattern || !Matcher || U_FAILURE(PatternErrorCode)) {
        return false;
    }
    UErrorCode status = U_ZERO_ERROR;
    Matcher->reset(text);
    bool found;
    if (from == 0 && limit == text.length()) {
        // This form of find resets the matcher and searches from start with the whole text as
        // input, so anchors and lookbehind still see what lies before start.
        found = Matcher->find(start, status);
    } else {
        // The region's bounds act as the text's ends for anchors, and its separate start index
        // lets the search begin later without moving the "^" position.
        Matcher->region(from, limit, start, status);
        found = U_SUCCESS(status) && Matcher->find(status);
    }
    if (found && U_SUCCESS(status)) {
        const int32_t matchStart = Matcher->start(status);
        const int32_t matchEnd = Matcher->end(status);
        if (U_SUCCESS(status)) {
            SetMatch(matchStart, matchEnd - matchStart);
        }
    }
    // Done on success and failure alike: the caller's text may be gone before the next search, and
    // the matcher must not keep referring to it.
    Matcher->reset(EmptyText());
    return IsFound;
}

bool FinderClass::FindPrevious(const UnicodeString& text, int start) {
    if (!IsPrepared) {
        return false;
    }
    ClearMatch();
    if (Mode == REGULAR_EXPRESSION) {
        return FindPreviousRegularExpression(text, start);
    }
    return FindPreviousExact(text, start, Mode == EXACT);
}

bool FinderClass::FindPreviousExact(const UnicodeString& text, int start, bool caseSensitive) {
    if (caseSensitive) {
        // The qualification is needed because the member FindPrevious hides the free function of
        // the same name.
        const int found = qvn::FindPrevious(text, Expression, start);
        if (found >= 0) {
            SetMatch(found, Expression.length());
        }
        return IsFound;
    }
    // A folded match may differ in length from the expression, so candidates
    // are tried by their first unit, from the last one that could end in time.
    const int32_t length = text.length();
    // A negative start or one past the end becomes the last unit; for an empty text this is -1 and
    // the loop doesn't run.
    const int lastUnit = start < 0 || start >= length ? length - 1 : start;
    for (int at = lastUnit; at >= 0; --at) {
        // Skips the second half of a surrogate pair, so a match never begins inside a character.
        if (U16_IS_TRAIL(text.charAt(at)) && at > 0 && U16_IS_LEAD(text.charAt(at - 1))) {
            continue;
        }
        const int matched = FoldedMatchLength(text, at, length, Expression);
        // The candidate may run past lastUnit and is then refused. With "abc" in "abcABC" and
        // start 4, the match at 3 ends at 5 and is too late, so the one at 0, ending at 2, is
        // returned.
        if (matched > 0 && at + matched - 1 <= lastUnit) {
            SetMatch(at, matched);
            return true;
        }
    }
    return false;
}

// ICU has no backward search, so matches are taken from the beginning and the latest acceptable
// one is remembered. For "ab" in "ab ab ab" with start 6 the ends are 2, 5 and 8; 8 stops the loop
// and the match at 3 is kept. The cost grows with the distance from the beginning of the text.
bool FinderClass::FindPreviousRegularExpression(const UnicodeString& text, int start) {
    const int32_t length = text.length();
    bool remembered = false;
    int position = 0;
    int matchLength = 0;
    int from = 0;
    while (from <= length && FindNextIn(text, 0, length, from)) {
        const int end = LastPosition + LastLength;
        if (start > 0 && end >= start) {
            break;
        }
        remembered = true;
        position = LastPosition;
        matchLength = LastLength;
        // An empty match would be found again where it is: step past it.
        from = LastLength > 0 ? end : NextCodePoint(text, end);
        // Without this a failed search would return the IsFound of the previous match, and the
        // loop would repeat that match without end.
        ClearMatch();
    }
    // The loop may have stopped on a match that lies too late, so the result is rebuilt from the
    // remembered values alone.
    ClearMatch();
    if (remembered) {
        SetMatch(position, matchLength);
    }
    return IsFound;
}

bool FinderClass::GetLastMatch(int& position, int& length) const {
    if (IsFound) {
        position = LastPosition;
        length = LastLength;
    }
    return IsFound;
}

bool FinderClass::GetLastReplacementText(const UnicodeString& text, UnicodeString& replacement,
                                         bool replaceNewlines) {
    // The text may have been edited since the search; a stored match that no longer fits inside it
    // is refused before any unit is read.
    if (!IsFound || LastPosition < 0 || LastPosition + LastLength > text.length()) {
        return false;
    }
    const UnicodeString part(text, LastPosition, LastLength);
    const UnicodeString unescaped = UnescapeReplacement(ReplaceExpression, replaceNewlines);
    if (Mode == EXACT || Mode == CASE_INSENSITIVE) {
        // The folded comparison may stop before the end of part, so its length has to equal the
        // whole: for "ab" against "ABc" it gives 2, not 3, and the match is refused.
        const bool same = Mode == EXACT ? part == Expression
                                        : FoldedMatchLength(part, 0, part.length(), Expression) == part.length();
        if (same) {
            replacement = unescaped;
        }
        return same;
    }
    if (!Pattern) {
        return false;
    }
    UErrorCode status = U_ZERO_ERROR;
    // A separate matcher is used because part is a local string, to which the shared Matcher must
    // not stay attached.
    std::unique_ptr<icu::RegexMatcher> matcher(Pattern->matcher(part, status));
    if (U_FAILURE(status) || !matcher || !matcher->matches(status) || U_FAILURE(status)) {
        return false;
    }
    // Goes into a local first, so replacement keeps its old value when ICU rejects the
    // replacement, for example for a group that doesn't exist.
    const UnicodeString result = matcher->replaceFirst(unescaped, status);
    if (U_FAILURE(status)) {
        return false;
    }
    replacement = result;
    return true;
}

int FinderClass::ReplaceAllMatches(UnicodeString& text, bool replaceNewlines) {
    if (!IsPrepared) {
        return 0;
    }
    const UnicodeString replacement = UnescapeReplacement(ReplaceExpression, replaceNewlines);
    int count = 0;
    if (Mode == EXACT || Mode == CASE_INSENSITIVE) {
        int from = 0;
        ClearMatch();
        // The length is read again in each round because replacing changes it. Replacing "a" by
        // "ba" in "aa" gives "baa" with from 2, then "baba" with from 4, and ends with count 2.
        while (FindNextExact(text, text.length(), from, Mode == EXACT)) {
            text.replace(LastPosition, LastLength, replacement);
            from = LastPosition + replacement.length();
            ++count;
            // The exact search returns IsFound, so a leftover match would make the loop go on
            // after the last occurrence.
            ClearMatch();
        }
        return count;
    }
    if (!Pattern) {
        return 0;
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::RegexMatcher> matcher(Pattern->matcher(text, status));
    if (U_FAILURE(status) || !matcher) {
        return 0;
    }
    UnicodeString result;
    // Reserves room for about the original size and sets the length back to 0, which spares
    // repeated growth while the pieces are appended.
    result.getBuffer(text.length());
    result.releaseBuffer(0);
    while (U_SUCCESS(status) && matcher->find(status) && U_SUCCESS(status)) {
        matcher->appendReplacement(result, replacement, status);
        if (U_SUCCESS(status)) {
            ++count;
        }
    }
    // Nothing was replaced, so the caller's text is left untouched, also when the first
    // replacement failed.
    if (count == 0) {
        return 0;
    }
    status = U_ZERO_ERROR;
    matcher->appendTail(result);
    // The matcher refers to text, so it is released before text is overwritten.
    matcher.reset();
    text = result;
    return count;
}

UnicodeString FinderClass::UnescapeReplacement(const UnicodeString& replacement, bool replaceNewlines) const {
    if (!replaceNewlines) {
        return replacement;
    }
    UnicodeString result;
    const int32_t length = replacement.length();
    for (int32_t i = 0; i < length; ++i) {
        const UChar c = replacement.charAt(i);
        // Only "\n" and "\t" are converted. Other backslash pairs, such as "\$", pass unchanged
        // for ICU to interpret in a pattern's replacement, and a lone backslash at the end is
        // kept.
        if (c == '\\' && i + 1 < length && (replacement.charAt(i + 1) == 'n' || replacement.charAt(i + 1) == 't')) {
            result.append(replacement.charAt(i + 1) == 'n' ? UChar('\n') : UChar('\t'));
            ++i;
        } else {
            result.append(c);
        }
    }
    return result;
}

void FinderClass::EscapeRegEx(UnicodeString& text) {
    static const char specials[] = "!@#$%^&*()[]{}-+?.,\"|";
    // Backslashes come first; done later, this step would double the ones the loop adds. The text
    // a.b\c becomes a.b\\c here and a\.b\\c after the loop.
    text.findAndReplace(UnicodeString(u"\\"), UnicodeString(u"\\\\"));
    for (const char* c = specials; *c; ++c) {
        const UnicodeString plain(static_cast<UChar>(*c));
        UnicodeString escaped(u"\\");
        escaped.append(static_cast<UChar>(*c));
        text.findAndReplace(plain, escaped);
    }
}

}  // namespace qvn
