/*
 * Fills a detector panel's tree from two directories and ties the tree, the buttons and the
 * project choice to the script files on disk. Script items carry a full path and folder items an
 * empty one, so ScriptData tells them apart, and the commands on existing scripts get their file
 * through it. The local flag set while filling decides what may be renamed or deleted. Adding,
 * renaming and deleting change the disk first and the item only once that has worked. Opening and
 * testing publish events on EventSink. The constructor fills nothing: FillTree and FillProjects
 * have to be called after it.
 */
#include "features/detector/detector_tree_handler_class.h"

#include <wx/bmpbuttn.h>
#include <wx/choice.h>
#include <wx/dir.h>
#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/imaglist.h>
#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>
#include <wx/treectrl.h>

#include "features/detector/detector_class.h"
#include "project/icons/image_assets.h"
#include "project/state/app_state.h"
#include "project/state/errors.h"
#include "project/app/command_events.h"
#include "project/tasks/event_sink.h"
#include "project/files/projects.h"
#include "project_php/globals_class.h"

namespace qvn {

const int ID_DETECTOR_TREE_OPEN = wxNewId();
const int ID_DETECTOR_TREE_RENAME = wxNewId();
const int ID_DETECTOR_TREE_DELETE = wxNewId();

namespace {

// These are positions in ImageList, so their order must match the order of the Add calls in the
// constructor.
enum { IMAGE_KIND = 0, IMAGE_FOLDER, IMAGE_FOLDER_OPEN, IMAGE_SCRIPT };

wxBitmap Image16(const wxString& name) {
    wxBitmap bitmap = BitmapImageAsset(name);
    // The image list holds 16 by 16 images. Another size is rescaled, and a bitmap that is not OK
    // is replaced by a plain image, so that an image is still added and the later ones keep their
    // index.
    if (!bitmap.IsOk() || bitmap.GetWidth() != 16 || bitmap.GetHeight() != 16) {
        wxImage image = bitmap.IsOk() ? bitmap.ConvertToImage() : wxImage(16, 16);
        bitmap = wxBitmap(image.Rescale(16, 16));
    }
    return bitmap;
}

}  // namespace

// An empty name passes all three tests, so callers check for it separately and can give it a
// message of its own.
bool IsValidDetectorFileName(const wxString& name) {
    if (name.find_first_of(wxFileName::GetForbiddenChars()) != wxString::npos) {
        return false;
    }
    if (name.find_first_of(wxFileName::GetPathSeparators()) != wxString::npos) {
        return false;
    }
    return !name.StartsWith(".");
}

// TestButton may be null; then no test is started from this handler. HelpButton only gets its icon
// here, its clicks are not bound.
DetectorTreeHandlerClass::DetectorTreeHandlerClass(wxTreeCtrl* tree, wxButton* testButton, wxButton* addButton,
                                                   wxBitmapButton* helpButton, wxChoice* projectChoice,
                                                   DetectorClass* detector, GlobalsClass& globals,
                                                   EventSinkClass& eventSink, const wxBitmap& kindIcon)
    : ImageList(new wxImageList(16, 16, true)), Tree(tree), TestButton(testButton), AddButton(addButton),
      HelpButton(helpButton), ProjectChoice(projectChoice), Detector(detector), Globals(globals),
      EventSink(eventSink) {
    SetHelpButtonIcon(HelpButton);
    wxBitmap kind = kindIcon;
    if (kind.IsOk() && (kind.GetWidth() != 16 || kind.GetHeight() != 16)) {
        kind = wxBitmap(kind.ConvertToImage().Rescale(16, 16));
    }
    // Something is added even without a usable icon, because IMAGE_FOLDER must land at index 1.
    ImageList->Add(kind.IsOk() ? kind : wxBitmap(16, 16));
    ImageList->Add(Image16("folder-horizontal"));
    ImageList->Add(Image16("folder-horizontal-open"));
    ImageList->Add(Image16("document-php"));
    // The tree owns the list, so that it never paints with a freed one.
    Tree->AssignImageList(ImageList);
    if (TestButton) {
        TestButton->Bind(wxEVT_BUTTON, &DetectorTreeHandlerClass::OnTestButton, this);
    }
    AddButton->Bind(wxEVT_BUTTON, &DetectorTreeHandlerClass::OnAddButton, this);
    Tree->Bind(wxEVT_TREE_BEGIN_LABEL_EDIT, &DetectorTreeHandlerClass::OnTreeItemBeginLabelEdit, this);
    Tree->Bind(wxEVT_TREE_END_LABEL_EDIT, &DetectorTreeHandlerClass::OnTreeItemEndLabelEdit, this);
    Tree->Bind(wxEVT_TREE_ITEM_ACTIVATED, &DetectorTreeHandlerClass::OnTreeItemActivated, this);
    Tree->Bind(wxEVT_TREE_ITEM_RIGHT_CLICK, &DetectorTreeHandlerClass::OnTreeItemRightClick, this);
}

// Unbinding reaches into the controls, so they must still exist when the handler is destroyed.
// Without it, a later event would call into a freed handler.
DetectorTreeHandlerClass::~DetectorTreeHandlerClass() {
    if (TestButton) {
        TestButton->Unbind(wxEVT_BUTTON, &DetectorTreeHandlerClass::OnTestButton, this);
    }
    AddButton->Unbind(wxEVT_BUTTON, &DetectorTreeHandlerClass::OnAddButton, this);
    Tree->Unbind(wxEVT_TREE_BEGIN_LABEL_EDIT, &DetectorTreeHandlerClass::OnTreeItemBeginLabelEdit, this);
    Tree->Unbind(wxEVT_TREE_END_LABEL_EDIT, &DetectorTreeHandlerClass::OnTreeItemEndLabelEdit, this);
    Tree->Unbind(wxEVT_TREE_ITEM_ACTIVATED, &DetectorTreeHandlerClass::OnTreeItemActivated, this);
    Tree->Unbind(wxEVT_TREE_ITEM_RIGHT_CLICK, &DetectorTreeHandlerClass::OnTreeItemRightClick, this);
}

// Rebuilds the whole tree from disk. The old items are deleted together with their data, so no
// pointer from ScriptData may be kept across this call.
void DetectorTreeHandlerClass::FillTree() {
    const wxString globalDir = Detector->GlobalRootDir().GetPath(wxPATH_GET_VOLUME);
    const wxString localDir = Detector->LocalRootDir().GetPath(wxPATH_GET_VOLUME);
    // Every Freeze needs its Thaw, or the tree stays unpainted; an early return must not be put
    // between them.
    Tree->Freeze();
    Tree->DeleteAllItems();
    // The root gets no data, so ScriptData gives null for it.
    const wxTreeItemId root = Tree->AddRoot(Detector->Label(), IMAGE_KIND);
    const wxTreeItemId global = Tree->AppendItem(root, _("Global"), IMAGE_FOLDER, -1,
                                                 new DetectorTreeItemDataClass(wxString(), false));
    Tree->SetItemImage(global, IMAGE_FOLDER_OPEN, wxTreeItemIcon_Expanded);
    // "Local" has to stay the last child of the root, since OnAddButton finds it by that position.
    const wxTreeItemId local = Tree->AppendItem(root, _("Local"), IMAGE_FOLDER, -1,
                                                new DetectorTreeItemDataClass(wxString(), true));
    Tree->SetItemImage(local, IMAGE_FOLDER_OPEN, wxTreeItemIcon_Expanded);
    FillDirectory(globalDir, global, false);
    FillDirectory(localDir, local, true);
    Tree->ExpandAllChildren(root);
    Tree->Thaw();
}

// Calls itself for each subdirectory and passes isLocal down unchanged, so the flag depends on the
// starting directory alone. A directory that is missing or cannot be opened leaves its parent item
// without children.
void DetectorTreeHandlerClass::FillDirectory(const wxString& dirPath, const wxTreeItemId& parent, bool isLocal) {
    if (!wxDirExists(dirPath)) {
        return;
    }
    wxDir dir(dirPath);
    if (!dir.IsOpened()) {
        return;
    }
    wxString name;
    // Two passes over the same directory put the folders before the files. Neither asks for
    // wxDIR_HIDDEN, which is what leaves hidden entries out.
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_DIRS); more; more = dir.GetNext(&name)) {
        const wxTreeItemId item =
            Tree->AppendItem(parent, name, IMAGE_FOLDER, -1, new DetectorTreeItemDataClass(wxString(), isLocal));
        Tree->SetItemImage(item, IMAGE_FOLDER_OPEN, wxTreeItemIcon_Expanded);
        FillDirectory(dirPath + wxFileName::GetPathSeparator() + name, item, isLocal);
    }
    for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_FILES); more; more = dir.GetNext(&name)) {
        wxFileName file(dirPath, name);
        // The full path is what makes this item a script for ScriptData. The extension is not
        // looked at, so a visible file of another type is listed as well.
        Tree->AppendItem(parent, name, IMAGE_SCRIPT, IMAGE_SCRIPT,
                         new DetectorTreeItemDataClass(file.GetFullPath(), isLocal));
    }
}

