/*
 * Moves text between wxString, UTF-16 and UTF-8, and makes copies of strings and file names that
 * share no character buffer. Conversions that can't tell the output size in advance call ICU
 * twice, once to measure and once to fill a buffer of that size. The position helpers translate
 * between byte offsets and character counts by walking the bytes from the start. The functions
 * keep no state between calls.
 */
#include "project/text/string_conversions.h"

#include <unicode/ustring.h>
#include <unicode/utf8.h>

#include <cstring>

namespace qvn {

namespace {

// A copy of a string built from its characters, sharing no buffer.
wxString FreshCopy(const wxString& text) { return wxString(text.wc_str(), text.length()); }

}  // namespace

wxString IcuToWx(const UnicodeString& text) {
    if (text.isBogus() || text.isEmpty()) {
        return wxString();
    }
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    int32_t substitutions = 0;
    // With no buffer and capacity 0 this call only measures. It reports U_BUFFER_OVERFLOW_ERROR
    // when there is output, so that status is the normal case and not a failure.
    u_strToUTF8WithSub(nullptr, 0, &length, text.getBuffer(), text.length(), 0xFFFD, &substitutions, &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) {
        return wxString();
    }
    // One extra byte leaves room for the terminating zero: a single "é" measures 2 bytes and gets
    // a buffer of 3.
    std::string bytes(static_cast<size_t>(length) + 1, '\0');
    // ICU functions return at once when handed a failing status, so the overflow from measuring
    // has to be cleared before the second call.
    status = U_ZERO_ERROR;
    u_strToUTF8WithSub(&bytes[0], length + 1, &length, text.getBuffer(), text.length(), 0xFFFD, &substitutions,
                       &status);
    if (U_FAILURE(status)) {
        return wxString();
    }
    return wxString::FromUTF8(bytes.data(), static_cast<size_t>(length));
}

UnicodeString WxToIcu(const wxString& text) {
    const wxScopedCharBuffer utf8 = text.utf8_str();
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8(nullptr, 0, &length, utf8.data(), static_cast<int32_t>(utf8.length()), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) {
        return UnicodeString();
    }
    UnicodeString result;
    // This opens the string's own buffer for writing. Until releaseBuffer is called the string
    // can't be used, so no return may come between the two.
    UChar* buffer = result.getBuffer(length + 1);
    status = U_ZERO_ERROR;
    u_strFromUTF8(buffer, length + 1, &length, utf8.data(), static_cast<int32_t>(utf8.length()), &status);
    // Closes the buffer with the real length; 0 after an error discards whatever was partly
    // written.
    result.releaseBuffer(U_SUCCESS(status) ? length : 0);
    return result;
}

UnicodeString CharToIcu(const char* utf8) {
    if (!utf8) {
        return UnicodeString();
    }
    const int32_t bytes = static_cast<int32_t>(strlen(utf8));
    UnicodeString result;
    // One pass is enough because UTF-8 never yields more UTF-16 units than it has bytes: one to
    // three bytes give one unit, four bytes give two. The extra unit is for the terminating zero.
    UChar* buffer = result.getBuffer(bytes + 1);
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8(buffer, bytes + 1, &length, utf8, bytes, &status);
    result.releaseBuffer(U_SUCCESS(status) ? length : 0);
    return result;
}

std::string IcuToChar(const UnicodeString& text) {
    if (text.isBogus() || text.isEmpty()) {
        return std::string();
    }
    // Names and keys are mostly ASCII: those are their own UTF-8.
    const UChar* units = text.getBuffer();
    const int32_t count = text.length();
    int32_t ascii = 0;
    while (ascii < count && units[ascii] < 0x80) {
        ++ascii;
    }
    if (ascii == count) {
        // Each unit is below 0x80 here, so narrowing it to a char loses nothing and ICU isn't
        // needed.
        return std::string(units, units + count);
    }
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strToUTF8(nullptr, 0, &length, text.getBuffer(), text.length(), &status);
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) {
        return std::string();
    }
    std::string bytes(static_cast<size_t>(length) + 1, '\0');
    status = U_ZERO_ERROR;
    // Unlike IcuToWx, this conversion substitutes nothing: an unpaired surrogate makes it fail, so
    // a key is never silently altered.
    u_strToUTF8(&bytes[0], length + 1, &length, text.getBuffer(), text.length(), &status);
    if (U_FAILURE(status)) {
        return std::string();
    }
    // Cuts off the spare byte for the terminating zero, which would otherwise count as part of the
    // string.
    bytes.resize(static_cast<size_t>(length));
    return bytes;
}

