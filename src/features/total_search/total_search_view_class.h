// Razuv Urudav's menu item (Search > "Razuv Urudav", CTRL+R, bindable as
// "Resource-Search For Resource ..."), the modal dialog it runs and the
// opening of the chosen hits. GUI thread only.
#pragma once

#include "features/total_search/total_search_feature_class.h"
#include "features/total_search/total_tag_search_action_class.h"
#include "project/view/feature_view_class.h"

#include <vector>

namespace qvn {

// The view's fixed menu id.
enum { ID_TOTAL_SEARCH_MENU = 17799 };

class TotalSearchViewClass : public FeatureViewClass {
public:
    explicit TotalSearchViewClass(TotalSearchFeatureClass& feature);

    void AddSearchMenuItems(wxMenu* searchMenu) override;
    void AddKeyboardShortcuts(std::vector<DynamicCmdClass>& shortcuts) override;

    // Opens each hit in order; files at the line when it is above 0. A tag
    // of an open file is looked for in the editor's text, and its
    // declaration is selected once the file is shown.
    void OpenResults(const std::vector<TotalTagResultClass>& results, int lineNumber);

    void OnTotalSearch(wxCommandEvent& event);

    TotalSearchFeatureClass& Feature;

private:
    void OpenTag(const PhpTagClass& tag);
};

}  // namespace qvn
