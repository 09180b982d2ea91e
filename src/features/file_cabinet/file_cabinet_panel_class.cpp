/*
 * Builds the cabinet's icon list from the table and turns clicks, menu commands and the Delete key
 * into adds, opens and removals. Each list row keeps its table row id as item data, and that id is
 * the link back: opening and removing read it from the row and go to the database with it. The
 * base class creates the controls and binds virtual handlers, which the panel class overrides. An
 * add appends one row, while a removal reloads the list, so row indexes hold only until then.
 */
#include "features/file_cabinet/file_cabinet_panel_class.h"

#include "features/file_cabinet/file_cabinet_feature_class.h"
#include "project/app/app_class.h"
#include "project/icons/file_type_icons.h"
#include "project/icons/image_assets.h"
#include "project/state/app_state.h"
#include "project/files/file_types.h"
#include "project_php/globals_class.h"
#include "project/app/command_events.h"
#include "widgets/control_utilities.h"
#include "widgets/web_browser_launch.h"

#include <wx/dirdlg.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

namespace qvn {

const int ID_FILE_CABINET_PANEL = wxNewId();
const int ID_FILE_CABINET_OPEN = wxNewId();
const int ID_FILE_CABINET_REMOVE = wxNewId();

namespace {

// The folder icon's index after the sixteen file-type icons.
constexpr int kFolderImage = 16;

}  // namespace

// ---- the forms ------------------------------------------------------------------

FileCabinetPanelGeneratedClass::FileCabinetPanelGeneratedClass(wxWindow* parent, int id, const wxPoint& pos,
                                                               const wxSize& size, long style)
    : wxPanel(parent, id, pos, size, style) {
    auto* grid = new wxFlexGridSizer(2, 1, 0, 0);
    grid->AddGrowableCol(0);
    grid->AddGrowableRow(1);
    grid->SetFlexibleDirection(wxBOTH);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    AddFileButton = new wxBitmapButton(this, wxID_ANY, wxNullBitmap);
    AddFileButton->SetToolTip(_("Add a file to the cabinet"));
    buttons->Add(AddFileButton, 0, wxALL, 5);
    AddDirectoryButton = new wxBitmapButton(this, wxID_ANY, wxNullBitmap);
    AddDirectoryButton->SetToolTip(_("Add a directory to the cabinet"));
    buttons->Add(AddDirectoryButton, 0, wxALL, 5);
    HelpButton = new wxBitmapButton(this, wxID_HELP, wxNullBitmap);
    HelpButton->SetToolTip(_("Help"));
    buttons->Add(HelpButton, 0, wxALL | wxALIGN_CENTER_VERTICAL, 5);
    grid->Add(buttons, 1, wxEXPAND, 5);
    List = new wxListCtrl(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxLC_ICON | wxLC_SINGLE_SEL);
    grid->Add(List, 1, wxALL | wxEXPAND, 5);
    SetSizer(grid);
    Layout();

    // Bound through virtual members, so an event reaches the override in FileCabinetPanelClass
    // although the binding is made here in the base.
    AddFileButton->Bind(wxEVT_BUTTON, &FileCabinetPanelGeneratedClass::OnAddFileButton, this);
    AddDirectoryButton->Bind(wxEVT_BUTTON, &FileCabinetPanelGeneratedClass::OnAddDirectoryButton, this);
    HelpButton->Bind(wxEVT_BUTTON, &FileCabinetPanelGeneratedClass::OnHelpButton, this);
    List->Bind(wxEVT_LIST_ITEM_ACTIVATED, &FileCabinetPanelGeneratedClass::OnListItemActivated, this);
    List->Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, &FileCabinetPanelGeneratedClass::OnListItemRightClick, this);
}

// Runs before the wxWindow base destroys the child controls, so the pointers are still valid here.
// Unbind must name the same event, method and object as the matching Bind to find it.
FileCabinetPanelGeneratedClass::~FileCabinetPanelGeneratedClass() {
    AddFileButton->Unbind(wxEVT_BUTTON, &FileCabinetPanelGeneratedClass::OnAddFileButton, this);
    AddDirectoryButton->Unbind(wxEVT_BUTTON, &FileCabinetPanelGeneratedClass::OnAddDirectoryButton, this);
    HelpButton->Unbind(wxEVT_BUTTON, &FileCabinetPanelGeneratedClass::OnHelpButton, this);
    List->Unbind(wxEVT_LIST_ITEM_ACTIVATED, &FileCabinetPanelGeneratedClass::OnListItemActivated, this);
    List->Unbind(wxEVT_LIST_ITEM_RIGHT_CLICK, &FileCabinetPanelGeneratedClass::OnListItemRightClick, this);
}

