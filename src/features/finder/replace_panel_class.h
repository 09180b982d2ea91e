// The find and replace panel: a find row and a replace row, each with its
// tools, its regular-expression help button and its box. The boxes meet the
// feature's finder only through validators; results go to field 0 of the
// main window's status bar.
#pragma once

#include <wx/aui/framemanager.h>
#include <wx/menu.h>

#include "features/finder/finder_forms.h"

namespace qvn {

class CodeControlClass;
class FinderFeatureClass;
class FinderViewClass;

class ReplacePanelClass : public ReplacePanelGeneratedClass {
public:
    ReplacePanelClass(wxWindow* parent, int id, FinderFeatureClass& feature, FinderViewClass* view,
                      wxAuiManager* auiManager);

    void FindNext();
    void FindPrevious();
    // The mode popup's items, checked by the finder's mode.
    void FillModeMenu(wxMenu& menu);
    // The replace help popup, its newline item checked by ReplaceNewlines.
    void FillReplaceHelpMenu(wxMenu& menu);
    void SetStatus(const wxString& text);
    void EnableReplaceTools(bool enable);
    // Hides the pane and gives the focus to the current editor.
    void HidePane();

    bool IsSearchAsYouType() const;
    bool IsWrapShown() const;

    FinderFeatureClass& Feature;
    FinderViewClass* View;
    wxAuiManager* AuiManager;
    int FindInsertionPoint;
    int ReplaceInsertionPoint;

    // Tool and mode-item ids, allocated once.
    static const int ID_UNDO_TOOL;
    static const int ID_REPLACE_HIT_TOOL;
    static const int ID_FIND_IN_SELECTION_TOOL;
    static const int ID_WRAP_TOOL;
    static const int ID_FIND_NEXT_TOOL;
    static const int ID_MODE_TOOL;
    static const int ID_CLOSE_TOOL;
    static const int ID_REPLACE_ALL_TOOL;
    static const int ID_REPLACE_IN_SELECTION_TOOL;
    static const int ID_IMMEDIATE_TOOL;
    static const int ID_FIND_PREVIOUS_TOOL;
    static const int ID_HELP_TOOL;
    static const int ID_MODE_CASE_INSENSITIVE;
    static const int ID_MODE_EXACT;
    static const int ID_MODE_REGULAR_EXPRESSION;

    void OnCloseTool(wxCommandEvent& event);
    void OnHelpTool(wxCommandEvent& event);
    void OnFindNextTool(wxCommandEvent& event);
    void OnFindPreviousTool(wxCommandEvent& event);
    void OnReplaceHit(wxCommandEvent& event);
    void OnReplaceAll(wxCommandEvent& event);
    void OnFindInSelection(wxCommandEvent& event);
    void OnReplaceInSelection(wxCommandEvent& event);
    void OnWrapTool(wxCommandEvent& event);
    void OnImmediateTool(wxCommandEvent& event);
    void OnModeDropDown(wxAuiToolBarEvent& event);
    void OnModeItem(wxCommandEvent& event);
    void OnReplaceRegExItem(wxCommandEvent& event);
    void OnReplaceNewlinesItem(wxCommandEvent& event);
    void OnFindRegExItem(wxCommandEvent& event);

protected:
    void OnFindRegExMenuButton(wxCommandEvent& event) override;
    void OnFindKeyDown(wxKeyEvent& event) override;
    void OnFindKillFocus(wxFocusEvent& event) override;
    void OnFindTextChanged(wxCommandEvent& event) override;
    void OnFindEnter(wxCommandEvent& event) override;
    void OnReplaceRegExMenuButton(wxCommandEvent& event) override;
    void OnReplaceKeyDown(wxKeyEvent& event) override;
    void OnReplaceKillFocus(wxFocusEvent& event) override;
    void OnReplaceEnter(wxCommandEvent& event) override;

private:
    // Validates and moves the boxes into the finder.
    bool Transfer();
    void Find(bool findNext);
    bool FindAndShowStatus(bool findNext);
    void ShowCountStatus(int count);
    // Tab and Escape in either box.
    bool HandleBoxKey(wxKeyEvent& event, wxWindow* other);

    wxDECLARE_EVENT_TABLE();
};

}  // namespace qvn
