/*
 * Registers the token index factory once the application reports that it is ready. The hub
 * receives the address of a member, so it must not use the factory after this feature is
 * destroyed.
 */
#include "features/token_tag/token_tag_feature_class.h"

#include "project/app/app_class.h"
#include "project/state/app_state.h"
#include "project/app/app_events.h"

namespace qvn {

TokenTagFeatureClass::TokenTagFeatureClass(AppClass& app)
    : FeatureClass(app), TokenIndexFactory(&app.AppState.FileTypes) {
    Bind(EVENT_APP_READY, &TokenTagFeatureClass::OnAppReady, this);
}

TokenTagFeatureClass::~TokenTagFeatureClass() {
    Unbind(EVENT_APP_READY, &TokenTagFeatureClass::OnAppReady, this);
}

void TokenTagFeatureClass::OnAppReady(wxCommandEvent& event) {
    App.IndexFactories.AddFactory(&TokenIndexFactory);
    event.Skip();
}

}  // namespace qvn
