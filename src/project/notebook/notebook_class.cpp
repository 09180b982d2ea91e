/*
 * Runs a tabbed editor: it opens files into code control pages, saves and closes them, and moves
 * them between several notebooks docked in one wxAuiManager. InitApp must come before the first
 * page, because making a page dereferences the options and the event sink it stores. Opening,
 * creating, moving and closing a page, and saving under a new name, are announced through that
 * sink. File choices go through NotebookDialogs(), which can be replaced. The Aui functions at the
 * end find the notebooks by pane name and visibility, and the tab menu, tab moves and Split all
 * build on them.
 */
#include "project/notebook/notebook_class.h"

#include <wx/choicdlg.h>
#include <wx/filedlg.h>
#include <wx/filename.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/platinfo.h>

#include "project/code_control/code_control_class.h"
#include "project/icons/file_type_icons.h"
#include "project/state/errors.h"
#include "project/code_control/editor_events.h"
#include "project/tasks/event_sink.h"
#include "project/files/file_contents.h"
#include "project/files/file_types.h"

namespace qvn {

// Taken in this order at start-up, so that they are consecutive.
const int ID_CLOSE_ALL_TABS = wxNewId();
const int ID_CLOSE_TAB = wxNewId();
const int ID_SPLIT_HORIZONTALLY = wxNewId();
const int ID_SPLIT_VERTICALLY = wxNewId();
// The event table sends the range from the first to the fifth of these ids to OnMoveTab, which
// subtracts ID_MOVE_TAB_1 to get a notebook's position. No other id may be taken between them.
const int ID_MOVE_TAB_1 = wxNewId();
const int ID_MOVE_TAB_2 = wxNewId();
const int ID_MOVE_TAB_3 = wxNewId();
const int ID_MOVE_TAB_4 = wxNewId();
const int ID_MOVE_TAB_5 = wxNewId();

namespace {

// The pane names "Notebook 1" to "Notebook 5" are looked up, and there are five move ids to match;
// a higher count needs more of those ids too.
const int CODE_NOTEBOOK_COUNT = 5;
// The icon for a page whose file type cannot be told: no file types were given, or the page is not
// a code control.
const int BLANK_IMAGE_ID = 15;

// One counter for every untitled page of the run: numbers are never reused.
int UntitledCount = 1;

// Not owned. Null means that the real dialogs are used.
NotebookDialogsClass* CurrentDialogs = nullptr;

bool IsLinux() {
    return wxPlatformInfo::Get().GetOperatingSystemId() == wxOS_UNIX_LINUX;
}

// Freezes the window for the lifetime of the object (not on Linux, where
// freezing a notebook flickers more than it saves).
class NotebookFreezeClass {
public:
    // The decision is kept as a null pointer, so the destructor thaws exactly when the constructor
    // froze.
    NotebookFreezeClass(wxWindow* window, bool freeze) : Window(freeze && !IsLinux() ? window : nullptr) {
        if (Window) {
            Window->Freeze();
        }
    }
    ~NotebookFreezeClass() {
        if (Window) {
            Window->Thaw();
        }
    }

private:
    wxWindow* Window;
};

// The file type number is the index, so the order of the table must follow the numbering of the
// file types: 1 gives "Untitled %d.php". AddNewPage fills in the number.
wxString UntitledTemplate(int fileType) {
    static const char* const templates[] = {
        "Untitled %d.txt", "Untitled %d.php", "Untitled %d.sql",  "Untitled %d.css", "Untitled %d.js",
        "Untitled %d.conf", "Untitled %d",    "Untitled %d.yml",  "Untitled %d.xml", "Untitled %d.rb",
        "Untitled %d.lua", "Untitled %d.md",  "Untitled %d.sh",   "Untitled %d.diff", "Untitled %d.cpp"};
    // A type outside 0 to 14 has no template, and the new page then gets an empty tab text.
    if (fileType < 0 || fileType >= static_cast<int>(sizeof(templates) / sizeof(templates[0]))) {
        return wxString();
    }
    return templates[fileType];
}

// AuiAllCodeNotebooks finds panes by this exact text, and Split writes names of the same form when
// it renames panes. Both must stay alike or notebooks are no longer found.
wxString PaneName(int number) {
    return wxString::Format("Notebook %d", number);
}

// The centre pane counts for both directions, since it shares its height with the panes at the
// bottom and its width with those at the right.
bool IsCentreOrDirection(const wxAuiPaneInfo& pane, int direction) {
    return pane.dock_direction == wxAUI_DOCK_CENTER || pane.dock_direction == direction;
}

}  // namespace

// ---------------------------------------------------------------------------
// Dialogs
// ---------------------------------------------------------------------------

bool NotebookDialogsClass::ChooseFilesToOpen(wxWindow* parent, const wxString& wildcard, wxArrayString& paths) {
    wxFileDialog dialog(parent, _("Open a File"), wxEmptyString, wxEmptyString, wildcard,
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST | wxFD_MULTIPLE);
    // On Cancel the caller's list is left as it was.
    if (dialog.ShowModal() != wxID_OK) {
        return false;
    }
    dialog.GetPaths(paths);
    return true;
}

bool NotebookDialogsClass::ChooseFileToSave(wxWindow* parent, const wxString& title, const wxString& wildcard,
                                            int filterIndex, wxString& path) {
    // The dialog itself asks before an existing file is replaced, so the callers do not ask again.
    wxFileDialog dialog(parent, title, wxEmptyString, wxEmptyString, wildcard, wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
    dialog.SetFilterIndex(filterIndex);
    if (dialog.ShowModal() != wxID_OK) {
        return false;
    }
    path = dialog.GetPath();
    return true;
}

bool NotebookDialogsClass::ChooseFilesToSave(wxWindow* parent, const wxArrayString& names, wxArrayInt& chosen) {
    wxMultiChoiceDialog dialog(parent, _("Do you wish to save any files before exiting?"), _("Save Files"), names,
                               wxOK | wxCANCEL | wxCENTRE | wxRESIZE_BORDER | wxDEFAULT_DIALOG_STYLE);
    dialog.CentreOnParent(wxBOTH);
    if (dialog.ShowModal() != wxID_OK) {
        return false;
    }
    // These are positions in the list of names, not page indexes; SaveModifiedPagesWithConfirm
    // translates them. OK with nothing ticked gives an empty list and still returns true.
    chosen = dialog.GetSelections();
    return true;
}

NotebookDialogsClass& NotebookDialogs() {
    // Made on the first call and kept for the rest of the run.
    static NotebookDialogsClass real;
    return CurrentDialogs ? *CurrentDialogs : real;
}

// The object must stay alive until another one, or null for the real dialogs, is set.
void SetNotebookDialogs(NotebookDialogsClass* dialogs) {
    CurrentDialogs = dialogs;
}

bool FileDropTargetClass::OnDropFiles(wxCoord, wxCoord, const wxArrayString& fileNames) {
    std::vector<wxString> paths(fileNames.begin(), fileNames.end());
    // False, which refuses the drop, means that the files would not fit or that none could be
    // opened.
    return Notebook->LoadPages(paths);
}

// ---------------------------------------------------------------------------
// NotebookClass: set-up and queries
// ---------------------------------------------------------------------------

wxBEGIN_EVENT_TABLE(NotebookClass, wxAuiNotebook)
    EVT_MENU(ID_CLOSE_ALL_TABS, NotebookClass::OnCloseAllTabs)
    EVT_MENU(ID_CLOSE_TAB, NotebookClass::OnCloseTab)
    EVT_MENU(ID_SPLIT_HORIZONTALLY, NotebookClass::OnSplit)
    EVT_MENU(ID_SPLIT_VERTICALLY, NotebookClass::OnSplit)
    EVT_MENU_RANGE(ID_MOVE_TAB_1, ID_MOVE_TAB_5, NotebookClass::OnMoveTab)
wxEND_EVENT_TABLE()

NotebookClass::NotebookClass(wxWindow* parent, wxWindowID id, const wxPoint& position, const wxSize& size,
                             long style, const wxString& name)
    : wxAuiNotebook(parent, id, position, size, style),
      CodeControlOptions(nullptr),
      FileTypes(nullptr),
      EventSink(nullptr),
      AuiManager(nullptr),
      ImageList(nullptr),
      ContextMenuPageIndex(-1) {
    SetName(name);
    // The window owns its drop target and deletes it when another one, or null, is set.
    SetDropTarget(new FileDropTargetClass(this));
    Bind(wxEVT_AUINOTEBOOK_PAGE_CLOSE, &NotebookClass::OnPageClose, this);
    Bind(wxEVT_AUINOTEBOOK_TAB_RIGHT_UP, &NotebookClass::OnTabRightUp, this);
    Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGING, &NotebookClass::OnPageChanging, this);
    Bind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &NotebookClass::OnPageChanged, this);
}

