#include <dabrin/buffer.h>

#include "lexer/scanners.h"
#include "lexer/text_decoding.h"

#include <unicode/ucnv.h>
#include <unicode/ucsdet.h>
#include <unicode/ustdio.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace dabrin {

namespace {

// Room behind the text's NUL for the scanners' lookahead, which never
// passes the NUL by more than a token's longest fixed tail, and for their
// skips, which read eight units at a time.
constexpr size_t kPadding = kWholeInputPadding;

}  // namespace

void BufferClass::Close() {}

// ---------------------------------------------------------------------------
// String buffer

UCharBufferClass::~UCharBufferClass() { UCharBufferClass::Close(); }

bool UCharBufferClass::OpenString(const icu::UnicodeString& text) {
    Close();
    if (text.isEmpty()) return false;
    const int32_t length = text.length();
    Buffer = new UChar[length + 1 + kPadding];
    text.extract(0, length, Buffer);
    // The NUL and the zeros behind it, which the scanners' skips may read.
    std::fill(Buffer + length, Buffer + length + 1 + kPadding, 0);
    LineNumber = 1;
    Current = TokenStart = Marker = Buffer;
    Limit = Buffer + length + 1;
    return true;
}

void UCharBufferClass::Close() {
    delete[] Buffer;
    Buffer = nullptr;
    Current = TokenStart = Marker = Limit = nullptr;
}

// ---------------------------------------------------------------------------
// Charset detection, the same decision the editor makes for a whole file.

namespace {

// What the bytes are, as far as the shortcut below needs to know.
enum class ByteKind { ASCII, UTF8, OTHER };

// Pure ASCII, valid UTF-8 with multi-byte sequences, or other.
// NUL and ESC count as other: they can steer ICU's detector towards UTF-16 or
// ISO-2022.
ByteKind ClassifyBytes(const char* bytes, size_t length) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(bytes);
    const unsigned char* end = p + length;
    size_t sequences = 0;
    while (p < end) {
        // Runs of plain ASCII, sixteen bytes at a time.
        while (end - p >= 16) {
            unsigned char high = 0;
            bool special = false;
            for (int i = 0; i < 16; ++i) {
                high |= p[i];
                special |= (p[i] == 0) | (p[i] == 0x1B);
            }
            if ((high & 0x80) || special) break;
            p += 16;
        }
        if (p == end) break;
        const unsigned char c = *p;
        if (c < 0x80) {
            if (c == 0 || c == 0x1B) return ByteKind::OTHER;
            ++p;
            continue;
        }
        int extra = c >= 0xC2 && c <= 0xDF ? 1 : c >= 0xE0 && c <= 0xEF ? 2 : c >= 0xF0 && c <= 0xF4 ? 3 : -1;
        if (extra < 0 || end - p <= extra) return ByteKind::OTHER;
        for (int i = 1; i <= extra; ++i) {
            if ((p[i] & 0xC0) != 0x80) return ByteKind::OTHER;
        }
        p += extra + 1;
        ++sequences;
    }
    return sequences == 0 ? ByteKind::ASCII : ByteKind::UTF8;
}

std::string DetectWithIcu(const char* bytes, size_t length) {
    UErrorCode status = U_ZERO_ERROR;
    UCharsetDetector* detector = ucsdet_open(&status);
    std::string name;
    if (U_SUCCESS(status)) {
        ucsdet_setText(detector, bytes, static_cast<int32_t>(length), &status);
        const UCharsetMatch* match = ucsdet_detect(detector, &status);
        if (U_SUCCESS(status) && match) {
            const char* found = ucsdet_getName(match, &status);
            if (U_SUCCESS(status) && found) name = found;
        }
    }
    ucsdet_close(detector);
    return name;
}

struct Bytes {
    std::unique_ptr<char[]> data;
    size_t size;
    size_t capacity = 0;  // of data
};

// The largest blocks a file buffer keeps for its next open (a source file of
// about a megabyte); larger ones go back at once.
constexpr size_t kSpareBytes = size_t(1) << 20;
constexpr size_t kSpareUnits = size_t(1) << 20;

