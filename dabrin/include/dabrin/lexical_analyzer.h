#ifndef DABRIN_LEXICAL_ANALYZER_H
#define DABRIN_LEXICAL_ANALYZER_H

// The PHP tokenizer: opens a PHP file or string, hands out one token number at
// a time (see token.h) from the PHP 5.3 or 5.4 scanner, and answers the text,
// line and UTF-16 position of the last token.
//
// Calling order: SetVersion (optional) -> OpenFile or OpenString -> NextToken
// until IsTerminatingToken, with GetLexeme/GetLineNumber/GetCharacterPosition
// after each token -> Close (or the next open, or destruction).
//
// Threads: an analyzer is used by one thread at a time; the scanners keep no
// state outside the analyzer, so analyzers on different threads are
// independent. Analyzers cannot be copied.

#include <dabrin/buffer.h>
#include <dabrin/php_versions.h>
#include <dabrin/token.h>

#include <unicode/unistr.h>

#include <cstdio>
#include <memory>
#include <string>

namespace dabrin {

// Start conditions of the scanners: where the scan stands between two tokens.
enum Conditions {
    CONDITION_SCRIPT = 0,               // in PHP code
    CONDITION_LINE_COMMENT = 1,         // after "//" or "#"
    CONDITION_BLOCK_COMMENT = 2,        // after "/*"
    CONDITION_DOC_COMMENT = 3,          // after "/**"
    CONDITION_SINGLE_QUOTES = 4,        // inside '...'
    CONDITION_DOUBLE_QUOTES = 5,        // inside "..."
    CONDITION_DOUBLE_QUOTES_BRACE = 6,  // inside a "{$" or "${" group of "..."
    CONDITION_HEREDOC = 7,              // right after a heredoc opener
    CONDITION_NOWDOC = 8,               // right after a nowdoc opener
    CONDITION_INLINE_HTML = 9,          // outside PHP code
    CONDITION_OBJECT_MEMBER = 10,       // right after "->"
    CONDITION_BACKQUOTES = 11,          // inside `...`
};

class LexicalAnalyzerClass {
public:
    // Message of the last syntax error; written by the grammars, emptied by every open.
    icu::UnicodeString ParserError;

    LexicalAnalyzerClass() = default;
    // Opens the file at once; check the outcome with NextToken (0 when it failed).
    explicit LexicalAnalyzerClass(const std::string& fileName);
    ~LexicalAnalyzerClass();
    LexicalAnalyzerClass(const LexicalAnalyzerClass&) = delete;
    LexicalAnalyzerClass& operator=(const LexicalAnalyzerClass&) = delete;

    // Opens a file; the text before the first open tag is skipped as inline
    // HTML. The bytes are decoded with `charset` when given (such as the one
    // the editor detected), otherwise with the charset detected the same way;
    // a byte-order mark is dropped. Every open resets all state. False when the
    // file cannot be read: nothing is open then and NextToken gives 0.
    bool OpenFile(const std::string& fileName, const char* charset = nullptr);

    // The same over an open stdio stream, which stays the caller's.
    bool OpenFile(FILE* file, const char* charset = nullptr);

    // Opens a copy of `code`, read as PHP code from its first character.
    // False for an empty string (nothing is open then).
    bool OpenString(const icu::UnicodeString& code);

    // Releases the input. Version and file name are kept.
    void Close();

    // Chooses the scanner for the following tokens.
    void SetVersion(Versions version) { Version = version; }
    Versions GetVersion() const { return Version; }

    // The next token: a named token, a character code, 0 at the end of the
    // input (and on every later call, also after a negative error value and
    // when nothing is open), or -1/-2/-3 for an unterminated comment, string
    // or backquoted string.
    int NextToken();

    // The text of the last token with one pair of quotes removed and \' or \"
    // and \\ unescaped; for a heredoc or nowdoc, its body. False when nothing
    // is open or the token has no text (after -1).
    bool GetLexeme(icu::UnicodeString& lexeme) const;

    // The same text, without copying where it stands in the input as it is (a
    // plain token, a quoted string without backslashes): lexeme becomes a
    // read-only alias of the input, valid until the input is closed or another
    // is opened. Copying such a string copies its characters, so what a parse
    // keeps stays valid; only the string itself must not outlive the input.
    bool GetLexemeAlias(icu::UnicodeString& lexeme) const;

