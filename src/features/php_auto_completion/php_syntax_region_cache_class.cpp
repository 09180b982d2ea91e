#include "features/php_auto_completion/php_syntax_region_cache_class.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include <unicode/stringpiece.h>

namespace qvn {

namespace {

using Discovery = dabrin::LanguageDiscoveryClass;

// UTF-16 units between two noted line starts, at least.
constexpr int CHECKPOINT_SPACING = 2048;

}  // namespace

Discovery::Syntax PhpSyntaxRegionCacheClass::RegionAtEnd(const wxString& identifier, std::string_view text,
                                                         const TextChangeLogClass* changes) {
    Forget(identifier, changes);
    if (text.empty()) {
        return Discovery::SYNTAX_HTML;
    }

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

void PhpSyntaxRegionCacheClass::Forget(const wxString& identifier, const TextChangeLogClass* changes) {
    const size_t unchanged = changes && identifier == Identifier ? changes->UnchangedSince(Stamp) : 0;
    // A noted state holds while the bytes before its line start are the same.
    while (!Checkpoints.empty() && Checkpoints.back().Byte > unchanged) {
        Checkpoints.pop_back();
    }
    Identifier = identifier;
    Stamp = changes ? changes->Stamp() : 0;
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
}

}  // namespace qvn
