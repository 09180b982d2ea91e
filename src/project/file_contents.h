// Reading a whole source file into UTF-16 in whatever charset it arrives in,
// and writing it back in the same charset with the same byte-order mark.
//
// Threads: both functions are reentrant and may run on any thread. Nothing is
// logged here: callers map the results to the error log (READ_FILE_ERROR to
// ERR_FILE_LOAD, READ_FILE_CHARSET_ERROR to ERR_CHARSET_DETECTION,
// READ_FILE_TOO_LARGE to ERR_FILE_TOO_LARGE, with the path as the detail).
#pragma once

#include "project/string_conversions.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace qvn {

enum ReadFileResult {
    READ_FILE_OK = 0,             // the text was read and converted
    READ_FILE_ERROR = 1,          // the size could not be told or the file could not be opened or read
    READ_FILE_CHARSET_ERROR = 2,  // no charset could be told, no converter for it, or the conversion failed
    READ_FILE_TOO_LARGE = 3       // more than MAX_FILE_CONTENTS_SIZE bytes
};

// The largest file that is read, in bytes (exactly this many is accepted).
constexpr int64_t MAX_FILE_CONTENTS_SIZE = 10000000;

// Reads the file at fullPath (UTF-8 path) into text. charset gets the name
// of the charset used (empty when none could be told): the one a Unicode
// signature names (then hasSignature is true and the mark is not part of the
// text), "UTF-8" for bytes that are valid UTF-8 without a NUL byte, else
// the charset detector's best match. The size limit is checked before the
// file is opened. A partly
// converted text may be left in text with READ_FILE_CHARSET_ERROR; discard it.
ReadFileResult ReadFileContents(const wxString& fullPath, UnicodeString& text, wxString& charset,
                                bool& hasSignature);

// The two halves of ReadFileContents, for a reader that looks at the bytes
// before (or instead of) converting them. ReadFileBytes gives the whole file
// (READ_FILE_OK, READ_FILE_ERROR or READ_FILE_TOO_LARGE); DecodeFileBytes
// tells the charset and converts exactly as ReadFileContents does.
ReadFileResult ReadFileBytes(const wxString& fullPath, std::string& bytes);
ReadFileResult DecodeFileBytes(const std::string& bytes, UnicodeString& text, wxString& charset,
                               bool& hasSignature);
// The charset name DecodeFileBytes takes for the bytes (empty: none).
std::string DetectCharset(const std::string& bytes, bool& hasSignature);
// Whether the bytes are well-formed UTF-8 (no overlong form, surrogate or
// code point past U+10FFFF), as ICU's converter accepts them.
bool IsValidUtf8(const char* bytes, size_t length);

// The bytes WriteFileContents writes for the text: converted to the charset
// (empty: UTF-8), mark first when asked; false when a character has no form
// there or no converter knows the charset.
bool EncodeFileContents(const UnicodeString& text, const wxString& charset, bool writeSignature,
                        std::string& bytes);

// Writes text to fullPath in the named charset (an empty name means UTF-8),
// with the byte-order mark of UTF-8, UTF-16LE or UTF-16BE first when
// writeSignature is true (other charsets get none). The text is converted
// first: a charset no converter knows, or a character the charset cannot
// represent, gives false and leaves the file as it was. The new contents go
// to a temporary file beside the target that then replaces it, keeping the
// original's permissions; when fullPath is a symbolic link, the file it
// points to is replaced and the link stays. True when the whole text was
// written.
bool WriteFileContents(const wxString& fullPath, const wxString& text, const wxString& charset,
                       bool writeSignature);

}  // namespace qvn
