// The "Find In Files" dialog: edits the feature's request in place (what the
// user entered last is offered again), with the regular-expression help
// menus, a menu of the enabled projects' sources for the directory and a
// menu of the file types for the filter. OK (or Enter in any text) closes it
// only when the expression prepares and the directory is not empty.
//
// Threads: GUI thread only; made on the stack for one request.
#pragma once

#include <functional>
#include <vector>

#include "features/find_in_files/find_in_files_forms.h"
#include "project/files/projects.h"

namespace qvn {

class FindInFilesFeatureClass;

class FindInFilesDialogClass : public FindInFilesDialogGeneratedClass {
public:
    // The file-type items of the filter menu, in menu order.
    static constexpr int FILE_TYPE_ITEM_COUNT = 17;

    FindInFilesDialogClass(wxWindow* parent, FindInFilesFeatureClass& feature);
    ~FindInFilesDialogClass() override;

    // The label of a source in the directory menu: the last three directory
    // names of its root, or all of them when it has fewer.
    static wxString SourceLabel(const SourceClass& source);
    // The filter that a file-type item gives (empty: the text stays).
    wxString FileTypeFilter(int item) const;
    // Menu ids of the filter menu's items (ids taken once per run).
    static int FileTypeItemId(int item);
    // The menus the buttons pop up; the caller owns them. The directory
    // menu's source items get ids reserved for this menu (firstSourceId).
    wxMenu* CreateFileTypeMenu() const;
    wxMenu* CreateDirectoryMenu(int& firstSourceId, int& sourceCount) const;

    // The handlers, public so that tests drive them without a pop-up.
    void OnOkButton(wxCommandEvent& event) override;
    void OnFileType(wxCommandEvent& event);
    void OnSourceDirectory(int index);
    void OnRegExFindHelpItem(wxCommandEvent& event);
    void OnRegExReplaceHelpItem(wxCommandEvent& event);

    // When set, the buttons hand their menus to it instead of popping them
    // up (tests choose items through it).
    std::function<void(wxMenu*)> PopupHook;

protected:
    void OnRegExFindHelpButton(wxCommandEvent& event) override;
    void OnFindKillFocus(wxFocusEvent& event) override;
    void OnRegExReplaceHelpButton(wxCommandEvent& event) override;
    void OnReplaceKillFocus(wxFocusEvent& event) override;
    void OnDirChooseButton(wxCommandEvent& event) override;
    void OnFileExtensionsButton(wxCommandEvent& event) override;
    void OnCancelButton(wxCommandEvent& event) override;

private:
    void Popup(wxMenu* menu);
    void OnChooseDirectory(wxCommandEvent& event);

    FindInFilesFeatureClass& Feature;
    std::vector<SourceClass> Sources;  // of the last directory menu
    int FindInsertionPoint;
    int ReplaceInsertionPoint;
};

}  // namespace qvn
