/*
 * Fills an explorer's file list from a FileListingClass and carries out what the user asks of its
 * rows. ShowDir turns the listing's result fields into rows, with icons chosen by
 * ExplorerFileImagesClass. Renames and deletions are queued on the listing and finish later, while
 * new files and directories are made at once on the GUI thread and get their row straight away. A
 * row is tied to the disk only by its label joined to the listing's WorkingDir. Row 0 can be the
 * ".." entry, so renaming, deleting and most of the row menu leave it out.
 */
#include "features/explorer/file_listing_widget_class.h"

#include <sys/stat.h>

#include <wx/file.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>

#include "features/explorer/explorer_launch.h"
#include "project/app/app_class.h"
#include "project/state/app_state.h"
#include "project/app/command_events.h"
#include "project/files/file_types.h"

namespace qvn {

// This class binds handlers for the ids from ID_EXPLORER_RENAME on; the first two only go into its
// row menu.
const int ID_EXPLORER_OPEN = wxNewId();
const int ID_EXPLORER_PARENT = wxNewId();
const int ID_EXPLORER_RENAME = wxNewId();
const int ID_EXPLORER_DELETE = wxNewId();
const int ID_EXPLORER_NEW_PHP = wxNewId();
const int ID_EXPLORER_NEW_SQL = wxNewId();
const int ID_EXPLORER_NEW_CSS = wxNewId();
const int ID_EXPLORER_NEW_JS = wxNewId();
const int ID_EXPLORER_NEW_TEXT = wxNewId();
const int ID_EXPLORER_NEW_DIRECTORY = wxNewId();
const int ID_EXPLORER_SHELL = wxNewId();
const int ID_EXPLORER_FILE_MANAGER = wxNewId();

// Accepts a bare name for one entry of the shown directory: "a/b" is refused because it would
// reach into a sub-directory, while ".htaccess" passes. Label edits, new files and new directories
// are all tested with it.
bool IsValidExplorerName(const wxString& name) {
    if (name.empty() || name == wxT(".") || name == wxT("..")) {
        return false;
    }
    // The forbidden characters depend on the platform and need not include "/", so it is added.
    // The NUL is built from a character, since a literal would give an empty string; inside a name
    // it would cut the path short in a system call.
    wxString forbidden = wxFileName::GetForbiddenChars() + wxT("/") + wxString(wxT('\0'));
    for (wxUniChar c : name) {
        if (forbidden.Find(c) != wxNOT_FOUND) {
            return false;
        }
    }
    return true;
}

namespace {

enum EntryKind { ENTRY_NONE, ENTRY_FILE, ENTRY_DIRECTORY };

// By lstat: a link, dangling or not, is a file here.
EntryKind KindOf(const wxString& path) {
    struct stat info;
    // Any failure of lstat counts as no entry, not only a missing one.
    if (lstat(path.fn_str(), &info) != 0) {
        return ENTRY_NONE;
    }
    // A link to a directory is therefore deleted as a file and not with everything below it.
    // Sockets and devices count as files too.
    return S_ISDIR(info.st_mode) ? ENTRY_DIRECTORY : ENTRY_FILE;
}

void ShowMessage(const wxString& message, const wxString& caption = wxMessageBoxCaptionStr) {
    wxMessageBox(message, caption, wxOK | wxCENTRE, nullptr);
}

// The selection of an edit field up to the last "." when there is one after
// the first character (the extension stays unselected); false otherwise.
bool SelectUpToExtension(wxTextCtrl* text, const wxString& name) {
    // Searches from the end: "a.tar.gz" has its last dot at 5, so "a.tar" is selected. ".htaccess"
    // gives 0 and "Makefile" gives -1, and both leave the selection to the caller.
    int dot = name.Find(wxT('.'), true);
    if (dot <= 0) {
        return false;
    }
    text->SetSelection(0, dot);
    return true;
}

// "*.EXT" with no wildcard or dot in EXT: it matches exactly the names whose
// last dot is followed by EXT.
bool IsExtensionPattern(const wxString& pattern) {
    // Three characters is the shortest pattern with an extension, as in "*.c".
    if (pattern.length() < 3 || !pattern.StartsWith(wxT("*."))) {
        return false;
    }
    wxString extension = pattern.Mid(2);
    // A further dot rules a pattern out as well: "*.tar.gz" cannot be decided from "gz", the part
    // after a name's last dot.
    return extension.find_first_of(wxT("*?.[")) == wxString::npos;
}

}  // namespace

// Types keeps the classification order, and Classify returns the first match, so that order
// decides when a name fits the patterns of two types.
ExplorerFileImagesClass::ExplorerFileImagesClass(const FileTypeClass& fileTypes) {
    for (FileTypeClass::FileType type : FILE_TYPE_CLASSIFICATION_ORDER) {
        TypeClass entry{SplitWildcards(fileTypes.ListOf(type)), FileTypeImageId(type)};
        // Patterns that need the whole name are also gathered in OtherPatterns, before the entry
        // is moved away below.
        for (const wxString& pattern : entry.Patterns) {
            if (!IsExtensionPattern(pattern)) {
                OtherPatterns.push_back(pattern);
            }
        }
        Types.push_back(std::move(entry));
    }
}

int ExplorerFileImagesClass::Classify(const wxString& fullName) const {
    for (const TypeClass& type : Types) {
        for (const wxString& pattern : type.Patterns) {
            // The false lets a wildcard match a leading dot, so hidden files are classified like
            // the others.
            if (wxMatchWild(pattern, fullName, false)) {
                return type.Image;
            }
        }
    }
    return 15;  // the blank document, as for a name no list matches
}

// Gives the same answer as Classify but remembers it by extension: for a directory of 10,000
// ".php" names the type lists are searched once, as long as no other pattern matches them. The
// cache is never cleared, so an object must not be kept across a change of the file types; ShowDir
// makes a new one for each listing.
int ExplorerFileImagesClass::ImageOf(const wxString& fullName) {
    // A name that one of these patterns matches is classified in full and not cached, because its
    // answer may not hold for other names with the same extension.
    for (const wxString& pattern : OtherPatterns) {
        if (wxMatchWild(pattern, fullName, false)) {
            return Classify(fullName);
        }
    }
    // Only extension patterns can match: the answer is the extension's (a
    // name without a dot has the key "/", which no extension can be).
    size_t dot = fullName.rfind(wxT('.'));
    // "a.tar.gz" gets the key "gz", and "notes." gets the empty key, which stays apart from the
    // "/" of a name without a dot.
    wxString key = dot == wxString::npos ? wxString(wxT("/")) : fullName.substr(dot + 1);
    auto found = ByExtension.find(key);
    if (found != ByExtension.end()) {
        return found->second;
    }
    int image = Classify(fullName);
    ByExtension.emplace(key, image);
    return image;
}

// None of the four pointers is owned. List and Panel must still exist when this object is
// destroyed, since the destructor unbinds from them.
FileListingWidgetClass::FileListingWidgetClass(ExplorerListCtrlClass* list, FileListingClass* listing, wxWindow* panel,
                                               ExplorerFeatureClass* feature)
    : List(list), Listing(listing), Panel(panel), Feature(feature) {
    // Held as a function so that the prompt can be replaced; OnNewDirectory takes an empty answer
    // as a cancel.
    AskDirectoryName = [] {
        return wxGetTextFromUser(_("Please enter a directory name"), _("Create New Directory"), wxEmptyString, nullptr,
                                 wxDefaultCoord, wxDefaultCoord, true);
    };
    List->Bind(wxEVT_LIST_END_LABEL_EDIT, &FileListingWidgetClass::OnListEndLabelEdit, this);
    List->Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, &FileListingWidgetClass::OnListItemRightClick, this);
    List->Bind(wxEVT_RIGHT_DOWN, &FileListingWidgetClass::OnListRightDown, this);
    // Menu commands are bound on the panel, not the list: a command event from a menu popped up on
    // the list travels up through its parent windows.
    Panel->Bind(wxEVT_MENU, &FileListingWidgetClass::OnRename, this, ID_EXPLORER_RENAME);
    Panel->Bind(wxEVT_MENU, &FileListingWidgetClass::OnDelete, this, ID_EXPLORER_DELETE);
    // One handler serves the five kinds of file and tells them apart by the event's id.
    for (int id : {ID_EXPLORER_NEW_PHP, ID_EXPLORER_NEW_SQL, ID_EXPLORER_NEW_CSS, ID_EXPLORER_NEW_JS,
                   ID_EXPLORER_NEW_TEXT}) {
        Panel->Bind(wxEVT_MENU, &FileListingWidgetClass::OnNewFile, this, id);
    }
    Panel->Bind(wxEVT_MENU, &FileListingWidgetClass::OnNewDirectory, this, ID_EXPLORER_NEW_DIRECTORY);
    Panel->Bind(wxEVT_MENU, &FileListingWidgetClass::OnShell, this, ID_EXPLORER_SHELL);
    Panel->Bind(wxEVT_MENU, &FileListingWidgetClass::OnFileManager, this, ID_EXPLORER_FILE_MANAGER);
}

