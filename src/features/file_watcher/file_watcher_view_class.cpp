/*
 * Builds the "File Watcher" preferences page and keeps the feature's list of open files in step
 * with the editors. The page's base class creates the controls, and the derived class ties the
 * check box to the feature's Enabled flag. The view turns opened and closed events into
 * AddOpenedFile and RemoveOpenedFile calls. Page and view hold the same feature by reference, so
 * it must outlive both.
 */
#include "features/file_watcher/file_watcher_view_class.h"

#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/valgen.h>

#include "project/code_control/code_control_class.h"
#include "project/code_control/editor_events.h"

FileWatcherPreferencesPanelGeneratedClass::FileWatcherPreferencesPanelGeneratedClass(
    wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style) {
    auto* grid = new wxFlexGridSizer(2, 1, 0, 0);
    grid->AddGrowableCol(0);
    grid->AddGrowableRow(0);
    grid->AddGrowableRow(1);
    grid->SetFlexibleDirection(wxBOTH);
    HelpText = new wxStaticText(
        this, wxID_ANY,
        _("Quorvin will watch all project directories for changes and update its' tag cache whenever a file has "
          "been externally modified. An example of this is when new code is fetched from a repository, as soon as "
          "you issue 'git pull' in your terminal Quorvin will have parsed the updated files for class names an "
          "method names. How cool is that!  You will almost always want this enabled, except in the rare case "
          "that you encounter a bug with this feature.\n\nEven is this is enabled, if your project sources reside "
          "in a networked file system, then Quorvin will not watch the source directories. This is because file "
          "changes from networked drives are not propagated properly."));
    // Breaks the text at 450 pixels, within the panel's default width of 500; unwrapped, the label
    // would ask for the width of its longest paragraph.
    HelpText->Wrap(450);
    grid->Add(HelpText, 0, wxALL | wxEXPAND, 5);
    EnabledCheck = new wxCheckBox(this, wxID_ANY, _("Enable File Watcher"));
    grid->Add(EnabledCheck, 0, wxALL, 5);
    SetSizer(grid);
    Layout();
}

namespace qvn {

FileWatcherPreferencesPanelClass::FileWatcherPreferencesPanelClass(wxWindow* parent,
                                                                   FileWatcherFeatureClass& feature)
    : FileWatcherPreferencesPanelGeneratedClass(parent), Feature(feature) {
    // The validator keeps the address of Enabled, not its value, so ticking the box changes
    // nothing until data is transferred.
    EnabledCheck->SetValidator(wxGenericValidator(&Feature.Enabled));
}

FileWatcherViewClass::FileWatcherViewClass(FileWatcherFeatureClass& feature) : Feature(feature) {
    Bind(EVENT_APP_FILE_OPENED, &FileWatcherViewClass::OnFileOpened, this);
    Bind(EVENT_APP_FILE_CLOSED, &FileWatcherViewClass::OnFileClosed, this);
}

FileWatcherViewClass::~FileWatcherViewClass() {
    // Mirrors the constructor: Unbind finds a handler by the same event, method and object.
    Unbind(EVENT_APP_FILE_OPENED, &FileWatcherViewClass::OnFileOpened, this);
    Unbind(EVENT_APP_FILE_CLOSED, &FileWatcherViewClass::OnFileClosed, this);
}

void FileWatcherViewClass::AddPreferenceWindow(wxBookCtrlBase* parent) {
    // The page is a child window of the book, which destroys it; false leaves the selected page as
    // it is.
    parent->AddPage(new FileWatcherPreferencesPanelClass(parent, Feature), _("File Watcher"), false);
}

void FileWatcherViewClass::OnFileOpened(CodeControlEventClass& event) {
    // Skip lets other handlers see the event too, even when it carries no editor.
    event.Skip();
    if (event.GetCodeControl()) {
        Feature.AddOpenedFile(event.GetCodeControl()->GetFileName());
    }
}

void FileWatcherViewClass::OnFileClosed(CodeControlEventClass& event) {
    event.Skip();
    if (event.GetCodeControl()) {
        Feature.RemoveOpenedFile(event.GetCodeControl()->GetFileName());
    }
}

}  // namespace qvn
