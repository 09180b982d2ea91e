// The file cabinet's menus and page: View > "File Cabinet" shows the page,
// Edit > "Add Current File to Cabinet" bookmarks the current editor's file.
// GUI thread only.
#pragma once

#include "features/file_cabinet/file_cabinet_feature_class.h"
#include "project/view/feature_view_class.h"

namespace qvn {

class FileCabinetPanelClass;

// The view's fixed menu ids.
enum {
    ID_FILE_CABINET_MENU_SHOW = 18399,
    ID_FILE_CABINET_MENU_ADD_CURRENT = 18400,
};

class FileCabinetViewClass : public FeatureViewClass {
public:
    explicit FileCabinetViewClass(FileCabinetFeatureClass& feature);

    void AddViewMenuItems(wxMenu* viewMenu) override;
    void AddEditMenuItems(wxMenu* editMenu) override;

    // The page when it is open, else a new selected page; null without a
    // Tools notebook.
    FileCabinetPanelClass* ShowOrCreatePanel();
    FileCabinetPanelClass* FindPanel() const;

    void OnShowCabinet(wxCommandEvent& event);
    void OnAddCurrentFile(wxCommandEvent& event);

    FileCabinetFeatureClass& Feature;

    wxDECLARE_EVENT_TABLE();
};

}  // namespace qvn
