/*
 * Picks the settings groups that share a prefix and orders them by the number parsed from the tail
 * of each name, parsed anew for each comparison.
 */
#include "project/state/config_groups.h"

#include <algorithm>

namespace qvn {

long ConfigGroupNumber(const wxString& group, const wxString& prefix) {
    wxString rest = group.Mid(prefix.length());
    unsigned long number = 0;
    // ToULong alone would accept a sign, so the digits are checked first; 2147483647 passes,
    // 2147483648 gives -1.
    if (rest.empty() || rest.find_first_not_of("0123456789") != wxString::npos || !rest.ToULong(&number) ||
        number > 0x7fffffffUL) {
        return -1;
    }
    return static_cast<long>(number);
}

std::vector<wxString> ConfigGroupsWithPrefix(wxConfigBase& config, const wxString& prefix) {
    std::vector<wxString> groups;
    wxString group;
    long cookie = 0;
    for (bool more = config.GetFirstGroup(group, cookie); more; more = config.GetNextGroup(group, cookie)) {
        if (group.StartsWith(prefix)) {
            groups.push_back(group);
        }
    }
    std::stable_sort(groups.begin(), groups.end(), [&prefix](const wxString& a, const wxString& b) {
        long na = ConfigGroupNumber(a, prefix);
        long nb = ConfigGroupNumber(b, prefix);
        // X_10, X_old, X_2 become X_2, X_10, X_old; two unnumbered names tie, so the stable sort
        // keeps their order.
        if (na < 0 || nb < 0) {
            return na >= 0 && nb < 0;
        }
        return na < nb;
    });
    return groups;
}

}  // namespace qvn
