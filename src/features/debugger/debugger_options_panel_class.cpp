/*
 * Builds the preferences page and the mapping dialog and moves their values between controls and
 * records. Both come in two layers: the Generated base creates the controls and binds its virtual
 * handlers, and the derived class overrides those handlers and ties controls to data through
 * validators. On the page, edits gather in EditedOptions and reach the caller's record in
 * TransferDataFromWindow. The mapping rows follow the key order of SourceCodeMappings, so a row
 * number is also the entry's position in the map; adding, editing and deleting change list and map
 * together to keep it so.
 */
#include "features/debugger/debugger_options_panel_class.h"

#include <wx/msgdlg.h>
#include <wx/valgen.h>
#include <wx/valtext.h>

#include "widgets/control_utilities.h"
#include "widgets/validators.h"
#include "widgets/web_browser_launch.h"

namespace qvn {

// The two pieces are joined as they stand, so the base address has to end with its own slash.
wxString DebuggerHelpUrl() { return wxString(ONLINE_MANUAL_URL) + "debugger/"; }

namespace {

const char* const MAPPING_HELP =
    "Quorvin will use these mappings when setting breakpoints, stepping through source code. These only need to be "
    "set for remote debugging, where Quorvin is running on a different host than the web server.\n\nLocal path is "
    "the path on the machine that is running Quorvin.\n\nDebugger path is the path that Xdebug returns in its "
    "responses. Note that Xdebug uses forward slash as its directory separator, even on Windows.\n\nMappings are "
    "compared in a case-insenstive manner.\n\nTurn on xdebug.log in your php.ini if you have trouble figuring out "
    "what these mappings should be.";

// Adds two cells, which a two-column grid turns into one row. The control must already have been
// created with the same parent as the label.
void AddLabelled(wxWindow* parent, wxFlexGridSizer* grid, const char* label, wxWindow* control) {
    grid->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    grid->Add(control, 0, wxALL, 5);
}

// wxLIST_AUTOSIZE measures the rows present at the time of the call, so this has to run again
// after rows are filled or entered.
void AutoSizeMappingColumns(wxListCtrl* list) {
    list->SetColumnWidth(0, wxLIST_AUTOSIZE);
    list->SetColumnWidth(1, wxLIST_AUTOSIZE);
}

}  // namespace

// ---- options page ---------------------------------------------------------------

DebuggerOptionsPanelGeneratedClass::DebuggerOptionsPanelGeneratedClass(wxWindow* parent, wxWindowID id,
                                                                       const wxPoint& pos, const wxSize& size,
                                                                       long style)
    : wxPanel(parent, id, pos, size, style) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    HelpLabel = new wxStaticText(this, wxID_ANY,
                                 "Debugger Options\n\nQuorvin is a full-fledged Xdebug client.  It can listen for "
                                 "incoming Xdebug connections, and can be used to step through code.  In this form, "
                                 "you can configure a few Xdebug settings.");
    HelpLabel->Wrap(450);
    sizer->Add(HelpLabel, 0, wxALL, 5);
    HelpLink = new wxHyperlinkCtrl(this, wxID_ANY, "Debugger Help Page", DebuggerHelpUrl());
    sizer->Add(HelpLink, 0, wxALL, 5);
    auto* grid = new wxFlexGridSizer(0, 2, 0, 0);
    // The range keeps out port 0, which cannot be connected to, and ends at the largest TCP port.
    // The initial value stands until the derived class's validator transfers the stored one.
    PortSpin = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1,
                              65535, DEBUGGER_DEFAULT_PORT);
    AddLabelled(this, grid, "XdebugPort", PortSpin);
    // The bounds of the spin controls are what limits these numbers: TransferDataFromWindow copies
    // the values without a range check of its own.
    MaxChildrenSpin = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                                     wxSP_ARROW_KEYS, 1, 500, 100);
    AddLabelled(this, grid, "Max Children On Inital Load", MaxChildrenSpin);
    MaxDepthSpin = new wxSpinCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS,
                                  1, 10, 1);
    AddLabelled(this, grid, "Max Depth On Initial Load", MaxDepthSpin);
    ListenCheck = new wxCheckBox(this, wxID_ANY, wxEmptyString);
    AddLabelled(this, grid, "Listen On IDE Start", ListenCheck);
    BreakCheck = new wxCheckBox(this, wxID_ANY, wxEmptyString);
    AddLabelled(this, grid, "Break On Script Start", BreakCheck);
    AllAddressesCheck = new wxCheckBox(this, wxID_ANY, wxEmptyString);
    AddLabelled(this, grid, "Accept Connections From Other Hosts", AllAddressesCheck);
    sizer->Add(grid, 0, wxEXPAND, 5);
    auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Debugger Source Code Mappings");
    // The contents of the box take the static box as their parent, not the page, as wxWidgets
    // recommends for a wxStaticBoxSizer.
    MappingsHelpLabel = new wxStaticText(box->GetStaticBox(), wxID_ANY,
                                         "Debugger source mappings are useful when your local copy of your source "
                                         "code is in a different directory in the web  server.");
    MappingsHelpLabel->Wrap(450);
    box->Add(MappingsHelpLabel, 0, wxALL, 5);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    AddMappingButton = new wxButton(box->GetStaticBox(), wxID_ANY, "Add Mapping");
    EditMappingButton = new wxButton(box->GetStaticBox(), wxID_ANY, "Edit Mapping");
    DeleteMappingButton = new wxButton(box->GetStaticBox(), wxID_ANY, "Delete Mapping");
    buttons->Add(AddMappingButton, 0, wxALL, 5);
    buttons->Add(EditMappingButton, 0, wxALL, 5);
    buttons->Add(DeleteMappingButton, 0, wxALL, 5);
    box->Add(buttons, 0, wxEXPAND, 5);
    // No sorting by header click: the rows must stay in the order of the map, because handlers
    // turn a row number into a map position.
    MappingsList = new wxListCtrl(box->GetStaticBox(), wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                  wxLC_REPORT | wxLC_NO_SORT_HEADER | wxLC_HRULES | wxLC_VRULES);
    box->Add(MappingsList, 1, wxEXPAND | wxALL, 5);
    sizer->Add(box, 1, wxEXPAND | wxALL, 5);
    SetSizer(sizer);
    Layout();
    // A bound pointer to a virtual member calls the override, so events of a
    // DebuggerOptionsPanelClass reach its own handlers although the binding is done here.
    AddMappingButton->Bind(wxEVT_BUTTON, &DebuggerOptionsPanelGeneratedClass::OnAddMapping, this);
    EditMappingButton->Bind(wxEVT_BUTTON, &DebuggerOptionsPanelGeneratedClass::OnEditMapping, this);
    DeleteMappingButton->Bind(wxEVT_BUTTON, &DebuggerOptionsPanelGeneratedClass::OnDeleteMapping, this);
    MappingsList->Bind(wxEVT_LIST_ITEM_ACTIVATED, &DebuggerOptionsPanelGeneratedClass::OnMappingActivated, this);
}