NotebookClass::~NotebookClass() {
    // Deletes the drop target, which holds a pointer to this notebook, and then detaches the
    // handlers, so that nothing sent while the base class is torn down reaches members that are
    // already gone.
    SetDropTarget(nullptr);
    Unbind(wxEVT_AUINOTEBOOK_PAGE_CLOSE, &NotebookClass::OnPageClose, this);
    Unbind(wxEVT_AUINOTEBOOK_TAB_RIGHT_UP, &NotebookClass::OnTabRightUp, this);
    Unbind(wxEVT_AUINOTEBOOK_PAGE_CHANGING, &NotebookClass::OnPageChanging, this);
    Unbind(wxEVT_AUINOTEBOOK_PAGE_CHANGED, &NotebookClass::OnPageChanged, this);
}

void NotebookClass::InitApp(CodeControlOptionsClass* options, const wxFont* applicationFont,
                            FileTypeClass* fileTypes, EventSinkClass* eventSink, wxAuiManager* auiManager) {
    // The pointers are stored as they are and not deleted here, so the objects must outlive the
    // notebook's use of them.
    CodeControlOptions = options;
    FileTypes = fileTypes;
    EventSink = eventSink;
    AuiManager = auiManager;
    if (IsLinux() && applicationFont && applicationFont->IsOk()) {
        SetFont(*applicationFont);
        SetNormalFont(*applicationFont);
    }
}

CodeControlClass* NotebookClass::GetCodeControl(size_t pageIndex) const {
    // Null stands for two cases, an index past the end and a page that is not a code control, so
    // callers need no range check of their own.
    return pageIndex < GetPageCount() ? dynamic_cast<CodeControlClass*>(GetPage(pageIndex)) : nullptr;
}

CodeControlClass* NotebookClass::GetCurrentCodeControl() const {
    int selection = GetSelection();
    // The selection is negative when the notebook has no pages.
    return selection < 0 ? nullptr : GetCodeControl(static_cast<size_t>(selection));
}

CodeControlClass* NotebookClass::FindCodeControl(const wxString& fullPath) const {
    for (size_t i = 0; i < GetPageCount(); ++i) {
        CodeControlClass* control = GetCodeControl(i);
        // The paths are compared as text, case included, so another spelling of the same file does
        // not match.
        if (control && control->GetFileName() == fullPath) {
            return control;
        }
    }
    return nullptr;
}

wxString NotebookClass::GetTabText(wxWindow* page) const {
    int index = GetPageIndex(page);
    if (index == wxNOT_FOUND) {
        return wxString();
    }
    wxString text = GetPageText(index);
    // The trailing star is the mark set by MarkPageAsModified and not part of the name.
    if (text.EndsWith("*")) {
        text.RemoveLast();
    }
    return text;
}

bool NotebookClass::IsPageModified(size_t pageIndex) const {
    CodeControlClass* control = GetCodeControl(pageIndex);
    return control && control->GetModify();
}

bool NotebookClass::HasMaxPages() const {
    return GetPageCount() >= NOTEBOOK_MAX_PAGES;
}

std::vector<wxString> NotebookClass::GetOpenedFiles() const {
    std::vector<wxString> files;
    for (size_t i = 0; i < GetPageCount(); ++i) {
        CodeControlClass* control = GetCodeControl(i);
        // A page without a code control still gets an empty entry, so that positions in the result
        // equal page indexes.
        files.push_back(control ? control->GetFileName() : wxString());
    }
    return files;
}