wxString CharToWx(const char* utf8) {
    if (!utf8) {
        return wxString();
    }
    return wxString(utf8, wxConvUTF8);
}

std::string WxToChar(const wxString& text) {
    const wxScopedCharBuffer utf8 = text.utf8_str();
    // The length is passed along, so the copy doesn't depend on finding a terminating zero.
    return std::string(utf8.data(), utf8.length());
}

int Utf8PosToChar(const char* bytes, int length, int position) {
    if (!bytes || position >= length) {
        return -1;
    }
    const uint8_t* s = reinterpret_cast<const uint8_t*>(bytes);
    int32_t index = 0;
    int count = 0;
    // A position inside a character counts that character as well. In "aéb" the bytes start at 0,
    // 1 and 3, so position 3 gives 2, and so does position 2 in the middle of "é".
    while (index < position) {
        UChar32 c;
        U8_NEXT(s, index, length, c);
        (void)c;
        ++count;
    }
    return count;
}

int CharToUtf8Pos(const char* bytes, int length, int count) {
    if (!bytes) {
        return 0;
    }
    const uint8_t* s = reinterpret_cast<const uint8_t*>(bytes);
    int32_t index = 0;
    int32_t steps = count > 0 ? count : 0;
    // The counterpart of Utf8PosToChar: in "aéb" a count of 2 leads to byte 3. A negative count
    // was turned into 0 and stays at the start.
    U8_FWD_N(s, index, length, steps);
    return index;
}

int FindPrevious(const UnicodeString& text, const UnicodeString& needle, int start) {
    const int textLength = text.length();
    const int needleLength = needle.length();
    if (needleLength == 0) {
        return -1;
    }
    // Here n is the index where the needle's last unit would lie, and the comparison runs
    // backwards from it. For "abc" in "abcabc", start 4 fails at 4 and 3 and matches at 2, giving
    // 0; start 5 gives 3.
    for (int n = start < 0 ? textLength : start; n >= 0; --n) {
        if (n >= textLength || n - needleLength + 1 < 0) {
            continue;  // positions outside the text never match
        }
        bool matches = true;
        for (int k = 0; k < needleLength && matches; ++k) {
            matches = text.charAt(n - k) == needle.charAt(needleLength - 1 - k);
        }
        if (matches) {
            return n - needleLength + 1;
        }
    }
    return -1;
}

void DeepCopy(std::vector<wxString>& destination, const std::vector<wxString>& source) {
    // The destination is emptied before the source is read, so the two must be different
    // containers; the same holds for DeepCopyMap.
    destination.clear();
    destination.reserve(source.size());
    for (const wxString& text : source) {
        destination.push_back(FreshCopy(text));
    }
}

void DeepCopyMap(std::map<wxString, wxString>& destination, const std::map<wxString, wxString>& source) {
    destination.clear();
    for (const auto& entry : source) {
        destination.emplace(FreshCopy(entry.first), FreshCopy(entry.second));
    }
}

std::vector<wxFileName> CloneFileNames(const std::vector<wxFileName>& source) {
    std::vector<wxFileName> copies;
    copies.reserve(source.size());
    for (const wxFileName& name : source) {
        // The full path of a directory name ends in a separator, so parsing it again yields a
        // directory and not a file.
        copies.emplace_back(FreshCopy(name.GetFullPath()));
    }
    return copies;
}

bool NumberLessThan(int a, size_t b) { return a >= 0 && static_cast<size_t>(a) < b; }

// The sign test matters here: cast to size_t, -1 becomes the largest value and would compare equal
// to a "not found" result such as npos.
bool NumberEqualTo(int a, size_t b) { return a >= 0 && static_cast<size_t>(a) == b; }

wxFileName CloneFileName(const wxFileName& source) { return wxFileName(FreshCopy(source.GetFullPath())); }

}  // namespace qvn