FileCabinetFeatureHelpDialogGeneratedClass::FileCabinetFeatureHelpDialogGeneratedClass(
    wxWindow* parent, int id, const wxString& title, const wxPoint& pos, const wxSize& size, long style)
    : wxDialog(parent, id, title, pos, size, style) {
    auto* grid = new wxFlexGridSizer(3, 1, 0, 0);
    HelpText = new wxStaticText(this, wxID_ANY,
                                _("The file cabinet stores locations of files and directories \nthat are frequently "
                                  "accessed.  An interesting fact about \nthe file cabinet is  that you may add any "
                                  "file or directory  \nto the file cabinet; the file or directory need not be "
                                  "\nlocated inside a defined project."));
    grid->Add(HelpText, 0, wxALL, 5);
    HelpLink = new wxHyperlinkCtrl(this, wxID_ANY, _("More About the File Cabinet in Quorvin"),
                                   wxString(ONLINE_MANUAL_URL) + wxT("file-cabinet"), wxDefaultPosition,
                                   wxDefaultSize, wxHL_CONTEXTMENU | wxHL_ALIGN_CENTRE | wxNO_BORDER);
    grid->Add(HelpLink, 0, wxALIGN_CENTER_HORIZONTAL, 5);
    ButtonsSizer = new wxStdDialogButtonSizer();
    // A click on the wxID_OK button closes the dialog by wxDialog's own handling, so no handler is
    // bound for it.
    OkButton = new wxButton(this, wxID_OK);
    ButtonsSizer->AddButton(OkButton);
    ButtonsSizer->Realize();
    grid->Add(ButtonsSizer, 0, wxALL | wxEXPAND, 5);
    SetSizerAndFit(grid);
    Centre(wxBOTH);
}

// ---- the panel ------------------------------------------------------------------

FileCabinetPanelClass::FileCabinetPanelClass(wxWindow* parent, int id, FileCabinetFeatureClass& feature,
                                             wxWindow* topWindow)
    : FileCabinetPanelGeneratedClass(parent, id, wxDefaultPosition, wxSize(500, 300), wxTAB_TRAVERSAL),
      Feature(feature), TopWindow(topWindow), ImageList(new wxImageList(16, 16, true)) {
    AddFileButton->SetBitmap(BitmapImageAsset(wxT("document-plus")));
    AddDirectoryButton->SetBitmap(BitmapImageAsset(wxT("directory-plus")));
    SetHelpButtonIcon(HelpButton);
    // The order of filling gives the indexes: the file-type icons take 0 to 15, so the folder
    // added next lands on 16, which is kFolderImage.
    FillWithFileTypeIcons(*ImageList);
    ImageList->Add(BitmapImageAsset(wxT("folder-horizontal")));
    // AssignImageList hands ownership to the list control, so the panel must not delete ImageList.
    // A wxLC_ICON list draws from the wxIMAGE_LIST_NORMAL set, even though these icons are 16 by
    // 16.
    List->AssignImageList(ImageList, wxIMAGE_LIST_NORMAL);
    FillList();
    wxAcceleratorEntry entries[1];
    // The accelerator sends Delete as a menu command with the same id as Remove; it travels from
    // the list up to the panel, so OnRemoveMenu serves both.
    entries[0].Set(wxACCEL_NORMAL, WXK_DELETE, ID_FILE_CABINET_REMOVE);
    List->SetAcceleratorTable(wxAcceleratorTable(1, entries));
    Bind(wxEVT_MENU, &FileCabinetPanelClass::OnOpenMenu, this, ID_FILE_CABINET_OPEN);
    Bind(wxEVT_MENU, &FileCabinetPanelClass::OnRemoveMenu, this, ID_FILE_CABINET_REMOVE);
}

// Clears first, so the list ends up empty when there is no session, no backend or the query fails.
void FileCabinetPanelClass::FillList() {
    List->DeleteAllItems();
    soci::session* session = Feature.Globals.TagCacheSession;
    if (!session || !session->get_backend()) {
        return;
    }
    // Every entry: a limit would leave the later ones out of reach.
    if (Result.Exec(*session, false)) {
        while (Result.More()) {
            Result.Next();
            AddItemToList(Result.Item);
        }
    }
}

void FileCabinetPanelClass::AddItemToList(const FileCabinetItemClass& item) {
    wxString text;
    int image = 0;
    if (item.IsDirectory()) {
        const wxArrayString& dirs = item.FileName.GetDirs();
        // A root has no components to take a last one from, so its path is shown: "/" stays "/",
        // while "/var/www" has the components var and www and shows as "www".
        text = dirs.IsEmpty() ? item.FileName.GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR) : dirs.Last();
        image = kFolderImage;
    } else {
        text = item.FileName.GetFullName();
        image = FileTypeImageIdFromFullPath(Feature.App.AppState.FileTypes, item.FileName);
    }
    long index = List->InsertItem(List->GetItemCount(), text, image);
    // The label is only the last part of the path, so two entries can look alike; the id is what
    // tells them apart.
    List->SetItemData(index, item.Id);
}

