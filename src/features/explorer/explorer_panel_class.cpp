/*
 * Shows one directory in a list and turns keys, clicks, menu choices and file watcher events into
 * new listings, opened files and row changes. ListDir hands a directory and the current filter to
 * Listing; the result comes back later as an event, and ShowDir then redraws everything from
 * Listing. The user's own moves pass through NavigateTo, which records the target so that ShowDir
 * can tell them from a relisting. Finished renames and deletes arrive as a second event, which
 * corrects the rows and reports failures. Two derived panels add a source list and a source combo
 * box, both of which lead into NavigateTo.
 */
#include "features/explorer/explorer_panel_class.h"

#include <wx/artprov.h>
#include <wx/choicdlg.h>
#include <wx/msgdlg.h>
#include <wx/wupdlock.h>

#include "features/explorer/explorer_view_class.h"
#include "project/app/app_class.h"
#include "project/icons/file_type_icons.h"
#include "project/icons/image_assets.h"
#include "project/state/app_state.h"
#include "project/code_control/code_control_class.h"
#include "project/app/command_events.h"
#include "project/files/file_types.h"
#include "widgets/web_browser_launch.h"

namespace qvn {

// These ids serve twice: as menu item ids in BuildFilterMenu and as the values of FilterChoice.
// OnFilterMenu relies on this when it stores the event's id unchanged.
const int ID_FILTER_ALL_SOURCE = wxNewId();
const int ID_FILTER_ALL_FILES = wxNewId();
const int ID_FILTER_PHP = wxNewId();
const int ID_FILTER_CSS = wxNewId();
const int ID_FILTER_SQL = wxNewId();
const int ID_FILTER_JS = wxNewId();

wxString ExplorerHelpUrl() { return wxString(ONLINE_MANUAL_URL) + "explorer/"; }

namespace {

// An icon that does not load is an empty one, so the image indexes stay right.
void AddIcon(wxImageList& images, const wxString& name) {
    wxBitmap bitmap = BitmapImageAsset(name);
    images.Add(bitmap.IsOk() ? bitmap : wxBitmap(16, 16));
}

// A bitmap that did not load leaves the button with the look it already had.
void SetButtonIcon(wxBitmapButton* button, const wxBitmap& bitmap) {
    if (bitmap.IsOk()) {
        button->SetBitmap(bitmap);
    }
}

// The order matters, because rows refer to images by index: the file type icons come first, then
// the folder, then the parent arrow. A new icon put in between would shift the ones after it. The
// caller owns the list; ExplorerPanelClass deletes it in its destructor.
wxImageList* MakeFileImageList() {
    auto* images = new wxImageList(16, 16);
    FillWithFileTypeIcons(*images);
    AddIcon(*images, wxT("folder-horizontal"));
    AddIcon(*images, wxT("arrow-up"));
    return images;
}

}  // namespace

ExplorerPanelClass::ExplorerPanelClass(wxWindow* parent, int id, ExplorerFeatureClass& feature,
                                       ExplorerViewClass& view, const wxSize& size, bool narrow)
    : ExplorerGeneratedPanelClass(parent, id, size, narrow),
      Listing(new FileListingClass(*this)),
      ImageList(MakeFileImageList()),
      Feature(feature),
      View(view),
      ListWidget(nullptr),
      FilterChoice(ID_FILTER_ALL_FILES) {
    // Made here and not in the initializer list, since it takes both the base class's List and
    // Listing, which must exist by then.
    ListWidget = new FileListingWidgetClass(List, Listing, this, &Feature);
    // The editor is looked up at each call, so no editor pointer is kept that could outlive its
    // tab. A file open in no editor counts as having no unsaved edits.
    ListWidget->HasUnsavedEdits = [this](const wxString& fullPath) {
        CodeControlClass* editor = View.FindCodeControl(fullPath);
        return editor && editor->GetModify();
    };
    // SetImageList leaves ownership with the panel, unlike AssignImageList, so the destructor has
    // to detach and delete the list itself.
    List->SetImageList(ImageList, wxIMAGE_LIST_SMALL);
    SetButtonIcon(FilterButton, BitmapImageButtonPrepAsset(wxT("filter")));
    SetButtonIcon(ParentButton, BitmapImageButtonPrepAsset(wxT("arrow-up")));
    SetButtonIcon(RefreshButton, BitmapImageButtonPrepAsset(wxT("outline-refresh")));
    SetButtonIcon(HelpButton, wxArtProvider::GetBitmap(wxART_HELP, wxART_BUTTON, wxSize(16, 16)));
    // Gives the index of the chosen line, or -1 when the dialog ends in another way than OK.
    // HandleRenamedOpenFile matches -1 against none of its cases, so dismissing the question
    // changes nothing.
    AskRenameChoice = [](const wxString& message, const wxArrayString& choices) {
        wxSingleChoiceDialog dialog(nullptr, message, _("File Rename"), choices);
        dialog.SetWindowStyle(wxOK | wxCENTRE);
        wxSize size = dialog.GetSize();
        dialog.SetSize(size.GetWidth(), size.GetHeight() + 40);
        return dialog.ShowModal() == wxID_OK ? dialog.GetSelection() : -1;
    };
    List->Bind(wxEVT_CHAR_HOOK, &ExplorerPanelClass::OnListCharHook, this);
    Bind(wxEVT_MENU, &ExplorerPanelClass::OnOpenMenu, this, ID_EXPLORER_OPEN);
    Bind(wxEVT_MENU, &ExplorerPanelClass::OnParentButton, this, ID_EXPLORER_PARENT);
    // One handler serves all six filters and tells them apart by the event's id. A new filter
    // needs an entry here as well as in FilterWildcards and BuildFilterMenu.
    for (int filter : {ID_FILTER_ALL_FILES, ID_FILTER_ALL_SOURCE, ID_FILTER_PHP, ID_FILTER_CSS, ID_FILTER_SQL,
                       ID_FILTER_JS}) {
        Bind(wxEVT_MENU, &ExplorerPanelClass::OnFilterMenu, this, filter);
    }
    Bind(wxEVT_FSWATCHER, &ExplorerPanelClass::OnFsWatcher, this);
    Bind(EVENT_EXPLORER_LISTING, &ExplorerPanelClass::OnExplorerListComplete, this);
    Bind(EVENT_EXPLORER_MODIFY_COMPLETE, &ExplorerPanelClass::OnExplorerModifyComplete, this);
}

ExplorerPanelClass::~ExplorerPanelClass() {
    // No change reaches the panel from here on: the watcher goes first, and
    // the changes it already forwarded wait in the listing's queue, which goes with it.
    Unbind(wxEVT_FSWATCHER, &ExplorerPanelClass::OnFsWatcher, this);
    Listing->StopWatching();
    List->Unbind(wxEVT_CHAR_HOOK, &ExplorerPanelClass::OnListCharHook, this);
    // The list widget goes before Listing because it was given a pointer to it.
    delete ListWidget;
    delete Listing;
    // List is a child window and is destroyed after this body, by the base classes. Detaching the
    // images first keeps it from holding a pointer to a deleted list.
    List->SetImageList(nullptr, wxIMAGE_LIST_SMALL);
    delete ImageList;
}

// Returns before the listing is there. The count line stays blank until ShowDir fills it, so old
// counts are not shown as those of the new directory. The last argument tells Listing that no
// filter applies.
void ExplorerPanelClass::ListDir(const wxFileName& dir) {
    ListLabel->SetLabel(wxEmptyString);
    Listing->OpenDir(dir, FilterWildcards(), FilterChoice == ID_FILTER_ALL_FILES);
}

void ExplorerPanelClass::NavigateTo(const wxFileName& dir) {
    NavigationTarget = dir.GetPath(wxPATH_GET_VOLUME);
    ListDir(dir);
}

std::vector<wxString> ExplorerPanelClass::FilterWildcards() const {
    const FileTypeClass& types = Feature.App.AppState.FileTypes;
    if (FilterChoice == ID_FILTER_ALL_SOURCE) {
        return types.GetAllSourceFileExtensions();
    }
    if (FilterChoice == ID_FILTER_PHP) {
        return types.GetPhpFileExtensions();
    }
    if (FilterChoice == ID_FILTER_CSS) {
        return types.GetCssFileExtensions();
    }
    if (FilterChoice == ID_FILTER_SQL) {
        return types.GetSqlFileExtensions();
    }
    if (FilterChoice == ID_FILTER_JS) {
        return types.GetJsFileExtensions();
    }
    // Reached for ID_FILTER_ALL_FILES; ListDir passes true as its last argument in that case.
    return {};
}

// The labels show the configured extension lists, so the menu is built anew for each use instead
// of being kept.
std::unique_ptr<wxMenu> ExplorerPanelClass::BuildFilterMenu() const {
    const FileTypeClass& types = Feature.App.AppState.FileTypes;
    wxString allSource = types.PhpFileExtensions + wxT(";") + types.CssFileExtensions + wxT(";") +
                         types.SqlFileExtensions + wxT(";") + types.JsFileExtensions + wxT("; ...");
    auto menu = std::make_unique<wxMenu>();
    // Items added one after another as radio items form a single group, so checking one clears the
    // others. A separator or plain item between them would split the group.
    auto add = [&](int id, const char* format, const wxString& value, const wxString& help) {
        menu->AppendRadioItem(id, wxString::Format(format, value), help);
    };
    add(ID_FILTER_ALL_SOURCE, "Source Code Files (%s)", allSource, _("Show All Source Code Files"));
    add(ID_FILTER_ALL_FILES, "All Files (%s)", wxT("*"), _("Show All Files"));
    add(ID_FILTER_PHP, "PHP Files (%s)", types.PhpFileExtensions, _("Show PHP Files"));
    add(ID_FILTER_CSS, "CSS Files (%s)", types.CssFileExtensions, _("Show CSS Files"));
    add(ID_FILTER_SQL, "SQL Files (%s)", types.SqlFileExtensions, _("Show SQL Files"));
    add(ID_FILTER_JS, "JS Files (%s)", types.JsFileExtensions, _("Show JS Files"));
    // Needed because a radio group starts with its first item checked, which here is the source
    // code filter, while the panel starts with all files.
    menu->Check(FilterChoice, true);
    return menu;
}

void ExplorerPanelClass::ShowDir() {
    // True once per move. After NavigateTo to /var/www, a late result for /home does not match and
    // leaves the target waiting; the result for /var/www matches and clears it. The next refresh
    // of /var/www finds an empty target and counts as a relisting.
    const bool navigated = !NavigationTarget.empty() &&
                           Listing->WorkingDir.GetPath(wxPATH_GET_VOLUME) == NavigationTarget;
    if (navigated) {
        NavigationTarget.clear();
    }
    ListWidget->ShowDir(navigated);
    Directory->SetValue(Listing->WorkingDir.GetPath(wxPATH_GET_VOLUME));
    long shown = static_cast<long>(Listing->Files.size());
    long dirs = static_cast<long>(Listing->SubDirs.size());
    // TotalFiles also counts the files the filter left out. With 12 in total and 9 listed, the
    // label ends in "(3 not shown)".
    if (Listing->TotalFiles == shown) {
        ListLabel->SetLabel(wxString::Format("%ld Files, %ld Directories", shown, dirs));
    } else {
        ListLabel->SetLabel(wxString::Format("%ld Files, %ld Directories (%ld not shown)", shown, dirs,
                                             static_cast<long>(Listing->TotalFiles) - shown));
    }
}

// FileExists is false for directories, so false tells the callers to try the name as a directory,
// or that the entry has gone. The file is opened by whoever receives the published command, not by
// the panel.
bool ExplorerPanelClass::OpenIfFile(const wxString& name) {
    wxString path = Listing->WorkingDir.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR) + name;
    if (!wxFileName::FileExists(path)) {
        return false;
    }
    OpenFileCommandEventClass open(path);
    Feature.App.EventSink.Publish(open);
    return true;
}