// Reads the rest of a stream.
Bytes ReadAll(FILE* stream) {
    struct stat info;
    size_t capacity = 65536;
    if (fstat(fileno(stream), &info) == 0 && S_ISREG(info.st_mode)) {
        capacity = static_cast<size_t>(info.st_size) + 1;
    }
    std::unique_ptr<char[]> bytes(new char[capacity]);
    size_t used = 0;
    for (;;) {
        if (used == capacity) {
            std::unique_ptr<char[]> grown(new char[capacity * 2]);
            memcpy(grown.get(), bytes.get(), used);
            bytes = std::move(grown);
            capacity *= 2;
        }
        const size_t got = fread(bytes.get() + used, 1, capacity - used, stream);
        if (got == 0) break;
        used += got;
    }
    return Bytes{std::move(bytes), used};
}

// Reads a whole file by path with plain system calls: the size first, so that
// a regular file takes one buffer and one read. A read error ends the text
// (a directory reads as nothing). False when the file cannot be opened. The
// block bytes holds is reused when it is large enough.
bool ReadFile(const char* path, Bytes& bytes) {
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info;
    size_t capacity = 65536;
    // The size a regular file had: once that much is read, the read that
    // would report its end is spared.
    size_t expected = 0;
    if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        expected = static_cast<size_t>(info.st_size);
        capacity = expected + 1;
    }
    if (!bytes.data || bytes.capacity < capacity) {
        bytes.data.reset(new char[capacity]);
    } else {
        capacity = bytes.capacity;
    }
    bytes.size = 0;
    for (;;) {
        if (bytes.size == capacity) {
            std::unique_ptr<char[]> grown(new char[capacity * 2]);
            memcpy(grown.get(), bytes.data.get(), bytes.size);
            bytes.data = std::move(grown);
            capacity *= 2;
        }
        bytes.capacity = capacity;
        const ssize_t got = read(fd, bytes.data.get() + bytes.size, capacity - bytes.size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        bytes.size += static_cast<size_t>(got);
        if (expected > 0 && bytes.size == expected) break;
    }
    close(fd);
    return true;
}

// The charset of a Unicode signature at the start of the bytes, or null.
const char* UnicodeSignature(const char* bytes, size_t length) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t signatureLength = 0;
    const int32_t probe = length < 8 ? static_cast<int32_t>(length) : 8;
    const char* signature = ucnv_detectUnicodeSignature(bytes, probe, &signatureLength, &status);
    return U_SUCCESS(status) ? signature : nullptr;
}


// The bytes as well-formed UTF-8 with the padding behind; false when they are
// not well-formed. Decodes into the block text.units holds when there is one
// (the caller made sure it is large enough).
bool DecodeUtf8Text(const char* bytes, size_t length, DecodedTextClass& text, bool& hasSpecial) {
    if (!text.units) text.units.reset(new UChar[length + 1 + kPadding]);
    const ptrdiff_t units = DecodeWellFormedUtf8(bytes, length, text.units.get(), hasSpecial);
    if (units < 0) return false;
    text.length = static_cast<size_t>(units);
    text.capacity = text.length + 1 + kPadding;
    std::fill(text.units.get() + text.length, text.units.get() + text.capacity, 0);
    return true;
}

}  // namespace

std::string DetectCharset(const char* bytes, size_t length, bool& hasSignature) {
    hasSignature = false;
    const char* signature = UnicodeSignature(bytes, length);
    if (signature) {
        hasSignature = true;
        return signature;
    }
    // Plain ASCII decodes alike in every ASCII-based charset, and ICU's
    // detector rates clean UTF-8 as UTF-8 (the corpus test checks that this
    // shortcut agrees with it), so neither needs the costly detector.
    if (length > 0x7FFFFFFF || ClassifyBytes(bytes, length) != ByteKind::OTHER) return "UTF-8";
    std::string name = DetectWithIcu(bytes, length);
    return name.empty() ? "UTF-8" : name;
}

// ---------------------------------------------------------------------------
// File buffer

