#include <dabrin/lexical_analyzer.h>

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

int LexicalAnalyzerClass::GetLineNumber() const { return Buffer ? Buffer->GetLineNumber() : 0; }

int LexicalAnalyzerClass::GetCharacterPosition() const {
    return Buffer ? Buffer->GetCharacterPosition() : 0;
}

}  // namespace dabrin
