// The Edit-menu commands of find and replace (Find / Replace, Find Next,
// Find Previous, Go To Line), the find panel docked at the bottom, and the
// marks of a double-clicked word's occurrences.
//
// Threads: GUI thread. The panel is a child of the main frame, made by the
// first of the find commands and kept until the frame closes.
#pragma once

#include <wx/stc/stc.h>

#include "features/finder/finder_feature_class.h"
#include "project/view/feature_view_class.h"

namespace qvn {

class ReplacePanelClass;

// The window id of the find panel.
extern const int ID_FIND_PANEL;

class FinderViewClass : public FeatureViewClass {
public:
    enum {
        ID_MENU_FIND_REPLACE = 15999,
        ID_MENU_FIND_NEXT = 16000,
        ID_MENU_FIND_PREVIOUS = 16001,
        ID_MENU_GO_TO_LINE = 16003,
    };

    explicit FinderViewClass(FinderFeatureClass& feature);

    void AddEditMenuItems(wxMenu* editMenu) override;
    void AddKeyboardShortcuts(std::vector<DynamicCmdClass>& shortcuts) override;

    // The panel, or null before the first find command.
    ReplacePanelClass* GetPanel() const;

    FinderFeatureClass& Feature;

    void OnFindReplace(wxCommandEvent& event);
    void OnFindNext(wxCommandEvent& event);
    void OnFindPrevious(wxCommandEvent& event);
    void OnGoToLine(wxCommandEvent& event);
    void OnDoubleClick(wxStyledTextEvent& event);
    void OnFinderHit(FinderHitEventClass& event);
    void OnCodeControlEscape(wxCommandEvent& event);

private:
    void FindFromMenu(bool findNext);

    wxDECLARE_EVENT_TABLE();
};

}  // namespace qvn
