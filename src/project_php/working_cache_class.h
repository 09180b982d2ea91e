// The symbol table of one open editor's text, kept by the tag cache under
// the editor's identifier so that completion sees the variables of the
// current text before the tag database is rewritten.
#pragma once

#include "project_php/symbol_table_class.h"

#include <wx/string.h>

namespace qvn {

class WorkingCacheClass {
public:
    WorkingCacheClass() = default;
    WorkingCacheClass(const WorkingCacheClass&) = delete;
    WorkingCacheClass& operator=(const WorkingCacheClass&) = delete;

    // Stores the names, sets the PHP version and, when createSymbols, builds
    // the table from the file on disk.
    void Init(const wxString& fileName, const wxString& fileIdentifier, bool isNew, int version,
              bool createSymbols, const SymbolTableClass& previous);

    // Rebuilds the table from code; true without a rebuild when code is
    // empty, false on a syntax error.
    bool Update(const UnicodeString& code, const SymbolTableClass& previous);

    SymbolTableClass SymbolTable;
    // The text of the last Update (empty for a table built from the file),
    // and the PHP version the table was built for.
    UnicodeString Text;
    int Version = 0;
    wxString FileName;
    wxString FileIdentifier;
    bool IsANewFile = true;
};

}  // namespace qvn
