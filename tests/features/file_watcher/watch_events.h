// One line of text per published outside-change event, for comparing the
// events of a pass with a table.
#pragma once

#include <string>

#include <wx/event.h>

#include "project/events.h"

namespace qvn_test {

// The event type decides which class the event is cast to, and the casts are unchecked. A type
// other than the two renames must therefore belong to a wxCommandEvent that carries the path as
// its string.
inline std::string Describe(wxEvent& event) {
    const wxEventType type = event.GetEventType();
    // wx hands out event types at run time, so they can't be case labels and are looked up in a
    // table.
    const std::pair<wxEventType, const char*> names[] = {
        {qvn::EVENT_FILE_EXTERNALLY_MODIFIED, "MODIFIED"}, {qvn::EVENT_FILE_EXTERNALLY_CREATED, "CREATED"},
        {qvn::EVENT_FILE_EXTERNALLY_DELETED, "DELETED"},   {qvn::EVENT_DIR_EXTERNALLY_CREATED, "DIR_CREATED"},
        {qvn::EVENT_DIR_EXTERNALLY_DELETED, "DIR_DELETED"}, {qvn::EVENT_FILE_RENAMED, "RENAMED"},
        {qvn::EVENT_DIR_RENAMED, "DIR_RENAMED"}};
    // Stays for a type the table lacks.
    std::string name = "?";
    for (const auto& n : names) {
        if (n.first == type) {
            name = n.second;
        }
    }
    if (type == qvn::EVENT_FILE_RENAMED) {
        auto& rename = static_cast<qvn::RenameEventClass&>(event);
        return name + " " + rename.OldPath.GetFullPath().ToStdString() + " " +
               rename.NewPath.GetFullPath().ToStdString();
    }
    // GetPath gives a directory without the trailing separator that GetFullPath would add.
    if (type == qvn::EVENT_DIR_RENAMED) {
        auto& rename = static_cast<qvn::RenameEventClass&>(event);
        return name + " " + rename.OldPath.GetPath().ToStdString() + " " + rename.NewPath.GetPath().ToStdString();
    }
    return name + " " + static_cast<wxCommandEvent&>(event).GetString().ToStdString();
}

}  // namespace qvn_test
