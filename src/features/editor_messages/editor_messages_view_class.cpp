/*
 * Connects the log events and the menu command to one panel in the Tools notebook. Both paths go
 * through ShowPanel, which reuses the window with the panel's id or creates it. A log event also
 * passes the filter in ShowMessage and ends as a row in the panel.
 */
#include "features/editor_messages/editor_messages_view_class.h"

#include <wx/aui/auibook.h>
#include <wx/menu.h>

#include "features/editor_messages/editor_messages_panel_class.h"
#include "project/icons/image_assets.h"

namespace qvn {

namespace {

// The panel's window id, taken once per process.
const int ID_EDITOR_MESSAGES_PANEL = wxNewId();

// An error the GUI library logs on some platforms for a harmless focus change.
const char SET_FOCUS_ERROR[] =
    "window.cpp(643): 'SetFocus' failed with error 0x00000057 (the parameter is incorrect.).";

}  // namespace

wxBEGIN_EVENT_TABLE(EditorMessagesViewClass, FeatureViewClass)
    EVT_MENU(ID_EDITOR_MESSAGES_MENU, EditorMessagesViewClass::OnMenuEditorMessages)
wxEND_EVENT_TABLE()

EditorMessagesViewClass::EditorMessagesViewClass() {
    Bind(EVENT_EDITOR_LOG, &EditorMessagesViewClass::OnEditorLog, this);
}

void EditorMessagesViewClass::AddViewMenuItems(wxMenu* viewMenu) {
    viewMenu->Append(ID_EDITOR_MESSAGES_MENU, _("Editor Messages"), _("Editor Messages"), wxITEM_NORMAL);
}

void EditorMessagesViewClass::AddKeyboardShortcuts(std::vector<DynamicCmdClass>& shortcuts) {
    AddDynamicCmd({{ID_EDITOR_MESSAGES_MENU, "Editor-Messages"}}, shortcuts);
}

// Returns null when there is no notebook or the page can't be added, so callers must test the
// result. A panel that was not added is destroyed here, as no page holds it.
EditorMessagesPanelClass* EditorMessagesViewClass::ShowPanel() {
    if (wxWindow* window = FindToolsWindow(ID_EDITOR_MESSAGES_PANEL)) {
        SetFocusToToolsWindow(window);
        return dynamic_cast<EditorMessagesPanelClass*>(window);
    }
    if (!GetToolsNotebook()) {
        return nullptr;
    }
    auto* panel = new EditorMessagesPanelClass(GetToolsNotebook(), ID_EDITOR_MESSAGES_PANEL);
    if (!AddToolsWindow(panel, _("Editor Messages"), wxString(), BitmapImageAsset("editor-messages"))) {
        panel->Destroy();
        return nullptr;
    }
    return panel;
}

void EditorMessagesViewClass::ShowMessage(int level, const wxString& message, time_t time) {
    // This test must come before ShowPanel, which moves the focus: if that logged the same error,
    // showing the panel for it could repeat without end. Contains also matches when other text
    // surrounds the error.
    if (message.Contains(SET_FOCUS_ERROR)) {
        return;
    }
    if (EditorMessagesPanelClass* panel = ShowPanel()) {
        panel->AddMessage(level, message, time);
    }
}

void EditorMessagesViewClass::OnMenuEditorMessages(wxCommandEvent&) { ShowPanel(); }

void EditorMessagesViewClass::OnEditorLog(EditorLogEventClass& event) {
    ShowMessage(event.Level, event.Message, event.Time);
    // Skip lets further handlers see the same record.
    event.Skip();
}

}  // namespace qvn