// The child controls still exist at this point; the window base class deletes them after this body
// has run. Unbind finds an entry by the same event, method and object that Bind was given.
DebuggerOptionsPanelGeneratedClass::~DebuggerOptionsPanelGeneratedClass() {
    AddMappingButton->Unbind(wxEVT_BUTTON, &DebuggerOptionsPanelGeneratedClass::OnAddMapping, this);
    EditMappingButton->Unbind(wxEVT_BUTTON, &DebuggerOptionsPanelGeneratedClass::OnEditMapping, this);
    DeleteMappingButton->Unbind(wxEVT_BUTTON, &DebuggerOptionsPanelGeneratedClass::OnDeleteMapping, this);
    MappingsList->Unbind(wxEVT_LIST_ITEM_ACTIVATED, &DebuggerOptionsPanelGeneratedClass::OnMappingActivated, this);
}

// The page edits a copy, so leaving the preferences without confirming keeps the caller's record
// as it was. Record and flag are held by pointer and must outlive the page.
DebuggerOptionsPanelClass::DebuggerOptionsPanelClass(wxWindow* parent, DebuggerOptionsClass& options,
                                                     bool& portChanged)
    : DebuggerOptionsPanelGeneratedClass(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL),
      Options(&options),
      EditedOptions(options),
      PortChanged(&portChanged) {
    // SetValidator stores a clone, so the temporary may go, but the clone keeps the address of the
    // field. EditedOptions may be assigned to, but it must live as long as the controls.
    PortSpin->SetValidator(wxGenericValidator(&EditedOptions.Port));
    MaxChildrenSpin->SetValidator(wxGenericValidator(&EditedOptions.MaxChildren));
    MaxDepthSpin->SetValidator(wxGenericValidator(&EditedOptions.MaxDepth));
    ListenCheck->SetValidator(wxGenericValidator(&EditedOptions.DoListenOnAppReady));
    BreakCheck->SetValidator(wxGenericValidator(&EditedOptions.DoBreakOnStart));
    AllAddressesCheck->SetValidator(wxGenericValidator(&EditedOptions.DoListenOnAllAddresses));
    // ClearAll removes columns as well as rows, unlike the DeleteAllItems in FillMappingsList, so
    // the columns are added after it and before the first row.
    MappingsList->ClearAll();
    MappingsList->AppendColumn(_("Local Path"), wxLIST_FORMAT_LEFT, wxLIST_AUTOSIZE);
    MappingsList->AppendColumn(_("Remote Path"), wxLIST_FORMAT_LEFT, wxLIST_AUTOSIZE);
    FillMappingsList();
}