bool NotebookClass::GetModifiedPageNames(std::vector<wxString>& names, std::vector<int>& indexes) const {
    bool any = false;
    for (size_t i = 0; i < GetPageCount(); ++i) {
        if (IsPageModified(i)) {
            // Both lists grow together: names[k] is the tab text of page indexes[k]. Entries are
            // appended, so the caller passes empty lists.
            names.push_back(GetTabText(GetPage(i)));
            indexes.push_back(static_cast<int>(i));
            any = true;
        }
    }
    return any;
}

// ---------------------------------------------------------------------------
// Tab marks and icons
// ---------------------------------------------------------------------------

void NotebookClass::MarkPageAsModified(int windowId) {
    int index = GetPageIndex(FindWindow(windowId));
    if (index == wxNOT_FOUND) {
        return;
    }
    wxString text = GetPageText(index);
    // The test keeps repeated calls from adding a second star.
    if (!text.EndsWith("*")) {
        SetPageText(index, text + "*");
    }
}

void NotebookClass::MarkPageAsUnmodified(int windowId) {
    int index = GetPageIndex(FindWindow(windowId));
    if (index == wxNOT_FOUND) {
        return;
    }
    wxString text = GetPageText(index);
    // A tab without the mark is left alone, so its last character is not lost.
    if (text.EndsWith("*")) {
        text.RemoveLast();
        SetPageText(index, text);
    }
}

void NotebookClass::RefreshPageImages() {
    for (size_t i = 0; i < GetPageCount(); ++i) {
        CodeControlClass* control = GetCodeControl(i);
        // Untitled pages have no file name to take an icon from and keep the one they were given.
        if (control && !control->IsNew()) {
            SetPageImage(i, ImageIdOf(control->GetFileName()));
        }
    }
}

int NotebookClass::GetPageImage(size_t pageIndex) const {
    if (pageIndex >= GetPageCount()) {
        return wxNOT_FOUND;
    }
    // The icons are remembered by page window and not by index, so an entry stays right when tabs
    // change places.
    auto found = PageImages.find(GetPage(pageIndex));
    return found == PageImages.end() ? wxNOT_FOUND : found->second;
}

bool NotebookClass::SetPageImage(size_t pageIndex, int imageId) {
    if (pageIndex >= GetPageCount()) {
        return false;
    }
    // The map is updated along with the base class, as GetPageImage reads from the map.
    PageImages[GetPage(pageIndex)] = imageId;
    return wxAuiNotebook::SetPageImage(pageIndex, imageId);
}

bool NotebookClass::InsertPage(size_t index, wxWindow* page, const wxString& text, bool select, int imageId) {
    // Recorded before the base class call, so that a handler run by the insertion already finds
    // the icon.
    PageImages[page] = imageId;
    return wxAuiNotebook::InsertPage(index, page, text, select, imageId);
}

bool NotebookClass::AddPage(wxWindow* page, const wxString& text, bool select, int imageId) {
    PageImages[page] = imageId;
    return wxAuiNotebook::AddPage(page, text, select, imageId);
}

void NotebookClass::EnsureImageList() {
    // Built when the first page needs it, so a notebook that stays empty loads no icons.
    // AssignImageList hands the list over to the notebook, and the pointer afterwards tells that
    // the work is done.
    if (!ImageList) {
        ImageList = new wxImageList(16, 16, true, 1);
        FillWithFileTypeIcons(*ImageList);
        AssignImageList(ImageList);
    }
}

int NotebookClass::ImageIdOf(const wxString& fullPath) const {
    return FileTypes ? FileTypeImageIdFromFullPath(*FileTypes, wxFileName(fullPath)) : BLANK_IMAGE_ID;
}

CodeControlClass* NotebookClass::CreatePageControl() {
    // The page is a child of this notebook, which destroys it with its other windows. The options
    // and the sink are dereferenced here and must be set; the file types go in as a pointer.
    return new CodeControlClass(this, *CodeControlOptions, FileTypes, *EventSink, wxNewId(), wxDefaultPosition,
                                wxDefaultSize, 0, "code");
}

// ---------------------------------------------------------------------------
// Opening and creating
// ---------------------------------------------------------------------------

bool NotebookClass::LoadPage(const wxString& fullPath, bool freeze) {
    EnsureImageList();
    // LoadPages passes false, because it holds one freeze around the whole batch.
    NotebookFreezeClass frozen(this, freeze);
    // Looked up before the page limit is tested, so a full notebook can still switch to a file it
    // already shows.
    if (CodeControlClass* open = FindCodeControl(fullPath)) {
        int index = GetPageIndex(open);
        if (index != GetSelection()) {
            SetSelection(index);
        }
        return true;
    }
    if (HasMaxPages()) {
        return false;
    }
    UnicodeString contents;
    wxString charset;
    bool hasSignature = false;
    const ReadFileResult read = ReadFileContents(fullPath, contents, charset, hasSignature);
    // The failure is logged before any page exists, so no empty tab is left behind.
    if (read != READ_FILE_OK) {
        LogReadFileFailure(read, fullPath);
        return false;
    }
    RemoveStaleSaveFiles(fullPath);
    CodeControlClass* control = CreatePageControl();
    control->TrackFile(fullPath, contents, charset, hasSignature);
    // The text is not needed here once TrackFile has returned, so it is emptied before the tab is
    // built.
    contents.remove();
    control->SetDropTarget(new FileDropTargetClass(this));
    AddPage(control, wxFileName(fullPath).GetFullName(), true, ImageIdOf(fullPath));
    // Published after AddPage, so that listeners find the page in the notebook and selected.
    CodeControlEventClass opened(EVENT_APP_FILE_OPENED, control);
    EventSink->Publish(opened);
    return true;
}

