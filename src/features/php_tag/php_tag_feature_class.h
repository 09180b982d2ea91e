// The PHP tag feature's logic. So far it owns the factory of the PHP tag index
// and registers it with the hub's index factories when the application is
// ready (after the file tags, before the tokens, by the feature order).
//
// Threads: GUI thread only.
#pragma once

#include <wx/event.h>

#include "project/feature_class.h"
#include "project_php/php_index_class.h"

namespace qvn {

class GlobalsClass;

class PhpTagFeatureClass : public FeatureClass {
public:
    PhpTagFeatureClass(AppClass& app, GlobalsClass& globals);
    ~PhpTagFeatureClass() override;

    GlobalsClass& Globals;
    // Parses PHP 5.3 until the environment's PHP version reaches it.
    PhpTagIndexFactoryClass PhpTagIndexFactory;

private:
    void OnAppReady(wxCommandEvent& event);
};

}  // namespace qvn
