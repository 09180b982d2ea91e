/*
 * Builds the environment's preference pages, handing each the feature's own record or a part of
 * it, so that the pages edit the shared data directly.
 */
#include "features/environment/environment_view_class.h"

#include <wx/bookctrl.h>

#include "features/environment/apache_environment_panel_class.h"
#include "features/environment/php_environment_panel_class.h"
#include "features/environment/web_browser_edit_panel_class.h"
#include "project/app/app_class.h"
#include "project_php/environment_class.h"

namespace qvn {

void EnvironmentViewClass::AddPreferenceWindow(wxBookCtrlBase* parent) {
    EnvironmentClass& environment = Feature.Environment;
    parent->AddPage(new WebBrowserEditPanelClass(parent, environment), _("Web Browsers"));
    // The book control owns the added pages; this one also receives the application's running
    // threads.
    parent->AddPage(new ApacheEnvironmentPanelClass(parent, Feature.App.RunningThreads, environment.Apache),
                    _("Apache"));
    parent->AddPage(new PhpEnvironmentPanelClass(parent, environment), _("PHP Executable"));
}

}  // namespace qvn
