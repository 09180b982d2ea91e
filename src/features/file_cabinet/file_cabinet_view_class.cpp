/*
 * Adds the cabinet's two menu commands and reuses the cabinet panel in the tools notebook once it
 * exists. Both commands go through ShowOrCreatePanel, which looks the panel up by window id each
 * time, so no pointer is stored that could outlive a closed page.
 */
#include "features/file_cabinet/file_cabinet_view_class.h"

#include "features/file_cabinet/file_cabinet_panel_class.h"
#include "project/code_control/code_control_class.h"
#include "project/icons/image_assets.h"

#include <wx/aui/auibook.h>
#include <wx/menu.h>

namespace qvn {

wxBEGIN_EVENT_TABLE(FileCabinetViewClass, FeatureViewClass)
    EVT_MENU(ID_FILE_CABINET_MENU_SHOW, FileCabinetViewClass::OnShowCabinet)
    EVT_MENU(ID_FILE_CABINET_MENU_ADD_CURRENT, FileCabinetViewClass::OnAddCurrentFile)
wxEND_EVENT_TABLE()

FileCabinetViewClass::FileCabinetViewClass(FileCabinetFeatureClass& feature) : Feature(feature) {}

void FileCabinetViewClass::AddViewMenuItems(wxMenu* viewMenu) {
    viewMenu->Append(ID_FILE_CABINET_MENU_SHOW, _("File Cabinet"), _("Show the File Cabinet"));
}

void FileCabinetViewClass::AddEditMenuItems(wxMenu* editMenu) {
    editMenu->Append(ID_FILE_CABINET_MENU_ADD_CURRENT, _("Add Current File to Cabinet"),
                     _("Add Current File to the File Cabinet"));
}

FileCabinetPanelClass* FileCabinetViewClass::FindPanel() const {
    return dynamic_cast<FileCabinetPanelClass*>(FindToolsWindow(ID_FILE_CABINET_PANEL));
}

FileCabinetPanelClass* FileCabinetViewClass::ShowOrCreatePanel() {
    FileCabinetPanelClass* panel = FindPanel();
    if (panel) {
        SetFocusToToolsWindow(panel);
        return panel;
    }
    if (!GetToolsNotebook()) {
        return nullptr;
    }
    panel = new FileCabinetPanelClass(GetToolsNotebook(), ID_FILE_CABINET_PANEL, Feature, GetMainWindow());
    if (!AddToolsWindow(panel, _("File Cabinet"), wxT("File cabinet"), BitmapImageAsset(wxT("file-cabinet")))) {
        // The panel is already a child window of the notebook when the page is refused, so it is
        // removed with Destroy, not delete.
        panel->Destroy();
        return nullptr;
    }
    return panel;
}

void FileCabinetViewClass::OnShowCabinet(wxCommandEvent&) {
    ShowOrCreatePanel();
}

void FileCabinetViewClass::OnAddCurrentFile(wxCommandEvent&) {
    CodeControlClass* codeControl = GetCurrentCodeControl();
    if (!codeControl || codeControl->IsNew()) {
        return;
    }
    // The panel must come before the store: a new panel fills itself from the table, so storing
    // first would list the file twice, once from FillList and once from AddItemToList. Without a
    // panel the file is still stored.
    FileCabinetPanelClass* panel = ShowOrCreatePanel();
    FileCabinetItemClass item = Feature.AddFileToCabinet(codeControl->GetFileName());
    if (panel) {
        panel->AddItemToList(item);
    }
}

}  // namespace qvn
