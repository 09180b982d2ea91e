// View > "Editor Messages" and the panel that every logged problem brings to
// the front of the Tools notebook (created again when its tab was closed).
//
// Threads: GUI thread only.
#pragma once

#include <ctime>

#include "features/editor_messages/editor_messages_feature_class.h"
#include "project/view/feature_view_class.h"

namespace qvn {

const int ID_EDITOR_MESSAGES_MENU = 16899;

class EditorMessagesPanelClass;

class EditorMessagesViewClass : public FeatureViewClass {
public:
    EditorMessagesViewClass();

    void AddViewMenuItems(wxMenu* viewMenu) override;
    void AddKeyboardShortcuts(std::vector<DynamicCmdClass>& shortcuts) override;

    // Drops the library's harmless SetFocus error, else shows the panel and
    // appends the record.
    void ShowMessage(int level, const wxString& message, time_t time);
    // Selects the panel's page, creating the panel when there is none.
    EditorMessagesPanelClass* ShowPanel();

private:
    void OnMenuEditorMessages(wxCommandEvent& event);
    void OnEditorLog(EditorLogEventClass& event);

    wxDECLARE_EVENT_TABLE();
};

}  // namespace qvn