    // Where the text that GetLexemeAlias would alias lies: 1 with text and
    // length set when the lexeme is that text as it stands, -1 when it has to
    // be made (escapes, a heredoc: GetLexeme), 0 when there is no token.
    int GetLexemeRange(const UChar*& text, int32_t& length) const;

    // The raw text of the last token, exactly as it stands in the input.
    // False when nothing is open or the text is empty.
    bool GetTokenText(icu::UnicodeString& text) const;

    // The line of the scan position (1-based); 0 when nothing is open.
    int GetLineNumber() const;

    // UTF-16 offset of the last token's first character; 0 when nothing is open.
    int GetCharacterPosition() const;

    // The next token, exactly as NextToken gives it, read without the
    // scanner's automaton when it is one of the tokens of literal data in PHP
    // code (a number, a single-quoted string, "array", "(", ")", ",", "=>",
    // "+" or "-"); any other token goes through NextToken.
    int NextLiteralToken();

    // Passes over the rest of an array literal whose "array (" was just read
    // when that rest is literal data only: numbers, quoted strings, names, "+"
    // and "-" before them, "=>" pairs, nested literal arrays (31 levels deep
    // at most) and a last comma, with comments between the tokens. True with
    // the scan after its ")". Otherwise (any other token, an error of the
    // scanner, or a token read while the nesting takes `room` or more, where
    // every array opened inside takes levelEntries and every sign not yet
    // followed by its literal one) false, with the scan where it stood and
    // failedAt the position of the token where the pass stopped.
    bool SkipLiteralArrayRest(int room, int levelEntries, int& failedAt);

    // Whether the whole input is in memory (a string, or a file read whole),
    // so that the scan may read ahead and go back.
    bool HasWholeInput() const;

    // Where the scan stands, to go back to: tokens read after MarkScan are
    // read again after RewindScan(mark), with the same lines and positions.
    // The input must stay open in between (the analyzer holds every input
    // whole, so the text does not move); a mark of a closed analyzer rewinds
    // nothing.
    struct ScanMarkClass {
        UChar* Current = nullptr;
        UChar* TokenStart = nullptr;
        UChar* Marker = nullptr;
        int LineNumber = 0;
        int Condition = CONDITION_INLINE_HTML;
        bool HasEnded = false;
    };
    ScanMarkClass MarkScan() const;
    void RewindScan(const ScanMarkClass& mark);

    // The path given to the path form of OpenFile, else empty.
    std::string GetFileName() const { return FileName; }

    // The variable, property, method, static-member or namespace chain that
    // ends `code` ("$this->foo->ba", "MyClass::"), or an empty text. Touches no
    // state of the analyzer; never fails.
    icu::UnicodeString LastExpression(const icu::UnicodeString& code) const;

private:
    BufferClass* Buffer = nullptr;        // the open input, owned; null when closed
    bool IsFile = false;                  // Buffer is a UCharBufferedFileClass
    bool WholeInput = false;              // Buffer holds the whole input (every open does)
    // The file buffer of the last file input, closed, kept with its blocks for
    // the next file open.
    std::unique_ptr<UCharBufferedFileClass> SpareFile;
    std::string FileName;
    int Condition = CONDITION_INLINE_HTML;
    Versions Version = PHP_53;
    bool HasEnded = false;                // a terminating token was returned
    // Buffer, WholeInput and not HasEnded: the next token may be read by hand,
    // told by one test for every token instead of three.
    bool ReadsByHand = false;
    void UpdateReadsByHand() { ReadsByHand = Buffer && WholeInput && !HasEnded; }

    void ResetForOpen(int condition);
    // The next token from the version's scanner, skipping the hand-read
    // tokens that NextToken tries first (see lexer/code_tokens.h).
    int ScanToken();
    int ScanWithScanner();
    friend class LexicalAnalyzerInsideClass;
    // In PHP code of a whole input: the literal reads may look ahead.
    bool HoldsScriptText() const;
};

// Orders UnicodeString keys by code unit (a.compare(b) < 0): the key order of
// every UnicodeString-keyed map that crosses the library boundary.
class UnicodeStringComparatorClass {
public:
    bool operator()(const icu::UnicodeString& a, const icu::UnicodeString& b) const {
        return a.compare(b) < 0;
    }
};

}  // namespace dabrin

#endif