// DirName takes the whole text as a directory. A plain wxFileName would read the last part of
// /var/www as a file name and drop it from the path.
void ExplorerPanelClass::OnDirectoryEnter(wxCommandEvent&) { NavigateTo(wxFileName::DirName(Directory->GetValue())); }

// Starts from the text in the directory box, not from Listing->WorkingDir. /var/www leads to /var;
// at the root there is no component left to remove, so nothing happens.
void ExplorerPanelClass::OnParentButton(wxCommandEvent&) {
    wxFileName dir = wxFileName::DirName(Directory->GetValue());
    if (dir.IsOk() && dir.GetDirCount() > 0) {
        dir.RemoveLastDir();
        if (dir.IsOk()) {
            NavigateTo(dir);
        }
    }
}

// Uses the directory last listed, so text typed in the box but not entered is ignored, and ShowDir
// then overwrites it.
void ExplorerPanelClass::OnRefreshButton(wxCommandEvent&) { ListDir(Listing->WorkingDir); }

void ExplorerPanelClass::OnHelpButton(wxCommandEvent&) {
    ExplorerHelpGeneratedDialogClass dialog(this, wxID_ANY, _("Explorer Help"), ExplorerHelpUrl());
    dialog.ShowModal();
}

void ExplorerPanelClass::OnListItemActivated(wxListEvent& event) {
    wxString label = event.GetLabel();
    // The parent row is handled first. Passed on to AppendDir, its label would leave a ".."
    // component in the path instead of shortening it.
    if (label == wxT("..")) {
        wxFileName parent(Listing->WorkingDir);
        parent.RemoveLastDir();
        NavigateTo(parent);
    } else if (!OpenIfFile(label)) {
        // Whatever is not an existing file is taken for a directory without a check, unlike in
        // OnOpenMenu.
        wxFileName sub(Listing->WorkingDir);
        sub.AppendDir(label);
        NavigateTo(sub);
    }
}

