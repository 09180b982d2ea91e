#include "features/php_auto_completion/php_syntax_region_cache_class.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include <unicode/stringpiece.h>

namespace qvn {

namespace {

using Discovery = dabrin::LanguageDiscoveryClass;

// UTF-16 units between two noted line starts, at least.
constexpr int CHECKPOINT_SPACING = 16384;
// The bytes compared at a time when looking for the first change.
constexpr size_t COMPARE_BLOCK = 65536;

}  // namespace

Discovery::Syntax PhpSyntaxRegionCacheClass::RegionAtEnd(const wxString& identifier, std::string_view text) {
    if (identifier != Identifier) {
        Identifier = identifier;
        Scanned.clear();
        Checkpoints.clear();
    }
    if (text.empty()) {
        return Discovery::SYNTAX_HTML;
    }
    const size_t same = SameBytes(text);
    while (!Checkpoints.empty() && Checkpoints.back().Byte > same) {
        Checkpoints.pop_back();
    }
    Scanned.resize(Checkpoints.empty() ? 0 : Checkpoints.back().Byte);

    // The last line start before the last character: the window after it
    // holds that character. A line break is one byte in both encodings, so
    // the window converts to the tail of the whole text's conversion.
    auto after = std::upper_bound(Checkpoints.begin(), Checkpoints.end(), text.size() - 1,
                                  [](size_t byte, const CheckpointClass& point) { return byte < point.Byte; });
    const bool noting = after == Checkpoints.end();
    size_t start = 0;
    Discovery::StateClass state;
    if (after != Checkpoints.begin()) {
        start = std::prev(after)->Byte;
        state = std::prev(after)->State;
    }
    const icu::UnicodeString window =
        icu::UnicodeString::fromUTF8(icu::StringPiece(text.data() + start, static_cast<int32_t>(text.size() - start)));
    std::vector<std::pair<int, Discovery::StateClass>> lineStarts;
    int lastNoted = 0;
    Discovery::LineStartListener listener;
    if (noting) {
        listener = [&](int offset, const Discovery::StateClass& at) {
            if (offset - lastNoted >= CHECKPOINT_SPACING) {
                lineStarts.emplace_back(offset, at);
                lastNoted = offset;
            }
        };
    }
    Discovery discovery;
    if (!discovery.Open(window)) {
        return Discovery::SYNTAX_HTML;
    }
    const Discovery::Syntax region = discovery.at(window.length() - 1, state, listener);
    discovery.Close();
    if (!lineStarts.empty()) {
        Note(text, start, window, lineStarts);
    }
    return region;
}

size_t PhpSyntaxRegionCacheClass::SameBytes(std::string_view text) const {
    const size_t length = std::min(Scanned.size(), text.size());
    if (std::memcmp(Scanned.data(), text.data(), length) == 0) {
        return length;
    }
    size_t at = 0;
    while (at + COMPARE_BLOCK <= length && std::memcmp(Scanned.data() + at, text.data() + at, COMPARE_BLOCK) == 0) {
        at += COMPARE_BLOCK;
    }
    while (at < length && Scanned[at] == text[at]) {
        ++at;
    }
    return at;
}

void PhpSyntaxRegionCacheClass::Note(std::string_view text, size_t start, const icu::UnicodeString& window,
                                     const std::vector<std::pair<int, Discovery::StateClass>>& lineStarts) {
    // The n-th line break of the window is the n-th line break byte after start.
    const UChar* units = window.getBuffer();
    int unit = 0;
    size_t byte = start;
    for (const auto& [offset, state] : lineStarts) {
        for (; unit < offset; ++unit) {
            if (units[unit] == u'\n') {
                const void* found = std::memchr(text.data() + byte, '\n', text.size() - byte);
                byte = static_cast<size_t>(static_cast<const char*>(found) - text.data()) + 1;
            }
        }
        Checkpoints.push_back({byte, state});
    }
    Scanned.append(text.data() + Scanned.size(), Checkpoints.back().Byte - Scanned.size());
}

}  // namespace qvn
