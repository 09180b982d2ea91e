#include <dabrin/lexical_analyzer.h>

#include "lexer/code_tokens.h"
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
    UCharBufferedFileClass* buffer = SpareFile ? SpareFile.release() : new UCharBufferedFileClass();
    if (!buffer->OpenWholeFile(fileName.c_str(), charset)) {
        SpareFile.reset(buffer);
        return false;
    }
    Buffer = buffer;
    IsFile = true;
    WholeInput = true;
    UpdateReadsByHand();
    return true;
}

bool LexicalAnalyzerClass::OpenFile(FILE* file, const char* charset) {
    ResetForOpen(CONDITION_INLINE_HTML);
    UCharBufferedFileClass* buffer = SpareFile ? SpareFile.release() : new UCharBufferedFileClass();
    if (!buffer->OpenWholeFile(file, charset)) {
        SpareFile.reset(buffer);
        return false;
    }
    Buffer = buffer;
    IsFile = true;
    WholeInput = true;
    UpdateReadsByHand();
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
    WholeInput = true;
    UpdateReadsByHand();
    return true;
}

void LexicalAnalyzerClass::Close() {
    WholeInput = false;
    ReadsByHand = false;
    if (!Buffer) return;
    Buffer->Close();
    if (IsFile && !SpareFile) {
        SpareFile.reset(static_cast<UCharBufferedFileClass*>(Buffer));
    } else {
        delete Buffer;
    }
    Buffer = nullptr;
}

__attribute__((always_inline)) inline int LexicalAnalyzerClass::ScanWithScanner() {
    int token;
    if (IsFile) {
        auto& file = static_cast<UCharBufferedFileClass&>(*Buffer);
        token = Version == PHP_53 ? ScanPhp53(file, Condition) : ScanPhp54(file, Condition);
    } else {
        auto& text = static_cast<UCharBufferClass&>(*Buffer);
        token = Version == PHP_53 ? ScanPhp53(text, Condition) : ScanPhp54(text, Condition);
    }
    if (IsTerminatingToken(token)) {
        HasEnded = true;
        ReadsByHand = false;
    }
    return token;
}

int LexicalAnalyzerClass::NextToken() {
    if (ReadsByHand) {
        if (const int token = ReadCodeToken<true>(*Buffer, Condition, Version)) return token;
    } else if (!Buffer || HasEnded) {
        return TokenClass::T_END;
    }
    // The scanners' way is a call of its own, so that the hand-read tokens
    // return without saving and restoring the registers the scanners need.
    return ScanToken();
}

