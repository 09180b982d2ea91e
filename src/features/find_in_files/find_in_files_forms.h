// The forms of find in files, written by hand in the shape of generated
// forms: the controls as public members, the handlers as virtual slots that
// the window classes override (FindInFilesResultsPanelClass,
// FindInFilesDialogClass).
//
// Threads: GUI thread only. The controls belong to their form.
#pragma once

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/dataview.h>
#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace qvn {

// Ids of the results panel's controls.
enum {
    ID_FIND_IN_FILES_REPLACE = 1000,
    ID_FIND_IN_FILES_REPLACE_IN_FILE = 1001,
    ID_FIND_IN_FILES_REPLACE_ALL = 1002,
    ID_FIND_IN_FILES_COPY = 1003,
    ID_FIND_IN_FILES_COPY_ALL = 1004,
    ID_FIND_IN_FILES_STOP = 1005,
    ID_FIND_IN_FILES_REGEX_REPLACE_HELP = 1006,
    ID_FIND_IN_FILES_REPLACE_TEXT = 1007,
    ID_FIND_IN_FILES_RESULTS_LIST = 1008,
};

// Sets up the look of the panel but decides nothing: a derived class overrides the slots it wants
// and reaches the controls through the public members.
class FindInFilesResultsPanelGeneratedClass : public wxPanel {
public:
    FindInFilesResultsPanelGeneratedClass(wxWindow* parent, wxWindowID id = wxID_ANY);
    ~FindInFilesResultsPanelGeneratedClass() override;

    // These pointers are set in the constructor and stay valid until the window is destroyed. The
    // panel deletes its child controls, so no other code may delete them.
    wxBitmapButton* ReplaceButton;
    wxBitmapButton* ReplaceInFileButton;
    wxBitmapButton* ReplaceAllInAllFilesButton;
    wxBitmapButton* PreviousHitButton;
    wxBitmapButton* NextHitButton;
    wxBitmapButton* CopyButton;
    wxBitmapButton* CopyAllButton;
    wxBitmapButton* StopButton;
    wxStaticText* ReplaceLabel;
    wxButton* RegExReplaceHelpButton;
    wxComboBox* ReplaceWithText;
    wxStaticText* FindLabel;
    wxStaticText* ResultText;
    wxDataViewListCtrl* ResultsList;

protected:
    // The default slots only call Skip, so an event that no override handles goes on to the next
    // handler, as if the slot were not there.
    virtual void OnReplaceButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnReplaceInFileButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnReplaceAllInAllFilesButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnPreviousHitButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnNextHitButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnCopyButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnCopyAllButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnStopButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnRegExReplaceHelpButton(wxCommandEvent& event) { event.Skip(); }
    // An override should call Skip as well, because the control itself needs to see the loss of
    // focus.
    virtual void OnReplaceTextKillFocus(wxFocusEvent& event) { event.Skip(); }
    virtual void OnHitActivated(wxDataViewEvent& event) { event.Skip(); }

private:
    // Not static, since the new button takes this panel as its parent.
    wxBitmapButton* AddButton(wxSizer* sizer, int id, const wxString& tip);
};

// Works like the panel class above. The controls are complete when this constructor returns, so a
// derived constructor can attach validators and set values right away.
class FindInFilesDialogGeneratedClass : public wxDialog {
public:
    explicit FindInFilesDialogGeneratedClass(wxWindow* parent, wxWindowID id = wxID_ANY,
                                             const wxString& title = _("Find In Files"));
    ~FindInFilesDialogGeneratedClass() override;

    wxButton* RegExFindHelpButton;
    wxTextCtrl* FindText;
    wxButton* RegExReplaceHelpButton;
    wxTextCtrl* ReplaceWithText;
    wxButton* DirChooseButton;
    wxTextCtrl* Directory;
    wxButton* FileExtensionsButton;
    wxTextCtrl* FilesFilter;
    wxRadioBox* FinderMode;
    wxCheckBox* DoHiddenFiles;

protected:
    virtual void OnRegExFindHelpButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnFindKillFocus(wxFocusEvent& event) { event.Skip(); }
    // Serves the OK button and Enter in any of the four texts, so an override cannot rely on the
    // event coming from a button.
    virtual void OnOkButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnRegExReplaceHelpButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnReplaceKillFocus(wxFocusEvent& event) { event.Skip(); }
    virtual void OnDirChooseButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnFileExtensionsButton(wxCommandEvent& event) { event.Skip(); }
    // Escape and the close box of a wxDialog normally arrive here too, since wxWidgets turns them
    // into a Cancel command.
    virtual void OnCancelButton(wxCommandEvent& event) { event.Skip(); }
};

}  // namespace qvn
