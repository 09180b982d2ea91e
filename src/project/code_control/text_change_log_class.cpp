/*
 * Keeps the last 64 change positions of a text under growing stamps, so that UnchangedSince can
 * give the smallest position changed after a reader's stamp.
 */
#include "project/code_control/text_change_log_class.h"

#include <algorithm>
#include <atomic>
#include <limits>

namespace qvn {

namespace {

std::uint64_t NextStamp() {
    static std::atomic<std::uint64_t> stamps{0};
    return ++stamps;
}

}  // namespace

TextChangeLogClass::TextChangeLogClass() : Made(NextStamp()), Last(Made), Dropped(Made) {}

void TextChangeLogClass::Note(size_t position) {
    if (Changes.size() == KEPT) {
        Dropped = Changes.front().first;
        Changes.erase(Changes.begin());
    }
    Last = NextStamp();
    Changes.emplace_back(Last, position);
}

size_t TextChangeLogClass::UnchangedSince(std::uint64_t stamp) const {
    // A stamp equal to Dropped still gets a real answer: after 65 changes the first is gone, but
    // the 64 after it are kept.
    if (stamp < Dropped) {
        return 0;
    }
    size_t unchanged = std::numeric_limits<size_t>::max();
    for (auto change = Changes.rbegin(); change != Changes.rend() && change->first > stamp; ++change) {
        unchanged = std::min(unchanged, change->second);
    }
    return unchanged;
}

}  // namespace qvn