bool NotebookClass::LoadPages(const std::vector<wxString>& fullPaths) {
    // A batch that does not fit is refused as a whole, before the first file is read. Paths that
    // are already open count too, although they would take no new page.
    if (fullPaths.size() + GetPageCount() > static_cast<size_t>(NOTEBOOK_MAX_PAGES - 1)) {
        return false;
    }
    NotebookFreezeClass frozen(this, true);
    bool any = false;
    for (const wxString& path : fullPaths) {
        // LoadPage stands before the "||" so that it runs for each path; the other way round, the
        // first success would skip the remaining files.
        any = LoadPage(path, false) || any;
    }
    return any;
}

bool NotebookClass::LoadPageFromOpenDialog() {
    wxArrayString paths;
    if (!NotebookDialogs().ChooseFilesToOpen(this, CreateWildcardString(), paths)) {
        // Cancel counts as nothing loaded.
        return false;
    }
    return LoadPages(std::vector<wxString>(paths.begin(), paths.end()));
}

bool NotebookClass::AddNewPage(int fileType) {
    if (HasMaxPages()) {
        return false;
    }
    EnsureImageList();
    wxString nameTemplate = UntitledTemplate(fileType);
    CodeControlClass* control = CreatePageControl();
    control->SetFileType(fileType);
    // The icon follows from the extension, so the unfilled "%d" in the template does no harm.
    int imageId = ImageIdOf(nameTemplate);
    wxString tabText = nameTemplate.empty() ? wxString() : wxString::Format(nameTemplate, UntitledCount);
    // The counter goes up for a page without a template as well. It is shared by all notebooks:
    // after "Untitled 1.php" in one, the next page in another is number 2.
    ++UntitledCount;
    AddPage(control, tabText, true, imageId);
    CodeControlEventClass created(EVENT_APP_FILE_NEW, control);
    EventSink->Publish(created);
    return true;
}

wxString NotebookClass::CreateWildcardString() const {
    // The order of these entries fixes the filter positions that WildcardIndexOf returns. In every
    // format the first "%s" is shown to the user and the second is the pattern list that the
    // dialog applies.
    static const struct {
        const char* format;
        FileTypeClass::FileType type;
    } entries[] = {
        {"PHP Files (%s)|%s|", FileTypeClass::FILE_TYPE_PHP},
        {"CSS Files (%s)|%s|", FileTypeClass::FILE_TYPE_CSS},
        {"SQL Files (%s)|%s|", FileTypeClass::FILE_TYPE_SQL},
        {"Javascript Files (%s)|%s|", FileTypeClass::FILE_TYPE_JS},
        {"Config Files (%s)|%s|", FileTypeClass::FILE_TYPE_CONFIG},
        {"Crontab Files (%s)|%s|", FileTypeClass::FILE_TYPE_CRONTAB},
        {"YAML Files (%s)|%s|", FileTypeClass::FILE_TYPE_YAML},
        {"XML Files (%s)|%s|", FileTypeClass::FILE_TYPE_XML},
        {"Ruby Files (%s)|%s|", FileTypeClass::FILE_TYPE_RUBY},
        {"Lua Files (%s)|%s|", FileTypeClass::FILE_TYPE_LUA},
        {"Markdown Files (%s)|%s|", FileTypeClass::FILE_TYPE_MARKDOWN},
        {"Bash Files (%s)|%s|", FileTypeClass::FILE_TYPE_BASH},
        {"Diff Files (%s)|%s|", FileTypeClass::FILE_TYPE_DIFF},
    };
    // Stands in when InitApp was given no file types, so that the dialogs still offer filters.
    FileTypeClass defaults;
    const FileTypeClass& types = FileTypes ? *FileTypes : defaults;
    wxString all = types.GetAllSourceFileExtensionsString();
    wxString text = wxString::Format(_("All Source Code Files (%s)|%s|"), all, all);
    for (const auto& entry : entries) {
        // The same list fills the label and the pattern.
        const wxString& list = types.ListOf(entry.type);
        text += wxString::Format(wxGetTranslation(entry.format), list, list);
    }
    return text + _("All Files (*.*)|*.*");
}

int NotebookClass::WildcardIndexOf(int fileType) {
    // Positions in CreateWildcardString; the other types preselect
    // "All Source Code Files".
    switch (fileType) {
        case FileTypeClass::FILE_TYPE_PHP:
            // Position 0 is "All Source Code Files", which comes before the table, so the first
            // table entry is 1.
            return 1;
        case FileTypeClass::FILE_TYPE_CSS:
            return 2;
        case FileTypeClass::FILE_TYPE_SQL:
            return 3;
        case FileTypeClass::FILE_TYPE_JS:
            return 4;
        default:
            return 0;
    }
}

// ---------------------------------------------------------------------------
// Saving
// ---------------------------------------------------------------------------

bool NotebookClass::ShowSaveFailure(CodeControlClass* control, bool willDestroy) {
    // True means that the privileged save worked after the normal one had failed, so SavePage can
    // treat the result as its own.
    const wxString why = control->GetLastSaveError();  // a copy: the privileged save clears it
    if (control->CanSavePrivileged()) {
        // The system refused the write: an administrator may still make it.
        if (wxMessageBox(why + wxT("\n\n") + _("Save it with administrator rights?"), _("Could Not Save File."),
                         wxYES_NO | wxICON_ERROR, this) != wxYES) {
            return false;
        }
        if (control->SavePrivileged(willDestroy)) {
            return true;
        }
    }
    // Reached when a privileged save is not possible or has failed too; the message gives the
    // reason of the first attempt.
    wxMessageBox(why.empty() ? _("Could Not Save File.") : why, _("Could Not Save File."), wxOK | wxICON_ERROR, this);
    return false;
}