void ExplorerPanelClass::OnOpenMenu(wxCommandEvent&) {
    // Searching from -1 finds the first selected row; with several selected, the others are not
    // opened.
    long row = List->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (row < 0) {
        return;
    }
    wxString label = List->GetItemText(row);
    wxString path = Listing->WorkingDir.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR) + label;
    if (OpenIfFile(label)) {
        return;
    }
    // An entry deleted since the listing is neither file nor directory, and the command then does
    // nothing. For the parent row the path ends in "..", which exists as a directory, so it gets
    // through to the case below.
    if (wxFileName::DirExists(path)) {
        wxFileName dir(Listing->WorkingDir);
        if (label == wxT("..")) {
            dir.RemoveLastDir();
        } else {
            dir.AppendDir(label);
        }
        NavigateTo(dir);
    }
}

void ExplorerPanelClass::OnListKeyDown(wxListEvent& event) {
    // OnParentButton ignores its event, so an empty one is enough to reuse it for keys.
    wxCommandEvent none;
    int key = event.GetKeyCode();
    if (key == WXK_BACK) {
        OnParentButton(none);
    } else if (key == WXK_DELETE) {
        ListWidget->DeleteSelected();
    } else if (key == WXK_LEFT && (wxGetKeyState(WXK_ALT) || wxGetKeyState(WXK_CONTROL))) {
        OnParentButton(none);
    } else if (key == WXK_F2) {
        ListWidget->EditSelectedLabel();
    } else {
        // Keys not handled here must be skipped, or the list would lose its own handling of them.
        event.Skip();
    }
}

