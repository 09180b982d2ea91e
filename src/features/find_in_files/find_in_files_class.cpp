/*
 * Finds a plain text or a regular expression in one file at a time, one hit per line, and replaces
 * matches in files. Prepare must come first: it sets up the Finder and picks literal bytes to look
 * for. Walk then loads a file and stops on its first hit; FindNext moves on until it returns false
 * and closes the file. Where a literal is known, valid UTF-8 is searched as raw bytes and decoded
 * only around candidates; other text is decoded whole and searched line by line.
 * ReplaceAllMatchesInFile uses the same Finder but its own text, apart from the file Walk opened.
 */
#include "features/find_in_files/find_in_files_class.h"

#include "project/state/errors.h"
#include "project/files/file_contents.h"
#include "project/text/string_conversions.h"

#include <unicode/ucnv.h>
#include <unicode/utf16.h>
#include <wx/filename.h>

#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace qvn {

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

bool IsLineEnd(char c) { return c == '\n' || c == '\r'; }

// UTF-16 units of the well-formed UTF-8 bytes [from, to): one per lead or
// ASCII byte, one more for a four-byte sequence.
int Utf16Units(const char* from, const char* to) {
    int units = 0;
    for (const char* p = from; p < to; ++p) {
        const unsigned char b = static_cast<unsigned char>(*p);
        // Continuation bytes (10xxxxxx) add nothing. A one-byte, a two-byte and a four-byte
        // character give 1 + 1 + 2 = 4 units, because the last one is a surrogate pair in UTF-16.
        units += ((b & 0xC0) != 0x80) + (b >= 0xF0);
    }
    return units;
}

UnicodeString DecodeUtf8(const char* from, const char* to) {
    return UnicodeString::fromUTF8(icu::StringPiece(from, static_cast<int32_t>(to - from)));
}

// True when the bytes begin with a Unicode byte order mark. Callers need this because UTF-16 and
// UTF-32 text is full of zero bytes and would otherwise be taken for binary. An ICU error counts
// as no mark.
bool HasSignature(const std::string& bytes) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t signatureLength = 0;
    const char* name = ucnv_detectUnicodeSignature(bytes.data(), static_cast<int32_t>(bytes.size()),
                                                   &signatureLength, &status);
    return U_SUCCESS(status) && name;
}

}  // namespace

FindInFilesClass::FindInFilesClass(const UnicodeString& expression, int mode)
    : Expression(expression),
      Mode(mode),
      Writer(&WriteFileContents),
      Finder(expression, mode),
      SearchBytes(false),
      IsOpen(false),
      InBytes(false),
      BodyStart(0),
      Cursor(0),
      CountedByte(0),
      CountedUnits(0),
      CountedLines(0),
      HasCarriageReturn(false),
      CarriageReturnKnown(false),
      LineNumber(0),
      LineOffset(0),
      FileOffset(0),
      MatchLength(0) {}

// Copies the request, not the search: the new object has no open file and no hit, and needs its
// own Prepare.
FindInFilesClass::FindInFilesClass(const FindInFilesClass& other) : FindInFilesClass() { CopyRequest(other); }

FindInFilesClass& FindInFilesClass::operator=(const FindInFilesClass& other) {
    // Without this test a self-assignment would close the open file and discard the preparation.
    if (this != &other) {
        CopyRequest(other);
    }
    return *this;
}

FindInFilesClass::~FindInFilesClass() = default;

void FindInFilesClass::CopyRequest(const FindInFilesClass& other) {
    Close();
    Expression = UnicodeString(other.Expression);
    ReplaceExpression = UnicodeString(other.ReplaceExpression);
    Source = other.Source;
    Mode = other.Mode;
    Writer = other.Writer;
    Finder.Expression = Expression;
    Finder.Mode = Mode;
    // Walk and ReplaceAllMatchesInFile return at once while this is false, so the new expression
    // is not searched with state left from the old one.
    Finder.IsPrepared = false;
    SearchBytes = false;
    Needle.clear();
    LineNumber = LineOffset = FileOffset = MatchLength = 0;
    CurrentLine.remove();
}

