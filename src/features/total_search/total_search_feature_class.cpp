/*
 * Turns a chosen search hit into an application-wide command. Each method builds one event on the
 * stack and hands it to App.EventSink; opening a file at a line goes through Post, the other
 * commands through Publish. Only the tag path does work first: it obtains the file's text,
 * searches it for the declaration and gives the range both to the event and to the caller.
 */
#include "features/total_search/total_search_feature_class.h"

#include "project/app/app_class.h"
#include "project/app/command_events.h"
#include "project/files/file_contents.h"
#include "project_php/parsed_tag_finder_class.h"

namespace qvn {

void TotalSearchFeatureClass::OpenFileAtLine(const wxString& fullPath, int lineNumber) {
    OpenFileCommandEventClass open(fullPath, -1, -1, lineNumber);
    App.EventSink.Post(open);
}

bool TotalSearchFeatureClass::OpenTag(const PhpTagClass& tag, const UnicodeString* openText, int& position,
                                      int& length) {
    UnicodeString text;
    if (openText) {
        text = *openText;
    } else {
        wxString charset;
        bool hasSignature = false;
        // A failed read leaves the text empty: the file still opens.
        if (ReadFileContents(tag.GetFullPath(), text, charset, hasSignature) != READ_FILE_OK) {
            text.remove();
        }
    }
    // Both outputs are reset before the search and again after a miss, so a half-filled range can
    // reach neither the event nor the caller.
    position = -1;
    length = -1;
    bool found = PhpTagFindPosition(tag, text, position, length);
    if (!found) {
        position = -1;
        length = -1;
    }
    // The line is -1 because the range says where to go; OpenFileAtLine does the reverse and
    // leaves the range at -1.
    OpenFileCommandEventClass open(tag.GetFullPath(), position, length, -1);
    App.EventSink.Publish(open);
    return found;
}

void TotalSearchFeatureClass::OpenDbTableData(const DatabaseTableTagClass& table) {
    OpenDbTableCommandEventClass open(EVENT_CMD_DB_TABLE_DATA_OPEN, table.TableName, table.ConnectionHash);
    App.EventSink.Publish(open);
}

void TotalSearchFeatureClass::OpenDbTableDefinition(const DatabaseTableTagClass& table) {
    OpenDbTableCommandEventClass open(EVENT_CMD_DB_TABLE_DEFINITION_OPEN, table.TableName, table.ConnectionHash);
    App.EventSink.Publish(open);
}

void TotalSearchFeatureClass::OpenDirectory(const DirectoryTagClass& directory) {
    wxCommandEvent open(EVENT_CMD_DIRECTORY_OPEN, 0);
    open.SetString(directory.Dir.GetPath(wxPATH_GET_VOLUME, wxPATH_NATIVE));
    App.EventSink.Publish(open);
}

}  // namespace qvn
