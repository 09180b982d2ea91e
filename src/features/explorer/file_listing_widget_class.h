// The behaviour both explorer panels share on their file list: filling it
// from the listing, the row and background menus, renaming in place,
// deleting (after a question), creating files
// and directories, and starting the shell or file manager in the directory.
// A plain event handler: it binds its handlers on the list and the panel
// when built and unbinds them when destroyed. GUI thread only.
#pragma once

#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include <wx/hashmap.h>
#include <wx/listctrl.h>
#include <wx/menu.h>

#include "features/explorer/explorer_feature_class.h"
#include "features/explorer/explorer_forms.h"
#include "features/explorer/file_listing_class.h"
#include "project/files/file_types.h"

namespace qvn {

extern const int ID_EXPLORER_OPEN;
extern const int ID_EXPLORER_PARENT;
extern const int ID_EXPLORER_RENAME;
extern const int ID_EXPLORER_DELETE;
extern const int ID_EXPLORER_NEW_PHP;
extern const int ID_EXPLORER_NEW_SQL;
extern const int ID_EXPLORER_NEW_CSS;
extern const int ID_EXPLORER_NEW_JS;
extern const int ID_EXPLORER_NEW_TEXT;
extern const int ID_EXPLORER_NEW_DIRECTORY;
extern const int ID_EXPLORER_SHELL;
extern const int ID_EXPLORER_FILE_MANAGER;

// Image indexes of the panel's list beyond the sixteen file-type icons.
enum { EXPLORER_IMAGE_DIRECTORY = 16, EXPLORER_IMAGE_PARENT = 17 };
// The item data of a row whose rename is under way (other rows hold 0).
enum { EXPLORER_ROW_RENAMING = 1 };

// A name typed for an entry of the shown directory: not empty, none of the
// platform's forbidden characters, no separator or NUL, not "." or "..".
bool IsValidExplorerName(const wxString& name);

// The file-type image of each row of a listing, as FileTypeImageIdFromFullPath
// gives it, at a fraction of the cost: the lists are split once, and a name
// that no pattern other than "*.EXT" could match takes the image found for
// its extension before.
class ExplorerFileImagesClass {
public:
    explicit ExplorerFileImagesClass(const FileTypeClass& fileTypes);

    // fullName is a bare file name (name and extension).
    int ImageOf(const wxString& fullName);

private:
    int Classify(const wxString& fullName) const;

    struct TypeClass {
        std::vector<wxString> Patterns;
        int Image;
    };
    std::vector<TypeClass> Types;       // in classification order
    std::vector<wxString> OtherPatterns;  // the patterns not of the form "*.EXT"
    std::unordered_map<wxString, int, wxStringHash, wxStringEqual> ByExtension;
};

class FileListingWidgetClass : public wxEvtHandler {
public:
    FileListingWidgetClass(ExplorerListCtrlClass* list, FileListingClass* listing, wxWindow* panel, ExplorerFeatureClass* feature);
    ~FileListingWidgetClass() override;

    // Refills the list from the listing: "..", sub-directories, files. After
    // the user's own navigation (navigated) the first row is selected and the
    // list takes the keyboard focus; a relisting of the shown directory keeps
    // the selected rows that still exist and never moves the focus.
    void ShowDir(bool navigated = false);
    // Starts editing the first selected row from row 1 on.
    void EditSelectedLabel();
    // Deletes the selected rows from row 1 on after a Yes to "Confirm Delete".
    void DeleteSelected();
    // The question asked before deleting: the entry's path, or the count and
    // the paths of several; a file open with unsaved edits is named again.
    wxString DeleteQuestion(const std::vector<wxFileName>& dirs, const std::vector<wxFileName>& files) const;

    // The menus, built for the row (row menu) or the list's background.
    std::unique_ptr<wxMenu> BuildRowMenu(long row) const;
    std::unique_ptr<wxMenu> BuildBackgroundMenu() const;

    // The directory prompt of "New Directory"; an empty answer is a cancel.
    // Tests replace it.
    std::function<wxString()> AskDirectoryName;
    // Whether the file (full path) is open in an editor with unsaved edits;
    // set by the panel.
    std::function<bool(const wxString& fullPath)> HasUnsavedEdits;

    void OnListEndLabelEdit(wxListEvent& event);
    void OnListItemRightClick(wxListEvent& event);
    void OnListRightDown(wxMouseEvent& event);
    void OnRename(wxCommandEvent& event);
    void OnDelete(wxCommandEvent& event);
    void OnNewFile(wxCommandEvent& event);
    void OnNewDirectory(wxCommandEvent& event);
    void OnShell(wxCommandEvent& event);
    void OnFileManager(wxCommandEvent& event);

    ExplorerListCtrlClass* List;
    FileListingClass* Listing;
    wxWindow* Panel;
    ExplorerFeatureClass* Feature;
    // The directory the rows show (with volume), empty before the first listing.
    wxString ShownPath;

private:
    std::vector<wxString> SelectedLabels() const;
    void RestoreSelection(const std::vector<wxString>& selected, const wxString& focused);
    wxString WorkingPath() const;  // with volume, no trailing separator
    wxString EntryPath(const wxString& label) const;
};

// Asks for a new file's name in a directory; ends with wxOK (4) when the
// caller's name was set to a valid one that does not exist yet.
class ExplorerNewFileDialogClass : public ExplorerNewFileGeneratedDialogClass {
public:
    ExplorerNewFileDialogClass(wxWindow* parent, const wxString& title, const wxString& dir, wxString& fileName);

    void OnOkButton(wxCommandEvent& event) override;

    wxString Dir;
    wxString& FileName;
};

}  // namespace qvn