void ExplorerPanelClass::OnListCharHook(wxKeyEvent& event) {
    // F2 renames here: the char hook comes before the menus' accelerators,
    // which may give F2 another command.
    if (event.GetKeyCode() == WXK_F2 && event.GetModifiers() == wxMOD_NONE && !List->GetEditControl()) {
        ListWidget->EditSelectedLabel();
        return;
    }
    event.Skip();
}

void ExplorerPanelClass::OnFilterButtonLeftDown(wxMouseEvent& event) {
    if (FilterButton->HitTest(event.GetPosition()) == wxHT_WINDOW_INSIDE) {
        // PopupMenu returns after the menu has closed, so the local pointer keeps the menu alive
        // long enough. The chosen item's event travels up from the button to the panel, where
        // OnFilterMenu is bound.
        std::unique_ptr<wxMenu> menu = BuildFilterMenu();
        FilterButton->PopupMenu(menu.get(), event.GetPosition());
    }
    event.Skip();
}

void ExplorerPanelClass::OnFilterMenu(wxCommandEvent& event) {
    FilterChoice = event.GetId();
    // Goes through ListDir and not NavigateTo, so a change of filter does not count as a move by
    // the user. The directory is read from the box.
    ListDir(wxFileName::DirName(Directory->GetValue()));
}

// The kind of change and its path are not looked at: any event lists the whole directory again.
void ExplorerPanelClass::OnFsWatcher(wxFileSystemWatcherEvent&) { ListDir(Listing->WorkingDir); }

void ExplorerPanelClass::OnExplorerListComplete(ExplorerEventClass&) { ShowDir(); }