void FindInFilesClass::Close() {
    // Drops the file's contents but leaves the fields of the last hit, which the callers reset
    // where they need to.
    IsOpen = false;
    Bytes.clear();
    Text.remove();
}

bool FindInFilesClass::Prepare() {
    // The Finder works on its own copies, so a new Expression or ReplaceExpression takes effect at
    // the next Prepare.
    Finder.Expression = Expression;
    Finder.ReplaceExpression = ReplaceExpression;
    Finder.Mode = Mode;
    Finder.Wrap = false;
    if (!Finder.Prepare()) {
        SearchBytes = false;
        return false;
    }
    // The byte search applies to needles without line ends (a match never
    // spans lines); case-insensitive ones must be ASCII as well.
    Needle.clear();
    OtherLiterals.clear();
    // For a regular expression the longest literal becomes Needle and finds candidate lines; the
    // others are checked in MatchInLine. The pattern foo\d+barbaz gives Needle "barbaz" and
    // OtherLiterals "foo". A pattern such as \d+ yields no literal, so Needle stays empty and
    // files are searched as decoded text.
    if (Mode == FinderClass::REGULAR_EXPRESSION) {
        Needle = RequiredLiteral(Expression);
        for (const std::string& literal : RequiredLiterals(Expression)) {
            if (literal != Needle) {
                OtherLiterals.push_back(literal);
            }
        }
    } else {
        Needle = IcuToChar(Expression);
        bool plain = !Needle.empty();
        for (char c : Needle) {
            // LowerAscii folds A to Z and nothing else, so a case-insensitive needle with other
            // letters is left to the Finder.
            plain = plain && !IsLineEnd(c) && (Mode == FinderClass::EXACT || static_cast<unsigned char>(c) < 0x80);
        }
        if (!plain) {
            Needle.clear();
        } else if (Mode == FinderClass::CASE_INSENSITIVE) {
            // Folding the needle once here means that FindCandidate has to fold just the file's
            // bytes.
            for (char& c : Needle) {
                c = LowerAscii(c);
            }
        }
    }
    SearchBytes = !Needle.empty();
    return true;
}

// Copies the settings but not IsPrepared, so the target needs its own Prepare. The replacement
// text reaches Finder in Prepare; a copy taken earlier does not have it.
void FindInFilesClass::CopyFinder(FinderClass& target) const {
    target.Expression = UnicodeString(Finder.Expression);
    target.ReplaceExpression = UnicodeString(Finder.ReplaceExpression);
    target.Mode = Finder.Mode;
    target.Wrap = Finder.Wrap;
}

// Valid UTF-8 goes to the byte search, unless a case-insensitive needle
// could match one of the two non-ASCII letters whose folding is ASCII
// (U+017F folds to "s", U+212A to "k").
bool FindInFilesClass::UsesBytesFor(const std::string& bytes, size_t bodyStart) const {
    // The byte search relies on well-formed UTF-8: Utf16Units derives offsets from lead bytes, and
    // MatchInLine cuts windows at them.
    if (!SearchBytes || !IsValidUtf8(bytes.data() + bodyStart, bytes.size() - bodyStart)) {
        return false;
    }
    if (Mode != FinderClass::CASE_INSENSITIVE) {
        return true;
    }
    // Needle is already in lower case, so "k" and "s" stand for both cases. Needle "task" in a
    // file with a Kelvin sign (U+212A) goes to the decoded search, while "run" stays with the
    // bytes.
    const bool foldsFromOthers = Needle.find_first_of("ks") != std::string::npos;
    return !foldsFromOthers || (bytes.find("\xC5\xBF", bodyStart) == std::string::npos &&
                                bytes.find("\xE2\x84\xAA", bodyStart) == std::string::npos);
}

