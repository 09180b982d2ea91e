// Razuv Urudav's logic: the shared objects of the dialog and what choosing a
// hit does (the app-wide command that opens a file, a tag's declaration, a
// directory or a table). GUI thread only.
#pragma once

#include "project/db/database_table_tag_class.h"
#include "project/app/feature_class.h"
#include "project/index/file_tags.h"
#include "project_php/php_tag_class.h"

#include <wx/string.h>

namespace qvn {

class GlobalsClass;
class SqlGlobalsClass;

class TotalSearchFeatureClass : public FeatureClass {
public:
    TotalSearchFeatureClass(AppClass& app, GlobalsClass& globals, SqlGlobalsClass& sqlGlobals)
        : FeatureClass(app), Globals(globals), SqlGlobals(sqlGlobals) {}

    // Queues the open command for the file, at the line when it is above 0.
    void OpenFileAtLine(const wxString& fullPath, int lineNumber);
    // Publishes the open command for the tag's file with its declaration as
    // the range (none when not found). The declaration is looked for in
    // openText when the file is open in an editor (pass its text), else in
    // the file on disk. True with position and length (UTF-16 offsets) when
    // the declaration was found.
    bool OpenTag(const PhpTagClass& tag, const UnicodeString* openText, int& position, int& length);
    // Publish EVENT_CMD_DB_TABLE_DATA_OPEN / _DEFINITION_OPEN with the table
    // and its stored connection hash.
    void OpenDbTableData(const DatabaseTableTagClass& table);
    void OpenDbTableDefinition(const DatabaseTableTagClass& table);
    // Publishes EVENT_CMD_DIRECTORY_OPEN with the directory's path.
    void OpenDirectory(const DirectoryTagClass& directory);

    GlobalsClass& Globals;
    SqlGlobalsClass& SqlGlobals;
};

}  // namespace qvn
