// The code notebooks: tabbed containers whose every page is one editor
// (CodeControlClass) showing a file or an untitled text. A notebook opens,
// creates, saves and closes pages with the save question, keeps the "*" of
// modified pages and the file-type icon of each tab, publishes the app-wide
// file events through the event sink, and splits the editor area or moves
// pages between notebooks from its tab menu.
//
// The main frame docks five of them as AUI panes "Notebook 1" to
// "Notebook 5"; the Aui... functions below find them among the panes again.
//
// Dialogs (the file choosers and the "Save Files" list) go through
// NotebookDialogsClass, which tests replace; message boxes are plain
// wxMessageBox calls.
//
// Threads: GUI thread only. Ownership: a notebook owns its pages and its
// image list; options, file types, sink and manager are not owned.
#pragma once

#include <map>
#include <vector>

#include <wx/arrstr.h>
#include <wx/aui/aui.h>
#include <wx/dnd.h>

class wxImageList;

namespace qvn {

class CodeControlClass;
class CodeControlOptionsClass;
class EventSinkClass;
class FileTypeClass;
class NotebookClass;

// The tab-menu commands, nine consecutive ids from wxNewId (the five move ids
// follow each other: the entry for visible notebook i is ID_MOVE_TAB_1 + i).
extern const int ID_CLOSE_ALL_TABS;
extern const int ID_CLOSE_TAB;
extern const int ID_SPLIT_HORIZONTALLY;
extern const int ID_SPLIT_VERTICALLY;
extern const int ID_MOVE_TAB_1;
extern const int ID_MOVE_TAB_2;
extern const int ID_MOVE_TAB_3;
extern const int ID_MOVE_TAB_4;
extern const int ID_MOVE_TAB_5;

// Most pages one notebook holds.
constexpr int NOTEBOOK_MAX_PAGES = 100;

// The dialogs of the notebooks and of the exit question. Each returns false
// when the user cancels.
class NotebookDialogsClass {
public:
    virtual ~NotebookDialogsClass() = default;
    // "Open a File", several files may be chosen.
    virtual bool ChooseFilesToOpen(wxWindow* parent, const wxString& wildcard, wxArrayString& paths);
    // A save dialog with the title, the filter and the entry preselected.
    virtual bool ChooseFileToSave(wxWindow* parent, const wxString& title, const wxString& wildcard,
                                  int filterIndex, wxString& path);
    // "Save Files": the names listed none ticked; chosen gets the ticked indexes.
    virtual bool ChooseFilesToSave(wxWindow* parent, const wxArrayString& names, wxArrayInt& chosen);
};

// The dialogs in use (the real ones unless a test set others).
NotebookDialogsClass& NotebookDialogs();
// Null puts the real ones back. The object is not owned.
void SetNotebookDialogs(NotebookDialogsClass* dialogs);

// Opens the files dropped onto a notebook or one of its file pages.
class FileDropTargetClass : public wxFileDropTarget {
public:
    explicit FileDropTargetClass(NotebookClass* notebook) : Notebook(notebook) {}
    bool OnDropFiles(wxCoord x, wxCoord y, const wxArrayString& fileNames) override;

private:
    NotebookClass* Notebook;
};

class NotebookClass : public wxAuiNotebook {
public:
    NotebookClass(wxWindow* parent, wxWindowID id = wxID_ANY, const wxPoint& position = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize,
                  long style = wxAUI_NB_TAB_MOVE | wxAUI_NB_SCROLL_BUTTONS | wxAUI_NB_WINDOWLIST_BUTTON |
                               wxAUI_NB_CLOSE_ON_ACTIVE_TAB,
                  const wxString& name = wxString());
    ~NotebookClass() override;

    // Stores the shared objects; on Linux also gives the tabs the
    // application font (null or not ok: the default font).
    void InitApp(CodeControlOptionsClass* options, const wxFont* applicationFont, FileTypeClass* fileTypes,
                 EventSinkClass* eventSink, wxAuiManager* auiManager);

    // ---- queries -------------------------------------------------------------
    CodeControlClass* GetCodeControl(size_t pageIndex) const;
    CodeControlClass* GetCurrentCodeControl() const;
    // The first page whose file name is exactly the path (case-sensitive).
    CodeControlClass* FindCodeControl(const wxString& fullPath) const;
    // The tab text without one trailing "*"; empty for a window that is not a page here.
    wxString GetTabText(wxWindow* page) const;
    bool IsPageModified(size_t pageIndex) const;
    // More than 99 pages.
    bool HasMaxPages() const;
    // The file of every page in tab order, empty for untitled pages.
    std::vector<wxString> GetOpenedFiles() const;
    // Appends the tab text (without "*") and index of every modified page.
    bool GetModifiedPageNames(std::vector<wxString>& names, std::vector<int>& indexes) const;

    // ---- tab marks and icons ---------------------------------------------------
    void MarkPageAsModified(int windowId);
    void MarkPageAsUnmodified(int windowId);
    void RefreshPageImages();

