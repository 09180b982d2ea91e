/*
 * Carries out the File menu's commands on the current editor and its notebook, and keeps the menu
 * items, tab marks and caret field in step with the editors. Save, Save As, Save All and Revert
 * look up the editor when the command arrives and do nothing without one. Focus, new, open, close
 * and save-point events run UpdateMenuItems, which takes its answers from Feature. The caret field
 * is polled by a timer that starts at EVENT_APP_READY. An exit request passes the unwritable-file
 * test and then the save prompt, and either can veto it.
 */
#include "features/file_operations/file_operations_view_class.h"

#include <algorithm>

#include <map>

#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/platinfo.h>

#include "project/app/app_class.h"
#include "project/code_control/code_control_class.h"
#include "project/code_control/code_control_save_system_class.h"
#include "project/code_control/editor_buffer_class.h"
#include "project/state/errors.h"
#include "project/app/app_events.h"
#include "project/app/command_events.h"
#include "project/code_control/editor_events.h"
#include "project/notebook/notebook_class.h"
#include "project/keys/shortcut_profiles.h"
#include "widgets/status_bar_with_gauge_class.h"

namespace qvn {

namespace {

// The caret-position timer's id, taken once per process.
const int ID_FILE_OPERATIONS_TIMER = wxNewId();

}  // namespace

// Returns true when nothing is modified or when every chosen page was saved, and false when the
// dialog is refused or a save fails. Accepting the dialog with nothing chosen also returns true,
// so unchosen changes do not hold the caller back. The notebook pointers must not be null.
bool PromptToSaveModifiedPages(std::vector<NotebookClass*> notebooks, wxWindow* parent) {
    // These two vectors and names run in parallel, one entry for each modified page. If page 2 of
    // notebook 0 and page 0 of notebook 1 are modified, the entries are (0, 2) and (1, 0), and
    // choice 1 saves page 0 of notebook 1. The page indexes hold only while no page is added,
    // removed or moved.
    std::vector<size_t> notebookIndexes;
    std::vector<size_t> pageIndexes;
    wxArrayString names;
    for (size_t n = 0; n < notebooks.size(); ++n) {
        for (size_t page = 0; page < notebooks[n]->GetPageCount(); ++page) {
            if (notebooks[n]->IsPageModified(page)) {
                notebookIndexes.push_back(n);
                pageIndexes.push_back(page);
                names.Add(notebooks[n]->GetTabText(notebooks[n]->GetPage(page)));
            }
        }
    }
    if (names.empty()) {
        return true;
    }
    wxArrayInt chosen;
    if (!NotebookDialogs().ChooseFilesToSave(parent, names, chosen)) {
        return false;
    }
    bool saved = true;
    for (int choice : chosen) {
        if (choice >= 0 && static_cast<size_t>(choice) < names.size()) {
            // SavePage stands left of the && so that it runs for each choice; with saved first,
            // one failure would skip the remaining pages.
            saved = notebooks[notebookIndexes[choice]]->SavePage(pageIndexes[choice], false) && saved;
        }
    }
    return saved;
}

// The four New commands share a handler that tells them apart by id. The save-point entries take
// any window id, because NotebookOf later finds the page from it.
wxBEGIN_EVENT_TABLE(FileOperationsViewClass, FeatureViewClass)
    EVT_MENU(ID_FILE_NEW_PHP, FileOperationsViewClass::OnNewFile)
    EVT_MENU(ID_FILE_NEW_SQL, FileOperationsViewClass::OnNewFile)
    EVT_MENU(ID_FILE_NEW_CSS, FileOperationsViewClass::OnNewFile)
    EVT_MENU(ID_FILE_NEW_TEXT, FileOperationsViewClass::OnNewFile)
    EVT_MENU(wxID_OPEN, FileOperationsViewClass::OnOpen)
    EVT_MENU(wxID_SAVE, FileOperationsViewClass::OnSave)
    EVT_MENU(wxID_SAVEAS, FileOperationsViewClass::OnSaveAs)
    EVT_MENU(ID_FILE_SAVE_ALL, FileOperationsViewClass::OnSaveAll)
    EVT_MENU(ID_FILE_REVERT, FileOperationsViewClass::OnRevert)
    EVT_MENU(wxID_CLOSE, FileOperationsViewClass::OnClose)
    EVT_STC_SAVEPOINTLEFT(wxID_ANY, FileOperationsViewClass::OnSavePointLeft)
    EVT_STC_SAVEPOINTREACHED(wxID_ANY, FileOperationsViewClass::OnSavePointReached)
    EVT_TIMER(ID_FILE_OPERATIONS_TIMER, FileOperationsViewClass::OnTimer)
wxEND_EVENT_TABLE()

FileOperationsViewClass::FileOperationsViewClass(FileOperationsFeatureClass& feature)
    : Feature(feature),
      Timer(this, ID_FILE_OPERATIONS_TIMER),
      CaretControl(nullptr),
      CaretPos(-1),
      CaretModificationCount(0) {
    Bind(EVENT_CMD_FILE_OPEN, &FileOperationsViewClass::OnFileOpenCommand, this);
    Bind(EVENT_APP_READY, &FileOperationsViewClass::OnAppReady, this);
    Bind(EVENT_APP_FILE_FOCUSED, &FileOperationsViewClass::OnFileFocused, this);
    Bind(EVENT_APP_FILE_CLOSED, &FileOperationsViewClass::OnFileClosed, this);
    Bind(EVENT_APP_FILE_NEW, &FileOperationsViewClass::OnFileNewOrOpened, this);
    Bind(EVENT_APP_FILE_OPENED, &FileOperationsViewClass::OnFileNewOrOpened, this);
    Bind(EVENT_APP_EXIT_REQUEST, &FileOperationsViewClass::OnAppExitRequest, this);
}

FileOperationsViewClass::~FileOperationsViewClass() {
    // Ends the ticks before any member that ShowCaretPosition uses is destroyed.
    Timer.Stop();
}

void FileOperationsViewClass::AddFileMenuItems(MenuBarClass* menuBar) {
    menuBar->AppendToFileMenu(ID_FILE_NEW_PHP, _("New &PHP File\tCTRL+N"), _("Create a new PHP File"));
    menuBar->AppendToFileMenu(ID_FILE_NEW_SQL, _("New S&QL File"), _("Create a new SQL File"));
    menuBar->AppendToFileMenu(ID_FILE_NEW_CSS, _("New &CSS File"), _("Create a new CSS File"));
    menuBar->AppendToFileMenu(ID_FILE_NEW_TEXT, _("New Te&xt File"), _("Create a new text file"));
    menuBar->AppendToFileMenu(wxID_OPEN, _("&Open\tCTRL+O"), _("Open a file"));
    menuBar->AppendToFileMenu(wxID_SAVE, _("&Save\tCTRL+S"), _("Save the current file to disk"));
    menuBar->AppendToFileMenu(wxID_SAVEAS, _("Save &As"), _("Save the current contents to a different file on disk"));
    menuBar->AppendToFileMenu(ID_FILE_SAVE_ALL, _("Save A&ll\tCTRL+SHIFT+S"), _("Save all opened files to disk"));
    menuBar->AppendToFileMenu(ID_FILE_REVERT, _("&Revert"), _("Reload the file from Disk"));
    menuBar->AppendToFileMenu(wxID_CLOSE, _("&Close"), _("Close the current file"));
    // These five commands need an editor, so they start disabled and UpdateMenuItems enables them
    // later; New and Open stay available. The casts give the list a single type, since the ids
    // come from different enums.
    for (int id : {static_cast<int>(wxID_SAVE), static_cast<int>(wxID_SAVEAS), static_cast<int>(ID_FILE_SAVE_ALL),
                   static_cast<int>(ID_FILE_REVERT), static_cast<int>(wxID_CLOSE)}) {
        menuBar->Enable(id, false);
    }
}

void FileOperationsViewClass::AddKeyboardShortcuts(std::vector<DynamicCmdClass>& shortcuts) {
    std::map<int, wxString> menuItemIds = {
        {ID_FILE_NEW_PHP, "File-New PHP File"}, {wxID_OPEN, "File-Open"},       {wxID_SAVE, "File-Save"},
        {wxID_SAVEAS, "File-Save As"},          {ID_FILE_SAVE_ALL, "File-Save All"}, {ID_FILE_REVERT, "File-Revert"},
        {wxID_EXIT, "File-Exit"}};
    AddDynamicCmd(menuItemIds, shortcuts);
    // Close is added apart from the map because its default shortcut depends on the platform.
    // Without a menu bar or a Close item, no File-Close command is offered.
    wxMenuItem* closeItem = WindowMenuBar ? WindowMenuBar->FindItem(wxID_CLOSE) : nullptr;
    if (closeItem) {
        DynamicCmdClass close(closeItem, "File-Close");
        bool windows = wxPlatformInfo::Get().GetOperatingSystemId() & wxOS_WINDOWS_NT;
        close.AddShortcut(windows ? "CTRL+F4" : "CTRL+W");
        shortcuts.push_back(close);
    }
}

// Save As, Close and Save All depend on the notebook, while Save and Revert depend on one editor:
// the one passed in, or the current one when it is null. Pass isClosing as true only while the
// closing page is still counted; otherwise a single open page would leave Save As and Close
// disabled.
void FileOperationsViewClass::UpdateMenuItems(bool isClosing, CodeControlClass* codeControl) {
    if (!MenuBar) {
        return;
    }
    if (BufferNotebook) {
        bool saveAs = Feature.IsSaveAsEnabled(*BufferNotebook, isClosing);
        MenuBar->Enable(wxID_SAVEAS, saveAs);
        MenuBar->Enable(wxID_CLOSE, saveAs);
        MenuBar->Enable(ID_FILE_SAVE_ALL, Feature.IsSaveAllEnabled(*BufferNotebook));
    }
    if (!codeControl) {
        codeControl = GetCurrentCodeControl();
    }
    if (codeControl) {
        GuiEditorBufferClass buffer(codeControl);
        MenuBar->Enable(wxID_SAVE, Feature.IsSaveEnabled(buffer));
        MenuBar->Enable(ID_FILE_REVERT, Feature.IsRevertEnabled(buffer));
    } else {
        MenuBar->Enable(wxID_SAVE, false);
        MenuBar->Enable(ID_FILE_REVERT, false);
    }
}

void FileOperationsViewClass::ShowCaretPosition() {
    if (!StatusBar) {
        return;
    }
    CodeControlClass* codeControl = GetCurrentCodeControl();
    if (!codeControl) {
        StatusBar->SetSecondFieldText(wxString());
        return;
    }
    // Scintilla answers these from its line index; the column walks its
    // line, so an unmoved caret in an unchanged text is not asked again.
    int pos = codeControl->GetCurrentPos();
    // The empty-field test matters after the field was blanked for want of an editor: the blanking
    // leaves the remembered caret as it was, so returning to the same editor and position would
    // otherwise show nothing.
    if (codeControl == CaretControl && pos == CaretPos &&
        codeControl->GetModificationCount() == CaretModificationCount && !StatusBar->GetStatusText(1).empty()) {
        return;
    }
    CaretControl = codeControl;
    CaretPos = pos;
    CaretModificationCount = codeControl->GetModificationCount();
    int line = codeControl->LineFromPosition(pos);
    int column = codeControl->GetColumn(pos);
    // Line and column are counted from zero by Scintilla and shown from one, while the offset is
    // shown as it is: the start of the text reads Line:1 Column:1 Offset:0.
    StatusBar->SetSecondFieldText(wxString::Format(_("Line:%d Column:%d Offset:%d"), line + 1, column + 1, pos));
}

// Prefers the notebook of the current editor and falls back to the first visible code notebook, so
// that Open also works with no editor. Returns null when there is neither, which callers must
// check.
NotebookClass* FileOperationsViewClass::OpenNotebook() const {
    CodeControlClass* codeControl;
    NotebookClass* notebook;
    if (GetCurrentCodeControlWithNotebook(codeControl, notebook)) {
        return notebook;
    }
    std::vector<NotebookClass*> visible = AuiManager ? AuiVisibleCodeNotebooks(*AuiManager)
                                                     : std::vector<NotebookClass*>();
    return visible.empty() ? nullptr : visible.front();
}

NotebookClass* FileOperationsViewClass::NotebookOf(int windowId) const {
    if (!AuiManager) {
        return nullptr;
    }
    for (NotebookClass* notebook : AuiAllCodeNotebooks(*AuiManager)) {
        // FindWindow also searches nested children, so the page index test makes sure that the
        // window found is a page of this notebook and not a control inside one.
        wxWindow* page = notebook->FindWindow(windowId);
        if (page && notebook->GetPageIndex(page) != wxNOT_FOUND) {
            return notebook;
        }
    }
    return nullptr;
}

void FileOperationsViewClass::OnNewFile(wxCommandEvent& event) {
    // An id other than the three tested gives 0, which is what the text entry relies on; a further
    // New command needs its own case here.
    int fileType = event.GetId() == ID_FILE_NEW_PHP   ? 1
                   : event.GetId() == ID_FILE_NEW_SQL ? 2
                   : event.GetId() == ID_FILE_NEW_CSS ? 3
                                                      : 0;
    CreateCodeControl(wxString(), fileType);
}

void FileOperationsViewClass::OnOpen(wxCommandEvent&) {
    NotebookClass* notebook = OpenNotebook();
    // A false result alone, such as from a cancelled dialog, gives no warning; the notebook must
    // also be full.
    if (notebook && !notebook->LoadPageFromOpenDialog() && notebook->HasMaxPages()) {
        EditorLogWarning(ERR_TOO_MANY_FILES, wxString());
    }
}

void FileOperationsViewClass::OnSave(wxCommandEvent&) {
    CodeControlClass* codeControl;
    NotebookClass* notebook;
    if (GetCurrentCodeControlWithNotebook(codeControl, notebook)) {
        notebook->SaveCurrentPage();
    }
}

void FileOperationsViewClass::OnSaveAs(wxCommandEvent&) {
    CodeControlClass* codeControl;
    NotebookClass* notebook;
    if (GetCurrentCodeControlWithNotebook(codeControl, notebook)) {
        notebook->SaveCurrentPageAsNew();
    }
}

void FileOperationsViewClass::OnSaveAll(wxCommandEvent&) {
    CodeControlClass* codeControl;
    NotebookClass* notebook;
    if (GetCurrentCodeControlWithNotebook(codeControl, notebook)) {
        notebook->SaveAllModifiedPages();
    }
}

void FileOperationsViewClass::OnClose(wxCommandEvent&) {
    if (NotebookClass* notebook = OpenNotebook()) {
        notebook->CloseCurrentPage();
    }
}

// Asks before dropping the edits, then reloads the page and publishes EVENT_APP_FILE_REVERTED. An
// untitled page is left alone, since it has no file to read.
void FileOperationsViewClass::OnRevert(wxCommandEvent&) {
    CodeControlClass* codeControl;
    NotebookClass* notebook;
    if (!GetCurrentCodeControlWithNotebook(codeControl, notebook) || codeControl->IsNew()) {
        return;
    }
    wxString message = wxString::Format(_("Reload file %s and lose all changes?"), notebook->GetTabText(codeControl));
    if (wxMessageBox(message, _("Quorvin"), wxYES_NO | wxICON_QUESTION, GetMainWindow()) != wxYES) {
        return;
    }
    int line = codeControl->LineFromPosition(codeControl->GetCurrentPos());
    codeControl->Freeze();
    codeControl->Revert();
    if (line <= codeControl->GetLineCount()) {
        codeControl->GotoLineAndEnsureVisible(line + 1);
    }
    codeControl->Thaw();
    CodeControlEventClass reverted(EVENT_APP_FILE_REVERTED, codeControl);
    Feature.App.EventSink.Publish(reverted);
}

void FileOperationsViewClass::OnSavePointLeft(wxStyledTextEvent& event) {
    // The menu follows the current editor, while the tab mark below goes to the page that sent the
    // event; the two may differ.
    UpdateMenuItems(false);
    // The notebook that holds the page, which need not be the current one
    // (a privileged save ends later, a replace in files edits other pages).
    if (NotebookClass* notebook = NotebookOf(event.GetId())) {
        notebook->MarkPageAsModified(event.GetId());
    }
}

void FileOperationsViewClass::OnSavePointReached(wxStyledTextEvent& event) {
    UpdateMenuItems(false);
    if (NotebookClass* notebook = NotebookOf(event.GetId())) {
        notebook->MarkPageAsUnmodified(event.GetId());
    }
}

// Opens the file and places the caret. A line number above zero wins over the starting position;
// otherwise a negative position, such as -1, becomes 0. If loading fails or yields no editor,
// nothing is moved.
void FileOperationsViewClass::OnFileOpenCommand(OpenFileCommandEventClass& event) {
    CodeControlClass* codeControl = nullptr;
    if (!LoadCodeControl(event.FullPath, codeControl) || !codeControl) {
        return;
    }
    if (event.LineNumber > 0) {
        codeControl->GotoLineAndEnsureVisible(event.LineNumber);
    } else {
        // The caret goes to the range's start (or the text's) and nothing is
        // selected, so that typing after an open never replaces text.
        const int start = std::max(event.StartingPos, 0);
        codeControl->SetSelectionAndEnsureVisible(start, start);
    }
}

void FileOperationsViewClass::OnTimer(wxTimerEvent&) {
    ShowCaretPosition();
}

void FileOperationsViewClass::OnAppReady(wxCommandEvent& event) {
    // Polling four times a second covers caret moves from any cause, and ShowCaretPosition returns
    // early when nothing has changed.
    Timer.Start(250, wxTIMER_CONTINUOUS);
    event.Skip();
}

void FileOperationsViewClass::OnFileFocused(CodeControlEventClass& event) {
    // Whichever of this and the base's handler runs first sees the new editor.
    CurrentCodeControl = event.GetCodeControl();
    ShowCaretPosition();
    // The event's editor is passed on, so the Save and Revert states do not depend on the lookup
    // of the current one.
    UpdateMenuItems(false, event.GetCodeControl());
    event.Skip();
}

void FileOperationsViewClass::OnFileClosed(CodeControlEventClass& event) {
    // Runs before the two refreshes below, since both of them ask for the current editor.
    OnCodeControlClosed(event);
    ShowCaretPosition();
    // The closing page still counts: when it is the last one, true makes the test 1 > 1 and
    // disables Save As and Close.
    UpdateMenuItems(true);
    event.Skip();
}

void FileOperationsViewClass::OnFileNewOrOpened(CodeControlEventClass& event) {
    UpdateMenuItems(false);
    event.Skip();
}

// Looks for a page whose changes an ordinary save could not write: named, modified, present on
// disk and not writable. A path that no longer exists does not count. The order of the tests keeps
// the disk from being asked about unmodified pages.
bool FileOperationsViewClass::HasUnwritableModifiedFiles() {
    for (CodeControlClass* codeControl : AllCodeControls()) {
        wxString path = codeControl->GetFileName();
        if (!codeControl->IsNew() && codeControl->GetModify() && !path.empty() && wxFileName::FileExists(path) &&
            !codeControl->GetSaveSystem().IsWritable(path)) {
            return true;
        }
    }
    return false;
}

void FileOperationsViewClass::OnAppExitRequest(wxNotifyEvent& event) {
    // Skipped at once so that other handlers also see the request, whichever way this one returns.
    event.Skip();
    // An earlier handler has already vetoed, so the user is not asked about an exit that will not
    // happen.
    if (!event.IsAllowed()) {
        return;
    }
    // This test comes before the save prompt and ends the request, so the user first deals with
    // the files that need privileges.
    if (HasUnwritableModifiedFiles()) {
        wxMessageBox(_("You have modified files that need to be saved with escalated privileges.\n") +
                         _("Please save those files or discard the changes before exiting"),
                     _("Quorvin"), wxOK, nullptr);
        event.Veto();
        return;
    }
    // Refusing the dialog and failing to save a chosen page both stop the exit. Without an
    // AuiManager there are no notebooks to ask about, and the exit goes on.
    if (AuiManager && !PromptToSaveModifiedPages(AuiAllCodeNotebooks(*AuiManager), GetMainWindow())) {
        event.Veto();
    }
}

}  // namespace qvn