UCharBufferedFileClass::~UCharBufferedFileClass() { UCharBufferedFileClass::Close(); }

bool UCharBufferedFileClass::OpenFile(const char* path, int startingCapacity, const char* charset) {
    Close();
    if (!path) return false;
    bool hasSignature = false;
    std::string detected;
    if (!charset) {
        FILE* probe = fopen(path, "rb");
        if (!probe) return false;
        const Bytes bytes = ReadAll(probe);
        fclose(probe);
        detected = DetectCharset(bytes.data.get(), bytes.size, hasSignature);
        charset = detected.c_str();
    }
    return OpenFile(u_fopen(path, "rb", nullptr, charset), startingCapacity, true);
}

bool UCharBufferedFileClass::OpenFile(FILE* file, int startingCapacity, const char* charset) {
    Close();
    if (!file) return false;
    std::string detected;
    if (!charset) {
        charset = "UTF-8";
        const long start = ftell(file);
        if (start >= 0) {
            const Bytes bytes = ReadAll(file);
            bool hasSignature = false;
            detected = DetectCharset(bytes.data.get(), bytes.size, hasSignature);
            if (fseek(file, start, SEEK_SET) == 0) {
                charset = detected.c_str();
            } else {
                return false;  // the text was consumed and cannot be read again
            }
        }
    }
    return OpenFile(u_finit(file, nullptr, charset), startingCapacity, true);
}

bool UCharBufferedFileClass::OpenFile(UFILE* file, int startingCapacity, bool dropSignature) {
    if (!file) return false;
    if (startingCapacity < 16) startingCapacity = 16;
    Buffer = new UChar[startingCapacity];
    BufferCapacity = startingCapacity;
    File = file;
    LineNumber = 1;
    DiscardedCharacters = 0;
    HasFileEnded = false;
    DataEnd = nullptr;
    Current = TokenStart = Marker = Buffer;
    ReadIntoWindow(Buffer, BufferCapacity);
    if (dropSignature) DropSignature();
    return true;
}

void UCharBufferedFileClass::DropSignature() {
    if (Buffer[0] == 0xFEFF && Buffer != DataEnd) {
        // The mark is not text: start behind it and count it as discarded
        // (negatively), so that positions match the editor's text.
        if (!HasFileEnded || DataEnd > Buffer) {
            Current = TokenStart = Marker = Buffer + 1;
            DiscardedCharacters = -1;
        }
    }
}

bool UCharBufferedFileClass::OpenWholeFile(const char* path, const char* charset) {
    Close();
    Bytes bytes;
    bytes.data = std::move(SpareBytes);
    bytes.capacity = SpareBytesSize;
    SpareBytesSize = 0;
    if (!path || !ReadFile(path, bytes)) return false;
    const bool opened = OpenBytes(bytes.data.get(), bytes.size, charset, true);
    if (bytes.capacity <= kSpareBytes) {
        SpareBytes = std::move(bytes.data);
        SpareBytesSize = bytes.capacity;
    }
    return opened;
}

bool UCharBufferedFileClass::OpenWholeFile(FILE* file, const char* charset) {
    Close();
    if (!file) return false;
    const bool detect = !charset && ftell(file) >= 0;
    const Bytes bytes = ReadAll(file);
    return OpenBytes(bytes.data.get(), bytes.size, charset, detect);
}

