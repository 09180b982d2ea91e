/*
 * Supplies the application hooks: it creates the single-project feature, then a view built on it,
 * and appends both to the factory's lists, which own them.
 */
#include "main/single_project_app_class.h"

#include "features/single_project/single_project_feature_class.h"
#include "features/single_project/single_project_view_class.h"

namespace qvn {

SingleProjectAppClass::SingleProjectAppClass() : SingleProjectFeature(nullptr) {}

void SingleProjectAppClass::CreateProjectFeature(std::vector<FeatureClass*>& features) {
    SingleProjectFeature = new SingleProjectFeatureClass(App);
    features.push_back(SingleProjectFeature);
}

void SingleProjectAppClass::CreateProjectView(FeatureFactoryClass& factory) {
    // Without the feature there is nothing for the view to refer to, so none is added.
    if (SingleProjectFeature) {
        factory.FeatureViews.push_back(new SingleProjectViewClass(*SingleProjectFeature));
    }
}

wxString SingleProjectAppClass::GetAppTitle() {
    return "Quorvin";
}

}  // namespace qvn
