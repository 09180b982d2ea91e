// One table of a SQL connection as the tag cache's metadata names it: the
// table's name and the hash of its connection (DatabaseTagClass::ConnectionHash).
#pragma once

#include <wx/string.h>

namespace qvn {

class DatabaseTableTagClass {
public:
    wxString TableName;
    wxString ConnectionHash;
};

}  // namespace qvn
