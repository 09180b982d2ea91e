// The token-tag feature: owns the factory of the word-token index and
// registers it with the hub's index factories when the application is ready.
// It has no view and no settings.
//
// Threads: GUI thread only.
#pragma once

#include <wx/event.h>

#include "project/app/feature_class.h"
#include "project/index/token_index_class.h"

namespace qvn {

class TokenTagFeatureClass : public FeatureClass {
public:
    explicit TokenTagFeatureClass(AppClass& app);
    ~TokenTagFeatureClass() override;

    TokenIndexFactoryClass TokenIndexFactory;

private:
    void OnAppReady(wxCommandEvent& event);
};

}  // namespace qvn