bool NotebookClass::SavePage(size_t pageIndex, bool willDestroy) {
    CodeControlClass* control = GetCodeControl(pageIndex);
    if (!control) {
        // A page without a code control has nothing to save, which counts as success so that
        // closing it is not held up.
        return true;
    }
    if (!control->IsNew()) {
        // Another program's version is not overwritten unasked; No keeps
        // the page modified and writes nothing.
        if (control->IsChangedOnDisk() &&
            wxMessageBox(wxString::Format(_("The file %s was changed by another program since it was opened. "
                                            "Overwrite it?"),
                                          control->GetFileName()),
                         _("Save"), wxYES_NO | wxICON_QUESTION, this) != wxYES) {
            return false;
        }
        // The page already has a file, so no path is passed. The failure dialogs appear only if
        // the first save returned false.
        return control->SaveAndTrackFile(wxString(), willDestroy) || ShowSaveFailure(control, willDestroy);
    }
    wxString path;
    // An untitled page needs a path first. Cancel returns false, which also stops a close that was
    // waiting for this save.
    if (!NotebookDialogs().ChooseFileToSave(this, _("Save a File"), CreateWildcardString(),
                                            WildcardIndexOf(control->GetFileType()), path)) {
        return false;
    }
    if (!control->SaveAndTrackFile(path, willDestroy) && !ShowSaveFailure(control, willDestroy)) {
        return false;
    }
    wxFileName name(path);
    // The new text replaces the whole tab text and so removes a star as well. The icon is set
    // again because the chosen extension may differ from the untitled one.
    SetPageText(pageIndex, name.GetFullName());
    SetPageImage(pageIndex, ImageIdOf(path));
    // Sent after the tab has its new name and icon, and only on this path: saving to the file a
    // page already has publishes no such event here.
    wxCommandEvent savedAs(EVENT_APP_FILE_SAVED_AS);
    savedAs.SetString(path);
    EventSink->Publish(savedAs);
    return true;
}

bool NotebookClass::SaveCurrentPage() {
    int selection = GetSelection();
    // With no page selected there is nothing to lose, so the result is true.
    return selection < 0 || SavePage(static_cast<size_t>(selection), false);
}

bool NotebookClass::SaveCurrentPageAsNew() {
    int selection = GetSelection();
    CodeControlClass* control = GetCurrentCodeControl();
    if (!control) {
        return false;
    }
    // An untitled page has no file to copy from, so it takes the normal path, which gives it the
    // chosen file as its own.
    if (control->IsNew()) {
        return SavePage(static_cast<size_t>(selection), false);
    }
    wxString path;
    if (!NotebookDialogs().ChooseFileToSave(this, _("Save to a new PHP File"), CreateWildcardString(),
                                            WildcardIndexOf(control->GetFileType()), path)) {
        return false;
    }
    // A copy is always UTF-8 without a mark: the way out for text that does
    // not fit the page's own charset.
    WriteFileFailureClass failure;
    if (!WriteFileContentsOrTellWhy(path, control->GetSafeWxText(), "UTF-8", false, failure)) {
        wxMessageBox(WriteFailureMessage(path, "UTF-8", failure), _("Could Not Save File."), wxOK | wxICON_ERROR, this);
        return false;
    }
    // The page keeps its own file, tab text and modified state; listeners are told of the copy's
    // path alone.
    wxCommandEvent savedAs(EVENT_APP_FILE_SAVED_AS);
    savedAs.SetString(path);
    EventSink->Publish(savedAs);
    return true;
}

void NotebookClass::SaveAllModifiedPages() {
    for (size_t i = 0; i < GetPageCount(); ++i) {
        if (IsPageModified(i)) {
            // The result is ignored on purpose of the loop: a page that is cancelled or fails
            // stays modified, and the remaining pages still get their turn.
            SavePage(i, false);
        }
    }
}

bool NotebookClass::SaveModifiedPagesWithConfirm() {
    std::vector<wxString> names;
    std::vector<int> indexes;
    if (!GetModifiedPageNames(names, indexes)) {
        // Nothing is modified, so the caller may go on without a dialog.
        return true;
    }
    wxArrayString choices(names.size(), names.data());
    wxArrayInt chosen;
    if (!NotebookDialogs().ChooseFilesToSave(this, choices, chosen)) {
        return false;
    }
    bool saved = true;
    for (int choice : chosen) {
        if (choice >= 0 && choice < static_cast<int>(indexes.size())) {
            // Translates a list position into a page: if pages 1 and 3 are modified, choice 1
            // saves page indexes[1] = 3. SavePage stands before the "&&" so that one failure does
            // not keep the other chosen pages from being saved.
            saved = SavePage(static_cast<size_t>(indexes[choice]), false) && saved;
        }
    }
    // Modified pages that were left unticked do not make this false; with OnCloseAllTabs their
    // changes are dropped.
    return saved;
}

// ---------------------------------------------------------------------------
// Closing
// ---------------------------------------------------------------------------

bool NotebookClass::AskToSaveBeforeClose(size_t pageIndex) {
    // The result tells whether closing may go on, so an unmodified page passes without a question.
    if (!IsPageModified(pageIndex)) {
        return true;
    }
    wxString message = GetTabText(GetPage(pageIndex)) + _(" has not been saved. Save changes?");
    int answer = wxMessageBox(message, _("Save PHP File"), wxYES_NO | wxCANCEL | wxICON_QUESTION, this);
    if (answer == wxCANCEL) {
        return false;
    }
    // No closes without saving. Yes closes only if the save succeeds, so a cancelled file dialog
    // or a failed write keeps the page open. The true argument tells the save that the page is
    // about to go.
    return answer != wxYES || SavePage(pageIndex, true);
}

void NotebookClass::PublishClosed(CodeControlClass* control) {
    // The sink is tested because a notebook can close pages before InitApp was called.
    if (control && EventSink) {
        CodeControlEventClass closed(EVENT_APP_FILE_CLOSED, control);
        EventSink->Publish(closed);
    }
}

void NotebookClass::SendPageClosed(size_t pageIndex) {
    // wxAuiNotebook sends this event when a tab is closed with its button but not when DeletePage
    // is called from code, so it is made here for the same listeners.
    wxAuiNotebookEvent closed(wxEVT_AUINOTEBOOK_PAGE_CLOSED, GetId());
    closed.SetSelection(static_cast<int>(pageIndex));
    closed.SetEventObject(this);
    GetEventHandler()->ProcessEvent(closed);
}

void NotebookClass::DeletePageAndNotify(size_t pageIndex) {
    // Must come before DeletePage, which destroys the control that the event carries. The notebook
    // event comes last, when the page is gone and the index is merely its former position.
    PublishClosed(GetCodeControl(pageIndex));
    DeletePage(pageIndex);
    SendPageClosed(pageIndex);
}

