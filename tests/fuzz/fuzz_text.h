#ifndef QVN_TESTS_FUZZ_FUZZ_TEXT_H
#define QVN_TESTS_FUZZ_FUZZ_TEXT_H

// What the fuzz bodies share: turning the bytes after the mode byte into text,
// and the checks every lint or scan result must pass.

#include <dabrin/parser_class.h>

#include <unicode/unistr.h>

#include <cstdint>
#include <string>
#include <vector>

namespace qvn_fuzz {

// Bit 1 of mode reads the bytes as UTF-8 (invalid sequences become U+FFFD);
// else each pair of bytes is one raw little-endian UTF-16 code unit, lone
// surrogates and NULs included, and an odd last byte is dropped.
inline icu::UnicodeString FuzzText(uint8_t mode, const uint8_t* bytes, size_t length) {
    if (mode & 2) {
        return icu::UnicodeString::fromUTF8(
            icu::StringPiece(reinterpret_cast<const char*>(bytes), static_cast<int32_t>(length)));
    }
    std::vector<UChar> units(length / 2);
    for (size_t i = 0; i < units.size(); ++i) units[i] = static_cast<UChar>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    return icu::UnicodeString(units.data(), static_cast<int32_t>(units.size()));
}

// A string lint or scan of text that gave ok and results: success carries no
// message, failure of a non-empty text carries one, and the position lies in
// the text. Returns what went wrong prefixed by kind (e.g. "string: "), or "".
inline std::string CheckFuzzResults(const std::string& kind, bool ok, const dabrin::LintResultsClass& results,
                                    const icu::UnicodeString& text) {
    if (ok && !results.Error.isEmpty()) return kind + "success with a message";
    if (!ok && !text.isEmpty() && results.Error.isEmpty()) return kind + "failure without a message";
    if (results.CharacterPosition < 0 || results.CharacterPosition > text.length()) {
        return kind + "position outside the text";
    }
    return "";
}

}  // namespace qvn_fuzz

#endif