__attribute__((noinline)) int LexicalAnalyzerClass::ScanToken() {
    if (!Buffer || HasEnded) return TokenClass::T_END;
    return ScanWithScanner();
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

// The helpers of the literal reads below run once or more for every token of
// a data table: they are inlined, so that a table is read in one tight loop.
#define DABRIN_LITERAL_INLINE __attribute__((always_inline)) inline

DABRIN_LITERAL_INLINE bool IsHexadecimal(UChar c) {
    return IsDecimal(c) || static_cast<unsigned>(c | 0x20) - 'a' < 6u;
}

// The digits of a number at p, optionally after a "-": "0x" and hexadecimal
// digits, or decimal digits. Their end, or null when no digit starts there.
DABRIN_LITERAL_INLINE const UChar* SkipDigits(const UChar* p, bool withSign) {
    if (withSign && *p == '-') ++p;
    if (!IsDecimal(*p)) return nullptr;
    if (p[0] == '0' && p[1] == 'x' && IsHexadecimal(p[2])) {
        p += 2;
        while (IsHexadecimal(*p)) ++p;
    } else {
        while (IsDecimal(*p)) ++p;
    }
    return p;
}

// A number token at p that the scanner reads alone (whatever follows it is
// whitespace, ",", ")" or "="), optionally after a "-" token; the end of it, or
// null for anything else.
DABRIN_LITERAL_INLINE const UChar* SkipNumber(const UChar* p, bool withSign) {
    p = SkipDigits(p, withSign);
    return p && (IsSkippable(*p) || *p == ',' || *p == ')' || *p == '=') ? p : nullptr;
}

// SkipWhitespace for text where most tokens follow each other without any.
DABRIN_LITERAL_INLINE const UChar* SkipSpace(const UChar* p, int& lines) {
    return IsSkippable(*p) ? SkipWhitespace(p, lines) : p;
}

bool IsLabelCharacter(UChar c) { return IsAsciiLetter(c) || IsDecimal(c) || c == '_' || c >= 0x7F; }

bool IsArrayKeyword(const UChar* p) {
    static const char word[] = "array";
    for (int i = 0; i < 5; ++i) {
        if ((p[i] | 0x20) != word[i]) return false;
    }
    return !IsLabelCharacter(p[5]);
}

// The token of literal data at start (not whitespace) when the scanner reads
// it alone, with end after it and its line ends added to lines; 0 for any
// other text, which only the scanner can read. Each case takes only what no
// longer rule ("->", "-=", "==", a cast "( int )", a name) can match there.
DABRIN_LITERAL_INLINE int ReadLiteralToken(const UChar* start, const UChar*& end, int& lines) {
    const UChar c = *start;
    if (IsDecimal(c)) {
        end = SkipNumber(start, false);
        if (!end) return 0;
        return c == '0' && start[1] == 'x' ? TokenClass::T_DNUMBER : TokenClass::T_LNUMBER;
    }
    switch (c) {
        case ',':
        case ')':
            end = start + 1;
            return c;
        case '(':
            if (!IsLoneParenthesis(start)) return 0;
            end = start + 1;
            return '(';
        case '-':
        case '+':
            if (start[1] == '=' || start[1] == '-' || start[1] == '+' || start[1] == '>') return 0;
            end = start + 1;
            return c;
        case '=':
            if (start[1] != '>') return 0;
            end = start + 2;
            return TokenClass::T_DOUBLE_ARROW;
        case '\'':
            end = SkipQuotedString(start, lines);
            return end ? TokenClass::T_CONSTANT_ENCAPSED_STRING : 0;
        case 'a':
        case 'A':
            if (!IsArrayKeyword(start)) return 0;
            end = start + 5;
            return TokenClass::T_ARRAY;
        default:
            return 0;
    }
}

// The most levels of nested arrays a literal is passed over with.
constexpr int MAX_LITERAL_LEVELS = 32;

// Passes over elements of literal data without tokens, for
// SkipLiteralArrayRest. room is what a nesting may still take (LevelEntries
// for an array opened, one for a sign), levels how many arrays may still be
// opened. Each part returns where it ends, or null where the text is anything
// else, with Stop on the character where it failed.
class LiteralRunClass {
public:
    int LevelEntries;
    int Lines = 0;               // the line ends of the elements passed
    const UChar* Stop;           // where the last element failed

    LiteralRunClass(int levelEntries, const UChar* start) : LevelEntries(levelEntries), Stop(start) {}

    // Passes over the elements from p that each end with a ",": p ends after
    // the last "," passed and comma on it. Returns how many were passed.
    DABRIN_LITERAL_INLINE int Run(const UChar*& p, const UChar*& comma, int room, int levels) {
        int count = 0;
        for (;;) {
            const int lines = Lines;
            const UChar* q = Element(p, room, levels);
            if (q && *q != ',') q = Fail(q);
            if (!q) {
                Lines = lines;
                return count;
            }
            // The element is whole: the scan stands on its ",".
            comma = q;
            p = q + 1;
            ++count;
        }
    }

private:
    const UChar* Fail(const UChar* p) {
        Stop = p;
        return nullptr;
    }

    // An element at p: a value, or two joined by "=>", with the whitespace
    // around them.
    DABRIN_LITERAL_INLINE const UChar* Element(const UChar* p, int room, int levels) {
        p = Value(SkipSpace(p, Lines), room, levels);
        if (!p) return nullptr;
        p = SkipSpace(p, Lines);
        if (p[0] != '=' || p[1] != '>') return p;
        p = Value(SkipSpace(p + 2, Lines), room, levels);
        return p ? SkipSpace(p, Lines) : nullptr;
    }

    // A value at p: a number ("-" in front while room allows a sign), a
    // single-quoted string, or a nested array.
    DABRIN_LITERAL_INLINE const UChar* Value(const UChar* p, int room, int levels) {
        const UChar c = *p;
        const UChar* end;
        if (IsDecimal(c) || c == '-') {
            // What may follow a number (whitespace, "=>", "," or ")") is for
            // the element to check.
            end = SkipDigits(p, room > 1);
        } else if (c == '\'') {
            end = SkipQuotedString(p, Lines);
        } else {
            return NestedArray(p, room, levels);
        }
        return end ? end : Fail(p);
    }

    // "array (" at p, then elements with their ",", maybe one without it, and ")".
    const UChar* NestedArray(const UChar* p, int room, int levels) {
        if ((*p | 0x20) != 'a' || room <= LevelEntries || levels == 0 || !IsArrayKeyword(p)) return Fail(p);
        p = SkipSpace(p + 5, Lines);
        // This "(" starts no cast such as "( int )": what a run takes after
        // it is never a type name followed by ")".
        if (*p != '(') return Fail(p);
        ++p;
        room -= LevelEntries;
        --levels;
        for (;;) {
            p = SkipSpace(p, Lines);
            if (*p == ')') return p + 1;
            p = Element(p, room, levels);
            if (!p) return nullptr;
            if (*p == ')') return p + 1;
            if (*p != ',') return Fail(p);
            ++p;
        }
    }
};

// Where a pass over the rest of an array literal stands in its tokens: what
// may come next, the arrays opened inside it and the signs not yet followed by
// their literal.
class LiteralNestingClass {
public:
    // What the nesting takes, with levelEntries for every array opened.
    int Taken(int levelEntries) const { return levelEntries * Level + StackSigns; }
    int GetLevel() const { return Level; }
    bool ExpectsElement() const { return Expecting == ELEMENT; }
    // The ")" of the rest itself has been taken.
    bool IsClosed() const { return Closed; }

    // Takes the next token (not a comment); false when it cannot come here.
    bool Take(int token) {
        const bool literalPlace = Expecting == ELEMENT || Expecting == LITERAL;
        if (Expecting == OPEN) {
            if (token != '(' || Level + 1 == MAX_LITERAL_LEVELS) return false;
            OuterInValue[Level] = InValue;
            OuterSigns[Level++] = Signs;
            InValue = false;
            Signs = 0;
            Expecting = ELEMENT;
        } else if (literalPlace && (token == '+' || token == '-')) {
            ++Signs;
            ++StackSigns;
            Expecting = LITERAL;
        } else if (literalPlace && token == TokenClass::T_ARRAY) {
            Expecting = OPEN;
        } else if (literalPlace && IsLiteralDataToken(token)) {
            EndLiteral();
        } else if (token == ')' && Expecting != LITERAL) {
            if (Level == 0) {
                Closed = true;
                return true;
            }
            InValue = OuterInValue[--Level];
            Signs = OuterSigns[Level];
            EndLiteral();
        } else if (token == ',' && (Expecting == AFTER_KEY || Expecting == AFTER_VALUE)) {
            InValue = false;
            Expecting = ELEMENT;
        } else if (token == TokenClass::T_DOUBLE_ARROW && Expecting == AFTER_KEY) {
            InValue = true;
            Expecting = LITERAL;
        } else {
            return false;
        }
        return true;
    }

private:
    // An element or ")" (after "(" or ","), a literal (after a sign or "=>"),
    // the "(" of a nested array, or what follows the first or the second part
    // of an element.
    enum { ELEMENT, LITERAL, OPEN, AFTER_KEY, AFTER_VALUE } Expecting = ELEMENT;
    bool InValue = false;  // in the part after "=>"
    bool Closed = false;
    int Level = 0;
    int Signs = 0;       // the signs in front of the literal at this level
    int StackSigns = 0;  // the signs of every level
    bool OuterInValue[MAX_LITERAL_LEVELS];
    int OuterSigns[MAX_LITERAL_LEVELS];

    void EndLiteral() {
        StackSigns -= Signs;
        Signs = 0;
        Expecting = InValue ? AFTER_VALUE : AFTER_KEY;
    }
};

}  // namespace

