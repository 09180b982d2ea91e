/*
 * Puts the feature's saved request on screen, lets menus change its fields and copies it back on
 * OK. The constructor attaches validators that point straight at the request's members, so the
 * feature must outlive the dialog; the filter and the directory are moved by hand. Each menu is
 * built anew for its button and shown through Popup. Help, source and file-type items come back as
 * menu events whose id, less the first id of their menu, tells the choice. The two focus handlers
 * save the cursor positions that the help items need later.
 */
#include "features/find_in_files/find_in_files_dialog_class.h"

#include <memory>

#include <wx/dirdlg.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/valgen.h>
#include <wx/windowid.h>

#include "features/find_in_files/find_in_files_feature_class.h"

#include "project/app/app_class.h"
#include "project/state/app_state.h"
#include "project/text/string_conversions.h"
#include "widgets/regex_menus.h"
#include "widgets/validators.h"

namespace qvn {

namespace {

// The help menus' first ids: the find items are first + 1 to first + 23,
// the replace items first + 24 to first + 28.
constexpr int FIND_HELP_FIRST_ID = 9000;
// The two bases keep the id ranges apart: the find items end at 9000 + 23 = 9023, and the replace
// items run from 10024 to 10028.
constexpr int REPLACE_HELP_FIRST_ID = 10000;

const int ID_CHOOSE_DIRECTORY = wxNewId();

// The filter menu's items; the lists are those of FileTypeClass in this order.
const char* const FILE_TYPE_LABELS[FindInFilesDialogClass::FILE_TYPE_ITEM_COUNT] = {
    "All Source Code Files", "All Files",        "PHP Files",      "CSS Files",          "SQL Files",
    "Javascript Files",      "Config Files",     "Cron files",     "YAML Files",         "XML Files",
    "Ruby Files",            "Lua Files",        "Markdown Files", "Shell Script Files", "Diff Files",
    "C++ Files",             "Misc Files"};

}  // namespace

FindInFilesDialogClass::FindInFilesDialogClass(wxWindow* parent, FindInFilesFeatureClass& feature)
    : FindInFilesDialogGeneratedClass(parent), Feature(feature), FindInsertionPoint(0), ReplaceInsertionPoint(0) {
    FindInFilesClass& request = Feature.FindInFiles;
    FilesFilter->SetValue(request.Source.GetIncludeWildcards());
    Directory->SetValue(request.Source.RootDirectory.GetPath(wxPATH_GET_VOLUME));
    FindText->SetValidator(RegularExpressionValidatorClass(&request.Expression, &request.Mode));
    ReplaceWithText->SetValidator(UnicodeStringValidatorClass(&request.ReplaceExpression, true));
    FinderMode->SetValidator(wxGenericValidator(&request.Mode));
    DoHiddenFiles->SetValidator(wxGenericValidator(&Feature.DoHiddenFiles));
    // Fills the controls that have validators, so it must come after they are set; otherwise those
    // controls would open with their defaults instead of the last request.
    TransferDataToWindow();
    FindText->SetFocus();

    // Menu choices arrive at the window that pops the menu up, so the dialog binds one handler to
    // the whole id range of a menu.
    Bind(wxEVT_MENU, &FindInFilesDialogClass::OnRegExFindHelpItem, this,
         FIND_HELP_FIRST_ID + ID_REGEX_MENU_FIRST_FIND, FIND_HELP_FIRST_ID + ID_REGEX_MENU_LAST_FIND);
    Bind(wxEVT_MENU, &FindInFilesDialogClass::OnRegExReplaceHelpItem, this,
         REPLACE_HELP_FIRST_ID + ID_REGEX_MENU_FIRST_REPLACE,
         REPLACE_HELP_FIRST_ID + ID_REGEX_MENU_LAST_REPLACE);
    for (int item = 0; item < FILE_TYPE_ITEM_COUNT; ++item) {
        Bind(wxEVT_MENU, &FindInFilesDialogClass::OnFileType, this, FileTypeItemId(item));
    }
    Bind(wxEVT_MENU, &FindInFilesDialogClass::OnChooseDirectory, this, ID_CHOOSE_DIRECTORY);
}

FindInFilesDialogClass::~FindInFilesDialogClass() = default;

// The lambda runs on the first call only, so the block of 17 ids is taken once however many
// dialogs are opened. It keeps the first id and draws 16 more, relying on wxNewId to count up by
// one; item 16 is then first + 16.
int FindInFilesDialogClass::FileTypeItemId(int item) {
    static const int first = [] {
        int id = wxNewId();
        for (int i = 1; i < FILE_TYPE_ITEM_COUNT; ++i) {
            wxNewId();
        }
        return id;
    }();
    return first + item;
}

void FindInFilesDialogClass::OnOkButton(wxCommandEvent&) {
    FindInFilesClass& request = Feature.FindInFiles;
    // The expression's validator also points at Mode, so the mode on screen is stored before the
    // transfer; otherwise the text could be handled under the mode of the last request.
    request.Mode = FinderMode->GetSelection();
    // An empty expression is refused like any other that does not prepare
    // (its validator would refuse it without a word).
    if (FindText->GetValue().empty()) {
        // Dropping the old text makes Prepare fail below, so the user gets the message rather than
        // a search for the previous expression.
        request.Expression.remove();
    } else if (!TransferDataFromWindow()) {
        return;
    }
    request.Source.SetIncludeWildcards(FilesFilter->GetValue());
    if (!request.Prepare()) {
        wxMessageBox(_("Expression is not valid."), _("Find In Files"), wxOK | wxCENTRE, this);
        return;
    }
    const wxString directory = Directory->GetValue();
    if (directory.empty()) {
        wxMessageBox(_("Find path must not be empty."), _("Find In Files"), wxOK | wxCENTRE, this);
        return;
    }
    // DirName takes the whole text as directories; the plain constructor would read the last part
    // of /home/src as a file name, and src would be missing from the root's directories.
    request.Source.RootDirectory = wxFileName::DirName(directory);
    EndModal(wxID_OK);
}

void FindInFilesDialogClass::Popup(wxMenu* menu) {
    if (PopupHook) {
        PopupHook(menu);
    } else {
        PopupMenu(menu);
    }
}

void FindInFilesDialogClass::OnCancelButton(wxCommandEvent&) { EndModal(wxID_CANCEL); }

void FindInFilesDialogClass::OnRegExFindHelpButton(wxCommandEvent&) {
    wxMenu menu;
    FillRegExFindMenu(&menu, FIND_HELP_FIRST_ID);
    Popup(&menu);
}

void FindInFilesDialogClass::OnRegExFindHelpItem(wxCommandEvent& event) {
    // Clicking the help button took the focus from the text, so the symbol goes to the position
    // saved by OnFindKillFocus. For menu id 9005 the symbol number is 9005 - 9000 = 5.
    InsertRegExFindSymbol(FindText, *FindText, event.GetId() - FIND_HELP_FIRST_ID, FindInsertionPoint);
    FinderMode->SetSelection(FinderClass::REGULAR_EXPRESSION);
    event.Skip();
}

void FindInFilesDialogClass::OnRegExReplaceHelpButton(wxCommandEvent&) {
    wxMenu menu;
    FillRegExReplaceMenu(&menu, REPLACE_HELP_FIRST_ID, false);
    Popup(&menu);
}

void FindInFilesDialogClass::OnRegExReplaceHelpItem(wxCommandEvent& event) {
    InsertRegExReplaceSymbol(ReplaceWithText, *ReplaceWithText, event.GetId() - REPLACE_HELP_FIRST_ID,
                                   ReplaceInsertionPoint);
    FinderMode->SetSelection(FinderClass::REGULAR_EXPRESSION);
}

void FindInFilesDialogClass::OnFindKillFocus(wxFocusEvent& event) {
    FindInsertionPoint = static_cast<int>(FindText->GetInsertionPoint());
    event.Skip();
}

void FindInFilesDialogClass::OnReplaceKillFocus(wxFocusEvent& event) {
    ReplaceInsertionPoint = static_cast<int>(ReplaceWithText->GetInsertionPoint());
    event.Skip();
}

wxString FindInFilesDialogClass::SourceLabel(const SourceClass& source) {
    const wxArrayString dirs = source.RootDirectory.GetDirs();
    wxString label;
    // The test keeps the unsigned subtraction from wrapping on short paths. For
    // /home/me/work/app/src there are 5 names, so first is 2 and the label is work/app/src.
    const size_t first = dirs.size() > 3 ? dirs.size() - 3 : 0;
    for (size_t i = first; i < dirs.size(); ++i) {
        if (!label.empty()) {
            label += wxFileName::GetPathSeparator();
        }
        label += dirs[i];
    }
    return label;
}

wxMenu* FindInFilesDialogClass::CreateDirectoryMenu(int& firstSourceId, int& sourceCount) const {
    auto* menu = new wxMenu();
    menu->Append(ID_CHOOSE_DIRECTORY, _("Choose directory"));
    sourceCount = static_cast<int>(Sources.size());
    // ReserveId gives one unbroken run of ids, so an id minus firstSourceId is an index in
    // Sources. With no sources nothing is reserved, and the caller has nothing to release.
    firstSourceId = sourceCount > 0 ? wxIdManager::ReserveId(sourceCount) : wxID_NONE;
    for (int i = 0; i < sourceCount; ++i) {
        menu->Append(firstSourceId + i, SourceLabel(Sources[i]));
    }
    return menu;
}

void FindInFilesDialogClass::OnDirChooseButton(wxCommandEvent&) {
    // Read again at each press; the list must not change while the menu is up, since the menu's
    // ids stand for positions in it.
    Sources = Feature.App.AppState.AllEnabledSources();
    int first = wxID_NONE;
    int count = 0;
    std::unique_ptr<wxMenu> menu(CreateDirectoryMenu(first, count));
    // Ids reserved for this menu alone: however many sources there are, each
    // item sets its own root and no other command can hold its id.
    auto onSource = [this, first](wxCommandEvent& event) { OnSourceDirectory(event.GetId() - first); };
    if (count > 0) {
        Bind(wxEVT_MENU, onSource, first, first + count - 1);
    }
    Popup(menu.get());
    if (count > 0) {
        // Unbind finds a functor by its address, so it must get the same onSource object that Bind
        // got; an identical new lambda would not match. It has to happen before onSource goes out
        // of scope and the ids are given back for other use.
        Unbind(wxEVT_MENU, onSource, first, first + count - 1);
        wxIdManager::UnreserveId(first, count);
    }
}

void FindInFilesDialogClass::OnSourceDirectory(int index) {
    if (index >= 0 && index < static_cast<int>(Sources.size())) {
        Directory->SetValue(Sources[index].RootDirectory.GetPath(wxPATH_GET_VOLUME));
    }
}

void FindInFilesDialogClass::OnChooseDirectory(wxCommandEvent&) {
    wxDirDialog dialog(this, _("Choose Directory to search"), wxEmptyString,
                       wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    if (dialog.ShowModal() == wxID_OK && !dialog.GetPath().empty()) {
        Directory->SetValue(dialog.GetPath());
    }
}

wxMenu* FindInFilesDialogClass::CreateFileTypeMenu() const {
    auto* menu = new wxMenu();
    for (int item = 0; item < FILE_TYPE_ITEM_COUNT; ++item) {
        menu->Append(FileTypeItemId(item), wxGetTranslation(FILE_TYPE_LABELS[item]));
    }
    return menu;
}

void FindInFilesDialogClass::OnFileExtensionsButton(wxCommandEvent&) {
    std::unique_ptr<wxMenu> menu(CreateFileTypeMenu());
    Popup(menu.get());
}

wxString FindInFilesDialogClass::FileTypeFilter(int item) const {
    const FileTypeClass& types = Feature.App.AppState.FileTypes;
    // Must keep the order of FILE_TYPE_LABELS without its first two items, which have no list
    // here: item 2 reads lists[0], the PHP extensions, and item 16 reads lists[14].
    const wxString* lists[] = {&types.PhpFileExtensions,      &types.CssFileExtensions,    &types.SqlFileExtensions,
                               &types.JsFileExtensions,       &types.ConfigFileExtensions, &types.CrontabFileExtensions,
                               &types.YamlFileExtensions,     &types.XmlFileExtensions,    &types.RubyFileExtensions,
                               &types.LuaFileExtensions,      &types.MarkdownFileExtensions,
                               &types.BashFileExtensions,     &types.DiffFileExtensions,   &types.CppFileExtensions,
                               &types.MiscFileExtensions};
    if (item == 0) {
        return types.GetAllSourceFileExtensionsString();
    }
    if (item == 1) {
        return "*";
    }
    return item >= 2 && item < FILE_TYPE_ITEM_COUNT ? *lists[item - 2] : wxString();
}

void FindInFilesDialogClass::OnFileType(wxCommandEvent& event) {
    const wxString filter = FileTypeFilter(event.GetId() - FileTypeItemId(0));
    if (!filter.empty()) {
        FilesFilter->SetValue(filter);
    }
}

}  // namespace qvn