bool FindInFilesClass::Walk(const wxString& fileName) {
    LineNumber = LineOffset = FileOffset = MatchLength = 0;
    CurrentLine.remove();
    Close();
    if (fileName.empty() || !Finder.IsPrepared) {
        return false;
    }
    if (ReadFileBytes(fileName, Bytes) != READ_FILE_OK) {
        Bytes.clear();
        return false;
    }
    const bool signature = HasSignature(Bytes);
    if (!signature && memchr(Bytes.data(), 0, Bytes.size())) {
        Bytes.clear();  // binary: nothing to show, nothing to find
        return false;
    }
    // The byte search starts behind a UTF-8 mark, so its offsets do not count the mark. A file
    // shorter than three bytes simply compares unequal.
    BodyStart = Bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    // Any other mark means UTF-16 or the like, whose bytes must be decoded even if they happen to
    // form valid UTF-8.
    InBytes = (!signature || BodyStart == 3) && UsesBytesFor(Bytes, BodyStart);
    if (!InBytes) {
        wxString charset;
        bool hasSignature = false;
        const ReadFileResult decoded = DecodeFileBytes(Bytes, Text, charset, hasSignature);
        Bytes.clear();
        if (decoded != READ_FILE_OK) {
            Text.remove();
            return false;
        }
    }
    IsOpen = true;
    Cursor = InBytes ? BodyStart : 0;
    // The counts start where the search starts. CountTo moves them forward from hit to hit, so no
    // part of the file is counted twice.
    CountedByte = Cursor;
    CountedUnits = 0;
    CountedLines = 0;
    CarriageReturnKnown = false;
    return FindNext();
}

bool FindInFilesClass::FindNext() {
    LineOffset = 0;
    MatchLength = 0;
    if (!IsOpen) {
        return false;
    }
    const bool found = InBytes ? FindNextInBytes() : FindNextInText();
    // Closing after the last hit makes further calls return false without searching again.
    if (!found) {
        Close();
    }
    return found;
}

size_t FindInFilesClass::LineEndAfter(size_t position) const {
    const char* begin = Bytes.data();
    const size_t size = Bytes.size();
    const void* lf = memchr(begin + position, '\n', size - position);
    size_t end = lf ? static_cast<size_t>(static_cast<const char*>(lf) - begin) : size;
    // Lines end at "\n", "\r\n" or a lone "\r". In "ab\r\ncd" from position 0 the "\n" is found at
    // 3, then the "\r" at 2; as "\n" follows it, the end moves back to 3 and the result is 4, the
    // start of "cd". Files without "\r" skip the second scan, so HasCarriageReturn must be set
    // before this is called.
    if (HasCarriageReturn) {
        const void* cr = memchr(begin + position, '\r', end - position);
        if (cr) {
            end = static_cast<size_t>(static_cast<const char*>(cr) - begin);
            if (end + 1 < size && begin[end + 1] == '\n') {
                ++end;
            }
        }
    }
    return end < size ? end + 1 : size;
}

size_t FindInFilesClass::LineStartBefore(size_t position) const {
    size_t start = position;
    // Cursor is the start of the body or the end of an earlier line, so it is itself a line start
    // and the walk back can stop there.
    while (start > Cursor && !IsLineEnd(Bytes[start - 1])) {
        --start;
    }
    return start;
}

// Moves the line and unit counts forward to a line start.
void FindInFilesClass::CountTo(size_t position) {
    const char* begin = Bytes.data();
    CountedUnits += Utf16Units(begin + CountedByte, begin + position);
    for (size_t i = CountedByte; i < position; ++i) {
        const char c = begin[i];
        // A "\r" directly before "\n" is not counted, so "\r\n" makes one line; a "\r" at the end
        // of the file counts.
        CountedLines += c == '\n' || (c == '\r' && (i + 1 >= Bytes.size() || begin[i + 1] != '\n'));
    }
    CountedByte = position;
}

