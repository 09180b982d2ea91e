// Reading a whole source file into UTF-16 in whatever charset it arrives in,
// and writing it back in the same charset with the same byte-order mark.
//
// Threads: all functions are reentrant and may run on any thread. Only
// LogReadFileFailure logs: it maps the results to the error log (READ_FILE_ERROR to
// ERR_FILE_LOAD, READ_FILE_CHARSET_ERROR to ERR_CHARSET_DETECTION,
// READ_FILE_TOO_LARGE to ERR_FILE_TOO_LARGE, READ_FILE_NOT_REGULAR to
// ERR_FILE_NOT_REGULAR, READ_FILE_NAME_NOT_UTF8 to ERR_FILE_NAME_NOT_UTF8,
// with the path as the detail, escaped by EscapedFileName).
#pragma once

#include "project/text/string_conversions.h"

#include <wx/string.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace qvn {

enum ReadFileResult {
    READ_FILE_OK = 0,             // the text was read and converted
    READ_FILE_ERROR = 1,          // the size could not be told or the file could not be opened or read
    READ_FILE_CHARSET_ERROR = 2,  // no charset could be told, no converter for it, or the conversion failed
    READ_FILE_TOO_LARGE = 3,      // more than MAX_FILE_CONTENTS_SIZE bytes
    READ_FILE_NOT_REGULAR = 4,    // a FIFO, socket or device: never opened
    READ_FILE_NAME_NOT_UTF8 = 5   // the name on disk is not valid UTF-8: never opened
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
// (READ_FILE_OK, READ_FILE_ERROR, READ_FILE_TOO_LARGE or READ_FILE_NOT_REGULAR,
// told by stat before anything is opened); DecodeFileBytes
// tells the charset and converts exactly as ReadFileContents does.
ReadFileResult ReadFileBytes(const wxString& fullPath, std::string& bytes);
// The checks ReadFileBytes makes before it opens anything, by stat alone:
// READ_FILE_NAME_NOT_UTF8, READ_FILE_ERROR (missing, a directory),
// READ_FILE_NOT_REGULAR, READ_FILE_TOO_LARGE, else READ_FILE_OK. For readers
// that open the file themselves (still through OpenRegularFile, so that a
// FIFO put in the file's place afterwards is refused too).
ReadFileResult CheckFileBeforeReading(const wxString& fullPath);
// Writes the error of a failed read to the error log, at the error level or
// (warning) the warning level; nothing for READ_FILE_OK.
void LogReadFileFailure(ReadFileResult result, const wxString& fullPath, bool warning = false);
ReadFileResult DecodeFileBytes(const std::string& bytes, UnicodeString& text, wxString& charset,
                               bool& hasSignature);
// The charset name DecodeFileBytes takes for the bytes (empty: none).
std::string DetectCharset(const std::string& bytes, bool& hasSignature);
// Whether the bytes are well-formed UTF-8 (no overlong form, surrogate or
// code point past U+10FFFF), as ICU's converter accepts them.
bool IsValidUtf8(const char* bytes, size_t length);

// Why a write failed.
struct WriteFileFailureClass {
    enum KindType { NONE, UNENCODABLE, NO_CHARSET, NO_SPACE, NO_DIRECTORY, PERMISSION, NAME_NOT_UTF8, OTHER };
    KindType Kind = NONE;
    // UNENCODABLE: the first character the charset cannot hold, with its
    // 1-based line and column (in characters).
    UChar32 Character = 0;
    int Line = 0;
    int Column = 0;
    // The system's error number of a failed file operation, else 0.
    int Error = 0;
};

// The bytes WriteFileContents writes for the text: converted to the charset
// (empty: UTF-8), mark first when asked; false when a character has no form
// there or no converter knows the charset (told in failure when given).
bool EncodeFileContents(const UnicodeString& text, const wxString& charset, bool writeSignature,
                        std::string& bytes, WriteFileFailureClass* failure = nullptr);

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
// The same, with the cause of a failure in failure.
bool WriteFileContentsOrTellWhy(const wxString& fullPath, const wxString& text, const wxString& charset,
                                bool writeSignature, WriteFileFailureClass& failure);
// Opens a regular file for reading ("rb"); null for anything else (a FIFO,
// socket or device is never waited on) or when it cannot be opened. The
// caller closes the stream. Any thread.
FILE* OpenRegularFile(const std::string& path);

// Whether the name the path stands for on disk is not valid UTF-8. The
// file-name converter keeps such bytes (as private-use characters, which it
// turns back into the bytes), but the path's UTF-8 form names another file:
// such a file is neither opened nor written, and the walks skip it.
bool IsNonUtf8FileName(const wxString& fullPath);
// The path's bytes on disk for messages: valid UTF-8 as it is, every other
// byte as \xNN.
wxString EscapedFileName(const wxString& fullPath);
wxString EscapedFileName(const char* bytes);

// Removes what earlier saves of the file left beside it when they were cut
// short: ".NAME.qvn-save-PID-N" of a process no longer running, and the
// privileged copy's ".NAME.qvn-save-XXXXXX" older than ten minutes. Called
// by every save and when a file is opened in an editor.
void RemoveStaleSaveFiles(const wxString& fullPath);

// The user's message for a failed save: "Could not save PATH: " and the
// cause (the unencodable character with its place and the way out through
// Save As, a full device, a missing directory, a refused permission, a name
// that is not UTF-8, or the system's own text). The path is shown escaped.
// Translated.
wxString WriteFailureMessage(const wxString& fullPath, const wxString& charset, const WriteFileFailureClass& failure);

}  // namespace qvn
