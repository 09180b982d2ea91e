#include "themes/theme_names.h"

namespace qvn {

wxArrayString CodeControlStylesGetThemes() {
    wxArrayString names;
    names.reserve(ThemeCount);
    for (const char* name : ThemeNames) {
        names.Add(wxString::FromUTF8(name));
    }
    return names;
}

}  // namespace qvn