void NotebookClass::ClosePage(size_t pageIndex) {
    // The index is tested first, because the question reads the tab text of the page.
    if (pageIndex >= GetPageCount() || !AskToSaveBeforeClose(pageIndex)) {
        return;
    }
    DeletePageAndNotify(pageIndex);
}

void NotebookClass::CloseCurrentPage() {
    int selection = GetSelection();
    if (selection >= 0) {
        ClosePage(static_cast<size_t>(selection));
    }
}

void NotebookClass::CloseAllPages() {
    while (GetPageCount() > 0) {
        // Removing page 0 moves the others down by one, so the loop ends when none is left.
        // Nothing is asked here; OnCloseAllTabs offers to save beforehand.
        DeletePageAndNotify(0);
    }
}

void NotebookClass::OnPageClose(wxAuiNotebookEvent& event) {
    int selection = event.GetSelection();
    if (selection >= 0 && static_cast<size_t>(selection) < GetPageCount()) {
        // The tab's close button leads here, and the base class deletes the page afterwards unless
        // the event is vetoed. That is why the control is only announced as closed and not
        // deleted.
        if (!AskToSaveBeforeClose(static_cast<size_t>(selection))) {
            event.Veto();
        } else {
            PublishClosed(GetCodeControl(static_cast<size_t>(selection)));
        }
    }
    event.Skip();
}

void NotebookClass::OnPageChanging(wxAuiNotebookEvent& event) {
    int selected = event.GetSelection();
    for (size_t i = 0; i < GetPageCount(); ++i) {
        if (CodeControlClass* control = GetCodeControl(i)) {
            // While the change is still pending, the event's selection is the page about to be
            // shown; the others are marked as hidden.
            control->SetAsHidden(static_cast<int>(i) != selected);
        }
    }
    event.Skip();
}

void NotebookClass::OnPageChanged(wxAuiNotebookEvent& event) {
    if (CodeControlClass* control = GetCurrentCodeControl()) {
        // Puts the keyboard into the text, so that typing goes to the page just selected.
        control->SetFocus();
    }
    event.Skip();
}

// ---------------------------------------------------------------------------
// Tab menu, moving and splitting
// ---------------------------------------------------------------------------

wxMenu* NotebookClass::CreateTabMenu(int pageIndex) {
    // The menu events carry a menu id but no tab, so the tab is remembered for OnCloseTab.
    ContextMenuPageIndex = pageIndex;
    wxMenu* menu = new wxMenu();
    menu->Append(ID_CLOSE_ALL_TABS, _("Close All Tabs"), wxEmptyString);
    menu->Append(ID_CLOSE_TAB, _("Close This Tab"), wxEmptyString);
    // Without a layout manager no other notebooks are known, so the menu ends with the two close
    // commands.
    if (!AuiManager) {
        return menu;
    }
    std::vector<NotebookClass*> visible = AuiVisibleCodeNotebooks(*AuiManager);
    // Splitting shows a hidden notebook, so it is offered only while there is one.
    if (AuiHiddenCodeNotebook(*AuiManager)) {
        menu->Append(ID_SPLIT_VERTICALLY, _("Split Vertically"), wxEmptyString);
        menu->Append(ID_SPLIT_HORIZONTALLY, _("Split Horizontally"), wxEmptyString);
    }
    // With two visible notebooks the target is plain and the first move id stands for "the other
    // one"; OnMoveTab makes the same distinction.
    if (visible.size() == 2) {
        menu->Append(ID_MOVE_TAB_1, _("Move This Tab To Other Notebook"), wxEmptyString);
    } else if (visible.size() > 2) {
        for (size_t i = 0; i < visible.size(); ++i) {
            if (visible[i] != this) {
                wxString caption = AuiManager->GetPane(visible[i]).caption;
                // The id encodes the position in the visible list, with this notebook's own
                // position left out: the second of three offers ID_MOVE_TAB_1 and ID_MOVE_TAB_1 +
                // 2.
                menu->Append(ID_MOVE_TAB_1 + static_cast<int>(i), _("Move This Tab To ") + caption, wxEmptyString);
            }
        }
    }
    return menu;
}

void NotebookClass::OnTabRightUp(wxAuiNotebookEvent& event) {
    wxMenu* menu = CreateTabMenu(event.GetSelection());
    PopupMenu(menu);
    // A popup menu stays with the caller, so it is deleted once PopupMenu has returned.
    delete menu;
}

void NotebookClass::OnCloseTab(wxCommandEvent&) {
    // The range is tested again because pages may have gone since the menu was made. The index is
    // then reset, so that a later command without a new menu does not close another tab.
    if (ContextMenuPageIndex >= 0 && static_cast<size_t>(ContextMenuPageIndex) < GetPageCount()) {
        ClosePage(static_cast<size_t>(ContextMenuPageIndex));
        ContextMenuPageIndex = -1;
    }
}

void NotebookClass::OnCloseAllTabs(wxCommandEvent&) {
    // Cancel, or a chosen page that could not be saved, leaves all tabs open.
    if (SaveModifiedPagesWithConfirm()) {
        CloseAllPages();
    }
}

void NotebookClass::OnMoveTab(wxCommandEvent& event) {
    int selection = GetSelection();
    if (!AuiManager || selection < 0 || static_cast<size_t>(selection) >= GetPageCount()) {
        return;
    }
    wxWindow* page = GetPage(static_cast<size_t>(selection));
    // The list is built anew and must have the order it had in CreateTabMenu, as the id is a
    // position in it. Both get it in the order of the pane numbers.
    std::vector<NotebookClass*> visible = AuiVisibleCodeNotebooks(*AuiManager);
    NotebookClass* target = nullptr;
    if (visible.size() == 2) {
        target = visible[0] == this ? visible[1] : visible[0];
    } else {
        int k = event.GetId() - ID_MOVE_TAB_1;
        // An id beyond the visible notebooks finds no target, and nothing is moved.
        if (k >= 0 && k < static_cast<int>(visible.size())) {
            target = visible[k];
        }
    }
    if (target && target != this) {
        target->AdoptPage(page, this);
        page->SetFocus();
    }
}