void ExplorerPanelClass::OnExplorerModifyComplete(ExplorerModifyEventClass& event) {
    // Both paths are taken with volume and without a trailing separator, so equal directories give
    // equal strings. On a mismatch, failures are not reported either.
    if (event.GetParentDir().GetPath(wxPATH_GET_VOLUME) != Listing->WorkingDir.GetPath(wxPATH_GET_VOLUME)) {
        return;  // the panel shows another directory by now
    }
    // Holds back repainting until the handler returns, so removing many rows does not flicker.
    wxWindowUpdateLocker freeze(this);
    if (event.Action == ExplorerModifyActionClass::ACTION_DELETE) {
        // A relisting may have dropped the rows already.
        auto deleteRow = [this](const wxString& label) {
            List->RemoveRow(List->FindRow(label));
        };
        for (const wxFileName& dir : event.DirsDeleted) {
            // Directories are held without a file name, so the row's label is the last path
            // component: "old" for /var/www/old/.
            deleteRow(dir.GetDirs().Last());
        }
        for (const wxFileName& file : event.FilesDeleted) {
            deleteRow(file.GetFullName());
        }
        ShowDeleteFailures(event);
    } else {
        ShowRenameResult(event);
    }
}

// Gathers all failures of one delete into a single message, files before directories, instead of
// one box per entry.
void ExplorerPanelClass::ShowDeleteFailures(const ExplorerModifyEventClass& event) {
    if (event.FilesNotDeleted.empty() && event.DirsNotDeleted.empty()) {
        return;
    }
    wxString message;
    if (!event.FilesNotDeleted.empty()) {
        message += _("Could not delete the following files") + wxT("\n");
        for (const wxFileName& file : event.FilesNotDeleted) {
            message += file.GetFullPath() + wxT("\n");
        }
    }
    if (!event.DirsNotDeleted.empty()) {
        message += _("Could not delete the following directories") + wxT("\n");
        for (const wxFileName& dir : event.DirsNotDeleted) {
            message += dir.GetPath(wxPATH_GET_VOLUME) + wxT("\n");
        }
    }
    wxMessageBox(message, _("Delete"), wxOK | wxCENTRE, nullptr);
}

void ExplorerPanelClass::ShowRenameResult(const ExplorerModifyEventClass& event) {
    if (event.WasSuccessful) {
        // Clears the renaming mark, so a later failed rename cannot mistake this row for the one
        // being edited.
        List->SetRowData(List->FindRow(event.NewName), 0);
        HandleRenamedOpenFile(event.OldFile, event.NewName);
        return;  // the row shows the typed name; the watcher relists
    }
    wxFileName target(event.OldFile.GetPath(wxPATH_GET_VOLUME), event.NewName);
    // The row the user edited: marked by the list widget; two rows may show
    // the new name (the edited one and the entry that already had it).
    long row = -1;
    // Suppose a.php was renamed to b.php and b.php already exists. Both rows now read b.php, so
    // the search goes on from found + 1 until it meets the marked one, which gets a.php back. If a
    // relisting has removed the mark, row stays -1 and the message alone is shown.
    for (long found = List->FindRow(event.NewName); found >= 0; found = List->FindRow(event.NewName, found + 1)) {
        if (List->RowData(found) == EXPLORER_ROW_RENAMING) {
            row = found;
            break;
        }
    }
    if (row >= 0) {
        List->SetRowText(row, event.OldFile.GetFullName());
        List->SetRowData(row, 0);
    }
    wxString message;
    // The task has already found that the name was taken; this check just chooses between the two
    // wordings.
    if (event.TargetExisted && wxFileName::DirExists(target.GetFullPath())) {
        message = _("A directory with that name already exists");
    } else if (event.TargetExisted) {
        message = _("A file with that name already exists");
    } else {
        message = _("Could not rename file: ") + event.NewName;
    }
    wxMessageBox(message, _("Rename"), wxOK | wxCENTRE, nullptr);
}