// The next place of the needle at or after from. Sixteen places at a
// time, the needle's first and last bytes are compared; without case,
// letters are folded by setting bit 5, which may let a non-letter through:
// the full compare decides.
bool FindInFilesClass::FindCandidate(size_t from, size_t& matchStart, size_t& matchEnd) const {
    const char* begin = Bytes.data();
    const size_t size = Bytes.size();
    const size_t length = Needle.size();
    const bool folded = Mode == FinderClass::CASE_INSENSITIVE;
    auto matchesAt = [&](size_t at) {
        if (!folded) {
            return memcmp(begin + at, Needle.data(), length) == 0;
        }
        for (size_t i = 0; i < length; ++i) {
            if (LowerAscii(begin[at + i]) != Needle[i]) {
                return false;
            }
        }
        return true;
    };
    size_t at = from;
#ifdef __SSE2__
    const char first = Needle[0];
    const char last = Needle[length - 1];
    // The fold is zero for bytes that are not letters. With bit 5 set, an underscore (0x5F) in the
    // file would become 0x7F and no longer equal the wanted byte.
    const __m128i firstFold = _mm_set1_epi8(folded && first >= 'a' && first <= 'z' ? 0x20 : 0);
    const __m128i lastFold = _mm_set1_epi8(folded && last >= 'a' && last <= 'z' ? 0x20 : 0);
    const __m128i firstWanted = _mm_set1_epi8(first);
    const __m128i lastWanted = _mm_set1_epi8(last);
    // Both loads must stay inside the file, and the second one starts length - 1 bytes later. With
    // length 5 and size 100 a block may begin at 80 at the latest, as 80 + 4 + 16 = 100; the
    // places left over go to the plain loop below.
    for (; at + length - 1 + 16 <= size; at += 16) {
        const __m128i heads = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin + at));
        const __m128i tails = _mm_loadu_si128(reinterpret_cast<const __m128i*>(begin + at + length - 1));
        const __m128i both = _mm_and_si128(_mm_cmpeq_epi8(_mm_or_si128(heads, firstFold), firstWanted),
                                           _mm_cmpeq_epi8(_mm_or_si128(tails, lastFold), lastWanted));
        unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(both));
        while (mask) {
            // Bit n of the mask stands for place at + n, so the lowest set bit is the earliest
            // candidate. If the full compare rejects it, clearing that bit leads to the next one.
            const size_t candidate = at + static_cast<size_t>(__builtin_ctz(mask));
            if (matchesAt(candidate)) {
                matchStart = candidate;
                matchEnd = candidate + length;
                return true;
            }
            mask &= mask - 1;
        }
    }
#endif
    // Covers the last places, or all of them without SSE2. If fewer than length bytes are left,
    // the loop does not run and the result is false.
    for (; at + length <= size; ++at) {
        if (matchesAt(at)) {
            matchStart = at;
            matchEnd = at + length;
            return true;
        }
    }
    return false;
}

bool FindInFilesClass::FindNextInBytes() {
    while (Cursor < Bytes.size()) {
        size_t matchStart = 0;
        size_t matchEnd = 0;
        if (!FindCandidate(Cursor, matchStart, matchEnd)) {
            return false;
        }
        // Looked up at the first candidate, so a file without the needle is spared this scan. It
        // must come before LineEndAfter, which reads the flag.
        if (!CarriageReturnKnown) {
            HasCarriageReturn = memchr(Bytes.data(), '\r', Bytes.size()) != nullptr;
            CarriageReturnKnown = true;
        }
        const size_t lineStart = LineStartBefore(matchStart);
        const size_t lineEnd = LineEndAfter(matchStart);
        if (MatchInLine(lineStart, lineEnd, matchStart, matchEnd)) {
            // Going on at the next line is what makes one hit per line: "foo foo" is reported
            // once, at the first "foo".
            Cursor = lineEnd;
            return true;
        }
        Cursor = lineEnd;
    }
    return false;
}

