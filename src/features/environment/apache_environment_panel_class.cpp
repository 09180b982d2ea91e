/*
 * Lets the user find or enter Apache virtual hosts and commits them only on confirmation. A scan
 * task walks a directory tree and posts an ApacheClass, which replaces the page's working copy
 * EditedApache and fills the list. Manual changes go through the modal dialog and update the list
 * and EditedApache together. RunningActionId ties the page to its current scan and decides whether
 * results and completion events are accepted. TransferDataFromWindow finally copies EditedApache
 * over the caller's object.
 */
#include "features/environment/apache_environment_panel_class.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filepicker.h>
#include <wx/gauge.h>
#include <wx/listctrl.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/valgen.h>

#include "project/tasks/action_class.h"
#include "project/tasks/task_events.h"

namespace qvn {

wxDEFINE_EVENT(EVENT_APACHE_FILE_READ_COMPLETE, ApacheFileReadCompleteEventClass);

// The page binds its progress and completion handlers to this id before any reader exists, so each
// reader must be created with the same value. Since scans share it, only the ActionId of an event
// can tell one scan from another.
int ApacheFileReaderId() {
    static const int id = wxWindow::NewControlId();
    return id;
}

ApacheFileReaderClass::ApacheFileReaderClass(int eventId) : BackgroundFileReaderClass(eventId) {}

bool ApacheFileReaderClass::Init(const wxString& directory) {
    Apache.ManualConfiguration = false;
    Apache.ClearMappings();
    return InitSingleDirectory(directory, DirectorySearchClass::RECURSIVE, false);
}

wxString ApacheFileReaderClass::GetLabel() const { return "Apache File Reader"; }

// Walk receives Apache as the matcher and reports whether this step found a hit. The hits are read
// only when nothing is left to walk and the task wasn't cancelled, and the break limits that pass
// to one result event. The event takes a copy of Apache, so the page never works on the reader's
// own object.
bool ApacheFileReaderClass::BackgroundFileRead(DirectorySearchClass& search) {
    bool hit = search.Walk(Apache);
    if (!search.More() && !IsCancelled()) {
        for (const wxString& file : search.GetMatchedFiles()) {
            if (Apache.SetHttpdPath(file)) {
                ApacheFileReadCompleteEventClass event(GetEventId(), Apache);
                PostEvent(event);
                break;
            }
        }
    }
    return hit;
}

// Names are already judged by Apache during Walk, so this hook turns nothing away.
bool ApacheFileReaderClass::BackgroundFileMatch(const wxString&) { return true; }

ApacheFileReadCompleteEventClass::ApacheFileReadCompleteEventClass(int id, const ApacheClass& apache)
    : wxEvent(id, EVENT_APACHE_FILE_READ_COMPLETE), Apache(apache) {}

wxEvent* ApacheFileReadCompleteEventClass::Clone() const {
    return new ApacheFileReadCompleteEventClass(GetId(), Apache);
}

// Creates the controls first, then the sizers, then the bindings. The button bindings sit on the
// panel and are told apart by id, because button events propagate from child to parent. The
// handlers are virtual, so the bindings made here reach the overrides of the derived page.
ApacheEnvironmentPanelGeneratedClass::ApacheEnvironmentPanelGeneratedClass(wxWindow* parent, wxWindowID id,
                                                                           const wxPoint& pos, const wxSize& size,
                                                                           long style)
    : wxPanel(parent, id, pos, size, style) {
    Help = new wxStaticText(this, wxID_ANY,
                            _("This dialog shows the Apache configuration that is currently being used by Quorvin.  "
                              "This page lists all defined virtual hosts Quorvin will use when showing PHP pages in "
                              "web browsers."));
    Help->Wrap(500);
    wxStaticBoxSizer* box =
        new wxStaticBoxSizer(new wxStaticBox(this, ID_BOX, _("Configuration Directory")), wxHORIZONTAL);
    ConfigurationDirectory = new wxDirPickerCtrl(box->GetStaticBox(), wxID_ANY, wxEmptyString,
                                                 _("Select the Apache Configuration Directory"), wxDefaultPosition,
                                                 wxDefaultSize, wxDIRP_USE_TEXTCTRL | wxDIRP_DIR_MUST_EXIST);
    box->Add(ConfigurationDirectory, 1, wxALL | wxEXPAND, 5);
    ScanButton = new wxButton(this, ID_SCAN, _("Scan For Configuration"));
    // The range of 1 measures nothing: the page only pulses the gauge or sets it back to 0.
    Gauge = new wxGauge(this, wxID_ANY, 1, wxDefaultPosition, wxDefaultSize, wxGA_HORIZONTAL);
    Manual = new wxCheckBox(this, ID_MANUAL, _("Manual Configuration"));
    RemoveSelected = new wxButton(this, ID_REMOVE_SELECTED, _("Remove Selected"));
    EditSelected = new wxButton(this, ID_EDIT_SELECTED, _("Edit Selected"));
    AddVirtualHost = new wxButton(this, ID_ADD_VIRTUAL_HOST, _("Add Virtual Host"));
    VirtualHostList = new wxListCtrl(this, ID_HOSTS, wxDefaultPosition, wxDefaultSize,
                                     wxLC_REPORT | wxLC_SINGLE_SEL | wxLC_NO_SORT_HEADER | wxLC_VRULES);
    VirtualHostList->SetMinSize(wxSize(-1, 250));

    wxBoxSizer* scanRow = new wxBoxSizer(wxHORIZONTAL);
    scanRow->Add(ScanButton, 0, wxALL, 5);
    scanRow->Add(Gauge, 1, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(Manual, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    for (wxButton* button : {RemoveSelected, EditSelected, AddVirtualHost}) {
        buttons->Add(button, 0, wxALL, 5);
    }
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    top->Add(Help, 0, wxALL, 5);
    top->Add(box, 0, wxALL | wxEXPAND, 5);
    top->Add(scanRow, 0, wxEXPAND);
    top->Add(buttons, 0);
    top->Add(new wxStaticText(this, wxID_ANY, _("Defined Virtual Hosts")), 0, wxALL, 5);
    top->Add(VirtualHostList, 1, wxALL | wxEXPAND, 5);
    SetSizer(top);
    Layout();

    // Bound without an id, so update events that propagate from child controls arrive here as well
    // as the panel's own.
    Bind(wxEVT_UPDATE_UI, &ApacheEnvironmentPanelGeneratedClass::OnUpdateUi, this);
    ConfigurationDirectory->Bind(wxEVT_DIRPICKER_CHANGED, &ApacheEnvironmentPanelGeneratedClass::OnDirChanged, this);
    Bind(wxEVT_BUTTON, &ApacheEnvironmentPanelGeneratedClass::OnScanButton, this, ID_SCAN);
    Bind(wxEVT_BUTTON, &ApacheEnvironmentPanelGeneratedClass::OnRemoveSelected, this, ID_REMOVE_SELECTED);
    Bind(wxEVT_BUTTON, &ApacheEnvironmentPanelGeneratedClass::OnEditSelected, this, ID_EDIT_SELECTED);
    Bind(wxEVT_BUTTON, &ApacheEnvironmentPanelGeneratedClass::OnAddVirtualHost, this, ID_ADD_VIRTUAL_HOST);
}

void ApacheEnvironmentPanelGeneratedClass::OnDirChanged(wxFileDirPickerEvent& event) {
    event.Skip();
}

ApacheEnvironmentPanelClass::ApacheEnvironmentPanelClass(wxWindow* parent, RunningThreadsClass& runningThreads,
                                                         ApacheClass& apache)
    : ApacheEnvironmentPanelGeneratedClass(parent),
      EditedApache(apache),
      RunningActionId(IDLE),
      Apache(apache),
      RunningThreads(runningThreads) {
    RunningThreads.AddEventHandler(this);
    Bind(EVENT_ACTION_PROGRESS, &ApacheEnvironmentPanelClass::OnActionProgress, this, ApacheFileReaderId());
    Bind(EVENT_APACHE_FILE_READ_COMPLETE, &ApacheEnvironmentPanelClass::OnApacheFileReadComplete, this);
    Bind(EVENT_ACTION_COMPLETE, &ApacheEnvironmentPanelClass::OnActionComplete, this, ApacheFileReaderId());
    // The validator keeps the address of this field. EditedApache must therefore be changed by
    // assignment, as the scan result does, and not be replaced by another object.
    Manual->SetValidator(wxGenericValidator(&EditedApache.ManualConfiguration));
    // ClearAll removes columns as well as rows, so the columns are inserted after it and before
    // Populate fills them.
    VirtualHostList->ClearAll();
    VirtualHostList->InsertColumn(0, _("Root Directory"), wxLIST_FORMAT_LEFT, 250);
    VirtualHostList->InsertColumn(1, _("Host Name"), wxLIST_FORMAT_LEFT, 250);
    Populate();
}

ApacheEnvironmentPanelClass::~ApacheEnvironmentPanelClass() {
    if (RunningActionId != IDLE) {
        RunningThreads.CancelAction(RunningActionId);
    }
    // Ends the registration made in the constructor, so that the pool doesn't keep a pointer to a
    // destroyed page.
    RunningThreads.RemoveEventHandler(this);
}

// The picker shows the folder of the configuration file: C:\apache\conf\httpd.conf gives
// C:\apache\conf, where wxPATH_GET_VOLUME keeps the drive. Rows follow the key order of the map.
// Because they are appended, a caller that refills the list must empty it first, as StartScan
// does.
void ApacheEnvironmentPanelClass::Populate() {
    wxString httpdPath = EditedApache.GetHttpdPath();
    ConfigurationDirectory->SetPath(httpdPath.empty() ? wxString() : wxFileName(httpdPath).GetPath(wxPATH_GET_VOLUME));
    std::map<wxString, wxString> mappings = EditedApache.GetVirtualHostMappings();
    for (const auto& mapping : mappings) {
        long row = VirtualHostList->InsertItem(VirtualHostList->GetItemCount(), mapping.first);
        VirtualHostList->SetItem(row, 1, mapping.second);
    }
    // Automatic sizing goes by the longest item, so an empty list keeps its widths of 250.
    if (!mappings.empty()) {
        SizeColumns();
    }
}

void ApacheEnvironmentPanelClass::SizeColumns() {
    VirtualHostList->SetColumnWidth(0, wxLIST_AUTOSIZE);
    VirtualHostList->SetColumnWidth(1, wxLIST_AUTOSIZE);
}

// Gives -1 when no row is selected, which callers must check before using the row.
int ApacheEnvironmentPanelClass::SelectedRow() const {
    long row = VirtualHostList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    return row >= 0 && row < VirtualHostList->GetItemCount() ? static_cast<int>(row) : -1;
}

// The check box splits the page into two modes: ticked, the three host buttons work and the
// directory and scan controls are disabled; unticked, it is the reverse. Scanning also needs a
// non-empty path.
void ApacheEnvironmentPanelClass::OnUpdateUi(wxUpdateUIEvent& event) {
    bool manual = Manual->GetValue();
    AddVirtualHost->Enable(manual);
    EditSelected->Enable(manual);
    RemoveSelected->Enable(manual);
    ConfigurationDirectory->Enable(!manual);
    ScanButton->Enable(!manual && !ConfigurationDirectory->GetPath().empty());
    event.Skip();
}

// Starts a scan of the path, with a separator added when it lacks one: /etc/apache2 becomes
// /etc/apache2/. The reader belongs to this method until it is queued, so a failed Init deletes it
// here. The rows are removed only after queuing succeeds, so a scan that can't start leaves the
// list as it was.
void ApacheEnvironmentPanelClass::StartScan(wxString path) {
    if (!path.EndsWith(wxFILE_SEP_PATH)) {
        path += wxFILE_SEP_PATH;
    }
    auto* reader = new ApacheFileReaderClass(ApacheFileReaderId());
    if (!reader->Init(path)) {
        delete reader;
        RunningActionId = IDLE;
        wxMessageBox(_("Path not valid"), _("Configuration Not Found"), wxOK | wxCENTRE, this);
        return;
    }
    RunningActionId = RunningThreads.Queue(reader);
    // Other methods compare with IDLE exactly, so a different negative id, such as -2, must be
    // turned into IDLE.
    if (RunningActionId < 0) {
        RunningActionId = IDLE;
        return;
    }
    // Populate appends, so the old rows have to go before the result arrives.
    VirtualHostList->DeleteAllItems();
    ScanButton->SetLabel(_("Stop Scan"));
    Gauge->Show();
}

// The same button starts and stops: with a scan running it cancels, otherwise it starts one.
// Cancelling sets IDLE at once instead of waiting for the completion event, so a result that still
// arrives while the page is idle is ignored.
void ApacheEnvironmentPanelClass::OnScanButton(wxCommandEvent& event) {
    wxString path = ConfigurationDirectory->GetPath();
    if (path.empty()) {
        wxMessageBox(_("Please enter a configuration directory"), wxMessageBoxCaptionStr, wxOK | wxCENTRE);
    } else if (RunningActionId != IDLE) {
        Gauge->SetValue(0);
        RunningThreads.CancelAction(RunningActionId);
        RunningActionId = IDLE;
        ScanButton->SetLabel(_("Scan For Configuration"));
    } else {
        StartScan(path);
    }
    event.Skip();
}

// Choosing a directory starts a scan without a press of the button. During a scan the user only
// gets a message, and the running scan goes on with its own directory.
void ApacheEnvironmentPanelClass::OnDirChanged(wxFileDirPickerEvent& event) {
    if (RunningActionId != IDLE) {
        wxMessageBox(_("Scan is already running. Stop and restart the scan so that the new directory can be scanned."),
                     wxMessageBoxCaptionStr, wxOK | wxCENTRE);
    } else {
        StartScan(event.GetPath());
    }
    event.Skip();
}

void ApacheEnvironmentPanelClass::OnActionProgress(ActionProgressEventClass&) {
    Gauge->Pulse();
}

// If scan 7 was stopped and scan 8 started, the completion of 7 is ignored and that of 8 resets
// the controls. When the page is already idle, any completion passes the test and merely repeats
// the reset.
void ApacheEnvironmentPanelClass::OnActionComplete(ActionEventClass& event) {
    // The end of a stopped scan must not end the one started after it.
    if (RunningActionId != IDLE && event.ActionId != RunningActionId) {
        return;
    }
    Gauge->SetValue(0);
    ScanButton->SetLabel(_("Scan For Configuration"));
    RunningActionId = IDLE;
}

// The result has to be handled before the completion event of its scan, because completion sets
// IDLE and an idle page drops results. The assignment replaces the whole working copy, including
// mappings edited earlier.
void ApacheEnvironmentPanelClass::OnApacheFileReadComplete(ApacheFileReadCompleteEventClass& event) {
    if (RunningActionId == IDLE) {
        return;
    }
    EditedApache = event.Apache;
    Populate();
}

void ApacheEnvironmentPanelClass::OnRemoveSelected(wxCommandEvent& event) {
    int row = SelectedRow();
    if (row >= 0) {
        // The root text is the key of the mapping, so it is read before the row that holds it is
        // deleted.
        wxString root = VirtualHostList->GetItemText(row, 0);
        VirtualHostList->DeleteItem(row);
        EditedApache.RemoveVirtualHostMapping(root);
    }
    event.Skip();
}

void ApacheEnvironmentPanelClass::OnEditSelected(wxCommandEvent& event) {
    int row = SelectedRow();
    if (row >= 0) {
        wxString oldRoot = VirtualHostList->GetItemText(row, 0);
        wxString host = VirtualHostList->GetItemText(row, 1);
        // DirName takes the last part of the path as a directory; a plain wxFileName would take
        // the "site" of /srv/site as a file name.
        wxFileName root = wxFileName::DirName(oldRoot);
        VirtualHostCreateDialogClass dialog(this, EditedApache.GetVirtualHostMappings(), host, root);
        // OnOkButton ends the dialog with wxOK, not with the usual wxID_OK, so this comparison and
        // that call must stay in step.
        if (dialog.ShowModal() == wxOK) {
            VirtualHostList->SetItem(row, 0, root.GetFullPath());
            VirtualHostList->SetItem(row, 1, host);
            SizeColumns();
            // A changed root is a new key, so setting it alone would leave the old mapping behind.
            // With an unchanged root the mapping is removed and set again with the new host.
            EditedApache.RemoveVirtualHostMapping(oldRoot);
            EditedApache.SetVirtualHostMapping(root.GetFullPath(), host);
        }
    }
    event.Skip();
}

// Both values start out empty, so the dialog has no directory of its own and treats every root
// already mapped as a duplicate. Cancelling changes neither the list nor the working copy.
void ApacheEnvironmentPanelClass::OnAddVirtualHost(wxCommandEvent& event) {
    wxString host;
    wxFileName root;
    VirtualHostCreateDialogClass dialog(this, EditedApache.GetVirtualHostMappings(), host, root);
    if (dialog.ShowModal() == wxOK) {
        long row = VirtualHostList->InsertItem(VirtualHostList->GetItemCount(), root.GetFullPath());
        VirtualHostList->SetItem(row, 1, host);
        SizeColumns();
        EditedApache.SetVirtualHostMapping(root.GetFullPath(), host);
    }
    event.Skip();
}

// The base call runs the validators, which store the check box in
// EditedApache.ManualConfiguration, so it must come before the copy. If it fails, the caller's
// object stays untouched.
bool ApacheEnvironmentPanelClass::TransferDataFromWindow() {
    if (!wxPanel::TransferDataFromWindow()) {
        return false;
    }
    Apache = EditedApache;
    return true;
}

VirtualHostCreateDialogGeneratedClass::VirtualHostCreateDialogGeneratedClass(wxWindow* parent, wxWindowID id,
                                                                             const wxString& title,
                                                                             const wxPoint& pos, const wxSize& size,
                                                                             long style)
    : wxDialog(parent, id, title, pos, size, style) {
    RootDirectory = new wxDirPickerCtrl(this, ID_ROOT, wxEmptyString, _("Select a folder"), wxDefaultPosition,
                                        wxDefaultSize, wxDIRP_USE_TEXTCTRL | wxDIRP_DIR_MUST_EXIST);
    HostName = new wxTextCtrl(this, ID_HOST, wxEmptyString);
    wxFlexGridSizer* grid = new wxFlexGridSizer(2, 5, 5);
    grid->AddGrowableCol(1);
    grid->Add(new wxStaticText(this, ID_ROOT_LABEL, _("Root directory")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(RootDirectory, 1, wxEXPAND);
    grid->Add(new wxStaticText(this, ID_HOST_LABEL, _("Host name (my.localhost:8080)")), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(HostName, 1, wxEXPAND);
    wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
    top->Add(grid, 1, wxALL | wxEXPAND, 5);
    top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxALL | wxEXPAND, 5);
    SetSizer(top);
    Layout();
    Centre(wxBOTH);
    // This handler runs ahead of the dialog's default one for OK. The override doesn't skip the
    // event, so a press of OK closes the dialog only through its EndModal call.
    Bind(wxEVT_BUTTON, &VirtualHostCreateDialogGeneratedClass::OnOkButton, this, wxID_OK);
}

// The host name travels through a validator holding the address of the caller's string. The
// directory has none, so it is set here and written back in OnOkButton. Both references must
// outlive the dialog.
VirtualHostCreateDialogClass::VirtualHostCreateDialogClass(wxWindow* parent,
                                                           std::map<wxString, wxString> existingMappings,
                                                           wxString& hostName, wxFileName& rootDirectory)
    : VirtualHostCreateDialogGeneratedClass(parent), ExistingMappings(std::move(existingMappings)), Root(rootDirectory) {
    HostName->SetValidator(wxGenericValidator(&hostName));
    RootDirectory->SetPath(rootDirectory.GetFullPath());
    if (rootDirectory.IsOk() && !rootDirectory.GetFullPath().empty()) {
        OwnKey = ApacheClass::RootKey(rootDirectory.GetFullPath());
    }
    RootDirectory->SetFocus();
}

// The checks run from empty path to duplicate to existing directory, and each failure leaves the
// dialog open with the caller's values unchanged. When /srv/a/ is being edited, keeping it matches
// OwnKey and passes, while /srv/b is refused if /srv/b/ is already mapped.
void VirtualHostCreateDialogClass::OnOkButton(wxCommandEvent&) {
    if (!Validate()) {
        return;
    }
    wxString path = RootDirectory->GetPath();
    wxString key = path.empty() ? wxString() : ApacheClass::RootKey(path);
    if (path.empty()) {
        wxMessageBox(_("Please enter a root directory"), wxMessageBoxCaptionStr, wxOK | wxCENTRE);
    } else if (key != OwnKey && ExistingMappings.count(key)) {
        wxMessageBox(_("Please enter a root directory that is unique."), wxMessageBoxCaptionStr, wxOK | wxCENTRE);
    } else if (wxFileName::DirExists(path)) {
        // This writes the host name to the caller's string; the root follows only if that
        // succeeded, and then the dialog ends.
        if (TransferDataFromWindow()) {
            Root = wxFileName::DirName(path);
            EndModal(wxOK);
        }
    } else {
        wxMessageBox(_("Root directory must be a directory and must be acccessible."), wxMessageBoxCaptionStr,
                     wxOK | wxCENTRE);
    }
}

}  // namespace qvn