// Decodes the bytes with `charset`, or with the detected one when it is null
// and `detect` is set, else as UTF-8. Well-formed UTF-8 is decoded here: ICU
// gives the same text for it. Everything else goes through ICU's converter.
bool UCharBufferedFileClass::OpenBytes(const char* bytes, size_t length, const char* charset, bool detect) {
    if (!charset && detect) charset = UnicodeSignature(bytes, length);
    if (!charset && !detect) charset = "UTF-8";
    DecodedTextClass text;
    bool decoded = false;
    std::string detected;
    size_t block = 0;  // units of the block text.units holds, when known
    if (!charset || IsUtf8Name(charset)) {
        bool hasSpecial = false;
        block = length + 1 + kPadding;
        if (SpareWindow && SpareWindowSize >= block) {
            text.units = std::move(SpareWindow);
            block = SpareWindowSize;
            SpareWindowSize = 0;
        }
        decoded = DecodeUtf8Text(bytes, length, text, hasSpecial);
        if (!charset && (!decoded || hasSpecial)) {
            // Not plainly UTF-8: the full detection decides.
            bool hasSignature = false;
            detected = DetectCharset(bytes, length, hasSignature);
            charset = detected.c_str();
            decoded = decoded && IsUtf8Name(charset);
        }
    }
    if (!decoded) {
        // The converter makes its own block, of a size only it knows.
        if (text.units && block <= kSpareUnits) {
            SpareWindow = std::move(text.units);
            SpareWindowSize = block;
        }
        block = 0;
        if (!DecodeWithCharset(bytes, length, charset, kPadding, text)) return false;
    }
    if (text.capacity > static_cast<size_t>(INT_MAX)) return false;
    WindowBlockSize = block;
    Buffer = text.units.release();
    BufferCapacity = static_cast<int>(text.capacity);
    File = nullptr;
    LineNumber = 1;
    DiscardedCharacters = 0;
    HasFileEnded = true;
    DataEnd = Buffer + text.length;
    Current = TokenStart = Marker = Buffer;
    Limit = Buffer + BufferCapacity - 1;
    DropSignature();
    return true;
}

// Reads up to `count` units at `at`; a short read (end or error) ends the file.
void UCharBufferedFileClass::ReadIntoWindow(UChar* at, int count) {
    const int32_t got = count > 0 ? u_file_read(at, count, File) : 0;
    Limit = Buffer + BufferCapacity - 1;
    if (got < count) {
        u_fclose(File);
        File = nullptr;
        at[got > 0 ? got : 0] = 0;
        DataEnd = at + (got > 0 ? got : 0);
        HasFileEnded = true;
    }
}

void UCharBufferedFileClass::AppendToLexeme(int) {
    if (!File) return;
    RemoveLeadingSlackSpace();
    const int keep = static_cast<int>(Limit - TokenStart) + 1;
    GrowBuffer(BufferCapacity * 2);
    ReadIntoWindow(Buffer + keep, BufferCapacity - keep);
}

// Moves the units from TokenStart through Limit to the window's front.
void UCharBufferedFileClass::RemoveLeadingSlackSpace() {
    const ptrdiff_t distance = TokenStart - Buffer;
    if (distance <= 0) return;
    const ptrdiff_t keep = (Limit - TokenStart) + 1;
    memmove(Buffer, TokenStart, static_cast<size_t>(keep) * sizeof(UChar));
    DiscardedCharacters += static_cast<int>(distance);
    TokenStart = Buffer;
    Current -= distance;
    Marker -= distance;
    Limit -= distance;
}

void UCharBufferedFileClass::GrowBuffer(int newCapacity) {
    UChar* grown = new UChar[newCapacity];
    memcpy(grown, Buffer, static_cast<size_t>(BufferCapacity) * sizeof(UChar));
    TokenStart = grown + (TokenStart - Buffer);
    Current = grown + (Current - Buffer);
    Limit = grown + (Limit - Buffer);
    Marker = grown + (Marker - Buffer);
    delete[] Buffer;
    Buffer = grown;
    BufferCapacity = newCapacity;
}

void UCharBufferedFileClass::CleanupBuffer() {
    if (Buffer && WindowBlockSize > 0 && WindowBlockSize <= kSpareUnits) {
        SpareWindow.reset(Buffer);
        SpareWindowSize = WindowBlockSize;
    } else {
        delete[] Buffer;
    }
    Buffer = nullptr;
    BufferCapacity = 0;
    WindowBlockSize = 0;
}

void UCharBufferedFileClass::Close() {
    CleanupBuffer();
    if (File) u_fclose(File);
    File = nullptr;
    DataEnd = nullptr;
    DiscardedCharacters = 0;
    HasFileEnded = false;
    Current = TokenStart = Marker = Limit = nullptr;
}

}  // namespace dabrin
