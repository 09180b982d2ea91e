// The file watcher's window half: the "File Watcher" preferences page and the
// list of open files that the watcher leaves to the modification check.
//
// Threads: GUI thread only.
#pragma once

#include <wx/panel.h>

#include "features/file_watcher/file_watcher_feature_class.h"
#include "project/view/feature_view_class.h"

class wxCheckBox;
class wxStaticText;

// The page's controls: the explanation and the switch.
class FileWatcherPreferencesPanelGeneratedClass : public wxPanel {
public:
    FileWatcherPreferencesPanelGeneratedClass(wxWindow* parent, wxWindowID id = wxID_ANY,
                                              const wxPoint& pos = wxDefaultPosition,
                                              const wxSize& size = wxSize(500, 300), long style = wxTAB_TRAVERSAL);

    wxStaticText* HelpText;
    wxCheckBox* EnabledCheck;
};

namespace qvn {

class CodeControlEventClass;

// Binds the check box to the feature's Enabled; the preferences dialog's
// transfer reads and writes it.
class FileWatcherPreferencesPanelClass : public FileWatcherPreferencesPanelGeneratedClass {
public:
    FileWatcherPreferencesPanelClass(wxWindow* parent, FileWatcherFeatureClass& feature);

    FileWatcherFeatureClass& Feature;
};

class FileWatcherViewClass : public FeatureViewClass {
public:
    explicit FileWatcherViewClass(FileWatcherFeatureClass& feature);
    ~FileWatcherViewClass() override;

    void AddPreferenceWindow(wxBookCtrlBase* parent) override;

    FileWatcherFeatureClass& Feature;

private:
    void OnFileOpened(CodeControlEventClass& event);
    void OnFileClosed(CodeControlEventClass& event);
};

}  // namespace qvn
