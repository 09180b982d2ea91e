#include "features/explorer/explorer_options_panel_class.h"

#include "widgets/validators.h"

namespace qvn {

ExplorerOptionsPanelClass::ExplorerOptionsPanelClass(wxWindow* parent, int id, ExplorerFeatureClass& feature)
    : ExplorerOptionsGeneratedPanelClass(parent, id), Feature(feature) {
    // The pickers sit inside the static box: transfer to grandchildren too.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_VALIDATE_RECURSIVELY);
    FileManager->SetValidator(FilePickerValidatorClass(&Feature.FileManager));
    Shell->SetValidator(FilePickerValidatorClass(&Feature.Shell));
    TransferDataToWindow();
}

}  // namespace qvn