// The choice holds labels only; CheckTest uses the selected position as an index into
// AllEnabledProjects, so the entries must keep that list's order. Refilling selects the first
// project again, whatever was chosen before.
void DetectorTreeHandlerClass::FillProjects() {
    ProjectChoice->Clear();
    for (const ProjectClass& project : Globals.AppState->AllEnabledProjects()) {
        ProjectChoice->Append(project.Label);
    }
    if (ProjectChoice->GetCount() > 0) {
        ProjectChoice->SetSelection(0);
    }
}

// Null for an invalid item, the root and folders. The data belongs to the tree and is gone once
// the item is deleted.
DetectorTreeItemDataClass* DetectorTreeHandlerClass::ScriptData(const wxTreeItemId& item) const {
    if (!item.IsOk()) {
        return nullptr;
    }
    auto* data = dynamic_cast<DetectorTreeItemDataClass*>(Tree->GetItemData(item));
    return data && !data->Str.empty() ? data : nullptr;
}

wxString DetectorTreeHandlerClass::SelectedScript() const {
    DetectorTreeItemDataClass* data = ScriptData(Tree->GetSelection());
    return data ? data->Str : wxString();
}

void DetectorTreeHandlerClass::OpenScript(const wxString& path) {
    OpenFileCommandEventClass command(path, -1, -1, -1);
    EventSink.Publish(command);
}