void NotebookClass::AdoptPage(wxWindow* page, NotebookClass* source) {
    int index = source ? source->GetPageIndex(page) : wxNOT_FOUND;
    // Covers a missing source as well as a page that the source does not hold; neither notebook is
    // changed.
    if (index == wxNOT_FOUND) {
        return;
    }
    wxString tabText = source->GetPageText(index);
    // RemovePage takes the page out without destroying it, unlike DeletePage. The tab text is read
    // before, while the index is still valid, and it carries the star of a modified page along.
    source->RemovePage(index);
    AddMovedPage(page, tabText);
}

void NotebookClass::AddMovedPage(wxWindow* page, const wxString& tabText) {
    EnsureImageList();
    CodeControlClass* control = dynamic_cast<CodeControlClass*>(page);
    // The icon comes from the page's file type and not from a path, so it is right for untitled
    // pages too.
    int imageId = control ? FileTypeImageId(static_cast<FileTypeClass::FileType>(control->GetFileType()))
                          : BLANK_IMAGE_ID;
    // The page must be a child of this notebook before it is added, or it would stay a child of
    // the old one and be destroyed with it.
    page->Reparent(this);
    AddPage(page, tabText, false, imageId);
    if (control && EventSink) {
        CodeControlEventClass moved(EVENT_APP_FILE_PAGE_MOVED, control);
        // Names the receiving notebook, so that listeners can tell where the page is now.
        moved.SetEventObject(this);
        EventSink->Publish(moved);
    }
}

void NotebookClass::OnSplit(wxCommandEvent& event) {
    Split(event.GetId() == ID_SPLIT_HORIZONTALLY);
}

void NotebookClass::SplitHorizontally() {
    Split(true);
}

void NotebookClass::SplitVertically() {
    Split(false);
}

// Shows the first hidden notebook below (horizontal) or beside this one and
// shares the space evenly among the notebooks of that side.
void NotebookClass::Split(bool horizontal) {
    NotebookClass* target = AuiManager ? AuiHiddenCodeNotebook(*AuiManager) : nullptr;
    // Nothing changes without a layout manager or when no hidden notebook is left.
    if (!target) {
        return;
    }
    const int side = horizontal ? wxAUI_DOCK_BOTTOM : wxAUI_DOCK_RIGHT;
    int sum = 0;
    int count = 0;
    // The extent of the centre pane across the split direction; -1 leaves it to the default when
    // no centre pane is counted.
    int across = -1;
    for (NotebookClass* notebook : AuiVisibleCodeNotebooks(*AuiManager)) {
        wxAuiPaneInfo& pane = AuiManager->GetPane(notebook);
        if (!pane.IsShown() || !IsCentreOrDirection(pane, side)) {
            continue;
        }
        wxSize size = notebook->GetSize();
        // Adds up the space that the notebooks on this side hold now, which is then divided among
        // them and the new one.
        sum += horizontal ? size.GetHeight() : size.GetWidth();
        ++count;
        if (pane.dock_direction == wxAUI_DOCK_CENTER) {
            across = horizontal ? size.GetWidth() : size.GetHeight();
        }
    }
    // The added notebook is counted in: one notebook 600 pixels high gives a sum of 600 and a
    // count of 1, so both get 300.
    const int share = static_cast<int>(1.0f / static_cast<float>(count + 1) * static_cast<float>(sum));
    const wxSize newSize = horizontal ? wxSize(across, share) : wxSize(share, across);

    wxAuiPaneInfo& mine = AuiManager->GetPane(this);
    int direction = mine.dock_direction;
    int row = mine.dock_row;
    int position = mine.dock_pos;
    // INSERT_ROW opens a new row at the given place and shifts the existing rows, whereas
    // INSERT_PANE puts the notebook into an existing row and shifts the panes there by position.
    int level = wxAUI_INSERT_ROW;
    if (horizontal) {
        // From the centre a horizontal split opens the bottom dock.
        if (mine.dock_direction == wxAUI_DOCK_CENTER) {
            direction = wxAUI_DOCK_BOTTOM;
            row = 2;
        } else if (mine.dock_direction == wxAUI_DOCK_RIGHT) {
            // Panes in one row of the right dock are stacked from top to bottom, so the next
            // position in the same row lies below this notebook.
            position = mine.dock_pos + 1;
            level = wxAUI_INSERT_PANE;
        } else if (mine.dock_direction == wxAUI_DOCK_BOTTOM) {
            row = mine.dock_row + 1;
        }
    } else {
        if (mine.dock_direction == wxAUI_DOCK_CENTER) {
            direction = wxAUI_DOCK_RIGHT;
            // The new row goes in at the highest row that a visible notebook uses on the right, or
            // 0 if there is none.
            row = AuiMaxRow(*AuiManager, wxAUI_DOCK_RIGHT);
        } else if (mine.dock_direction == wxAUI_DOCK_RIGHT) {
            row = mine.dock_row - 1;
        } else {
            if (mine.dock_direction == wxAUI_DOCK_BOTTOM) {
                // Panes in one row of the bottom dock lie side by side, so the next position in
                // the same row is beside this notebook.
                position = mine.dock_pos + 1;
            }
            level = wxAUI_INSERT_PANE;
        }
    }
    // The place values are copied out of this pane before InsertPane rearranges the layout.
    const int layer = mine.dock_layer;

    // Moving the last page away would leave this notebook empty, so the other one starts with a
    // new PHP page instead. With two or more pages the selected one moves over.
    if (GetPageCount() < 2) {
        target->AddNewPage(FileTypeClass::FILE_TYPE_PHP);
    } else if (GetSelection() >= 0) {
        target->AdoptPage(GetPage(static_cast<size_t>(GetSelection())), this);
    }
    wxAuiPaneInfo place;
    place.Layer(layer).Direction(direction).Row(row).Position(position).Gripper(false).Resizable(false)
        .Floatable(false).PaneBorder(false).CaptionVisible(false).CloseButton(false);
    // The target is already a managed pane, so this gives it a new place instead of adding a
    // second pane. It stays hidden until Show.
    AuiManager->InsertPane(target, place, level);
    AuiManager->GetPane(target).Show();

    // Read again after Show, so that the list includes the added notebook.
    std::vector<NotebookClass*> visible = AuiVisibleCodeNotebooks(*AuiManager);
    for (NotebookClass* notebook : visible) {
        wxAuiPaneInfo& pane = AuiManager->GetPane(notebook);
        if (IsCentreOrDirection(pane, side)) {
            // The equal share is forced as a minimum size, because the layout follows the panes'
            // size limits.
            pane.MinSize(newSize);
        }
    }
    // From three notebooks on, the captions are shown and numbered in list order, as the tab menu
    // names its targets by caption.
    if (visible.size() >= 3) {
        for (size_t i = 0; i < visible.size(); ++i) {
            wxString name = wxString::Format("Notebook %ld", static_cast<long>(i + 1));
            wxAuiPaneInfo& pane = AuiManager->GetPane(visible[i]);
            // A hidden notebook that holds the name takes the old one, so
            // that no two panes share a name and every notebook stays found.
            wxAuiPaneInfo& holder = AuiManager->GetPane(name);
            if (holder.IsOk() && holder.window != visible[i]) {
                holder.Name(pane.name).Caption(pane.name);
            }
            pane.Name(name).Caption(name).CaptionVisible(true);
        }
    }
    // Lays everything out with the forced sizes in effect. The loop below then lifts the minimum
    // and makes the panes resizable, so that the user can drag the borders; lifting it earlier
    // would lose the even shares.
    AuiManager->Update();
    for (NotebookClass* notebook : visible) {
        wxAuiPaneInfo& pane = AuiManager->GetPane(notebook);
        if (IsCentreOrDirection(pane, side)) {
            pane.MinSize(wxSize(-1, -1)).Resizable(true);
        }
    }
}