// Makes the hit of the line [lineStart, lineEnd): the candidate itself for
// a plain needle, the pattern's first match in the line for a regex.
bool FindInFilesClass::MatchInLine(size_t lineStart, size_t lineEnd, size_t candidate, size_t candidateEnd) {
    const char* begin = Bytes.data();
    int offset = 0;
    int length = 0;
    UnicodeString line;
    // A regular expression gets the whole line however long it is, as its match may lie anywhere
    // in it. A plain needle's place is already known, so a long line needs no full decoding.
    const bool wholeLine = Mode == FinderClass::REGULAR_EXPRESSION || lineEnd - lineStart <= 4 * MAX_PREVIEW_LENGTH;
    size_t shownStart = lineStart;
    if (Mode == FinderClass::REGULAR_EXPRESSION) {
        for (const std::string& literal : OtherLiterals) {
            // Searching the raw bytes is cheaper than decoding the line and running the pattern,
            // so a line that lacks one of these literals is dropped first.
            if (!memmem(begin + lineStart, lineEnd - lineStart, literal.data(), literal.size())) {
                return false;
            }
        }
        line = DecodeUtf8(begin + lineStart, begin + lineEnd);
        // The pattern may match elsewhere than at the needle, so offset and length come from the
        // Finder and not from the candidate.
        if (!Finder.FindNext(line, 0) || !Finder.GetLastMatch(offset, length)) {
            return false;
        }
    } else {
        length = Utf16Units(begin + candidate, begin + candidateEnd);
        if (!wholeLine) {
            // Decode only a window of a long line: enough bytes for the units shown around the match.
            shownStart = candidate > lineStart + 2 * MAX_PREVIEW_LENGTH ? candidate - 2 * MAX_PREVIEW_LENGTH : lineStart;
            // Steps back to a lead byte; a window that began inside a character would decode to
            // U+FFFD and no longer agree with the counted units.
            while (shownStart > lineStart && (static_cast<unsigned char>(begin[shownStart]) & 0xC0) == 0x80) {
                --shownStart;
            }
            size_t shownEnd = candidateEnd + 4 * MAX_PREVIEW_LENGTH < lineEnd ? candidateEnd + 4 * MAX_PREVIEW_LENGTH : lineEnd;
            while (shownEnd < lineEnd && (static_cast<unsigned char>(begin[shownEnd]) & 0xC0) == 0x80) {
                ++shownEnd;
            }
            line = DecodeUtf8(begin + shownStart, begin + shownEnd);
        } else {
            line = DecodeUtf8(begin + lineStart, begin + lineEnd);
        }
        offset = Utf16Units(begin + shownStart, begin + candidate);
    }
    // Counting waits until the hit is certain. Lines that were passed over are counted in one go
    // at the next hit.
    CountTo(lineStart);
    LineNumber = CountedLines + 1;
    const int shownUnits = Utf16Units(begin + lineStart, begin + shownStart);
    // Adds the units before the line, from the line's start to the window, and from the window to
    // the match. With 1000, 5000 and 200 units the match is at 6200. For a whole line the middle
    // part is 0.
    FileOffset = CountedUnits + shownUnits + offset;
    MatchLength = length;
    SetPreview(line, offset);
    return true;
}

bool FindInFilesClass::FindNextInText() {
    const int32_t size = Text.length();
    while (static_cast<int32_t>(Cursor) < size) {
        const int32_t lineStart = static_cast<int32_t>(Cursor);
        int32_t lineEnd = lineStart;
        while (lineEnd < size && Text.charAt(lineEnd) != '\n' && Text.charAt(lineEnd) != '\r') {
            ++lineEnd;
        }
        if (lineEnd < size) {
            // Steps over the line end, two units for "\r\n" and one otherwise; a last line without
            // a line end stays at size.
            lineEnd += Text.charAt(lineEnd) == '\r' && lineEnd + 1 < size && Text.charAt(lineEnd + 1) == '\n' ? 2 : 1;
        }
        Cursor = static_cast<size_t>(lineEnd);
        // Counted before the search, with or without a match, so the number is already one-based
        // when a hit takes it.
        ++CountedLines;
        int position = 0;
        int length = 0;
        if (Finder.FindNextInRange(Text, lineStart, lineEnd - 1, lineStart) && Finder.GetLastMatch(position, length)) {
            LineNumber = CountedLines;
            FileOffset = position;
            MatchLength = length;
            // The match position refers to the whole text, while the preview needs it relative to
            // the line.
            SetPreview(UnicodeString(Text, lineStart, lineEnd - lineStart), position - lineStart);
            return true;
        }
    }
    return false;
}

