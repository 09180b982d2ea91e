// Where a text changed lately, so that a reader that keeps results computed
// from the text's start (line-start states, say) can tell how many leading
// bytes are still the same without comparing them. Every change gets a
// stamp; stamps increase across all logs of the process, and a log made
// later than a stamp knows nothing before it, so that a stamp kept for a
// closed page whose name a new page got is never taken as this text's.
//
// Threads: one thread per log (the GUI thread for a control's).
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace qvn {

class TextChangeLogClass {
public:
    TextChangeLogClass();

    // Notes an insertion or a deletion that starts at byte position: the
    // bytes before it are the same as before.
    void Note(size_t position);
    // The stamp of the last change (of the log's making before any): what a
    // reader keeps with its results.
    std::uint64_t Stamp() const { return Last; }
    // How many leading bytes no change after stamp touched: SIZE_MAX when
    // none came after it, 0 when the log does not reach back to it.
    size_t UnchangedSince(std::uint64_t stamp) const;

private:
    // The changes kept; older ones are dropped.
    static constexpr size_t KEPT = 64;

    std::vector<std::pair<std::uint64_t, size_t>> Changes;
    std::uint64_t Made = 0;
    std::uint64_t Last = 0;
    // The stamp of the last dropped change.
    std::uint64_t Dropped = 0;
};

}  // namespace qvn
