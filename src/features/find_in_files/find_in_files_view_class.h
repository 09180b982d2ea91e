// The view of find in files: the Search menu's "Find In Files" and its next
// and previous commands (bindable), the dialog, and one results page of the
// Tools notebook per confirmed request. Closing a page stops its search.
//
// Threads: GUI thread only. The Tools notebook owns the panels.
#pragma once

#include <vector>

#include "features/find_in_files/find_in_files_feature_class.h"
#include "project/view/feature_view_class.h"

class wxAuiNotebookEvent;

namespace qvn {

class FindInFilesResultsPanelClass;

enum {
    ID_MENU_FIND_IN_FILES = 16099,                 // "Find In Files"
    ID_MENU_FIND_IN_FILES_NEXT_MATCH = 16100,      // "Next Find In Files Match"
    ID_MENU_FIND_IN_FILES_PREVIOUS_MATCH = 16101,  // "Previous Find In Files Match"
};

class FindInFilesViewClass : public FeatureViewClass {
public:
    explicit FindInFilesViewClass(FindInFilesFeatureClass& feature);
    ~FindInFilesViewClass() override;

    void AddSearchMenuItems(wxMenu* searchMenu) override;
    void AddKeyboardShortcuts(std::vector<DynamicCmdClass>& shortcuts) override;

    // The panels whose pages are open, oldest first.
    const std::vector<FindInFilesResultsPanelClass*>& GetResultsPanels() const { return ResultsPanels; }

    FindInFilesFeatureClass& Feature;

private:
    void OnFindInFiles(wxCommandEvent& event);
    void OnNextMatch(wxCommandEvent& event);
    void OnPreviousMatch(wxCommandEvent& event);
    void OnToolsNotebookPageClose(wxAuiNotebookEvent& event);
    // The selected Tools page when it is one of the panels, else null.
    FindInFilesResultsPanelClass* SelectedPanel() const;

    std::vector<FindInFilesResultsPanelClass*> ResultsPanels;
};

}  // namespace qvn
