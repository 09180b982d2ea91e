// The "Apache" page of the preferences dialog: the document roots that
// Apache serves and their URLs, found by a background scan of a directory
// for the Apache configuration (ApacheFileReaderClass) or entered by hand
// through the dialog "Create a Virtual Host". The page edits a copy of the
// environment's ApacheClass and hands it back when the dialog is confirmed.
//
// Threads: the page and the dialog live on the GUI thread; the scan task runs
// on a worker of the features' task pool and sends its result back as a deep
// copy inside EVENT_APACHE_FILE_READ_COMPLETE.
#pragma once

#include <map>

#include <wx/dialog.h>
#include <wx/filename.h>
#include <wx/panel.h>

#include "project/files/directory.h"
#include "project_php/apache_class.h"

class wxButton;
class wxCheckBox;
class wxDirPickerCtrl;
class wxFileDirPickerEvent;
class wxGauge;
class wxListCtrl;
class wxStaticText;
class wxTextCtrl;

namespace qvn {

class ActionEventClass;
class ActionProgressEventClass;
class RunningThreadsClass;

// The event id of every scan task of the page, taken from the toolkit's id
// counter once.
int ApacheFileReaderId();

// Searches a directory tree for the Apache configuration: every file whose
// name ApacheClass::Walk accepts is a hit; once the whole tree is walked the
// hits are read in the order found, and the first that yields a mapping is
// posted as EVENT_APACHE_FILE_READ_COMPLETE. Nothing is posted when none does.
class ApacheFileReaderClass : public BackgroundFileReaderClass {
public:
    explicit ApacheFileReaderClass(int eventId);

    // Automatic mode without mappings, and a search of the directory; false
    // when the directory does not exist.
    bool Init(const wxString& directory);

    wxString GetLabel() const override;

    ApacheClass Apache;

protected:
    bool BackgroundFileRead(DirectorySearchClass& search) override;
    bool BackgroundFileMatch(const wxString& fullPath) override;
};

class ApacheFileReadCompleteEventClass : public wxEvent {
public:
    ApacheFileReadCompleteEventClass(int id, const ApacheClass& apache);
    wxEvent* Clone() const override;

    ApacheClass Apache;
};

wxDECLARE_EVENT(EVENT_APACHE_FILE_READ_COMPLETE, ApacheFileReadCompleteEventClass);

// The page's form; its handlers let the events continue.
class ApacheEnvironmentPanelGeneratedClass : public wxPanel {
public:
    enum {
        ID_BOX = 1000,
        ID_SCAN = 1001,
        ID_MANUAL = 1002,
        ID_REMOVE_SELECTED = 1003,
        ID_EDIT_SELECTED = 1004,
        ID_ADD_VIRTUAL_HOST = 1005,
        ID_HOSTS = 1006,
    };

    ApacheEnvironmentPanelGeneratedClass(wxWindow* parent, wxWindowID id = wxID_ANY,
                                         const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxSize(564, 456),
                                         long style = wxTAB_TRAVERSAL);

    virtual void OnUpdateUi(wxUpdateUIEvent& event) { event.Skip(); }
    virtual void OnDirChanged(wxFileDirPickerEvent& event);
    virtual void OnScanButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnRemoveSelected(wxCommandEvent& event) { event.Skip(); }
    virtual void OnEditSelected(wxCommandEvent& event) { event.Skip(); }
    virtual void OnAddVirtualHost(wxCommandEvent& event) { event.Skip(); }

    wxStaticText* Help;
    wxDirPickerCtrl* ConfigurationDirectory;
    wxButton* ScanButton;
    wxGauge* Gauge;
    wxCheckBox* Manual;
    wxButton* RemoveSelected;
    wxButton* EditSelected;
    wxButton* AddVirtualHost;
    wxListCtrl* VirtualHostList;
};

class ApacheEnvironmentPanelClass : public ApacheEnvironmentPanelGeneratedClass {
public:
    // No scan is running.
    static constexpr int IDLE = -1;

    // Registers with the pool, which must outlive the page.
    ApacheEnvironmentPanelClass(wxWindow* parent, RunningThreadsClass& runningThreads, ApacheClass& apache);
    // Cancels a running scan and unregisters from the pool.
    ~ApacheEnvironmentPanelClass() override;

    // Appends one row per mapping of the working copy (the list is not cleared).
    void Populate();

    void OnUpdateUi(wxUpdateUIEvent& event) override;
    void OnDirChanged(wxFileDirPickerEvent& event) override;
    void OnScanButton(wxCommandEvent& event) override;
    void OnRemoveSelected(wxCommandEvent& event) override;
    void OnEditSelected(wxCommandEvent& event) override;
    void OnAddVirtualHost(wxCommandEvent& event) override;
    void OnActionProgress(ActionProgressEventClass& event);
    void OnActionComplete(ActionEventClass& event);
    void OnApacheFileReadComplete(ApacheFileReadCompleteEventClass& event);

    // The environment's ApacheClass becomes the working copy.
    bool TransferDataFromWindow() override;

    ApacheClass EditedApache;
    int RunningActionId;

private:
    void StartScan(wxString path);
    int SelectedRow() const;
    void SizeColumns();

    ApacheClass& Apache;
    RunningThreadsClass& RunningThreads;
};

// The virtual-host dialog's form.
class VirtualHostCreateDialogGeneratedClass : public wxDialog {
public:
    enum {
        ID_DIALOG = 1000,
        ID_ROOT_LABEL = 1001,
        ID_ROOT = 1002,
        ID_HOST_LABEL = 1003,
        ID_HOST = 1004,
    };

    VirtualHostCreateDialogGeneratedClass(wxWindow* parent, wxWindowID id = ID_DIALOG,
                                          const wxString& title = _("Create a Virtual Host"),
                                          const wxPoint& pos = wxDefaultPosition,
                                          const wxSize& size = wxSize(600, 144), long style = wxDEFAULT_DIALOG_STYLE);

    virtual void OnOkButton(wxCommandEvent& event) { event.Skip(); }

    wxDirPickerCtrl* RootDirectory;
    wxTextCtrl* HostName;
};

class VirtualHostCreateDialogClass : public VirtualHostCreateDialogGeneratedClass {
public:
    // The caller reads both references after ShowModal returned wxOK.
    VirtualHostCreateDialogClass(wxWindow* parent, std::map<wxString, wxString> existingMappings, wxString& hostName,
                                 wxFileName& rootDirectory);

    // A root directory that exists and is not mapped yet (directories are
    // compared as full paths with a trailing separator; the edited row's own
    // directory does not count): the references take the values and the
    // dialog ends with wxOK.
    void OnOkButton(wxCommandEvent& event) override;

private:
    std::map<wxString, wxString> ExistingMappings;
    wxFileName& Root;
    // The key of the directory the dialog was opened with (empty for a new host).
    wxString OwnKey;
};

}  // namespace qvn
