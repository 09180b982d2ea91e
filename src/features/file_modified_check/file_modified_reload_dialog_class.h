// "Files Externally Modified": the open files with unsaved edits that changed
// on disk, each with a box; the checked ones are reloaded. The message wraps
// to the dialog's width, and the dialog grows when it needs more lines.
//
// Threads: GUI thread only.
#pragma once

#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/dialog.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace qvn {

class FileModifiedReloadDialogGeneratedClass : public wxDialog {
public:
    FileModifiedReloadDialogGeneratedClass(wxWindow* parent, wxWindowID id, const wxString& title,
                                           const wxPoint& pos, const wxSize& size, long style);
    ~FileModifiedReloadDialogGeneratedClass() override;

protected:
    virtual void OnCheckAll(wxCommandEvent& event) { event.Skip(); }
    virtual void OnOkButton(wxCommandEvent& event) { event.Skip(); }

    wxStaticText* Label;
    wxCheckBox* CheckAll;
    wxCheckListBox* FilesList;
    wxStdDialogButtonSizer* ButtonsSizer;
    wxButton* OkButton;
    wxButton* CancelButton;
};

class FileModifiedReloadDialogClass : public FileModifiedReloadDialogGeneratedClass {
public:
    // filesToReload (not owned) receives the checked files on OK.
    FileModifiedReloadDialogClass(wxWindow* parent, wxWindowID id, std::vector<wxFileName>* filesToReload);

    // Lists the files, all unchecked, and words the label for their number.
    void UpdateFiles(const std::vector<wxFileName>& files);

    wxCheckListBox* GetFilesList() const { return FilesList; }
    wxStaticText* GetLabelText() const { return Label; }

    // Checks or clears every entry as the "Check All" box is.
    void OnCheckAll(wxCommandEvent& event) override;
    // Appends the checked entries, in list order, and ends with wxOK.
    void OnOkButton(wxCommandEvent& event) override;

private:
    // The message in the label, wrapped to the dialog's current width.
    void SetMessage(const wxString& message);
    void WrapMessage();
    void OnSize(wxSizeEvent& event);

    std::vector<wxFileName>* FilesToReload;
    // The message unwrapped, and the client width it was last wrapped to.
    wxString Message;
    int WrappedWidth;
};

}  // namespace qvn
