#pragma once
// Numbered groups of the settings file ("Prefix_0", "Prefix_1", ...).
// wxFileConfig lists groups sorted as text (X_10 before X_2), so readers of
// numbered groups take them through these helpers. GUI thread only, like the
// configuration object itself.
#include <vector>

#include <wx/config.h>
#include <wx/string.h>

namespace qvn {

// The number after the prefix, or -1 when the rest of the name is not a plain
// decimal number (digits only) below 2^31.
long ConfigGroupNumber(const wxString& group, const wxString& prefix);

// The groups of the configuration's current path whose names begin with the
// prefix: the numbered ones by number, then the others in the configuration's order.
std::vector<wxString> ConfigGroupsWithPrefix(wxConfigBase& config, const wxString& prefix);

}  // namespace qvn