// The whole line, or a window of at most MAX_PREVIEW_LENGTH units that holds
// the match's start and as much of the match and what precedes it as fits.
void FindInFilesClass::SetPreview(const UnicodeString& line, int matchOffset) {
    const int32_t length = line.length();
    if (length <= MAX_PREVIEW_LENGTH) {
        CurrentLine = line;
        LineOffset = matchOffset;
        return;
    }
    // Reserves at least half of the window for the match and what follows it. If the limit were
    // 200, a match of 10 units at 500 in a line of 1000 gives tail 100, start 500 - (200 - 100) =
    // 400 and LineOffset 100. A match longer than the limit starts the window itself.
    const int tail = MatchLength < MAX_PREVIEW_LENGTH / 2 ? MAX_PREVIEW_LENGTH / 2 : MatchLength;
    int32_t start = matchOffset - (MAX_PREVIEW_LENGTH - (tail < MAX_PREVIEW_LENGTH ? tail : MAX_PREVIEW_LENGTH));
    // Near the line's end the window moves left so that it stays full.
    if (start + MAX_PREVIEW_LENGTH > length) {
        start = length - MAX_PREVIEW_LENGTH;
    }
    if (start > matchOffset) {
        start = matchOffset;
    }
    if (start < 0) {
        start = 0;
    }
    // The window must not open on the second half of a surrogate pair; one step back keeps the
    // character whole.
    if (start > 0 && U16_IS_TRAIL(line.charAt(start)) && U16_IS_LEAD(line.charAt(start - 1))) {
        --start;
    }
    CurrentLine = UnicodeString(line, start, MAX_PREVIEW_LENGTH);
    LineOffset = matchOffset - start;
}

int FindInFilesClass::ReplaceAllMatchesInFile(const wxString& fileName) {
    if (fileName.empty() || !Finder.IsPrepared) {
        return 0;
    }
    std::string bytes;
    if (ReadFileBytes(fileName, bytes) != READ_FILE_OK) {
        return 0;
    }
    if (!HasSignature(bytes) && memchr(bytes.data(), 0, bytes.size())) {
        return 0;  // binary files are never rewritten
    }
    UnicodeString text;
    wxString charset;
    bool signature = false;
    if (DecodeFileBytes(bytes, text, charset, signature) != READ_FILE_OK) {
        EditorLogError(ERR_CHARSET_DETECTION, fileName);
        return 0;
    }
    // Bytes the charset does not hold (they were decoded to U+FFFD) would be
    // rewritten although nobody touched them.
    std::string again;
    if (!EncodeFileContents(text, charset, signature, again) || again != bytes) {
        EditorLogError(ERR_CHARSET_DETECTION, fileName);
        return 0;
    }
    const int count = Finder.ReplaceAllMatches(text, false);
    if (count <= 0) {
        return 0;
    }
    // A replacement the file's charset cannot hold is told as that, not as
    // a write failure; the file stays as it was.
    WriteFileFailureClass failure;
    // Encodes once more before anything is written. An unencodable character ends the work here,
    // while any other failure goes on to the Writer call.
    if (!EncodeFileContents(text, charset, signature, again, &failure) &&
        failure.Kind == WriteFileFailureClass::UNENCODABLE) {
        EditorLogErrorFix(
            wxString::Format("The replacement cannot be written in %s, the charset of %s: the character %s (U+%04X) "
                             "on line %d, column %d",
                             charset, fileName, wxString(wxUniChar(static_cast<unsigned int>(failure.Character))),
                             static_cast<unsigned int>(failure.Character), failure.Line, failure.Column),
            "The file was left as it was. Open it, replace there and save it with Save As, which writes UTF-8.");
        return 0;
    }
    if (!Writer(fileName, IcuToWx(text), charset, signature)) {
        EditorLogErrorFix(wxString("Could not write file: ") + fileName,
                          "Is the file writable?\nIs there room on the disk?");
        return 0;
    }
    // Reached only after the Writer has succeeded, so a positive result means that the file was
    // rewritten.
    return count;
}

