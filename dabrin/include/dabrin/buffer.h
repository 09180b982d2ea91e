#ifndef DABRIN_BUFFER_H
#define DABRIN_BUFFER_H

// UTF-16 input windows read by every scanner of the library and by the
// program's own small scanners. The fields are public on purpose: scanners move
// the pointers themselves and call a virtual function only to refill, to mark a
// token start and to test for the end.
//
// Input convention: the code unit after the last character is a NUL, and every
// scanner treats a NUL as the end of the input (a NUL inside the text ends it).
// A buffer is used by one thread at a time; buffers cannot be copied.

#include <unicode/umachine.h>
#include <unicode/unistr.h>

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>

struct UFILE;

namespace dabrin {

class BufferClass {
public:
    UChar* Current = nullptr;     // next code unit to read (the scanner's cursor)
    UChar* TokenStart = nullptr;  // first code unit of the token being scanned
    UChar* Marker = nullptr;      // where a scanner backs up to when a longer match fails
    UChar* Limit = nullptr;       // fill mark: the scanner calls AppendToLexeme before passing it
    int LineNumber = 1;           // current line, 1-based

    BufferClass() = default;
    BufferClass(const BufferClass&) = delete;
    BufferClass& operator=(const BufferClass&) = delete;
    virtual ~BufferClass() = default;

    // Makes at least `count` further code units readable from Current (or the
    // input's NUL lies within them), keeping everything from TokenStart on.
    // TokenStart, Current, Marker and Limit are moved with the window.
    virtual void AppendToLexeme(int count) = 0;

    // The next token starts at Current.
    virtual void MarkTokenStart() = 0;

    // True when nothing further can be read; also true for a closed buffer.
    virtual bool HasReachedEnd() const = 0;

    // UTF-16 offset of TokenStart from the start of the input (0 when closed).
    virtual int GetCharacterPosition() const = 0;

    // Releases the input; the buffer is closed afterwards. The base does nothing.
    virtual void Close();

    void IncrementLine() { ++LineNumber; }
    int GetLineNumber() const { return LineNumber; }
};

// A buffer over an owned copy of a whole string.
class UCharBufferClass final : public BufferClass {
public:
    UChar* Buffer = nullptr;  // the copy: length + 1 code units, the last a NUL

    UCharBufferClass() = default;
    ~UCharBufferClass() override;

    // Closes, then copies `text`. False for an empty text (the buffer stays
    // closed). On success LineNumber is 1, Current/TokenStart/Marker point at the
    // first character and Limit one past the terminating NUL.
    bool OpenString(const icu::UnicodeString& text);

    void AppendToLexeme(int) override {}  // nothing to do: the whole text is there
    void MarkTokenStart() override { TokenStart = Current; }
    bool HasReachedEnd() const override { return Current >= Limit; }  // past the NUL
    int GetCharacterPosition() const override { return Buffer ? static_cast<int>(TokenStart - Buffer) : 0; }
    void Close() override;                     // frees the copy; LineNumber is kept
};

// A buffer over a file: either the whole text decoded at once (OpenWholeFile,
// what the analyzer uses), or a window that ICU fills in blocks and that is
// compacted and doubled while a token is being scanned (OpenFile).
class UCharBufferedFileClass final : public BufferClass {
public:
    UChar* Buffer = nullptr;       // owned window
    UChar* DataEnd = nullptr;      // the NUL after the last character, once HasFileEnded
    UFILE* File = nullptr;         // the open file; null when closed or once ended
    int BufferCapacity = 0;        // size of Buffer in code units
    int DiscardedCharacters = 0;   // code units dropped from the front since the open
    bool HasFileEnded = false;     // the last read delivered fewer units than asked for

    UCharBufferedFileClass() = default;
    ~UCharBufferedFileClass() override;

    // Opens a file by path. The bytes are decoded with `charset` when it is
    // given (such as the charset the editor detected), otherwise with the
    // charset detected the way the editor detects it (a Unicode signature, else
    // ICU's charset detector); a byte-order mark is dropped, so position 0 is
    // the first character after it. Every open first closes and resets all
    // state. False when the file cannot be opened; the buffer is then closed
    // and reads as ended.
    bool OpenFile(const char* path, int startingCapacity, const char* charset = nullptr);

    // The same over an open stdio stream, which stays the caller's. Detection
    // needs a seekable stream; a stream that cannot seek is read as UTF-8.
    bool OpenFile(FILE* file, int startingCapacity, const char* charset = nullptr);

    // Reads the whole file once and decodes it into one window that is never
    // refilled: the same text, charset choice and positions as OpenFile, with
    // HasFileEnded set and File null from the start. A file whose bytes are
    // well-formed UTF-8 is decoded without ICU. False when the file cannot be
    // read, when `charset` names no converter, or when the text is too large
    // for int positions; the buffer is then closed and reads as ended.
    bool OpenWholeFile(const char* path, const char* charset = nullptr);

    // The same over the rest of an open stdio stream, which stays the
    // caller's and is read to its end. A stream that cannot tell its position
    // is read as UTF-8 unless `charset` is given.
    bool OpenWholeFile(FILE* file, const char* charset = nullptr);

    void AppendToLexeme(int count) override;  // refill: compact, double, read
    void MarkTokenStart() override { TokenStart = Marker = Current; }
    bool HasReachedEnd() const override { return !Buffer || (HasFileEnded && Current >= DataEnd); }
    int GetCharacterPosition() const override {
        return Buffer ? static_cast<int>(TokenStart - Buffer) + DiscardedCharacters : 0;
    }
    void Close() override;                    // frees the window and closes the file

private:
    // A run over many files opens one after the other: the whole-file form
    // keeps the blocks of the last file (up to a limit) for the next one
    // instead of allocating, and faulting in, two fresh blocks per file.
    std::unique_ptr<char[]> SpareBytes;  // the bytes read
    size_t SpareBytesSize = 0;
    std::unique_ptr<UChar[]> SpareWindow;  // a window to decode into
    size_t SpareWindowSize = 0;
    size_t WindowBlockSize = 0;  // units of Buffer's block when it may be kept; 0: never kept

    bool OpenFile(UFILE* file, int startingCapacity, bool dropSignature);
    bool OpenBytes(const char* bytes, size_t length, const char* charset, bool detect);
    void DropSignature();
    void ReadIntoWindow(UChar* at, int count);
    void RemoveLeadingSlackSpace();
    void GrowBuffer(int newCapacity);
    void CleanupBuffer();
};

// The charset name the editor would choose for these bytes, the way it
// detects it: a Unicode signature first (then `hasSignature` is true), else
// ICU's charset detector over all the bytes. Pure ASCII text, which every
// candidate decodes alike, and clean UTF-8, which the detector rates highest,
// give "UTF-8" without running the detector; no match gives "UTF-8" too.
// Any thread.
std::string DetectCharset(const char* bytes, size_t length, bool& hasSignature);

}  // namespace dabrin

#endif