// The list and the panel can outlive this object, and a handler left bound would then be called on
// a destroyed one. Each Bind of the constructor needs its match here.
FileListingWidgetClass::~FileListingWidgetClass() {
    List->Unbind(wxEVT_LIST_END_LABEL_EDIT, &FileListingWidgetClass::OnListEndLabelEdit, this);
    List->Unbind(wxEVT_LIST_ITEM_RIGHT_CLICK, &FileListingWidgetClass::OnListItemRightClick, this);
    List->Unbind(wxEVT_RIGHT_DOWN, &FileListingWidgetClass::OnListRightDown, this);
    Panel->Unbind(wxEVT_MENU, &FileListingWidgetClass::OnRename, this, ID_EXPLORER_RENAME);
    Panel->Unbind(wxEVT_MENU, &FileListingWidgetClass::OnDelete, this, ID_EXPLORER_DELETE);
    for (int id : {ID_EXPLORER_NEW_PHP, ID_EXPLORER_NEW_SQL, ID_EXPLORER_NEW_CSS, ID_EXPLORER_NEW_JS,
                   ID_EXPLORER_NEW_TEXT}) {
        Panel->Unbind(wxEVT_MENU, &FileListingWidgetClass::OnNewFile, this, id);
    }
    Panel->Unbind(wxEVT_MENU, &FileListingWidgetClass::OnNewDirectory, this, ID_EXPLORER_NEW_DIRECTORY);
    Panel->Unbind(wxEVT_MENU, &FileListingWidgetClass::OnShell, this, ID_EXPLORER_SHELL);
    Panel->Unbind(wxEVT_MENU, &FileListingWidgetClass::OnFileManager, this, ID_EXPLORER_FILE_MANAGER);
}

