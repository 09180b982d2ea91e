/*
 * Builds the reload question and keeps its text readable at the dialog's current width. The
 * generated base lays out the controls and binds the buttons to virtual handlers; the derived
 * class fills the list, rewraps the label on each resize and hands the result back through the
 * caller's vector. UpdateFiles can be called again while the dialog is shown, and it replaces both
 * the list and the message.
 */
#include "features/file_modified_check/file_modified_reload_dialog_class.h"

#include <algorithm>

namespace qvn {

namespace {

// The space the label's borders and the dialog's sizer take beside the text.
const int LABEL_MARGINS = 2 * 5;
// The narrowest wrap: a dialog made very narrow keeps a few words per line.
const int MIN_WRAP_WIDTH = 120;

}  // namespace

FileModifiedReloadDialogGeneratedClass::FileModifiedReloadDialogGeneratedClass(wxWindow* parent, wxWindowID id,
                                                                               const wxString& title,
                                                                               const wxPoint& pos,
                                                                               const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style) {
    auto* sizer = new wxFlexGridSizer(1, 0, 0);
    sizer->AddGrowableCol(0);
    // Row 2, counted from zero, is the file list: extra height goes there, after the label (0) and
    // the "Check All" box (1).
    sizer->AddGrowableRow(2);
    Label = new wxStaticText(this, wxID_ANY,
                             _("Files have been modified externally. Reload files and lose any changes?\nThe checked "
                               "files will be reloaded. Unchecked files will not be reloaded, \nallowing you to "
                               "overwrite the files."));
    sizer->Add(Label, 0, wxALL | wxEXPAND, 5);
    CheckAll = new wxCheckBox(this, wxID_ANY, _("Check All"));
    sizer->Add(CheckAll, 0, wxALL, 5);
    FilesList = new wxCheckListBox(this, wxID_ANY);
    sizer->Add(FilesList, 1, wxALL | wxEXPAND, 5);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    ButtonsSizer = new wxStdDialogButtonSizer();
    OkButton = new wxButton(this, wxID_OK);
    ButtonsSizer->AddButton(OkButton);
    CancelButton = new wxButton(this, wxID_CANCEL);
    ButtonsSizer->AddButton(CancelButton);
    ButtonsSizer->Realize();
    buttons->Add(ButtonsSizer, 1, wxALL | wxEXPAND, 5);
    sizer->Add(buttons, 1, wxALL | wxEXPAND, 5);
    SetSizer(sizer);
    Layout();
    Centre(wxBOTH);
    // Both handlers are virtual, so binding the base's member functions still runs the derived
    // overrides.
    CheckAll->Bind(wxEVT_CHECKBOX, &FileModifiedReloadDialogGeneratedClass::OnCheckAll, this);
    OkButton->Bind(wxEVT_BUTTON, &FileModifiedReloadDialogGeneratedClass::OnOkButton, this);
}

// The child controls still exist here; wxWidgets deletes them later, in the window's own
// destructor.
FileModifiedReloadDialogGeneratedClass::~FileModifiedReloadDialogGeneratedClass() {
    CheckAll->Unbind(wxEVT_CHECKBOX, &FileModifiedReloadDialogGeneratedClass::OnCheckAll, this);
    OkButton->Unbind(wxEVT_BUTTON, &FileModifiedReloadDialogGeneratedClass::OnOkButton, this);
}

FileModifiedReloadDialogClass::FileModifiedReloadDialogClass(wxWindow* parent, wxWindowID id,
                                                             std::vector<wxFileName>* filesToReload)
    : FileModifiedReloadDialogGeneratedClass(parent, id, _("Files Externally Modified"), wxDefaultPosition,
                                             wxSize(508, 360), wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      FilesToReload(filesToReload),
      Message(Label->GetLabel()),
      WrappedWidth(-1) {
    // The base constructor has already made Label, which is why Message could take its text above.
    // It must be set before the first wrap.
    Bind(wxEVT_SIZE, &FileModifiedReloadDialogClass::OnSize, this);
    WrapMessage();
}

void FileModifiedReloadDialogClass::SetMessage(const wxString& message) {
    Message = message;
    // No client width equals -1, so the new text is wrapped even when the dialog has not changed
    // size.
    WrappedWidth = -1;
    WrapMessage();
}

void FileModifiedReloadDialogClass::WrapMessage() {
    const int width = GetClientSize().x;
    // A window not laid out yet reports a width of a few pixels: nothing to
    // wrap to.
    if (width == WrappedWidth || width < MIN_WRAP_WIDTH + LABEL_MARGINS) {
        return;
    }
    // Recorded before anything below resizes the dialog: SetClientSize can send a size event that
    // comes back here, and the equal width then ends the nested call unless the width really
    // changed.
    WrappedWidth = width;
    // Wrap puts line breaks into the label itself, so each pass starts from the unwrapped message;
    // otherwise the breaks of a narrower width would remain after widening. A client width of 400
    // wraps at 390.
    Label->SetLabel(Message);
    Label->Wrap(std::max(MIN_WRAP_WIDTH, width - LABEL_MARGINS));
    // The wrapped text may need more lines than the dialog has room for: the
    // dialog grows to fit, it never cuts the text.
    const wxSize needed = GetSizer()->GetMinSize();
    const wxSize client = GetClientSize();
    // The minimum width is capped at 130 (120 + 10), not at the width the wrapped label asks for,
    // so the user can make the dialog narrow again. The height has no such cap.
    SetMinClientSize(wxSize(std::min(needed.x, MIN_WRAP_WIDTH + LABEL_MARGINS), needed.y));
    if (needed.y > client.y || needed.x > client.x) {
        SetClientSize(std::max(client.x, needed.x), std::max(client.y, needed.y));
    }
    Layout();
}

void FileModifiedReloadDialogClass::OnSize(wxSizeEvent& event) {
    WrapMessage();
    event.Skip();
}

void FileModifiedReloadDialogClass::UpdateFiles(const std::vector<wxFileName>& files) {
    // Clearing also drops the checks the user had set, so a list that changes while the dialog is
    // open has to be checked anew.
    FilesList->Clear();
    for (const wxFileName& file : files) {
        FilesList->Append(file.GetFullPath());
    }
    if (files.size() == 1) {
        SetMessage(_("1 File has been modified externally. Reload file and lose any changes?\n") +
                   _("If checked, the file will be reloaded. If left unchecked, the file will not be "
                     "reloaded, allowing you to overwrite the file."));
    } else {
        SetMessage(_("Files have been modified externally. Reload files and lose any changes?\n") +
                   _("The checked files will be reloaded. Unchecked files will not be reloaded, allowing "
                     "you to overwrite the files."));
    }
}

void FileModifiedReloadDialogClass::OnCheckAll(wxCommandEvent&) {
    for (unsigned int i = 0; i < FilesList->GetCount(); ++i) {
        FilesList->Check(i, CheckAll->GetValue());
    }
}

void FileModifiedReloadDialogClass::OnOkButton(wxCommandEvent&) {
    for (unsigned int i = 0; i < FilesList->GetCount(); ++i) {
        if (FilesList->IsChecked(i)) {
            FilesToReload->push_back(wxFileName(FilesList->GetString(i)));
        }
    }
    // The caller compares the result with wxOK, not wxID_OK. The event is not skipped, since the
    // default dialog handling would end with wxID_OK. Cancel does not come through here and leaves
    // the vector as it was.
    EndModal(wxOK);
}

}  // namespace qvn
