// The "Debugger" page of the preferences and the dialog that edits one
// source-code mapping. The page edits a copy of the feature's options; when
// the preferences are confirmed the copy replaces them and the caller's flag
// says whether the listener must restart (the port or the other-hosts switch
// changed). The dialog refuses pairs that cannot work, one message at a time.
//
// Threads: GUI thread only; both are modal.
#pragma once

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dialog.h>
#include <wx/filename.h>
#include <wx/filepicker.h>
#include <wx/hyperlink.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "features/debugger/debugger_options_class.h"

namespace qvn {

// The online manual's page on the debugger.
wxString DebuggerHelpUrl();

class DebuggerOptionsPanelGeneratedClass : public wxPanel {
public:
    DebuggerOptionsPanelGeneratedClass(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                                       long style);
    ~DebuggerOptionsPanelGeneratedClass() override;

    wxStaticText* HelpLabel;
    wxHyperlinkCtrl* HelpLink;
    wxSpinCtrl* PortSpin;
    wxSpinCtrl* MaxChildrenSpin;
    wxSpinCtrl* MaxDepthSpin;
    wxCheckBox* ListenCheck;
    wxCheckBox* BreakCheck;
    wxCheckBox* AllAddressesCheck;
    wxStaticText* MappingsHelpLabel;
    wxButton* AddMappingButton;
    wxButton* EditMappingButton;
    wxButton* DeleteMappingButton;
    wxListCtrl* MappingsList;

protected:
    virtual void OnAddMapping(wxCommandEvent& event) { event.Skip(); }
    virtual void OnEditMapping(wxCommandEvent& event) { event.Skip(); }
    virtual void OnDeleteMapping(wxCommandEvent& event) { event.Skip(); }
    virtual void OnMappingActivated(wxListEvent& event) { event.Skip(); }
};

class DebuggerOptionsPanelClass : public DebuggerOptionsPanelGeneratedClass {
public:
    // options is the feature's record, portChanged the view's flag (neither owned).
    DebuggerOptionsPanelClass(wxWindow* parent, DebuggerOptionsClass& options, bool& portChanged);

    // The edited copy replaces the record; the flag tells whether the
    // listener must restart. False (nothing changed) when a transfer fails.
    bool TransferDataFromWindow() override;

    DebuggerOptionsClass* Options;
    DebuggerOptionsClass EditedOptions;
    bool* PortChanged;

protected:
    void OnAddMapping(wxCommandEvent& event) override;
    void OnEditMapping(wxCommandEvent& event) override;
    void OnDeleteMapping(wxCommandEvent& event) override;
    void OnMappingActivated(wxListEvent& event) override;

private:
    void FillMappingsList();
    // Enters the pair and brings the list in line with the table.
    void EnterMapping(const wxString& localPath, const wxString& remotePath);
};

class DebuggerMappingDialogGeneratedClass : public wxDialog {
public:
    DebuggerMappingDialogGeneratedClass(wxWindow* parent, wxWindowID id, const wxString& title,
                                        const wxPoint& pos, const wxSize& size, long style);
    ~DebuggerMappingDialogGeneratedClass() override;

    wxStaticText* HelpLabel;
    wxDirPickerCtrl* LocalPathPicker;
    wxTextCtrl* RemotePathText;
    wxButton* OkButton;
    wxButton* CancelButton;

protected:
    virtual void OnCancelButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnOkButton(wxCommandEvent& event) { event.Skip(); }
};

// Ends with wxOK (the pair accepted; localPath then ends with the native
// separator) or wxCANCEL. The remote path is bound to its text field.
class DebuggerMappingDialogClass : public DebuggerMappingDialogGeneratedClass {
public:
    DebuggerMappingDialogClass(wxWindow* parent, wxString& localPath, wxString& remotePath);

    wxFileName LocalDir;
    wxString* LocalPath;

protected:
    void OnCancelButton(wxCommandEvent& event) override;
    void OnOkButton(wxCommandEvent& event) override;
};

}  // namespace qvn
