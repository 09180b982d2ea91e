// The script tree of a detector panel: the kind's shipped scripts under
// "Global" and the user's own under "Local" (directories before files, hidden
// entries left out), a new script from the kind's skeleton, opening any script
// and renaming or deleting the user's own, and the test run of one script on
// a chosen project in a run console.
//
// A local item is marked by a flag in its data, not by its label, so a
// directory named "Local" among the shipped scripts stays shipped. Deleting
// removes the file only after the user said Yes, so clearing a tree never
// touches a file.
//
// Threads: GUI thread only. Ownership: the panel owns the controls.
#pragma once

#include <wx/event.h>
#include <wx/string.h>
#include <wx/treebase.h>

#include "widgets/control_utilities.h"

class wxBitmap;
class wxBitmapButton;
class wxButton;
class wxChoice;
class wxImageList;
class wxTreeCtrl;
class wxTreeEvent;

namespace qvn {

class DetectorClass;
class EventSinkClass;
class GlobalsClass;
class ProjectClass;

// The tree commands of the context menu.
extern const int ID_DETECTOR_TREE_OPEN;
extern const int ID_DETECTOR_TREE_RENAME;
extern const int ID_DETECTOR_TREE_DELETE;

// The data of every item below "Global" and "Local" (those two included): the
// script's full path (empty for directories) and whether it is the user's.
class DetectorTreeItemDataClass : public TreeItemDataStringClass {
public:
    DetectorTreeItemDataClass(const wxString& path, bool isLocal) : TreeItemDataStringClass(path), IsLocal(isLocal) {}

    bool IsLocal;
};

// Whether a script name may be created in the user's directory: no forbidden
// character of the platform, no path separator, not ".", ".." or hidden.
bool IsValidDetectorFileName(const wxString& name);

class DetectorTreeHandlerClass : public wxEvtHandler {
public:
    DetectorTreeHandlerClass(wxTreeCtrl* tree, wxButton* testButton, wxButton* addButton, wxBitmapButton* helpButton,
                             wxChoice* projectChoice, DetectorClass* detector, GlobalsClass& globals,
                             EventSinkClass& eventSink, const wxBitmap& kindIcon);
    ~DetectorTreeHandlerClass() override;

    void FillTree();
    void FillDirectory(const wxString& dirPath, const wxTreeItemId& parent, bool isLocal);
    void FillProjects();

    // The item's data when it stands for a script file; else null.
    DetectorTreeItemDataClass* ScriptData(const wxTreeItemId& item) const;
    // The selected script's full path; empty without one.
    wxString SelectedScript() const;
    // The common checks of a test run: PHP, project, sources, script. The
    // project into project and the script into script when they pass.
    bool CheckTest(ProjectClass& project, wxString& script);
    // Publishes the run-console command with the line.
    void PublishRun(const wxString& commandLine);

    // Creates name(.php) from the skeleton in the user's directory; the new
    // file's path, empty when refused (the message says why).
    wxString AddScript(wxString name);

    void OnTestButton(wxCommandEvent& event);
    void OnAddButton(wxCommandEvent& event);
    void OnTreeItemBeginLabelEdit(wxTreeEvent& event);
    void OnTreeItemEndLabelEdit(wxTreeEvent& event);
    void OnTreeItemActivated(wxTreeEvent& event);
    void OnTreeItemRightClick(wxTreeEvent& event);
    void OnMenuOpen(wxCommandEvent& event);
    void OnMenuRename(wxCommandEvent& event);
    void OnMenuDelete(wxCommandEvent& event);

    wxImageList* ImageList;
    wxTreeCtrl* Tree;
    wxButton* TestButton;
    wxButton* AddButton;
    wxBitmapButton* HelpButton;
    wxChoice* ProjectChoice;
    DetectorClass* Detector;
    GlobalsClass& Globals;
    EventSinkClass& EventSink;

private:
    void OpenScript(const wxString& path);
};

}  // namespace qvn