// Rows are appended in key order, which sets up the match between row number and map position that
// the edit and delete handlers count on.
void DebuggerOptionsPanelClass::FillMappingsList() {
    MappingsList->DeleteAllItems();
    for (const auto& mapping : EditedOptions.SourceCodeMappings) {
        AppendTwoColumnRow(MappingsList, mapping.first, mapping.second);
    }
    // Selecting the first row gives Edit and Delete something to act on at once; an empty list has
    // no row 0 to select.
    if (MappingsList->GetItemCount() > 0) {
        MappingsList->SetItemState(0, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
    AutoSizeMappingColumns(MappingsList);
}

// Stores the pair and updates a single row instead of refilling the list. A new row goes where its
// key sorts: with /a/ and /c/ listed, /b/ gets position 1 and pushes /c/ to row 2. A key that is
// already there keeps its row and gets the new remote path, so a duplicate local path overwrites.
void DebuggerOptionsPanelClass::EnterMapping(const wxString& localPath, const wxString& remotePath) {
    auto& table = EditedOptions.SourceCodeMappings;
    // Both facts are read before the change: the assignment below creates the key, after which a
    // new pair would look like an existing one.
    bool wasEmpty = MappingsList->GetItemCount() == 0;
    bool existed = table.count(localPath) > 0;
    table[localPath] = remotePath;
    int index = static_cast<int>(std::distance(table.begin(), table.find(localPath)));
    if (existed) {
        SetTwoColumnRow(MappingsList, localPath, remotePath, index);
    } else {
        MappingsList->InsertItem(index, localPath);
        MappingsList->SetItem(index, 1, remotePath);
    }
    // This also holds when OnEditMapping has just removed the sole row, so a single mapping given
    // a new local path ends up selected again.
    if (wasEmpty) {
        MappingsList->SetItemState(index, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
    AutoSizeMappingColumns(MappingsList);
}

// The dialog writes to these local strings, the remote one even before the pair is accepted;
// nothing reaches the table until it returns wxOK.
void DebuggerOptionsPanelClass::OnAddMapping(wxCommandEvent&) {
    wxString localPath;
    wxString remotePath;
    DebuggerMappingDialogClass dialog(this, localPath, remotePath);
    // The dialog ends with wxOK or wxCANCEL, not with the wxID_ values usual for wxDialog, so the
    // result is compared with wxOK.
    if (dialog.ShowModal() != wxOK) {
        return;
    }
    EnterMapping(localPath, remotePath);
}

void DebuggerOptionsPanelClass::OnEditMapping(wxCommandEvent&) {
    int row = GetSelectedListRow(MappingsList);
    auto& table = EditedOptions.SourceCodeMappings;
    // Without a usable row there is nothing to edit, and advancing past the end of the map would
    // be undefined behaviour.
    if (row < 0 || static_cast<size_t>(row) >= table.size()) {
        return;
    }
    auto entry = std::next(table.begin(), row);
    // Copies, because the dialog changes the strings it is given and must not touch the table. The
    // old key is kept to find the entry that a changed local path replaces.
    wxString oldLocal = entry->first;
    wxString localPath = entry->first;
    wxString remotePath = entry->second;
    DebuggerMappingDialogClass dialog(this, localPath, remotePath);
    if (dialog.ShowModal() != wxOK) {
        return;
    }
    // A map key cannot change in place, so a new local path means removal and re-entry. Row and
    // entry go together, before EnterMapping takes its index from the map. With /a/, /b/ and /c/,
    // changing /a/ to /d/ removes row 0 and enters row 2; changing it to /b/ overwrites that entry
    // and leaves two rows.
    if (localPath != oldLocal) {
        table.erase(oldLocal);
        MappingsList->DeleteItem(row);
    }
    EnterMapping(localPath, remotePath);
}

// The index in the event goes unused: OnEditMapping looks up the selected row itself and ignores
// its argument, so an empty event will do.
void DebuggerOptionsPanelClass::OnMappingActivated(wxListEvent&) {
    wxCommandEvent edit;
    OnEditMapping(edit);
}

void DebuggerOptionsPanelClass::OnDeleteMapping(wxCommandEvent&) {
    int row = GetSelectedListRow(MappingsList);
    auto& table = EditedOptions.SourceCodeMappings;
    if (row < 0 || static_cast<size_t>(row) >= table.size()) {
        return;
    }
    // One number serves list and map because both are still in step; removing the same position
    // from each keeps the later rows aligned.
    MappingsList->DeleteItem(row);
    table.erase(std::next(table.begin(), row));
}

// The base call runs the validators, which fill EditedOptions from the controls; mapping changes
// are already in it. The comparison has to precede the assignment, which makes both records equal.
// The flag is written on each success, false included: port 9003 changed to 9005 gives true, a
// changed depth alone gives false.
bool DebuggerOptionsPanelClass::TransferDataFromWindow() {
    if (!wxPanel::TransferDataFromWindow()) {
        return false;
    }
    // The listener binds its address at start: the other-hosts switch needs
    // a restart as much as the port does.
    *PortChanged = Options->Port != EditedOptions.Port ||
                   Options->DoListenOnAllAddresses != EditedOptions.DoListenOnAllAddresses;
    *Options = EditedOptions;
    return true;
}

// ---- mapping dialog ----------------------------------------------------------------

DebuggerMappingDialogGeneratedClass::DebuggerMappingDialogGeneratedClass(wxWindow* parent, wxWindowID id,
                                                                         const wxString& title,
                                                                         const wxPoint& pos, const wxSize& size,
                                                                         long style)
    : wxDialog(parent, id, title, pos, size, style) {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    HelpLabel = new wxStaticText(this, wxID_ANY, MAPPING_HELP);
    // The dialog is later fitted to its contents, so without the wrap the longest paragraph would
    // set its width.
    HelpLabel->Wrap(450);
    sizer->Add(HelpLabel, 0, wxALL, 5);
    auto* grid = new wxFlexGridSizer(0, 2, 0, 0);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, wxID_ANY, "Local Path"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    LocalPathPicker = new wxDirPickerCtrl(this, wxID_ANY, wxEmptyString, "Select a folder", wxDefaultPosition,
                                          wxDefaultSize, wxDIRP_DEFAULT_STYLE | wxDIRP_DIR_MUST_EXIST);
    grid->Add(LocalPathPicker, 1, wxALL | wxEXPAND, 5);
    grid->Add(new wxStaticText(this, wxID_ANY, "Remote Path"), 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    RemotePathText = new wxTextCtrl(this, wxID_ANY);
    grid->Add(RemotePathText, 1, wxALL | wxEXPAND, 5);
    sizer->Add(grid, 0, wxEXPAND, 5);
    auto* buttons = new wxStdDialogButtonSizer();
    OkButton = new wxButton(this, wxID_OK);
    // Enter in the remote path means OK.
    OkButton->SetDefault();
    CancelButton = new wxButton(this, wxID_CANCEL);
    buttons->AddButton(OkButton);
    buttons->AddButton(CancelButton);
    // Realize arranges the added buttons in the platform's order, so it has to follow the
    // AddButton calls.
    buttons->Realize();
    sizer->Add(buttons, 0, wxEXPAND | wxALL, 5);
    SetSizerAndFit(sizer);
    Centre(wxBOTH);
    // Handlers bound to the buttons run before wxDialog's own treatment of OK and Cancel, which
    // would end the dialog with wxID_ values. An override that does not call Skip keeps that from
    // happening.
    CancelButton->Bind(wxEVT_BUTTON, &DebuggerMappingDialogGeneratedClass::OnCancelButton, this);
    OkButton->Bind(wxEVT_BUTTON, &DebuggerMappingDialogGeneratedClass::OnOkButton, this);
}

DebuggerMappingDialogGeneratedClass::~DebuggerMappingDialogGeneratedClass() {
    CancelButton->Unbind(wxEVT_BUTTON, &DebuggerMappingDialogGeneratedClass::OnCancelButton, this);
    OkButton->Unbind(wxEVT_BUTTON, &DebuggerMappingDialogGeneratedClass::OnOkButton, this);
}

// The results take two routes: the validator of the remote field writes straight into the caller's
// string, while the local path passes through LocalDir and is copied out on acceptance. Both
// strings must outlive the dialog.
DebuggerMappingDialogClass::DebuggerMappingDialogClass(wxWindow* parent, wxString& localPath, wxString& remotePath)
    : DebuggerMappingDialogGeneratedClass(parent, wxID_ANY, _("Debugger Source Code Mapping"), wxDefaultPosition,
                                          wxDefaultSize, wxDEFAULT_DIALOG_STYLE),
      LocalPath(&localPath) {
    LocalDir.AssignDir(localPath);
    LocalPathPicker->SetValidator(DirPickerValidatorClass(&LocalDir));
    RemotePathText->SetValidator(wxTextValidator(wxFILTER_NONE, &remotePath));
    TransferDataToWindow();
}

// Accepts the pair, or shows the first failed check and leaves the dialog open. The transfer fills
// the caller's remote path before the checks, so that string counts only after wxOK. The local
// path is written last, with its closing separator, so that as a prefix /home/app/ does not also
// match /home/app2/.
void DebuggerMappingDialogClass::OnOkButton(wxCommandEvent&) {
    if (!TransferDataFromWindow()) {
        return;
    }
    wxString remote = RemotePathText->GetValue();
    wxString local = LocalPathPicker->GetPath();
    wxString error;
    if (remote.empty()) {
        error = _("Remote path cannot be empty");
    } else if (local.empty()) {
        error = _("Local path cannot be empty");
    } else if (!wxFileName::DirExists(local)) {
        error = _("Local path must exist and must be a directory");
    } else if (!remote.EndsWith("/")) {
        error = _("Remote path must end with a forward slash directory separator '/' ");
    } else if (remote.Contains("\\")) {
        error = _("Remote path must use forward slash '/'  as directory separators");
    }
    if (!error.empty()) {
        wxMessageBox(error, _("Error"), wxOK | wxCENTRE);
        return;
    }
    *LocalPath = LocalDir.GetPathWithSep();
    EndModal(wxOK);
}

// The caller's local path stays as it was, but the remote one may hold text from an earlier
// refused OK.
void DebuggerMappingDialogClass::OnCancelButton(wxCommandEvent&) {
    EndModal(wxCANCEL);
}

}  // namespace qvn