// Traces by answer: 0 closes the old editor and opens the new file, 1 opens the new file and keeps
// the old buffer, 2 closes the old editor and opens nothing. Without an editor on the old path, or
// without a callback, no question is asked.
void ExplorerPanelClass::HandleRenamedOpenFile(const wxFileName& oldFile, const wxString& newName) {
    CodeControlClass* old = View.FindCodeControl(oldFile.GetFullPath());
    if (!old || !AskRenameChoice) {
        return;
    }
    wxFileName newFile(oldFile.GetPath(wxPATH_GET_VOLUME), newName);
    wxString message = oldFile.GetFullPath() + _("\nhas been renamed to \n") + newFile.GetFullPath() +
                       _("\nWhat would you like to do?");
    wxArrayString choices;
    choices.Add(_("Open the new file and close the old one"));
    choices.Add(_("Open the new file and keep the old one open"));
    choices.Add(_("Don't open the new one and close the old file"));
    int choice = AskRenameChoice(message, choices);
    if (choice == 0 || choice == 2) {
        View.CloseCodeControl(old);  // may ask to save; old is gone afterwards
    }
    if (choice == 0 || choice == 1) {
        CodeControlClass* opened = nullptr;
        View.LoadCodeControl(newFile.GetFullPath(), opened);
    }
    // The old pointer may be used here because choice 1 skips the closing above. Do not add a use
    // of it that choices 0 or 2 can reach.
    if (choice == 1) {
        // The old buffer stays open, but its file is gone under that name.
        old->TreatAsNew();
    }
}

ModalExplorerPanelClass::ModalExplorerPanelClass(wxWindow* parent, int id, ExplorerFeatureClass& feature,
                                                 ExplorerViewClass& view)
    : ExplorerPanelClass(parent, id, feature, view, wxSize(722, 332), false),
      SourcesImageList(new wxImageList(16, 16)) {
    AddIcon(*SourcesImageList, wxT("folder-horizontal"));
    // AssignImageList hands the list to the control, which deletes it. That is why the destructor
    // does nothing with SourcesImageList; deleting it there would free it twice.
    SourcesList->AssignImageList(SourcesImageList, wxIMAGE_LIST_SMALL);
    FillSourcesList(Feature.SourceDirectories());
}

ModalExplorerPanelClass::~ModalExplorerPanelClass() = default;

// Rows keep the order of dirs, and OnSourceActivated depends on that to turn a row number back
// into a directory. Do not sort or skip entries here alone.
void ModalExplorerPanelClass::FillSourcesList(const std::vector<wxFileName>& dirs) {
    SourcesList->DeleteAllItems();
    for (const wxFileName& dir : dirs) {
        // A root directory has no components, so its path serves as the label and the row is not
        // blank.
        wxString label = dir.GetDirCount() ? dir.GetDirs().Last() : dir.GetPath(wxPATH_GET_VOLUME);
        SourcesList->InsertItem(SourcesList->GetItemCount(), label, 0);
    }
    long count = static_cast<long>(dirs.size());
    // The singular is for exactly one; an empty list reads "0 Source Directories".
    SourcesLabel->SetLabel(count == 1 ? wxString::Format("%ld Source Directory", count)
                                      : wxString::Format("%ld Source Directories", count));
}

void ModalExplorerPanelClass::OnSourceActivated(wxListEvent& event) {
    // The directories are fetched again, not kept from the filling, so their number may have
    // changed since. The range check below turns a row past the end into no action.
    std::vector<wxFileName> dirs = Feature.SourceDirectories();
    long index = event.GetIndex();
    if (index >= 0 && index < static_cast<long>(dirs.size())) {
        NavigateTo(dirs[index]);
    }
}

ExplorerOutlinePanelClass::ExplorerOutlinePanelClass(wxWindow* parent, int id, ExplorerFeatureClass& feature,
                                                     ExplorerViewClass& view)
    : ExplorerPanelClass(parent, id, feature, view, wxSize(374, 756), true) {
    // ClearAll drops the columns along with the rows. The narrow panel then keeps a single column
    // without a heading, for the names.
    List->ClearAll();
    List->InsertColumn(0, wxEmptyString, wxLIST_FORMAT_LEFT, wxLIST_AUTOSIZE);
}

void ExplorerOutlinePanelClass::FillSourcesCombo(const std::vector<wxFileName>& dirs) {
    Directory->Clear();
    for (const wxFileName& dir : dirs) {
        Directory->Append(dir.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR));
    }
}

void ExplorerOutlinePanelClass::OnDirectorySelected(wxCommandEvent& event) {
    // The offered paths end in a separator. DirName parses it away, so the navigation target has
    // the same form as one typed without it.
    NavigateTo(wxFileName::DirName(event.GetString()));
}

}  // namespace qvn