// The first failed check shows its message and ends the test. The project is already assigned when
// the source or script check fails, so both outputs count only when the result is true.
bool DetectorTreeHandlerClass::CheckTest(ProjectClass& project, wxString& script) {
    if (Globals.Environment.Php.NotInstalled()) {
        EditorLogError(ERR_PHP_EXECUTABLE_NONE, wxString());
        return false;
    }
    const std::vector<ProjectClass> projects = Globals.AppState->AllEnabledProjects();
    const int selection = ProjectChoice->GetSelection();
    // The list is read anew, so the position is checked against its present size: with 3 projects
    // only 0 to 2 pass. Without a selection it is -1, which must not be used as an index.
    if (ProjectChoice->IsEmpty() || selection < 0 || static_cast<size_t>(selection) >= projects.size()) {
        ShowDetectorMessage(_("Please choose a project to test the detector on."));
        return false;
    }
    project = projects[selection];
    if (!project.HasSources()) {
        ShowDetectorMessage(_("Selected project does not have any source directories. Please choose another project"));
        return false;
    }
    script = SelectedScript();
    if (script.empty()) {
        ShowDetectorMessage(_("Please choose a detector to test."));
        return false;
    }
    return true;
}

void DetectorTreeHandlerClass::PublishRun(const wxString& commandLine) {
    wxCommandEvent run(EVENT_CMD_RUN_COMMAND, 0);
    run.SetString(commandLine);
    EventSink.Publish(run);
}

void DetectorTreeHandlerClass::OnTestButton(wxCommandEvent&) {
    ProjectClass project;
    wxString script;
    // CheckTest has to come first, as it fills in the project that CanTest is asked about.
    if (!CheckTest(project, script) || !Detector->CanTest(Globals, project)) {
        return;
    }
    PublishRun(Detector->TestCommandLine(Globals, project, script));
}

