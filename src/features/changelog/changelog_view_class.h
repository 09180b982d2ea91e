// Help > "See ChangeLog", which opens the change log every time.
//
// Threads: GUI thread only.
#pragma once

#include "features/changelog/changelog_feature_class.h"
#include "project/view/feature_view_class.h"

namespace qvn {

const int ID_HELP_CHANGELOG = 18099;

class ChangelogViewClass : public FeatureViewClass {
public:
    explicit ChangelogViewClass(ChangelogFeatureClass& feature) : Feature(feature) {}

    void AddHelpMenuItems(wxMenu* helpMenu) override;

    ChangelogFeatureClass& Feature;

private:
    void OnHelpChangelog(wxCommandEvent& event);

    wxDECLARE_EVENT_TABLE();
};

}  // namespace qvn
