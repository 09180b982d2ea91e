// Conversions between the three forms text takes in the program: wxString in
// the windows and settings, ICU UnicodeString in parsing, tags and search, and
// UTF-8 byte strings towards SQLite, file paths and outside programs. Every
// conversion between wxString and UnicodeString goes through UTF-8.
//
// Threads: all functions are reentrant and may run on any thread. wxString
// objects must not be shared between threads: copy containers with DeepCopy /
// DeepCopyMap before handing them to a task or back to the GUI thread.
#pragma once

#include <unicode/unistr.h>
#include <wx/filename.h>
#include <wx/string.h>

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace qvn {

using icu::UnicodeString;

// UTF-16 to wxString. What cannot be converted (an unpaired surrogate) becomes
// U+FFFD, so no text is dropped; a bogus string gives an empty text.
wxString IcuToWx(const UnicodeString& text);

// wxString to UTF-16 through its UTF-8 form; empty on an ICU error.
UnicodeString WxToIcu(const wxString& text);

// Zero-terminated UTF-8 to UTF-16; empty on invalid UTF-8 or a null pointer.
UnicodeString CharToIcu(const char* utf8);

// UTF-16 to UTF-8 bytes; empty on an ICU error (an unpaired surrogate).
std::string IcuToChar(const UnicodeString& text);

// Zero-terminated UTF-8 to wxString; empty on a null pointer or invalid UTF-8.
wxString CharToWx(const char* utf8);

// wxString to UTF-8 bytes, whatever the locale (file paths and SQLite names
// are UTF-8).
std::string WxToChar(const wxString& text);

// The number of code points that lie before byte position `position` of the
// UTF-8 bytes (stepping as ICU's U8_NEXT, a broken sequence counts as one);
// -1 when position is not below length. The bytes are borrowed.
int Utf8PosToChar(const char* bytes, int length, int position);

// The byte position reached after stepping over `count` characters from the
// start (ICU's U8_FWD_N), never past length.
int CharToUtf8Pos(const char* bytes, int length, int count);

// Start index of the last exact occurrence of needle whose last unit lies at
// or before index start (-1: the text length); -1 when there is none or the
// needle is empty.
int FindPrevious(const UnicodeString& text, const UnicodeString& needle, int start = -1);

// Clears destination and fills it with copies built from the characters of
// the source strings, so that no buffer is shared with the source.
void DeepCopy(std::vector<wxString>& destination, const std::vector<wxString>& source);
void DeepCopyMap(std::map<wxString, wxString>& destination, const std::map<wxString, wxString>& source);
// Copies of the file names, built from fresh copies of their full paths.
std::vector<wxFileName> CloneFileNames(const std::vector<wxFileName>& source);

// a is not negative and a < b (resp. a == b): compares a signed index with an
// unsigned size without the signed-to-unsigned surprise.
bool NumberLessThan(int a, size_t b);
bool NumberEqualTo(int a, size_t b);

// A copy of the file name, built from a fresh copy of its full path.
wxFileName CloneFileName(const wxFileName& source);

}  // namespace qvn
