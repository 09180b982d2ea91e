// The explorer panels: one directory at a time with a filter, a parent
// button, a refresh button, help, the directory box, the file list and its
// counts. ModalExplorerPanelClass is the full one (Tools notebook, with the
// projects' source list), ExplorerOutlinePanelClass the narrow one (Outlines
// notebook, sources offered in the directory box). GUI thread only.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <wx/imaglist.h>

#include "features/explorer/explorer_feature_class.h"
#include "features/explorer/explorer_forms.h"
#include "features/explorer/file_listing_class.h"
#include "features/explorer/file_listing_widget_class.h"

namespace qvn {

class ExplorerViewClass;

extern const int ID_FILTER_ALL_SOURCE;
extern const int ID_FILTER_ALL_FILES;
extern const int ID_FILTER_PHP;
extern const int ID_FILTER_CSS;
extern const int ID_FILTER_SQL;
extern const int ID_FILTER_JS;

// The address of the explorer's help page.
wxString ExplorerHelpUrl();

class ExplorerPanelClass : public ExplorerGeneratedPanelClass {
public:
    ExplorerPanelClass(wxWindow* parent, int id, ExplorerFeatureClass& feature, ExplorerViewClass& view,
                       const wxSize& size, bool narrow);
    ~ExplorerPanelClass() override;

    // Lists dir with the current filter; the list changes when the result
    // arrives. A relisting of the shown directory keeps the selection and
    // leaves the keyboard focus where it is.
    void ListDir(const wxFileName& dir);
    // The user's own move to dir (double click, Enter, the directory box, the
    // parent button, the view's open commands): when its listing arrives, the
    // first row is selected and the list takes the keyboard focus.
    void NavigateTo(const wxFileName& dir);
    // The wildcards of the current filter (empty: every file).
    std::vector<wxString> FilterWildcards() const;
    // Redraws the list, the directory box and the counts from the listing.
    void ShowDir();
    // Publishes an open command when name is a file of the shown directory.
    bool OpenIfFile(const wxString& name);
    // The filter menu with the current filter checked.
    std::unique_ptr<wxMenu> BuildFilterMenu() const;
    // After a rename in the list: when an editor holds the old file, asks
    // whether to open the new one, keep the old one (as an untitled buffer)
    // or close it.
    void HandleRenamedOpenFile(const wxFileName& oldFile, const wxString& newName);

    // The "File Rename" question: the index of the choice taken, -1 for a
    // cancel. Tests replace it.
    std::function<int(const wxString& message, const wxArrayString& choices)> AskRenameChoice;

    FileListingClass* Listing;
    wxImageList* ImageList;
    ExplorerFeatureClass& Feature;
    ExplorerViewClass& View;
    FileListingWidgetClass* ListWidget;
    int FilterChoice;
    // The directory (with volume) of the last NavigateTo until its listing arrives.
    wxString NavigationTarget;

    void OnParentButton(wxCommandEvent& event) override;
    void OnRefreshButton(wxCommandEvent& event) override;
    void OnHelpButton(wxCommandEvent& event) override;
    void OnDirectoryEnter(wxCommandEvent& event) override;
    void OnListKeyDown(wxListEvent& event) override;
    void OnListItemActivated(wxListEvent& event) override;
    void OnFilterButtonLeftDown(wxMouseEvent& event) override;
    void OnListCharHook(wxKeyEvent& event);
    void OnOpenMenu(wxCommandEvent& event);
    void OnFilterMenu(wxCommandEvent& event);
    void OnFsWatcher(wxFileSystemWatcherEvent& event);
    void OnExplorerListComplete(ExplorerEventClass& event);
    void OnExplorerModifyComplete(ExplorerModifyEventClass& event);

private:
    void ShowDeleteFailures(const ExplorerModifyEventClass& event);
    void ShowRenameResult(const ExplorerModifyEventClass& event);
};

class ModalExplorerPanelClass : public ExplorerPanelClass {
public:
    ModalExplorerPanelClass(wxWindow* parent, int id, ExplorerFeatureClass& feature, ExplorerViewClass& view);
    ~ModalExplorerPanelClass() override;

    // One row per directory (its last component) and the count line.
    void FillSourcesList(const std::vector<wxFileName>& dirs);
    void OnSourceActivated(wxListEvent& event) override;

    wxImageList* SourcesImageList;
};

class ExplorerOutlinePanelClass : public ExplorerPanelClass {
public:
    ExplorerOutlinePanelClass(wxWindow* parent, int id, ExplorerFeatureClass& feature, ExplorerViewClass& view);

    // The directory box offers each directory's path with a trailing separator.
    void FillSourcesCombo(const std::vector<wxFileName>& dirs);
    void OnDirectorySelected(wxCommandEvent& event) override;
};

}  // namespace qvn