wxString FileListingWidgetClass::WorkingPath() const { return Listing->WorkingDir.GetPath(wxPATH_GET_VOLUME); }

// Adds the separator that WorkingPath leaves off: "index.php" in /srv/site becomes
// /srv/site/index.php. The label is not checked here, so a name typed by the user has to pass
// IsValidExplorerName first.
wxString FileListingWidgetClass::EntryPath(const wxString& label) const {
    return Listing->WorkingDir.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR) + label;
}

// Rebuilds all rows from the listing's fields, so it is to be called after a result has arrived.
// navigated tells a move made by the user from a refresh: it resets the selection and takes the
// keyboard focus.
void FileListingWidgetClass::ShowDir(bool navigated) {
    const wxFileName& dir = Listing->WorkingDir;
    const wxString path = dir.GetPath(wxPATH_GET_VOLUME);
    // A relisting of the shown directory (after a save, a watcher event, a
    // filter change) keeps the rows the user selected; only a new directory
    // starts at its first row.
    const bool sameDir = !navigated && path == ShownPath;
    // Read before SetRows replaces the rows, and kept as labels, because an entry added or removed
    // shifts the row numbers.
    std::vector<wxString> selected;
    wxString focused;
    if (sameDir) {
        selected = SelectedLabels();
        long current = List->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_FOCUSED);
        if (current >= 0) {
            focused = List->GetItemText(current);
        }
    }
    ShownPath = path;
    std::vector<ExplorerListCtrlClass::Row> rows;
    rows.reserve(Listing->SubDirs.size() + Listing->Files.size() + 1);
    // /srv/site counts two directories and gets the ".." row; /srv counts one and gets none.
    if (dir.GetDirCount() > 1) {
        wxFileName parent(dir);
        parent.RemoveLastDir();
        if (parent.IsOk()) {
            rows.push_back({wxT(".."), EXPLORER_IMAGE_PARENT, 0});
        }
    }
    for (const wxFileName& sub : Listing->SubDirs) {
        // A sub-directory is held as a directory name, so its own name is the last directory and
        // its file name is empty.
        rows.push_back({sub.GetDirs().Last(), EXPLORER_IMAGE_DIRECTORY, 0});
    }
    ExplorerFileImagesClass images(Feature->App.AppState.FileTypes);
    for (const wxFileName& file : Listing->Files) {
        wxString name = file.GetFullName();
        // Worked out before the next line moves the name into the row.
        int image = images.ImageOf(name);
        rows.push_back({std::move(name), image, 0});
    }
    // Taken now because the rows are moved into the list on the next line.
    long count = static_cast<long>(rows.size());
    List->SetRows(std::move(rows));
    if (sameDir) {
        RestoreSelection(selected, focused);
    } else {
        // With two or more rows the selection starts at row 1, past a possible "..". A single row
        // is selected itself, and an empty list gives -1 and no selection.
        long first = count > 1 ? 1 : (count == 1 ? 0 : -1);
        if (first >= 0) {
            List->SetItemState(first, wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED,
                               wxLIST_STATE_SELECTED | wxLIST_STATE_FOCUSED);
        }
    }
    List->FitColumnToRows();
    // The keyboard moves only when the user went there in the explorer: a
    // refresh while the user types elsewhere must not take the next key.
    if (navigated) {
        List->SetFocus();
    }
}

