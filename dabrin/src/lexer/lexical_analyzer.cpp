#include <dabrin/lexical_analyzer.h>

#include <algorithm>

#include "lexer/scanners.h"

namespace dabrin {

namespace {

// Copies [from, to) into `out`, turning backslash + `quote` and two
// backslashes into one character each.
void Unescape(const UChar* from, const UChar* to, UChar quote, icu::UnicodeString& out) {
    for (const UChar* p = from; p < to; ++p) {
        if (*p == '\\' && p + 1 < to && (p[1] == quote || p[1] == '\\')) ++p;
        out.append(*p);
    }
}

bool IsLineEnd(UChar c) { return c == '\n' || c == '\r'; }

// A heredoc's or nowdoc's text without its opener line and closing label line.
void CutHeredoc(icu::UnicodeString& text) {
    int32_t i = 0;
    while (i < text.length() && !IsLineEnd(text[i])) ++i;
    text.remove(0, i + 1);
    text.trim();
    int32_t j = text.length() - 1;
    while (j >= 0 && !IsLineEnd(text[j])) --j;
    text.truncate(j < 0 ? 0 : j);
}

}  // namespace

LexicalAnalyzerClass::LexicalAnalyzerClass(const std::string& fileName) { OpenFile(fileName); }

LexicalAnalyzerClass::~LexicalAnalyzerClass() { Close(); }

void LexicalAnalyzerClass::ResetForOpen(int condition) {
    Close();
    ParserError.remove();
    FileName.clear();
    Condition = condition;
    HasEnded = false;
}

bool LexicalAnalyzerClass::OpenFile(const std::string& fileName, const char* charset) {
    ResetForOpen(CONDITION_INLINE_HTML);
    FileName = fileName;
    auto* buffer = new UCharBufferedFileClass();
    if (!buffer->OpenWholeFile(fileName.c_str(), charset)) {
        delete buffer;
        return false;
    }
    Buffer = buffer;
    IsFile = true;
    return true;
}

bool LexicalAnalyzerClass::OpenFile(FILE* file, const char* charset) {
    ResetForOpen(CONDITION_INLINE_HTML);
    auto* buffer = new UCharBufferedFileClass();
    if (!buffer->OpenWholeFile(file, charset)) {
        delete buffer;
        return false;
    }
    Buffer = buffer;
    IsFile = true;
    return true;
}

bool LexicalAnalyzerClass::OpenString(const icu::UnicodeString& code) {
    ResetForOpen(CONDITION_SCRIPT);
    auto* buffer = new UCharBufferClass();
    if (!buffer->OpenString(code)) {
        delete buffer;
        return false;
    }
    Buffer = buffer;
    IsFile = false;
    return true;
}

void LexicalAnalyzerClass::Close() {
    if (!Buffer) return;
    Buffer->Close();
    delete Buffer;
    Buffer = nullptr;
}

int LexicalAnalyzerClass::NextToken() {
    if (!Buffer || HasEnded) return TokenClass::T_END;
    int token;
    if (IsFile) {
        auto& file = static_cast<UCharBufferedFileClass&>(*Buffer);
        token = Version == PHP_53 ? ScanPhp53(file, Condition) : ScanPhp54(file, Condition);
    } else {
        auto& text = static_cast<UCharBufferClass&>(*Buffer);
        token = Version == PHP_53 ? ScanPhp53(text, Condition) : ScanPhp54(text, Condition);
    }
    if (IsTerminatingToken(token)) HasEnded = true;
    return token;
}

bool LexicalAnalyzerClass::GetTokenText(icu::UnicodeString& text) const {
    text.remove();
    if (!Buffer) return false;
    const UChar* from = Buffer->TokenStart;
    const UChar* to = Buffer->Current;
    if (!from || to <= from || to > Buffer->Limit + 1) return false;
    text.setTo(from, static_cast<int32_t>(to - from));
    return true;
}

bool LexicalAnalyzerClass::GetLexeme(icu::UnicodeString& lexeme) const {
    if (!Buffer) return false;
    lexeme.remove();
    const UChar* from = Buffer->TokenStart;
    const UChar* to = Buffer->Current;
    if (!from || to <= from || to > Buffer->Limit + 1) return false;
    if (*from == '\'' || *from == '"') {
        // One pair of quotes; an unterminated string has only the opening one.
        const UChar quote = *from;
        const UChar* end = (to - from >= 2 && to[-1] == quote) ? to - 1 : to;
        Unescape(from + 1, end, quote, lexeme);
        return true;
    }
    lexeme.setTo(from, static_cast<int32_t>(to - from));
    if (to - from > 3 && from[0] == '<' && from[1] == '<' && from[2] == '<') CutHeredoc(lexeme);
    return true;
}

namespace {

bool IsDecimal(UChar c) { return c >= '0' && c <= '9'; }
bool IsHexadecimal(UChar c) { return IsDecimal(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// A number token at p that the scanner reads alone (whatever follows it is
// whitespace, ",", ")" or "="), optionally after a "-" token; the end of it, or
// null for anything else.
const UChar* SkipNumber(const UChar* p, bool withSign) {
    if (withSign && *p == '-') ++p;
    if (!IsDecimal(*p)) return nullptr;
    if (p[0] == '0' && p[1] == 'x' && IsHexadecimal(p[2])) {
        p += 2;
        while (IsHexadecimal(*p)) ++p;
    } else {
        while (IsDecimal(*p)) ++p;
    }
    return IsSkippable(*p) || *p == ',' || *p == ')' || *p == '=' ? p : nullptr;
}

bool IsAsciiLetter(UChar c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsLabelCharacter(UChar c) { return IsAsciiLetter(c) || IsDecimal(c) || c == '_' || c >= 0x7F; }

// The end of the single-quoted string whose opening quote is at p, adding its
// line ends to lines; null when the input ends inside it.
const UChar* SkipSingleQuoted(const UChar* p, int& lines) {
    for (++p;; ++p) {
        const UChar c = *p;
        if (c == 0) return nullptr;
        if (c == '\'') return p + 1;
        if (c == '\\' && (p[1] == '\'' || p[1] == '\\')) {
            ++p;
        } else if (c == '\n') {
            ++lines;
        } else if (c == '\r') {
            ++lines;
            if (p[1] == '\n') ++p;
        }
    }
}

bool IsArrayKeyword(const UChar* p) {
    static const char word[] = "array";
    for (int i = 0; i < 5; ++i) {
        if ((p[i] | 0x20) != word[i]) return false;
    }
    return !IsLabelCharacter(p[5]);
}

}  // namespace

int LexicalAnalyzerClass::NextLiteralToken() {
    if (!Buffer || HasEnded || Condition != CONDITION_SCRIPT) return NextToken();
    if (IsFile && static_cast<UCharBufferedFileClass*>(Buffer)->File) return NextToken();
    int lines = 0;
    const UChar* start = SkipWhitespace(Buffer->Current, lines);
    const UChar* end = nullptr;
    int token = 0;
    // Each case takes only what the scanner reads as that token alone: no
    // longer rule ("->", "-=", "==", a cast "( int )", a name) can match there.
    switch (*start) {
        case ',':
        case ')':
            token = *start;
            end = start + 1;
            break;
        case '(':
            if (!IsAsciiLetter(start[1]) && start[1] != ' ' && start[1] != '\t' && start[1] != '\v' &&
                start[1] != '\f') {
                token = '(';
                end = start + 1;
            }
            break;
        case '-':
        case '+':
            if (start[1] != '=' && start[1] != '-' && start[1] != '+' && start[1] != '>') {
                token = *start;
                end = start + 1;
            }
            break;
        case '=':
            if (start[1] == '>') {
                token = TokenClass::T_DOUBLE_ARROW;
                end = start + 2;
            }
            break;
        case '\'':
            end = SkipSingleQuoted(start, lines);
            token = TokenClass::T_CONSTANT_ENCAPSED_STRING;
            break;
        case 'a':
        case 'A':
            if (IsArrayKeyword(start)) {
                token = TokenClass::T_ARRAY;
                end = start + 5;
            }
            break;
        default:
            if (IsDecimal(*start)) {
                end = SkipNumber(start, false);
                token = start[0] == '0' && start[1] == 'x' ? TokenClass::T_DNUMBER : TokenClass::T_LNUMBER;
            }
            break;
    }
    if (!end) return NextToken();
    Buffer->TokenStart = Buffer->Marker = const_cast<UChar*>(start);
    Buffer->Current = const_cast<UChar*>(end);
    Buffer->LineNumber += lines;
    return token;
}

int LexicalAnalyzerClass::SkipNumberElements(bool withSigns) {
    if (!Buffer || HasEnded || Condition != CONDITION_SCRIPT) return 0;
    // Only a whole input may be read ahead without asking for more.
    if (IsFile && static_cast<UCharBufferedFileClass*>(Buffer)->File) return 0;
    int count = 0;
    const UChar* p = Buffer->Current;
    int lines = 0;
    for (;;) {
        int elementLines = 0;
        const UChar* q = SkipNumber(SkipWhitespace(p, elementLines), withSigns);
        if (!q) break;
        q = SkipWhitespace(q, elementLines);
        if (q[0] == '=' && q[1] == '>') {
            q = SkipNumber(SkipWhitespace(q + 2, elementLines), withSigns);
            if (!q) break;
            q = SkipWhitespace(q, elementLines);
        }
        if (*q != ',') break;
        // The element is whole: the scan stands on its ",".
        Buffer->TokenStart = Buffer->Marker = const_cast<UChar*>(q);
        p = q + 1;
        lines += elementLines;
        ++count;
    }
    if (count > 0) {
        Buffer->Current = const_cast<UChar*>(p);
        Buffer->LineNumber += lines;
    }
    return count;
}

bool LexicalAnalyzerClass::HasWholeInput() const {
    return Buffer && !(IsFile && static_cast<UCharBufferedFileClass*>(Buffer)->File);
}

LexicalAnalyzerClass::ScanMarkClass LexicalAnalyzerClass::MarkScan() const {
    ScanMarkClass mark;
    if (!Buffer) return mark;
    mark.Current = Buffer->Current;
    mark.TokenStart = Buffer->TokenStart;
    mark.Marker = Buffer->Marker;
    mark.LineNumber = Buffer->LineNumber;
    mark.Condition = Condition;
    mark.HasEnded = HasEnded;
    return mark;
}

void LexicalAnalyzerClass::RewindScan(const ScanMarkClass& mark) {
    if (!Buffer || !mark.Current) return;
    Buffer->Current = mark.Current;
    Buffer->TokenStart = mark.TokenStart;
    Buffer->Marker = mark.Marker;
    Buffer->LineNumber = mark.LineNumber;
    Condition = mark.Condition;
    HasEnded = mark.HasEnded;
}

namespace {

// Where the text of the buffer's token lies, as GetLexemeRange tells it.
inline int LexemeRange(const BufferClass& buffer, const UChar*& text, int32_t& length) {
    const UChar* from = buffer.TokenStart;
    const UChar* to = buffer.Current;
    if (!from || to <= from || to > buffer.Limit + 1) return 0;
    if (*from == '\'' || *from == '"') {
        const UChar quote = *from;
        const UChar* end = (to - from >= 2 && to[-1] == quote) ? to - 1 : to;
        if (std::find(from + 1, end, u'\\') != end) return -1;
        text = from + 1;
        length = static_cast<int32_t>(end - from - 1);
        return 1;
    }
    if (to - from > 3 && from[0] == '<' && from[1] == '<' && from[2] == '<') return -1;
    text = from;
    length = static_cast<int32_t>(to - from);
    return 1;
}

}  // namespace

int LexicalAnalyzerClass::GetLexemeRange(const UChar*& text, int32_t& length) const {
    return Buffer ? LexemeRange(*Buffer, text, length) : 0;
}

bool LexicalAnalyzerClass::GetLexemeAlias(icu::UnicodeString& lexeme) const {
    if (!Buffer) return false;
    const UChar* text = nullptr;
    int32_t length = 0;
    const int range = LexemeRange(*Buffer, text, length);
    if (range < 0) return GetLexeme(lexeme);
    if (range == 0) {
        lexeme.remove();
        return false;
    }
    lexeme.setTo(false, text, length);
    return true;
}

int LexicalAnalyzerClass::GetLineNumber() const { return Buffer ? Buffer->GetLineNumber() : 0; }

int LexicalAnalyzerClass::GetCharacterPosition() const {
    return Buffer ? Buffer->GetCharacterPosition() : 0;
}

}  // namespace dabrin