std::string RequiredLiteral(const UnicodeString& pattern) {
    std::string best;
    for (const std::string& literal : RequiredLiterals(pattern)) {
        // The strict comparison keeps the earliest of equally long literals: foo.bar gives "foo".
        if (literal.size() > best.size()) {
            best = literal;
        }
    }
    return best;
}

std::vector<std::string> RequiredLiterals(const UnicodeString& pattern) {
    std::vector<std::string> literals;
    const std::string text = IcuToChar(pattern);
    // An alternative makes either side optional, and "(?" and "\Q" change how the text reads. An
    // escaped "|" gives up as well, which costs no more than the byte search.
    if (text.empty() || text.find('|') != std::string::npos || text.find("(?") != std::string::npos ||
        text.find("\\Q") != std::string::npos) {
        return literals;
    }
    std::string run;
    // Ends the current run and stores it unless it is empty, so the result holds no empty
    // literals.
    auto endRun = [&]() {
        if (!run.empty()) {
            literals.push_back(run);
        }
        run.clear();
    };
    int depth = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        std::string literal;
        size_t next = i + 1;
        if (c == '\\' && i + 1 < text.size()) {
            const char escaped = text[i + 1];
            next = i + 2;
            if (std::isalnum(static_cast<unsigned char>(escaped)) || static_cast<unsigned char>(escaped) >= 0x80) {
                // A class, an anchor or a control character stands alone;
                // a code, a property or a reference reads on: give up.
                if (!std::strchr("sSwWdDbBAZzGhHvVRXntrfea", escaped) || static_cast<unsigned char>(escaped) >= 0x80) {
                    return std::vector<std::string>();
                }
                endRun();
                i = next - 1;
                continue;
            }
            // An escaped punctuation character stands for itself: a\.b gives the single literal
            // "a.b".
            literal = std::string(1, escaped);
        } else if (c == '[') {
            endRun();
            size_t close = i + 1;
            if (close < text.size() && text[close] == '^') {
                ++close;
            }
            // A "]" directly after "[" or "[^" belongs to the set, so []x] is skipped as one set.
            // The loop's ++i then steps over the closing bracket.
            if (close < text.size() && text[close] == ']') {
                ++close;
            }
            while (close < text.size() && text[close] != ']') {
                close += text[close] == '\\' ? 2 : 1;
            }
            i = close;
            continue;
        } else if (c == '(' || c == ')') {
            endRun();
            // Text inside a group is not collected, because the group as a whole may be optional,
            // as in (abc)?.
            depth += c == '(' ? 1 : -1;
            continue;
        } else if (std::strchr(".^$*+?{}", c) || static_cast<unsigned char>(c) >= 0x80 || depth > 0) {
            // Bytes from 0x80 up also end a run, because a quantifier applies to the whole
            // character and not to its last byte. The pattern naïve gives "na" and "ve".
            endRun();
            continue;
        } else {
            literal = std::string(1, c);
        }
        if (depth > 0 || IsLineEnd(literal[0])) {
            endRun();
            i = next - 1;
            continue;
        }
        // A quantifier after the character: "?", "*" and "{" make it optional.
        const char after = next < text.size() ? text[next] : '\0';
        // In ab?c the "b" is dropped and ends the run, which leaves "a" and "c".
        if (after == '?' || after == '*' || after == '{') {
            endRun();
        } else {
            run += literal;
            // With "+" the character occurs at least once but may repeat, so it closes its run:
            // ab+c gives "ab" and "c".
            if (after == '+') {
                endRun();
            }
        }
        i = next - 1;
    }
    endRun();
    return literals;
}

wxString CanonicalFilePath(const wxString& fullPath) {
    const std::string path = WxToChar(fullPath);
    char resolved[PATH_MAX];
    // realpath resolves links, dots and doubled separators but needs an existing file. Otherwise
    // the path is normalised by its text alone, which leaves links in place.
    if (!path.empty() && realpath(path.c_str(), resolved)) {
        return wxString::FromUTF8(resolved);
    }
    wxFileName name(fullPath);
    name.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    return name.GetFullPath();
}

}  // namespace qvn