// Checks the name, reads the skeleton and writes its text to the new file. The result is the path
// only after the write has worked.
wxString DetectorTreeHandlerClass::AddScript(wxString name) {
    if (!IsValidDetectorFileName(name)) {
        ShowDetectorMessage(_("Please enter valid a file name"));
        return wxString();
    }
    if (name.empty()) {
        ShowDetectorMessage(_("Please enter a file name"));
        return wxString();
    }
    // "blog" becomes "blog.php" and "blog.php" stays, while "blog.txt" becomes "blog.txt.php".
    if (!name.EndsWith(".php")) {
        name += ".php";
    }
    // The name has no separator at this point, so the file lands directly in LocalRootDir and not
    // in a subdirectory.
    wxFileName newFile(Detector->LocalRootDir().GetPath(wxPATH_GET_VOLUME), name);
    const wxString path = newFile.GetFullPath();
    if (newFile.FileExists()) {
        ShowDetectorMessage(_("File name already exists. Please enter another name."));
        return wxString();
    }
    // The skeleton is read first, so that a missing one creates no file.
    const wxString skeletonPath = Detector->SkeletonFile().GetFullPath();
    wxString text;
    bool read = false;
    {
        // Mutes the log messages of wxWidgets inside this block only; the failure is reported
        // once, after the block.
        wxLogNull quiet;
        wxFFile skeleton(skeletonPath, "rb");
        read = skeleton.IsOpened() && skeleton.ReadAll(&text, wxConvAuto());
    }
    if (!read) {
        EditorLogError(ERR_FILE_LOAD, skeletonPath);
        return wxString();
    }
    wxFile created;
    bool written = false;
    {
        wxLogNull quiet;
        // The false forbids overwriting, so Create also fails when a file of that name has
        // appeared since the check above.
        written = created.Create(path, false, wxS_DEFAULT) && created.Write(text, wxConvAuto());
        created.Close();
    }
    if (!written) {
        ShowDetectorMessage(_("File could not be created:") + path);
        return wxString();
    }
    return path;
}

void DetectorTreeHandlerClass::OnAddButton(wxCommandEvent&) {
    const wxString name = wxGetTextFromUser(_("Please enter a file name (no extension)"), _("Create a URL Detector"),
                                            wxEmptyString, nullptr);
    const wxString path = AddScript(name);
    // AddScript has already told the user why it refused.
    if (path.empty()) {
        return;
    }
    OpenScript(path);
    const wxTreeItemId root = Tree->GetRootItem();
    // FillTree appends "Local" last. The new item goes directly below it, matching the file's
    // place in LocalRootDir.
    const wxTreeItemId local = Tree->GetLastChild(root);
    if (!local.IsOk()) {
        return;
    }
    Tree->AppendItem(local, wxFileName(path).GetFullName(), IMAGE_SCRIPT, IMAGE_SCRIPT,
                     new DetectorTreeItemDataClass(path, true));
    // The item was appended at the end; sorting moves it to its place by label.
    Tree->SortChildren(local);
    Tree->ExpandAllChildren(local);
}

void DetectorTreeHandlerClass::OnTreeItemActivated(wxTreeEvent& event) {
    DetectorTreeItemDataClass* data = ScriptData(event.GetItem());
    if (data) {
        OpenScript(data->Str);
    }
}

void DetectorTreeHandlerClass::OnTreeItemRightClick(wxTreeEvent& event) {
    DetectorTreeItemDataClass* data = ScriptData(event.GetItem());
    if (data) {
        // The menu commands work on the selection, not on the clicked item, so the clicked script
        // is selected before the menu opens.
        Tree->SelectItem(event.GetItem());
        wxMenu menu;
        menu.Append(ID_DETECTOR_TREE_OPEN, _("Open"), _("Open the selected URL Detector"));
        menu.Append(ID_DETECTOR_TREE_RENAME, _("Rename"), _("Rename the selected URL Detector"));
        menu.Append(ID_DETECTOR_TREE_DELETE, _("Delete"), _("Delete the selected URL Detector"));
        // For shipped scripts only Open stays enabled.
        menu.Enable(ID_DETECTOR_TREE_RENAME, data->IsLocal);
        menu.Enable(ID_DETECTOR_TREE_DELETE, data->IsLocal);
        Tree->PopupMenu(&menu, event.GetPoint());
    }
    event.Skip();
}

