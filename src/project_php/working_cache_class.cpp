/*
 * Builds a symbol table from a file on disk (Init) or from editor text (Update); Init goes first,
 * as it sets the PHP version.
 */
#include "project_php/working_cache_class.h"

namespace qvn {

void WorkingCacheClass::Init(const wxString& fileName, const wxString& fileIdentifier, bool isNew, int version,
                             bool createSymbols, const SymbolTableClass& previous) {
    FileName = fileName;
    FileIdentifier = fileIdentifier;
    IsANewFile = isNew;
    Version = version;
    // Any version but PHP_54 makes the table use PHP_53, while the Version member keeps the number
    // passed in.
    SymbolTable.SetVersion(version == dabrin::PHP_54 ? dabrin::PHP_54 : dabrin::PHP_53);
    if (createSymbols) {
        SymbolTable.CreateSymbolsFromFile(fileName, previous);
    }
}

bool WorkingCacheClass::Update(const UnicodeString& code, const SymbolTableClass& previous) {
    if (code.isEmpty()) {
        return true;
    }
    Text = code;
    return SymbolTable.CreateSymbols(code, previous);
}

}  // namespace qvn