std::vector<wxString> FileListingWidgetClass::SelectedLabels() const {
    std::vector<wxString> labels;
    // Starting from -1 includes row 0, so a selected ".." is remembered too; the search returns -1
    // after the last selected row.
    for (long row = List->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row >= 0;
         row = List->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
        labels.push_back(List->GetItemText(row));
    }
    return labels;
}

// Finds the remembered labels in the new rows. One that was deleted or renamed meanwhile is no
// longer found and drops out of the selection.
void FileListingWidgetClass::RestoreSelection(const std::vector<wxString>& selected, const wxString& focused) {
    for (const wxString& label : selected) {
        long row = List->FindRow(label);
        if (row >= 0) {
            List->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
        }
    }
    // The focused row is restored apart from the selection, as it need not be one of the selected
    // rows. An empty label means that no row had the focus.
    long row = focused.empty() ? -1 : List->FindRow(focused);
    if (row >= 0) {
        List->SetItemState(row, wxLIST_STATE_FOCUSED, wxLIST_STATE_FOCUSED);
        List->EnsureVisible(row);
    }
}

void FileListingWidgetClass::EditSelectedLabel() {
    long row = List->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    // Covers both no selection (-1) and row 0. When several rows are selected, the first of them
    // is edited.
    if (row <= 0) {
        return;
    }
    wxTextCtrl* text = List->EditLabel(row);
    // The list may refuse to open an edit field. In an opened one "index" of "index.php" is
    // selected, so typing keeps the extension.
    if (text) {
        SelectUpToExtension(text, List->GetItemText(row));
    }
}

// Shows the new name at once and queues the rename; whether it worked is known only when the
// listing's event comes back. The old label has to be read first, since SetRowText overwrites it.
void FileListingWidgetClass::OnListEndLabelEdit(wxListEvent& event) {
    wxString oldLabel = List->GetItemText(event.GetIndex());
    wxString newLabel = event.GetLabel();
    // A cancelled edit, an unusable name and an unchanged one all end here: the veto keeps the old
    // text and no rename is queued.
    if (event.IsEditCancelled() || !IsValidExplorerName(newLabel) || newLabel == oldLabel) {
        event.Veto();
        return;
    }
    // The row is marked, so that a failed rename puts the old label back on
    // this row and not on an entry that already had the new name.
    List->SetRowData(event.GetIndex(), EXPLORER_ROW_RENAMING);
    List->SetRowText(event.GetIndex(), newLabel);
    // The entry is given as a file name even when it is a directory, which is the form RenameFile
    // expects.
    Listing->RenameFile(wxFileName(WorkingPath(), oldLabel), newLabel);
}

