// The application the program runs: the project feature is the single-project
// New Project feature, and the window is titled "Quorvin".
//
// Threads: GUI thread only.
#pragma once

#include "main/gui_app_class.h"

namespace qvn {

class SingleProjectFeatureClass;

class SingleProjectAppClass : public GuiAppClass {
public:
    SingleProjectAppClass();

    void CreateProjectFeature(std::vector<FeatureClass*>& features) override;
    // Needs CreateProjectFeature first.
    void CreateProjectView(FeatureFactoryClass& factory) override;
    wxString GetAppTitle() override;

    // The project feature; owned by the factory's list (null until created).
    SingleProjectFeatureClass* SingleProjectFeature;
};

}  // namespace qvn