void FileCabinetPanelClass::OpenItem(long index) {
    const long id = static_cast<long>(List->GetItemData(index));
    soci::session* session = Feature.Globals.TagCacheSession;
    // The id is 0 for an entry whose store failed; there is no table row to look up for it.
    if (id < 1 || !session || !session->get_backend()) {
        return;
    }
    SingleFileCabinetResultClass single;
    single.Set(static_cast<int>(id));
    if (!single.Exec(*session, false)) {
        return;
    }
    single.Next();
    const FileCabinetItemClass& item = single.Item;
    if (item.FileExists()) {
        OpenFileCommandEventClass open(item.FileName.GetFullPath());
        Feature.App.EventSink.Publish(open);
    } else if (item.DirectoryExists()) {
        wxCommandEvent open(EVENT_CMD_DIRECTORY_OPEN);
        open.SetString(item.FileName.GetPath(wxPATH_GET_VOLUME));
        Feature.App.EventSink.Publish(open);
    } else {
        // A file path keeps its name part; an entry with neither name nor extension is shown as a
        // directory without the trailing separator, such as "/srv/old".
        wxString path = item.FileName.HasName() || item.FileName.HasExt()
                            ? item.FileName.GetFullPath()
                            : item.FileName.GetPath(wxPATH_GET_VOLUME);
        wxString message = wxString::Format(
            _("Item no longer exists. Remove the item from the file cabinet?\n\n%s"), path);
        if (wxMessageBox(message, _("File Cabinet"), wxYES_NO) == wxYES) {
            RemoveItem(index);
        }
    }
}

void FileCabinetPanelClass::RemoveItem(long index) {
    const long id = static_cast<long>(List->GetItemData(index));
    if (id > 0) {
        Feature.DeleteCabinetItem(static_cast<int>(id));
        // The whole list is read again whatever the delete returned, so it shows what the table
        // holds; earlier row indexes are stale after this.
        FillList();
    }
}

bool FileCabinetPanelClass::ChooseFile(wxString& path) {
    wxFileDialog dialog(this, _("Choose a file to add to the File Cabinet"), wxEmptyString, wxEmptyString,
                        wxFileSelectorDefaultWildcardStr, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    // The path is written only on OK, so a cancel leaves the caller's string as it was.
    if (dialog.ShowModal() != wxID_OK) {
        return false;
    }
    path = dialog.GetPath();
    return true;
}

bool FileCabinetPanelClass::ChooseDirectory(wxString& path) {
    wxDirDialog dialog(this, _("Choose a directory to add to the File Cabinet"), wxEmptyString,
                       wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (dialog.ShowModal() != wxID_OK) {
        return false;
    }
    path = dialog.GetPath();
    return true;
}

void FileCabinetPanelClass::OnAddFileButton(wxCommandEvent&) {
    wxString path;
    if (ChooseFile(path)) {
        // The returned item brings its row id from the store, so one appended row is enough and
        // the table need not be reread.
        AddItemToList(Feature.AddFileToCabinet(path));
    }
}

void FileCabinetPanelClass::OnAddDirectoryButton(wxCommandEvent&) {
    wxString path;
    if (ChooseDirectory(path) && wxFileName::DirExists(path)) {
        AddItemToList(Feature.AddDirectoryToCabinet(path));
    }
}

void FileCabinetPanelClass::OnHelpButton(wxCommandEvent&) {
    FileCabinetFeatureHelpDialogGeneratedClass dialog(TopWindow, wxID_ANY, _("File Cabinet Help"));
    dialog.ShowModal();
}

void FileCabinetPanelClass::OnListItemActivated(wxListEvent& event) {
    if (event.GetIndex() >= 0) {
        OpenItem(event.GetIndex());
    }
}

void FileCabinetPanelClass::OnListItemRightClick(wxListEvent& event) {
    wxMenu menu;
    menu.Append(ID_FILE_CABINET_OPEN, _("Open"), _("Open the file or directory"));
    menu.Append(ID_FILE_CABINET_REMOVE, _("Remove"), _("Remove the item from the file cabinet"));
    // The event's point is relative to the list, but the menu pops up on the panel, so it goes
    // through screen coordinates. PopupMenu returns only after the menu closes, so a local wxMenu
    // lives long enough.
    PopupMenu(&menu, ScreenToClient(List->ClientToScreen(event.GetPoint())));
}

void FileCabinetPanelClass::OnOpenMenu(wxCommandEvent&) {
    // A menu command carries no row, so the selected one is used. Searching from -1 includes row
    // 0, and the list allows one selection at most; -1 comes back when nothing is selected.
    long index = List->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (index >= 0) {
        OpenItem(index);
    }
}

void FileCabinetPanelClass::OnRemoveMenu(wxCommandEvent&) {
    long index = List->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    if (index >= 0) {
        RemoveItem(index);
    }
}

}  // namespace qvn