bool LexicalAnalyzerClass::HoldsScriptText() const {
    // Only a whole input may be read ahead without asking for more.
    return HasWholeInput() && !HasEnded && Condition == CONDITION_SCRIPT;
}

int LexicalAnalyzerClass::NextLiteralToken() {
    if (!HoldsScriptText()) return NextToken();
    int lines = 0;
    const UChar* start = SkipSpace(Buffer->Current, lines);
    const UChar* end = nullptr;
    const int token = ReadLiteralToken(start, end, lines);
    if (!token) return NextToken();
    Buffer->TokenStart = Buffer->Marker = const_cast<UChar*>(start);
    Buffer->Current = const_cast<UChar*>(end);
    Buffer->LineNumber += lines;
    return token;
}

bool LexicalAnalyzerClass::SkipLiteralArrayRest(int room, int levelEntries, int& failedAt) {
    const ScanMarkClass mark = MarkScan();
    if (!Buffer) {
        failedAt = 0;
        return false;
    }
    // The tokens of literal data are read on a local cursor: the scan stands
    // after the token from tokenStart to p, lines further down. The buffer is
    // brought up to it only where the scanner reads a token and at the end.
    bool direct = HoldsScriptText();
    const UChar* p = Buffer->Current;
    const UChar* tokenStart = Buffer->TokenStart;
    int lines = 0;
    auto sync = [&]() {
        Buffer->TokenStart = Buffer->Marker = const_cast<UChar*>(tokenStart);
        Buffer->Current = const_cast<UChar*>(p);
        Buffer->LineNumber += lines;
        lines = 0;
    };
    LiteralNestingClass nesting;
    LiteralRunClass run(levelEntries, p);
    for (;;) {
        // A token read while the nesting takes room or more stops the pass.
        const int taken = nesting.Taken(levelEntries);
        // Runs of plain elements, the bulk of data tables, are passed over
        // without tokens. A run starts only where the last one failed or
        // further on, so that a later run reads again at most the value the
        // last one failed on.
        if (direct && nesting.ExpectsElement() && taken < room && p >= run.Stop) {
            const UChar* comma = nullptr;
            run.Lines = 0;
            if (run.Run(p, comma, room - taken, MAX_LITERAL_LEVELS - 1 - nesting.GetLevel()) > 0) {
                tokenStart = comma;
                lines += run.Lines;
            }
        }
        int token = 0;
        if (direct) {
            int tokenLines = 0;
            const UChar* start = SkipSpace(p, tokenLines);
            const UChar* end = nullptr;
            token = ReadLiteralToken(start, end, tokenLines);
            if (token) {
                tokenStart = start;
                p = end;
                lines += tokenLines;
            }
        }
        if (!token) {
            sync();
            token = NextToken();
            direct = HoldsScriptText();
            p = Buffer->Current;
            tokenStart = Buffer->TokenStart;
        }
        if (token == TokenClass::T_COMMENT || token == TokenClass::T_DOC_COMMENT) continue;
        if (taken >= room || !nesting.Take(token)) break;
        if (nesting.IsClosed()) {
            sync();
            return true;
        }
    }
    sync();
    failedAt = GetCharacterPosition();
    RewindScan(mark);
    return false;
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
    UpdateReadsByHand();
}

int LexicalAnalyzerClass::GetLexemeRange(const UChar*& text, int32_t& length) const {
    return LexicalAnalyzerInsideClass::LexemeRange(*this, text, length);
}

bool LexicalAnalyzerClass::GetLexemeAlias(icu::UnicodeString& lexeme) const {
    return LexicalAnalyzerInsideClass::LexemeAlias(*this, lexeme);
}

int LexicalAnalyzerClass::GetLineNumber() const { return Buffer ? Buffer->GetLineNumber() : 0; }

int LexicalAnalyzerClass::GetCharacterPosition() const {
    return Buffer ? Buffer->GetCharacterPosition() : 0;
}

}  // namespace dabrin
