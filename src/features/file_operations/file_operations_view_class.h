// The File menu: new untitled PHP, SQL, CSS and text pages, Open, Save, Save
// As, Save All, Revert and Close; the command that opens a file at a line or
// with a range selected; the caret position in the status bar; the enabling
// of the items as pages open, close and change; and the last question before
// the program exits, when modified pages are offered for saving.
//
// The work on pages (loading, saving in the file's charset, closing with the
// save question, the file dialogs) belongs to the code notebooks; this view
// decides which of those runs when, on which notebook.
//
// Threads: GUI thread only.
#pragma once

#include <vector>

#include <wx/stc/stc.h>
#include <wx/timer.h>

#include "features/file_operations/file_operations_feature_class.h"
#include "project/view/feature_view_class.h"

namespace qvn {

class CodeControlEventClass;
class NotebookClass;
class OpenFileCommandEventClass;

// The File-menu ids of the view (the others are the standard ones).
enum {
    ID_FILE_NEW_PHP = 18599,
    ID_FILE_NEW_SQL = 18600,
    ID_FILE_NEW_CSS = 18601,
    ID_FILE_NEW_TEXT = 18602,
    ID_FILE_SAVE_ALL = 18603,
    ID_FILE_REVERT = 18604
};

// "Save Files" over the modified pages of the notebooks (visible or not), in
// notebook and tab order. True when nothing is modified, or on OK when every
// ticked page was saved; false on Cancel or when a ticked save failed (the
// exit must not throw those changes away).
bool PromptToSaveModifiedPages(std::vector<NotebookClass*> notebooks, wxWindow* parent);

class FileOperationsViewClass : public FeatureViewClass {
public:
    explicit FileOperationsViewClass(FileOperationsFeatureClass& feature);
    ~FileOperationsViewClass() override;

    void AddFileMenuItems(MenuBarClass* menuBar) override;
    void AddKeyboardShortcuts(std::vector<DynamicCmdClass>& shortcuts) override;

    // Enables the items for the current editor (or the one given).
    void UpdateMenuItems(bool isClosing, CodeControlClass* codeControl = nullptr);
    // "Line:%d Column:%d Offset:%d" of the current editor's caret in the
    // status bar's second field; empty without an editor.
    void ShowCaretPosition();
    // A modified page whose existing file the user may not write.
    bool HasUnwritableModifiedFiles();

    FileOperationsFeatureClass& Feature;
    wxTimer Timer;

private:
    void OnNewFile(wxCommandEvent& event);
    void OnOpen(wxCommandEvent& event);
    void OnSave(wxCommandEvent& event);
    void OnSaveAs(wxCommandEvent& event);
    void OnSaveAll(wxCommandEvent& event);
    void OnRevert(wxCommandEvent& event);
    void OnClose(wxCommandEvent& event);
    void OnSavePointLeft(wxStyledTextEvent& event);
    void OnSavePointReached(wxStyledTextEvent& event);
    void OnFileOpenCommand(OpenFileCommandEventClass& event);
    void OnTimer(wxTimerEvent& event);
    void OnAppReady(wxCommandEvent& event);
    void OnFileFocused(CodeControlEventClass& event);
    void OnFileClosed(CodeControlEventClass& event);
    void OnFileNewOrOpened(CodeControlEventClass& event);
    void OnAppExitRequest(wxNotifyEvent& event);
    // The current editor's notebook, else the first visible one.
    NotebookClass* OpenNotebook() const;
    // The notebook that holds the control among all code notebooks.
    NotebookClass* NotebookOf(int windowId) const;

    // The caret last shown (compared only, never dereferenced).
    CodeControlClass* CaretControl;
    int CaretPos;
    unsigned long CaretModificationCount;

    wxDECLARE_EVENT_TABLE();
};

}  // namespace qvn