void FileListingWidgetClass::DeleteSelected() {
    std::vector<wxFileName> dirs, files;
    // The search starts after row 0, so ".." is never deleted, and it ends when -1 is returned.
    for (long row = List->GetNextItem(0, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED); row > 0;
         row = List->GetNextItem(row, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) {
        wxString path = EntryPath(List->GetItemText(row));
        // The kind is asked of the disk now and not taken from the row. An entry that has vanished
        // since the listing is left out, and if none remains no question is asked.
        EntryKind kind = KindOf(path);
        if (kind == ENTRY_FILE) {
            files.emplace_back(path);
        } else if (kind == ENTRY_DIRECTORY) {
            dirs.push_back(wxFileName::DirName(path));
        }
    }
    if (dirs.empty() && files.empty()) {
        return;
    }
    if (wxMessageBox(DeleteQuestion(dirs, files), _("Confirm Delete"), wxYES_NO | wxCENTRE, nullptr) == wxYES) {
        // Only queued: the rows stay until a later listing replaces them.
        Listing->DeleteFiles(dirs, files);
    }
}

// Builds the text that DeleteSelected asks the user to confirm, directories first and then files.
wxString FileListingWidgetClass::DeleteQuestion(const std::vector<wxFileName>& dirs,
                                                const std::vector<wxFileName>& files) const {
    const size_t count = dirs.size() + files.size();
    wxString message = count == 1 ? _("Are you sure you want to delete the following?\n\n")
                                  : wxString::Format(_("Are you sure you want to delete the following %zu entries?\n\n"),
                                                     count);
    // A long selection is named in part, so that the question fits on the screen.
    constexpr size_t NAMED = 20;
    size_t named = 0;
    auto name = [&](const wxString& path) {
        // Counts every entry but names only the first 20: with 25 selected, named ends at 25 and
        // the last line reads "and 5 more".
        if (named++ < NAMED) {
            message += path + wxT("\n");
        }
    };
    for (const wxFileName& dir : dirs) {
        name(dir.GetPath(wxPATH_GET_VOLUME));
    }
    for (const wxFileName& file : files) {
        name(file.GetFullPath());
    }
    if (named > NAMED) {
        message += wxString::Format(_("and %zu more\n"), named - NAMED);
    }
    // Goes through all the files, including those beyond the 20 named, so that no warning is lost
    // in a long selection. HasUnsavedEdits is optional and is tested before the call.
    for (const wxFileName& file : files) {
        if (HasUnsavedEdits && HasUnsavedEdits(file.GetFullPath())) {
            message += wxT("\n") + wxString::Format(_("%s is open with unsaved changes, which will be lost."),
                                                    file.GetFullName());
        }
    }
    return message;
}

// The caller owns the menu and must keep it until PopupMenu has returned. Row 0 gets only the Open
// command.
std::unique_ptr<wxMenu> FileListingWidgetClass::BuildRowMenu(long row) const {
    auto menu = std::make_unique<wxMenu>();
    menu->Append(ID_EXPLORER_OPEN, _("Open\tENTER"), _("Open the file in the editor"));
    if (row > 0) {
        menu->Append(ID_EXPLORER_PARENT, _("Open parent directory\tBACK"), _("Open the parent directory"));
        menu->Append(ID_EXPLORER_RENAME, _("Rename\tF2"), _("Rename the file"));
        menu->Append(ID_EXPLORER_DELETE, _("Delete\tDEL"), _("Delete the file"));
        menu->Append(ID_EXPLORER_SHELL, _("Open Shell Here"), _("Open an external shell to this directory"));
        menu->Append(ID_EXPLORER_FILE_MANAGER, _("Open File Manager Here"),
                     _("Opens the Operating System's file manager to this directory"));
    }
    return menu;
}

std::unique_ptr<wxMenu> FileListingWidgetClass::BuildBackgroundMenu() const {
    auto menu = std::make_unique<wxMenu>();
    menu->Append(ID_EXPLORER_NEW_PHP, _("New PHP File"), _("Create a new PHP file in this directory"));
    menu->Append(ID_EXPLORER_NEW_SQL, _("New SQL File"), _("Create a new SQL file in this directory"));
    menu->Append(ID_EXPLORER_NEW_CSS, _("New CSS File"), _("Create a new CSS file in this directory"));
    menu->Append(ID_EXPLORER_NEW_JS, _("New JS File"), _("Create a new JS file in this directory"));
    menu->Append(ID_EXPLORER_NEW_TEXT, _("New text File"), _("Create a new text file in this directory"));
    menu->Append(ID_EXPLORER_NEW_DIRECTORY, _("New Directory"), _("Create a new directory in this directory"));
    menu->Append(ID_EXPLORER_SHELL, _("Open Shell Here"), _("Open an external shell to this directory"));
    menu->Append(ID_EXPLORER_FILE_MANAGER, _("Open File Manager Here"),
                 _("Opens the Operating System's file manager to this directory"));
    return menu;
}

// Handles a right click on a row; OnListRightDown deals with the space around the rows.
void FileListingWidgetClass::OnListItemRightClick(wxListEvent& event) {
    if (event.GetIndex() != -1) {
        std::unique_ptr<wxMenu> menu = BuildRowMenu(event.GetIndex());
        List->PopupMenu(menu.get());
    }
    event.Skip();
}

void FileListingWidgetClass::OnListRightDown(wxMouseEvent& event) {
    int flags = 0;
    List->HitTest(event.GetPosition(), flags);
    if (flags & wxLIST_HITTEST_ONITEM) {
        // Skipping lets the list go on to report the click as an item right click, which opens the
        // row menu. Off the rows the event is not skipped, and the background menu opens instead.
        event.Skip();
        return;
    }
    std::unique_ptr<wxMenu> menu = BuildBackgroundMenu();
    List->PopupMenu(menu.get(), event.GetPosition());
}

void FileListingWidgetClass::OnRename(wxCommandEvent&) { EditSelectedLabel(); }

void FileListingWidgetClass::OnDelete(wxCommandEvent&) { DeleteSelected(); }

// Asks for a name, creates an empty file and publishes a command to open it. ID_EXPLORER_NEW_TEXT
// has no branch, as the text pattern and title are the starting values.
void FileListingWidgetClass::OnNewFile(wxCommandEvent& event) {
    const FileTypeClass& types = Feature->App.AppState.FileTypes;
    // The first configured pattern sets the extension; the fallback serves when the list or its
    // first pattern is empty.
    auto first = [](const std::vector<wxString>& list, const wxString& fallback) {
        return list.empty() || list.front().empty() ? fallback : list.front();
    };
    wxString pattern = wxT("*.txt");
    wxString title = _("Create a new text file");
    int id = event.GetId();
    if (id == ID_EXPLORER_NEW_PHP) {
        pattern = first(types.GetPhpFileExtensions(), wxT("*.php"));
        title = _("Create a new PHP file");
    } else if (id == ID_EXPLORER_NEW_SQL) {
        pattern = first(types.GetSqlFileExtensions(), wxT("*.sql"));
        title = _("Create a new SQL file");
    } else if (id == ID_EXPLORER_NEW_CSS) {
        pattern = first(types.GetCssFileExtensions(), wxT("*.css"));
        title = _("Create a new CSS file");
    } else if (id == ID_EXPLORER_NEW_JS) {
        pattern = first(types.GetJsFileExtensions(), wxT("*.js"));
        title = _("Create a new JS file");
    }
    wxString name = pattern;
    // "*.php" becomes the suggestion "New File.php".
    name.Replace(wxT("*"), wxT("New File"));
    // The dialog holds name by reference and writes the accepted name into it. The directory is
    // passed with a trailing separator because the dialog joins the two without adding one.
    ExplorerNewFileDialogClass dialog(nullptr, title, WorkingPath() + wxFileName::GetPathSeparator(), name);
    // The dialog ends itself with wxOK and not wxID_OK, so this comparison and its EndModal call
    // must stay the same.
    if (dialog.ShowModal() != wxOK) {
        return;
    }
    wxFileName file(WorkingPath(), name);
    wxFile created;
    // false refuses to overwrite, so a file that appeared after the dialog's own check is kept and
    // the creation fails with a message.
    if (!created.Create(file.GetFullPath(), false, wxS_DEFAULT)) {
        ShowMessage(_("Could not create file: ") + name);
        return;
    }
    // Closed before the open command goes out, so that the file is no longer held here when it is
    // opened.
    created.Close();
    List->AppendRow(name, FileTypeImageIdFromFullPath(types, file));
    OpenFileCommandEventClass open(file.GetFullPath());
    Feature->App.EventSink.Publish(open);
}

void FileListingWidgetClass::OnNewDirectory(wxCommandEvent&) {
    // An unset function counts as an empty answer, and nothing is made.
    wxString answer = AskDirectoryName ? AskDirectoryName() : wxString();
    if (answer.empty()) {
        return;
    }
    if (!IsValidExplorerName(answer)) {
        ShowMessage(_("Please enter valid a directory name"));
        return;
    }
    wxString path = EntryPath(answer);
    // A file or a dangling link with this name counts as taken too, not only a directory.
    if (KindOf(path) != ENTRY_NONE) {
        ShowMessage(_("Directory already exists with that name. Please enter another name."));
        return;
    }
    // Without the flag for full paths only this one level is made, so the shown directory must
    // still exist.
    if (!wxFileName::Mkdir(path, wxS_DIR_DEFAULT)) {
        ShowMessage(_("Could not create directory: ") + answer);
        return;
    }
    // The row appears at once, without waiting for a relisting.
    List->AppendRow(answer, EXPLORER_IMAGE_DIRECTORY);
}

// Opens in the shown directory, whichever row is selected. The operating system id goes along
// because the command line depends on the platform.
void FileListingWidgetClass::OnShell(wxCommandEvent&) {
    LaunchExplorerCommand(
        ExplorerShellCommand(Feature->Shell, WorkingPath(), wxPlatformInfo::Get().GetOperatingSystemId()));
}

void FileListingWidgetClass::OnFileManager(wxCommandEvent&) {
    LaunchExplorerCommand(ExplorerFileManagerCommand(Feature->FileManager, WorkingPath()));
}

// FileName refers to the caller's string, which must outlive the dialog. It supplies the
// suggestion and later receives the result.
ExplorerNewFileDialogClass::ExplorerNewFileDialogClass(wxWindow* parent, const wxString& title, const wxString& dir,
                                                       wxString& fileName)
    : ExplorerNewFileGeneratedDialogClass(parent, wxID_ANY, title), Dir(dir), FileName(fileName) {
    FileNameText->SetValue(FileName);
    FileNameText->SetFocus();
    if (!SelectUpToExtension(FileNameText, FileName)) {
        // The length is unsigned, so subtracting 1 from an empty name would wrap round to a huge
        // number; the test gives 0 instead.
        FileNameText->SetSelection(0, FileName.length() > 0 ? FileName.length() - 1 : 0);
    }
}

// An error keeps the dialog open for another try. The caller's string changes only once a name has
// passed, so leaving the dialog any other way keeps the suggestion.
void ExplorerNewFileDialogClass::OnOkButton(wxCommandEvent&) {
    wxString name = FileNameText->GetValue();
    wxString error;
    // IsValidExplorerName would refuse an empty name too; testing it first gives it a message of
    // its own.
    if (name.empty()) {
        error = _("Please enter a file name");
    } else if (!IsValidExplorerName(name)) {
        error = _("Please enter valid a file name");
    } else if (KindOf(Dir + name) != ENTRY_NONE) {
        error = _("File name already exists. Please enter another name.");
    }
    if (!error.empty()) {
        wxMessageBox(error, _("Error"), wxOK | wxCENTRE, nullptr);
        return;
    }
    FileName = name;
    EndModal(wxOK);
}

}  // namespace qvn
