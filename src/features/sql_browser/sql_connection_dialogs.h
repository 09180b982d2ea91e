// The "SQL Connections" dialog (the connection list: add, edit, clone, tick,
// remove and test connections on a working copy that OK writes back) and the
// "SQLite Connection" dialog (one connection's label and file).
//
// Threads: GUI thread only. The test query runs on the given pool and answers
// through a queued event; a result that arrives after the dialog is gone
// reaches no handler and is freed with its event.
#pragma once

#include <vector>

#include <wx/dialog.h>

#include "project/tasks/action_class.h"
#include "project_sql/database_tag_class.h"
#include "project_sql/database_tag_settings.h"

class wxButton;
class wxCheckListBox;
class wxListBox;
class wxFilePickerCtrl;
class wxTextCtrl;

namespace qvn {

class QueryCompleteEventClass;

// The event id of the connection test's query.
extern const int ID_SQL_CONNECTION_TEST;
// The window id of the "Test Selected" button.
constexpr int ID_SQL_CONNECTION_TEST_BUTTON = 1000;

class SqlConnectionListDialogGeneratedClass : public wxDialog {
public:
    SqlConnectionListDialogGeneratedClass(wxWindow* parent, wxWindowID id, const wxString& title, long style);
    ~SqlConnectionListDialogGeneratedClass() override;

    wxCheckListBox* List;
    wxButton* AddButton;
    wxButton* CloneButton;
    wxButton* TestButton;
    wxButton* RemoveSelectedButton;
    wxButton* RemoveAllButton;
    wxButton* OkButton;

protected:
    virtual void OnListDoubleClick(wxCommandEvent& event) { event.Skip(); }
    virtual void OnCheckToggled(wxCommandEvent& event) { event.Skip(); }
    virtual void OnAddButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnCloneButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnTestButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnRemoveSelectedButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnRemoveAllButton(wxCommandEvent& event) { event.Skip(); }
    virtual void OnOkButton(wxCommandEvent& event) { event.Skip(); }
};

class SqlConnectionListDialogClass : public SqlConnectionListDialogGeneratedClass {
public:
    // databaseTags (not owned) receives the working copy on OK only.
    SqlConnectionListDialogClass(wxWindow* parent, std::vector<DatabaseTagClass>& databaseTags,
                                 RunningThreadsClass& runningThreads);
    ~SqlConnectionListDialogClass() override;

    void AppendConnection(const DatabaseTagClass& tag);
    // Lists the stored connections of kinds this build does not open below
    // the list, greyed, each with its kind; none of them can be selected,
    // edited or tested. Nothing is added when there are none.
    void ShowOtherKinds(const std::vector<OtherKindConnectionClass>& others);
    void OnTestQueryComplete(QueryCompleteEventClass& event);

    // The handlers, public so that tests call them on the real controls.
    void OnListDoubleClick(wxCommandEvent& event) override;
    void OnCheckToggled(wxCommandEvent& event) override;
    void OnAddButton(wxCommandEvent& event) override;
    void OnCloneButton(wxCommandEvent& event) override;
    void OnTestButton(wxCommandEvent& event) override;
    void OnRemoveSelectedButton(wxCommandEvent& event) override;
    void OnRemoveAllButton(wxCommandEvent& event) override;
    // Writes the working copy into the caller's list, then ends with wxOK.
    void OnOkButton(wxCommandEvent& event) override;
    // What OK does before the dialog ends: false when validation fails.
    bool ApplyEdits();

    std::vector<DatabaseTagClass>* DatabaseTags;
    std::vector<DatabaseTagClass> EditedDatabaseTags;
    // The greyed list of ShowOtherKinds; null without one.
    wxListBox* OtherKindsList = nullptr;
    DatabaseTagClass TestedDatabaseTag;
    RunningThreadsClass& RunningThreads;

private:
    std::vector<int> SelectedItems() const;
    // Rebuilds the list and the working copy from the kept connections.
    void Rebuild(const std::vector<DatabaseTagClass>& kept);
};

class SqliteConnectionDialogGeneratedClass : public wxDialog {
public:
    SqliteConnectionDialogGeneratedClass(wxWindow* parent, wxWindowID id, const wxString& title, const wxSize& size);

    wxTextCtrl* Label;
    wxFilePickerCtrl* File;
    wxButton* OkButton;
};

class SqliteConnectionDialogClass : public SqliteConnectionDialogGeneratedClass {
public:
    // The label and file of databaseTag change only when OK passes validation.
    SqliteConnectionDialogClass(wxWindow* parent, DatabaseTagClass& databaseTag);
};

}  // namespace qvn