// ---------------------------------------------------------------------------
// Layout helpers
// ---------------------------------------------------------------------------

void AuiAddCodeNotebook(wxAuiManager& auiManager, wxWindow* notebook, int number) {
    // The window name marks the pane as a code notebook: AuiAllCodeNotebooks skips windows without
    // it.
    notebook->SetName("NotebookClass");
    wxAuiPaneInfo info;
    info.Name(PaneName(number)).Caption(PaneName(number)).CaptionVisible(false).PaneBorder(true).Gripper(false)
        .Floatable(false).Resizable(true).CloseButton(false);
    // The first notebook is the visible centre. The others start hidden at the right, in a row of
    // their own (number 3 in row 2), until Split shows them. Update is not called here.
    if (number == 1) {
        info.Direction(wxAUI_DOCK_CENTER).Row(0).Show();
    } else {
        info.Direction(wxAUI_DOCK_RIGHT).Row(number - 1).Hide();
    }
    auiManager.AddPane(notebook, info);
}

std::vector<NotebookClass*> AuiAllCodeNotebooks(wxAuiManager& auiManager) {
    std::vector<NotebookClass*> notebooks;
    for (int n = 1; n <= CODE_NOTEBOOK_COUNT; ++n) {
        wxAuiPaneInfo& pane = auiManager.GetPane(PaneName(n));
        // For an unknown name GetPane returns an invalid pane, so numbers not in use are skipped.
        // The result is ordered by pane number, not by position on the screen.
        if (pane.IsOk() && pane.window && pane.window->GetName() == "NotebookClass") {
            if (NotebookClass* notebook = dynamic_cast<NotebookClass*>(pane.window)) {
                notebooks.push_back(notebook);
            }
        }
    }
    return notebooks;
}

std::vector<NotebookClass*> AuiVisibleCodeNotebooks(wxAuiManager& auiManager) {
    std::vector<NotebookClass*> visible;
    for (NotebookClass* notebook : AuiAllCodeNotebooks(auiManager)) {
        // The order of the pane numbers is kept, which the move ids of the tab menu depend on.
        if (auiManager.GetPane(notebook).IsShown()) {
            visible.push_back(notebook);
        }
    }
    return visible;
}

NotebookClass* AuiHiddenCodeNotebook(wxAuiManager& auiManager) {
    for (NotebookClass* notebook : AuiAllCodeNotebooks(auiManager)) {
        if (!auiManager.GetPane(notebook).IsShown()) {
            // The hidden notebook with the lowest number is taken first, and null tells that every
            // notebook is shown.
            return notebook;
        }
    }
    return nullptr;
}

int AuiMaxRow(wxAuiManager& auiManager, int direction) {
    // 0 is also the answer when no visible notebook is docked on that side.
    int maxRow = 0;
    for (NotebookClass* notebook : AuiVisibleCodeNotebooks(auiManager)) {
        wxAuiPaneInfo& pane = auiManager.GetPane(notebook);
        if (pane.dock_direction == direction && pane.dock_row > maxRow) {
            maxRow = pane.dock_row;
        }
    }
    return maxRow;
}

void AuiResetCodeNotebooks(wxAuiManager& auiManager) {
    std::vector<NotebookClass*> notebooks = AuiAllCodeNotebooks(auiManager);
    // A single notebook has no others to hide, so its pane is left untouched.
    if (notebooks.size() == 1) {
        return;
    }
    NotebookClass* centerNotebook = nullptr;
    for (NotebookClass* notebook : notebooks) {
        if (auiManager.GetPane(notebook).dock_direction == wxAUI_DOCK_CENTER) {
            centerNotebook = notebook;
        }
    }
    // Without a centre notebook the function returns here, before a pane has been hidden, so at
    // least one notebook stays in place.
    wxCHECK_RET(centerNotebook, "there must be a center notebook");
    for (NotebookClass* notebook : notebooks) {
        wxAuiPaneInfo& pane = auiManager.GetPane(notebook);
        if (pane.dock_direction != wxAUI_DOCK_CENTER) {
            // Hides the notebook but leaves its pages in it. The row is cleared so that an old
            // split position does not carry over.
            pane.Hide().Row(0);
        }
    }
    // One notebook remains, so a caption to tell it apart is not needed. The new state shows on
    // the screen after the next Update, which is left to the caller.
    auiManager.GetPane(centerNotebook).CaptionVisible(false);
}

}  // namespace qvn
