/*
 * Adds the change log item to the Help menu and passes its command straight to the feature,
 * without the version comparison made at startup.
 */
#include "features/changelog/changelog_view_class.h"

#include <wx/menu.h>

namespace qvn {

wxBEGIN_EVENT_TABLE(ChangelogViewClass, FeatureViewClass)
    EVT_MENU(ID_HELP_CHANGELOG, ChangelogViewClass::OnHelpChangelog)
wxEND_EVENT_TABLE()

void ChangelogViewClass::AddHelpMenuItems(wxMenu* helpMenu) {
    helpMenu->Append(ID_HELP_CHANGELOG, _("See ChangeLog"), _("Open the quorvin ChangeLog file"), wxITEM_NORMAL);
}

void ChangelogViewClass::OnHelpChangelog(wxCommandEvent&) { Feature.ShowChangelog(); }

}  // namespace qvn
