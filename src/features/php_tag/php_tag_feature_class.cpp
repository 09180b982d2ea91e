#include "features/php_tag/php_tag_feature_class.h"

#include "project/app/app_class.h"
#include "project/app_state.h"

namespace qvn {

PhpTagFeatureClass::PhpTagFeatureClass(AppClass& app, GlobalsClass& globals)
    : FeatureClass(app), Globals(globals), PhpTagIndexFactory(&app.AppState.FileTypes) {
    Bind(EVENT_APP_READY, &PhpTagFeatureClass::OnAppReady, this);
}

PhpTagFeatureClass::~PhpTagFeatureClass() {
    Unbind(EVENT_APP_READY, &PhpTagFeatureClass::OnAppReady, this);
}

void PhpTagFeatureClass::OnAppReady(wxCommandEvent& event) {
    App.IndexFactories.AddFactory(&PhpTagIndexFactory);
    event.Skip();
}

}  // namespace qvn