    // ---- opening and creating ------------------------------------------------
    // Selects the page of an open file; else reads the file into a new
    // selected page. False (one log record, no page) when the file cannot be
    // read, its charset is unknown or it is too large; false without a
    // record when the notebook is full. freeze is ignored on Linux.
    bool LoadPage(const wxString& fullPath, bool freeze = true);
    // Refused whole when the open pages plus the paths would exceed 99.
    bool LoadPages(const std::vector<wxString>& fullPaths);
    bool LoadPageFromOpenDialog();
    // A new untitled page of the file type, "Untitled N" with the number
    // shared by all notebooks.
    bool AddNewPage(int fileType);

    // ---- saving --------------------------------------------------------------
    // True when there is no page at the index; an untitled page asks for a name.
    bool SavePage(size_t pageIndex, bool willDestroy);
    bool SaveCurrentPage();
    // Writes a copy of the selected page as UTF-8 without a byte-order mark;
    // the page keeps its own file and state. Untitled pages are saved instead.
    bool SaveCurrentPageAsNew();
    void SaveAllModifiedPages();
    // "Save Files" over the modified pages; false on Cancel or when a ticked
    // page could not be saved (its changes must not be thrown away).
    bool SaveModifiedPagesWithConfirm();

    // ---- closing -------------------------------------------------------------
    // Asks for a modified page; Cancel or a failed save keeps it.
    void ClosePage(size_t pageIndex);
    void CloseCurrentPage();
    // Closes every page without asking.
    void CloseAllPages();

    // The filter of the open and save dialogs: fifteen entries, "All Files" last.
    wxString CreateWildcardString() const;
    // The filter entry preselected for pages of the file type.
    static int WildcardIndexOf(int fileType);

    // ---- tab menu, moving and splitting ----------------------------------------
    // The tab menu for the tab at the index (not shown).
    wxMenu* CreateTabMenu(int pageIndex);
    // Moves the page from source into this notebook (unselected); nothing
    // when it is not a page of source.
    void AdoptPage(wxWindow* page, NotebookClass* source);
    void AddMovedPage(wxWindow* page, const wxString& tabText);
    void SplitHorizontally();
    void SplitVertically();
    int GetContextMenuPageIndex() const { return ContextMenuPageIndex; }

    // The image list index each page was given (the toolkit keeps only the bitmap).
    int GetPageImage(size_t pageIndex) const override;
    bool SetPageImage(size_t pageIndex, int imageId) override;
    bool InsertPage(size_t index, wxWindow* page, const wxString& text, bool select, int imageId) override;
    bool AddPage(wxWindow* page, const wxString& text, bool select, int imageId) override;

    void OnPageClose(wxAuiNotebookEvent& event);
    void OnPageChanging(wxAuiNotebookEvent& event);
    void OnPageChanged(wxAuiNotebookEvent& event);
    void OnTabRightUp(wxAuiNotebookEvent& event);
    void OnCloseAllTabs(wxCommandEvent& event);
    void OnCloseTab(wxCommandEvent& event);
    void OnSplit(wxCommandEvent& event);
    void OnMoveTab(wxCommandEvent& event);

private:
    CodeControlClass* CreatePageControl();
    void EnsureImageList();
    int ImageIdOf(const wxString& fullPath) const;
    // The save question; false when the page must stay.
    bool AskToSaveBeforeClose(size_t pageIndex);
    void PublishClosed(CodeControlClass* control);
    void DeletePageAndNotify(size_t pageIndex);
    void SendPageClosed(size_t pageIndex);
    void Split(bool horizontal);
    // The message box of a failed save: the page's reason, when it has one.
    // A save the system refused ("permission denied") of an existing file
    // asks whether to save with administrator rights; true when that copy
    // was started (it ends later), false when nothing was written.
    bool ShowSaveFailure(CodeControlClass* control, bool willDestroy);

    CodeControlOptionsClass* CodeControlOptions;
    FileTypeClass* FileTypes;
    EventSinkClass* EventSink;
    wxAuiManager* AuiManager;
    wxImageList* ImageList;
    int ContextMenuPageIndex;
    std::map<wxWindow*, int> PageImages;

    wxDECLARE_EVENT_TABLE();
};

// ---- the code notebooks among the AUI panes ------------------------------------

// Names the window "NotebookClass" and adds it as pane "Notebook n": number 1
// in the centre, shown; the others on the right in row n - 1, hidden.
void AuiAddCodeNotebook(wxAuiManager& auiManager, wxWindow* notebook, int number);
// Notebooks 1 to 5 that exist, shown or hidden.
std::vector<NotebookClass*> AuiAllCodeNotebooks(wxAuiManager& auiManager);
std::vector<NotebookClass*> AuiVisibleCodeNotebooks(wxAuiManager& auiManager);
// The first hidden one; null when all are shown.
NotebookClass* AuiHiddenCodeNotebook(wxAuiManager& auiManager);
// The highest row of the visible notebooks docked in that direction; 0 when none.
int AuiMaxRow(wxAuiManager& auiManager, int direction);
// Hides every notebook not docked in the centre (pages stay where they are).
// The caller updates the manager.
void AuiResetCodeNotebooks(wxAuiManager& auiManager);

}  // namespace qvn
