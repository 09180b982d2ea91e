// The "Explorer" preferences page: the two pickers bound to the feature's
// programs. The preferences dialog validates and transfers on OK, so an empty
// picker is refused naming it ("File manager", "Shell") and a confirmed
// dialog changes the feature's fields directly. GUI thread only.
#pragma once

#include "features/explorer/explorer_feature_class.h"
#include "features/explorer/explorer_forms.h"

namespace qvn {

class ExplorerOptionsPanelClass : public ExplorerOptionsGeneratedPanelClass {
public:
    ExplorerOptionsPanelClass(wxWindow* parent, int id, ExplorerFeatureClass& feature);

    ExplorerFeatureClass& Feature;
};

}  // namespace qvn
