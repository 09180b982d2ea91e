// Reads a list of style numbers written as ranges, such as "0-7, 10, 15-23".
#pragma once

#include <set>
#include <sstream>
#include <string>

namespace qvn_test {

// Splits the text at commas and collects each number or inclusive range in a set, so overlaps
// merge and blank items are skipped. "0-2, 5" gives 0, 1, 2, 5. Numbers must be non-negative,
// since a dash separates bounds; std::stoi throws on non-numeric text.
inline std::set<int> ParseRanges(const std::string& text) {
    std::set<int> numbers;
    std::stringstream stream(text);
    std::string item;
    while (std::getline(stream, item, ',')) {
        if (item.find_first_not_of(' ') == std::string::npos) {
            continue;
        }
        std::size_t dash = item.find('-');
        int low = std::stoi(item.substr(0, dash));
        int high = dash == std::string::npos ? low : std::stoi(item.substr(dash + 1));
        for (int n = low; n <= high; ++n) {
            numbers.insert(n);
        }
    }
    return numbers;
}

}  // namespace qvn_test