void DetectorTreeHandlerClass::OnMenuOpen(wxCommandEvent&) {
    const wxString path = SelectedScript();
    if (!path.empty()) {
        OpenScript(path);
    }
}

// Only opens the label editor. The file itself is renamed in OnTreeItemEndLabelEdit, when the user
// finishes the edit.
void DetectorTreeHandlerClass::OnMenuRename(wxCommandEvent&) {
    DetectorTreeItemDataClass* data = ScriptData(Tree->GetSelection());
    if (data && data->IsLocal) {
        Tree->EditLabel(Tree->GetSelection());
    }
}

void DetectorTreeHandlerClass::OnMenuDelete(wxCommandEvent&) {
    const wxTreeItemId item = Tree->GetSelection();
    DetectorTreeItemDataClass* data = ScriptData(item);
    if (!data || !data->IsLocal) {
        return;
    }
    const wxString path = data->Str;
    // The path is shown in full, since scripts in different folders can have the same name.
    const int answer = wxMessageBox(_("Delete this detector? The operation cannot be undone.\n") + path,
                                    _("Delete URL detector"), wxYES_NO, nullptr);
    if (answer != wxYES) {
        return;
    }
    bool removed = false;
    {
        wxLogNull quiet;
        removed = wxRemoveFile(path);
    }
    // When the file could not be removed, its item stays, so the tree still matches the disk.
    if (!removed) {
        ShowDetectorMessage(_("File could not be deleted:") + path);
        return;
    }
    Tree->Delete(item);
}

// Edits started in the tree itself come through here as well as those from OnMenuRename, so the
// local flag is checked again.
void DetectorTreeHandlerClass::OnTreeItemBeginLabelEdit(wxTreeEvent& event) {
    // Only the user's own scripts are renamed; directories are not.
    DetectorTreeItemDataClass* data = ScriptData(event.GetItem());
    if (!data || !data->IsLocal) {
        event.Veto();
    }
}

// Renames the file to match the edited label. A veto puts the old label back; without one the tree
// takes the new label by itself, so each failure has to veto.
void DetectorTreeHandlerClass::OnTreeItemEndLabelEdit(wxTreeEvent& event) {
    if (event.IsEditCancelled()) {
        return;
    }
    DetectorTreeItemDataClass* data = ScriptData(event.GetItem());
    if (!data || !data->IsLocal) {
        event.Veto();
        return;
    }
    const wxString label = event.GetLabel();
    if (!IsValidDetectorFileName(label)) {
        ShowDetectorMessage(_("Filename contains invalid characters."));
        event.Veto();
        return;
    }
    if (label.empty()) {
        ShowDetectorMessage(_("Filename cannot be empty."));
        event.Veto();
        return;
    }
    const wxFileName oldFile(data->Str);
    // The label is the whole file name, extension included, and the file stays in its own folder,
    // which may lie below LocalRootDir.
    const wxFileName newFile(oldFile.GetPath(wxPATH_GET_VOLUME), label);
    // An unchanged name ends here; otherwise the next check would find the script's own file and
    // refuse it as a duplicate.
    if (oldFile == newFile) {
        return;
    }
    if (newFile.FileExists()) {
        ShowDetectorMessage(_("File name already exists. Please choose a different name."));
        event.Veto();
        return;
    }
    bool renamed = false;
    {
        wxLogNull quiet;
        // The false keeps an existing target from being overwritten.
        renamed = wxRenameFile(oldFile.GetFullPath(), newFile.GetFullPath(), false);
    }
    if (!renamed) {
        ShowDetectorMessage(_("File could not be renamed:") + oldFile.GetFullPath());
        event.Veto();
        return;
    }
    // The item must follow the file, or a later open, test or delete would use the old path.
    data->Str = newFile.GetFullPath();
}

}  // namespace qvn
