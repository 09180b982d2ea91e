/*
 * Connects the editor and the tag index to the outline page. The menu command and the file events
 * queue a background lookup through StartSearch, and the answer returns later as an event that is
 * handed to the panel. No handler keeps a panel pointer: each asks FindPanel again, because the
 * page can be closed between a request and its answer. The end of a project index starts the same
 * round for the files already shown.
 */
#include "features/outline/outline_view_class.h"

#include "features/outline/outline_search_action_class.h"
#include "features/outline/outline_view_panel_class.h"
#include "project/icons/image_assets.h"
#include "project/tasks/action_class.h"
#include "project/app/app_class.h"
#include "project/code_control/code_control_class.h"
#include "project/code_control/editor_events.h"
#include "project/tasks/task_events.h"
#include "project/text/string_conversions.h"
#include "project_php/globals_class.h"
#include "project_php/cache_db_version_action_class.h"
#include "project_php/parsed_tag_finder_class.h"

#include <wx/aui/auibook.h>
#include <wx/menu.h>

namespace qvn {

OutlineViewClass::OutlineViewClass(OutlineFeatureClass& feature) : Feature(feature) {
    Bind(wxEVT_MENU, &OutlineViewClass::OnOutlineMenu, this, ID_OUTLINE_MENU);
    Bind(EVENT_APP_FILE_FOCUSED, &OutlineViewClass::OnAppFileFocused, this);
    Bind(EVENT_APP_FILE_CLOSED, &OutlineViewClass::OnAppFileClosed, this);
    Bind(EVENT_APP_FILE_OPENED, &OutlineViewClass::OnAppFileOpened, this);
    // Bound without an id, so it takes lookup results whatever id they carry; BackgroundWork posts
    // them with -1.
    Bind(EVENT_OUTLINE_SEARCH_COMPLETE, &OutlineViewClass::OnOutlineSearchComplete, this);
    // The id narrows this to the project index, so that the end of other actions does not start
    // new lookups.
    Bind(EVENT_ACTION_COMPLETE, &OutlineViewClass::OnProjectIndexComplete, this, ID_EVENT_PROJECT_INDEX);
}

OutlineViewClass::~OutlineViewClass() {
    Unbind(wxEVT_MENU, &OutlineViewClass::OnOutlineMenu, this, ID_OUTLINE_MENU);
    Unbind(EVENT_APP_FILE_FOCUSED, &OutlineViewClass::OnAppFileFocused, this);
    Unbind(EVENT_APP_FILE_CLOSED, &OutlineViewClass::OnAppFileClosed, this);
    Unbind(EVENT_APP_FILE_OPENED, &OutlineViewClass::OnAppFileOpened, this);
    Unbind(EVENT_OUTLINE_SEARCH_COMPLETE, &OutlineViewClass::OnOutlineSearchComplete, this);
    Unbind(EVENT_ACTION_COMPLETE, &OutlineViewClass::OnProjectIndexComplete, this, ID_EVENT_PROJECT_INDEX);
}

void OutlineViewClass::AddViewMenuItems(wxMenu* viewMenu) {
    viewMenu->Append(ID_OUTLINE_MENU, _("Outline Current File\tCTRL+SHIFT+O"),
                     _("Opens an outline view of the currently viewed file"));
}

void OutlineViewClass::AddKeyboardShortcuts(std::vector<DynamicCmdClass>& shortcuts) {
    AddDynamicCmd({{ID_OUTLINE_MENU, wxT("Outline-Outline Current File")}}, shortcuts);
}

OutlineViewPanelClass* OutlineViewClass::FindPanel() const {
    return dynamic_cast<OutlineViewPanelClass*>(FindOutlineWindow(ID_OUTLINE_PANEL));
}

// Init reads the globals and so has to finish here, before Queue lets a worker start on the task.
void OutlineViewClass::StartSearch(const std::vector<UnicodeString>& searchStrings) {
    auto* task = new OutlineTagCacheSearchActionClass(-1);
    task->Init(searchStrings, Feature.Globals);
    Feature.App.RunningThreads.Queue(task);
}

void OutlineViewClass::JumpToTag(int tagId) {
    PhpTagClass tag;
    if (!Feature.Globals.TagCache.FindById(tagId, tag)) {
        return;
    }
    CodeControlClass* codeControl = nullptr;
    if (!LoadCodeControl(tag.GetFullPath(), codeControl) || !codeControl) {
        return;
    }
    int position = 0;
    int length = 0;
    // The position is searched for in the editor's present text, so the selection follows edits
    // made since the tag was stored.
    if (PhpTagFindPosition(tag, codeControl->GetSafeText(), position, length)) {
        codeControl->SetSelectionAndEnsureVisible(position, position + length);
    }
}

void OutlineViewClass::OnOutlineMenu(wxCommandEvent&) {
    OutlineViewPanelClass* panel = FindPanel();
    if (panel) {
        SetFocusToOutlineWindow(panel);
    } else if (GetOutlineNotebook()) {
        panel = new OutlineViewPanelClass(GetOutlineNotebook(), ID_OUTLINE_PANEL, Feature, *this);
        AddOutlineWindow(panel, _("Outline"), BitmapImageAsset(wxT("outline")));
    }
    // Runs for a new panel and for one that was already open, so the command also refreshes the
    // current file. A control without a file name has no path to look up.
    CodeControlClass* codeControl = GetCurrentCodeControl();
    if (codeControl && !codeControl->GetFileName().empty()) {
        StartSearch({WxToIcu(codeControl->GetFileName())});
    }
}

void OutlineViewClass::OnAppFileOpened(CodeControlEventClass& event) {
    CodeControlClass* codeControl = event.GetCodeControl();
    if (FindPanel() && codeControl && !codeControl->GetFileName().empty()) {
        StartSearch({WxToIcu(codeControl->GetFileName())});
    }
    event.Skip();
}

// Unlike opening a file, focusing one starts a lookup only while the outline page is the selected
// one, which spares a lookup at each editor switch when the outline is out of sight.
void OutlineViewClass::OnAppFileFocused(CodeControlEventClass& event) {
    CodeControlClass* codeControl = event.GetCodeControl();
    if (FindPanel() && IsOutlineWindowSelected(ID_OUTLINE_PANEL) && codeControl &&
        !codeControl->GetFileName().empty()) {
        StartSearch({WxToIcu(codeControl->GetFileName())});
    }
    event.Skip();
}

// Drops the file's item at once, without a lookup. Skip passes the event on to other handlers of
// the same event.
void OutlineViewClass::OnAppFileClosed(CodeControlEventClass& event) {
    OutlineViewPanelClass* panel = FindPanel();
    if (panel && event.GetCodeControl()) {
        panel->RemoveFileFromOutline(event.GetCodeControl()->GetFileName());
    }
    event.Skip();
}

// If the page was closed while the lookup ran, the results are dropped.
void OutlineViewClass::OnOutlineSearchComplete(OutlineSearchCompleteEventClass& event) {
    OutlineViewPanelClass* panel = FindPanel();
    if (panel) {
        panel->AddSearchResults(event.Results);
    }
}

void OutlineViewClass::OnProjectIndexComplete(ActionEventClass& event) {
    // Skipped before the early return, so that other handlers get the event even when no outline
    // is open.
    event.Skip();
    OutlineViewPanelClass* panel = FindPanel();
    if (!panel) {
        return;
    }
    std::vector<UnicodeString> files;
    for (const OutlineSearchResultClass& result : panel->Results) {
        // A file's label is its full path and can be searched for again. A class's label is a
        // display name such as "Foo: \App", which is not the class name that a lookup needs, so
        // classes keep the tags they have.
        if (result.IsFileLabel()) {
            files.push_back(WxToIcu(result.Label));
        }
    }
    if (!files.empty()) {
        StartSearch(files);
    }
}

}  // namespace qvn
