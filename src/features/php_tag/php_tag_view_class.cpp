/*
 * Keeps the tag cache in step with the editors and jumps from a word to the place its tag names.
 * An opened, reverted or typed page goes through FollowText, which hands its bytes to background
 * tasks; a finished working cache comes back as an event and is registered here. The jump handlers
 * query the cache at the end of a word, narrow the matches and open a file through OpenTag. The
 * Index command counts files first, asks if there are many, then starts the wipe sequence. The
 * text holders, the spare buffer and the trim timer are shared between these paths.
 */
#include "features/php_tag/php_tag_view_class.h"

#include "features/php_tag/unparsed_files_action_class.h"

#include <atomic>

#include <wx/intl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/stc/stc.h>

#include "features/php_tag/php_tag_search_dialog_class.h"
#include "project/tasks/action_class.h"
#include "project/app/app_class.h"
#include "project/state/app_state.h"
#include "project/code_control/code_control_class.h"
#include "project/state/errors.h"
#include "project/app/app_events.h"
#include "project/code_control/editor_events.h"
#include "project/index/index_events.h"
#include "project/tasks/task_events.h"
#include "project_php/tag_events.h"
#include "project/state/heap_memory.h"
#include "project/index/project_tag_actions.h"
#include "project/text/string_conversions.h"
#include "project_php/cache_db_version_action_class.h"
#include "project_php/globals_class.h"
#include "project_php/parsed_tag_finder_class.h"
#include "project_php/tag_delete_action_class.h"
#include "project_php/tag_search_class.h"
#include "widgets/status_bar_with_gauge_class.h"

namespace qvn {

// The ids let the Bind calls below pick out the events of the tasks this view started.
const int ID_PHP_TAG_FILE_COUNT = wxNewId();
const int ID_PHP_TAG_WORKING_CACHE = wxNewId();

namespace {

// The "Index" command asks above this many files, whatever the preferences say.
constexpr int kIndexFileCap = 10000;
// The pause after the last working cache that returns freed memory.
constexpr int TRIM_AFTER_MILLISECONDS = 1000;

// Frees a replaced working cache (a whole text and its symbol maps) on a
// worker thread, off the GUI thread's keys.
class WorkingCacheDisposalClass : public ActionClass {
public:
    // Takes over the cache. If the task is destroyed without having run, the unique_ptr still
    // frees it.
    explicit WorkingCacheDisposalClass(std::unique_ptr<WorkingCacheClass> cache)
        : ActionClass(-1), Cache(std::move(cache)) {}
    // The reset is the whole job: it makes the destructor run on the worker instead of wherever
    // the task object is deleted later.
    void BackgroundWork() override { Cache.reset(); }
    wxString GetLabel() const override { return wxT("Working cache disposal"); }

private:
    std::unique_ptr<WorkingCacheClass> Cache;
};

}  // namespace

// IndexMenuItem stays null until the search menu is built and WipeGauge until an index starts, so
// their users test them first.
PhpTagViewClass::PhpTagViewClass(PhpTagFeatureClass& feature)
    : Feature(feature), IndexMenuItem(nullptr), WipeGauge(nullptr), TrimTimer(this) {
    // The timer is one-shot and StartOnce begins the pause anew, so this runs after 1000 ms in
    // which no text was followed and no cache registered. Typing a key each 200 ms keeps putting
    // it off.
    Bind(wxEVT_TIMER,
         [this](wxTimerEvent&) {
             // Dropped before the heap is trimmed, so that its buffer can be part of what is given
             // back. A task that still holds the text keeps it alive.
             SpareText.reset();
             ReturnFreedHeapMemory();
         },
         TrimTimer.GetId());
    Bind(wxEVT_MENU, &PhpTagViewClass::OnIndex, this, ID_PHP_TAG_MENU_INDEX);
    Bind(wxEVT_MENU, &PhpTagViewClass::OnJumpToResource, this, ID_PHP_TAG_MENU_JUMP_TO_RESOURCE);
    Bind(wxEVT_MENU, &PhpTagViewClass::OnJumpToResource, this, ID_PHP_TAG_CONTEXT_JUMP_TO_SOURCE);
    Bind(EVENT_APP_FILE_CLOSED, &PhpTagViewClass::OnAppFileClosed, this);
    Bind(EVENT_APP_FILE_OPENED, &PhpTagViewClass::OnAppFileOpened, this);
    Bind(EVENT_APP_FILE_NEW, &PhpTagViewClass::OnAppFileOpened, this);
    Bind(EVENT_APP_FILE_REVERTED, &PhpTagViewClass::OnAppFileReverted, this);
    Bind(EVENT_APP_FILE_TYPED, &PhpTagViewClass::OnAppFileTyped, this);
    Bind(EVENT_APP_READY, &PhpTagViewClass::OnProjectsChanged, this);
    // Projects arrive by CREATED (New Project); UPDATED and REMOVED follow
    // once projects can be edited.
    Bind(EVENT_APP_PROJECTS_CREATED, &PhpTagViewClass::OnProjectsChanged, this);
    Bind(EVENT_APP_PROJECTS_UPDATED, &PhpTagViewClass::OnProjectsChanged, this);
    Bind(EVENT_APP_PROJECTS_REMOVED, &PhpTagViewClass::OnProjectsChanged, this);
    Bind(EVENT_SEQUENCE_COMPLETE, &PhpTagViewClass::OnSequenceComplete, this);
    // Both completions arrive as EVENT_ACTION_COMPLETE; the id alone decides which handler runs.
    Bind(EVENT_ACTION_COMPLETE, &PhpTagViewClass::OnProjectIndexComplete, this, ID_EVENT_PROJECT_INDEX);
    Bind(EVENT_ACTION_COMPLETE, &PhpTagViewClass::OnTagCacheInitComplete, this, ID_EVENT_TAG_CACHE_INIT);
    Bind(EVENT_WORKING_CACHE_COMPLETE, &PhpTagViewClass::OnWorkingCacheComplete, this, ID_PHP_TAG_WORKING_CACHE);
    Bind(EVENT_PROJECT_FILE_COUNT_COMPLETE, &PhpTagViewClass::OnProjectFileCountComplete, this,
         ID_PHP_TAG_FILE_COUNT);
    Bind(wxEVT_STC_HOTSPOT_CLICK, &PhpTagViewClass::OnHotspotClick, this);
}

// Mirrors the Bind calls of the constructor, ids included, since Unbind finds a handler only by
// the same arguments. The trim timer's lambda has no counterpart here; stopping the timer ends its
// ticks.
PhpTagViewClass::~PhpTagViewClass() {
    Unbind(wxEVT_MENU, &PhpTagViewClass::OnIndex, this, ID_PHP_TAG_MENU_INDEX);
    Unbind(wxEVT_MENU, &PhpTagViewClass::OnJumpToResource, this, ID_PHP_TAG_MENU_JUMP_TO_RESOURCE);
    Unbind(wxEVT_MENU, &PhpTagViewClass::OnJumpToResource, this, ID_PHP_TAG_CONTEXT_JUMP_TO_SOURCE);
    Unbind(EVENT_APP_FILE_CLOSED, &PhpTagViewClass::OnAppFileClosed, this);
    Unbind(EVENT_APP_FILE_OPENED, &PhpTagViewClass::OnAppFileOpened, this);
    Unbind(EVENT_APP_FILE_NEW, &PhpTagViewClass::OnAppFileOpened, this);
    Unbind(EVENT_APP_FILE_REVERTED, &PhpTagViewClass::OnAppFileReverted, this);
    Unbind(EVENT_APP_FILE_TYPED, &PhpTagViewClass::OnAppFileTyped, this);
    Unbind(EVENT_APP_READY, &PhpTagViewClass::OnProjectsChanged, this);
    Unbind(EVENT_APP_PROJECTS_CREATED, &PhpTagViewClass::OnProjectsChanged, this);
    Unbind(EVENT_APP_PROJECTS_UPDATED, &PhpTagViewClass::OnProjectsChanged, this);
    Unbind(EVENT_APP_PROJECTS_REMOVED, &PhpTagViewClass::OnProjectsChanged, this);
    Unbind(EVENT_SEQUENCE_COMPLETE, &PhpTagViewClass::OnSequenceComplete, this);
    Unbind(EVENT_ACTION_COMPLETE, &PhpTagViewClass::OnProjectIndexComplete, this, ID_EVENT_PROJECT_INDEX);
    Unbind(EVENT_ACTION_COMPLETE, &PhpTagViewClass::OnTagCacheInitComplete, this, ID_EVENT_TAG_CACHE_INIT);
    Unbind(EVENT_WORKING_CACHE_COMPLETE, &PhpTagViewClass::OnWorkingCacheComplete, this, ID_PHP_TAG_WORKING_CACHE);
    Unbind(EVENT_PROJECT_FILE_COUNT_COMPLETE, &PhpTagViewClass::OnProjectFileCountComplete, this,
           ID_PHP_TAG_FILE_COUNT);
    Unbind(wxEVT_STC_HOTSPOT_CLICK, &PhpTagViewClass::OnHotspotClick, this);
    TrimTimer.Stop();
    if (WipeGauge) {
        // Destroy leaves the deletion to wxWidgets, which may still have events pending for the
        // window.
        WipeGauge->Destroy();
    }
}

// The menu owns the item; the pointer is kept so that OnProjectsChanged can enable or disable it
// later.
void PhpTagViewClass::AddSearchMenuItems(wxMenu* searchMenu) {
    IndexMenuItem = searchMenu->Append(ID_PHP_TAG_MENU_INDEX, _("Index"), _("Index the project"));
    searchMenu->Append(ID_PHP_TAG_MENU_JUMP_TO_RESOURCE, _("Jump To Resource Under Cursor\tF12"),
                       _("Jump To Resource that is under the cursor"));
    IndexMenuItem->Enable(Feature.App.AppState.HasSources());
}

void PhpTagViewClass::AddCodeControlClassContextMenuItems(wxMenu* menu) {
    menu->Append(ID_PHP_TAG_CONTEXT_JUMP_TO_SOURCE, _("Jump To Source"), wxEmptyString);
}

// The context menu's id is not listed; it runs the same handler as the jump command that is.
void PhpTagViewClass::AddKeyboardShortcuts(std::vector<DynamicCmdClass>& shortcuts) {
    AddDynamicCmd({{ID_PHP_TAG_MENU_INDEX, wxT("Resource-Index Project")},
                   {ID_PHP_TAG_MENU_JUMP_TO_RESOURCE, wxT("Resource-Jump To Resource Under Cursor")}},
                  shortcuts);
}

// ---------------------------------------------------------------------------
// Index
// ---------------------------------------------------------------------------

void PhpTagViewClass::OnIndex(wxCommandEvent&) {
    // The count runs in the background and OnProjectFileCountComplete carries on from its result.
    // When Init refuses, the action was never queued and still belongs to this method, hence the
    // delete; the other Init calls in this class follow the same pattern.
    auto* count = new ProjectFileCountActionClass(ID_PHP_TAG_FILE_COUNT);
    if (count->Init(Feature.App.AppState, kIndexFileCap)) {
        Feature.App.RunningThreads.Queue(count);
    } else {
        delete count;
    }
}

bool PhpTagViewClass::ConfirmLargeIndex(int maxFiles) {
    wxString question = wxString::Format(_("There are more than %d files in your projects. Continue?"), maxFiles);
    // wxMessageBox answers with wxYES, not wxID_YES.
    return wxMessageBox(question, wxMessageBoxCaptionStr, wxYES_NO) == wxYES;
}

void PhpTagViewClass::OnProjectFileCountComplete(ProjectFileCountEventClass& event) {
    // The cap itself passes without a question: with MaxFiles at 10000, a count of 10000 goes on
    // and 10001 asks. Declining ends here, before anything is wiped.
    if (event.FileCount > event.MaxFiles && !ConfirmLargeIndex(event.MaxFiles)) {
        return;
    }
    if (!Feature.App.StartProjectsWipeSequence(Feature.App.AppState.AllEnabledProjects())) {
        EditorLogWarningFix(_("Could not start wipe."), _("Please wait until the running background task ends."));
        return;
    }
    // At most one gauge exists; OnSequenceComplete takes it down and clears the pointer, which
    // allows the next one.
    if (!WipeGauge) {
        WipeGauge = new GaugeDialogClass(GetMainWindow(), _("Indexing"), _("Wiping and Rebuilding Index"));
        WipeGauge->Show();
        WipeGauge->Start();
    }
}

// Runs at the end of whichever sequence finishes, not just a wipe, so both steps test for their
// own reason to act.
void PhpTagViewClass::OnSequenceComplete(wxThreadEvent& event) {
    if (WipeGauge) {
        WipeGauge->Destroy();
        WipeGauge = nullptr;
    }
    // The flag is set when an index action completes and cleared here, so one sequence with
    // several index actions leads to a single check for unparsed files.
    if (ProjectIndexEnded) {
        ProjectIndexEnded = false;
        auto* check = new UnparsedFilesActionClass(-1);
        if (check->Init(Feature.Globals, Feature.App.AppState.FileTypes.GetPhpFileExtensions())) {
            Feature.App.RunningThreads.Queue(check);
        } else {
            delete check;
        }
    }
    // Skip lets further handlers of the same event see it.
    event.Skip();
}

void PhpTagViewClass::OnProjectIndexComplete(ActionEventClass& event) {
    // The check waits for the end of the sequence. The tasks that OnAppFileClosed queues carry the
    // same id, so their completion raises the flag as well.
    ProjectIndexEnded = true;
    event.Skip();
}

// Serves application start and the project events alike, since the menu item depends on nothing
// but whether there are sources now.
void PhpTagViewClass::OnProjectsChanged(wxEvent& event) {
    if (IndexMenuItem) {
        IndexMenuItem->Enable(Feature.App.AppState.HasSources());
    }
    event.Skip();
}

// ---------------------------------------------------------------------------
// Jump to resource
// ---------------------------------------------------------------------------

std::vector<PhpTagClass> PhpTagViewClass::TagsAtWordEnd(CodeControlClass* control, int byteEnd, wxString& status) {
    // The cache counts UTF-16 code units, the editor bytes.
    int charEnd = control->ByteToCharacterPosition(byteEnd);
    // For "é->a" the end is byte 5 but character 4, because é takes two bytes in UTF-8; passing
    // the byte offset would look past the word. The query uses the page's current text, unsaved
    // edits included.
    return Feature.Globals.TagCache.GetTagsAtPosition(control->GetIdString(), control->GetSafeText(), charEnd,
                                                      Feature.App.AppState.AllEnabledSourceDirectories(),
                                                      Feature.Globals, status);
}

void PhpTagViewClass::ShowStatus(const wxString& status) {
    // An empty status leaves the previous text of the bar in place.
    if (!status.empty() && StatusBar) {
        StatusBar->SetFirstFieldText(status);
    }
}

// True when exactly one pair of match and project has both the current page and the match among
// the project's PHP sources. Two matches with one outside the project give one pair and a direct
// jump; one match covered by two overlapping projects gives two pairs and no answer. The output is
// written along the way, so it means something only on true.
bool PhpTagViewClass::UniqueMatchInProject(CodeControlClass* control, const std::vector<PhpTagClass>& matches,
                                           PhpTagClass& match) {
    wxString fileName = control->GetFileName();
    // A new page has no file on disk to assign to a project.
    if (control->IsNew() || !wxFileName(fileName).IsOk()) {
        return false;
    }
    const AppStateClass& state = Feature.App.AppState;
    const wxString& phpWildcards = state.FileTypes.PhpFileExtensions;
    int pairs = 0;
    for (const PhpTagClass& candidate : matches) {
        for (const ProjectClass& project : state.Projects) {
            if (project.IsAPhpSourceFile(fileName, phpWildcards) &&
                project.IsAPhpSourceFile(candidate.GetFullPath(), phpWildcards)) {
                ++pairs;
                match = candidate;
            }
        }
    }
    return pairs == 1;
}

// The search text goes to the constructor and to Prepopulate alike, so the dialog's timer sees no
// change and starts no search until the user types. The dialog writes into chosen by reference.
bool PhpTagViewClass::ChooseTags(const wxString& searchText, const std::vector<PhpTagClass>& matches,
                                 std::vector<PhpTagClass>& chosen) {
    PhpTagSearchDialogClass dialog(GetMainWindow(), Feature.Globals, Feature.CacheStatus(), searchText, chosen);
    dialog.Prepopulate(searchText, matches);
    // The dialog ends its loop with wxOK, so a comparison with wxID_OK would never be true.
    return dialog.ShowModal() == wxOK;
}

// Tries the cheap answers first: a single match, then a single match within the page's own
// projects, and the dialog when neither settles it.
void PhpTagViewClass::OnJumpToResource(wxCommandEvent&) {
    CodeControlClass* control = GetCurrentCodeControl();
    if (!control) {
        return;
    }
    int caret = control->GetCurrentPos();
    int start = control->WordStartPosition(caret, true);
    int end = control->WordEndPosition(caret, true);
    wxString searchText = control->GetTextRange(start, end);
    wxString status;
    // The query is made at the end of the word, not at the caret, so a caret in the middle of a
    // name still looks up the whole name.
    std::vector<PhpTagClass> matches = TagsAtWordEnd(control, end, status);
    ShowStatus(status);
    // Filtered before the matches are counted, so that a removed tag cannot turn one usable match
    // into a choice.
    PhpTagsRemoveNative(matches);
    if (matches.empty()) {
        return;
    }
    if (matches.size() == 1) {
        OpenTag(searchText, matches[0]);
        return;
    }
    PhpTagClass inProject;
    if (UniqueMatchInProject(control, matches, inProject)) {
        OpenTag(searchText, inProject);
        return;
    }
    std::vector<PhpTagClass> chosen;
    if (ChooseTags(searchText, matches, chosen)) {
        for (const PhpTagClass& tag : chosen) {
            OpenTag(wxString(), tag);
        }
    }
}

// Works from the clicked position, as the caret may be elsewhere. The first match is opened
// without asking; if it has no file path, the status is shown instead.
void PhpTagViewClass::OnHotspotClick(wxStyledTextEvent& event) {
    event.Skip();
    CodeControlClass* control = GetCurrentCodeControl();
    if (!control) {
        return;
    }
    int end = control->WordEndPosition(event.GetPosition(), true);
    wxString status;
    std::vector<PhpTagClass> matches = TagsAtWordEnd(control, end, status);
    if (!matches.empty() && !matches[0].GetFullPath().empty()) {
        OpenTag(wxString(), matches[0]);
    } else {
        ShowStatus(status);
    }
}

// The search text decides where the opened page lands: with a line number such as "user.php:129"
// at that line, with a plain file name wherever the editor stands, otherwise at the tag itself.
void PhpTagViewClass::OpenTag(const wxString& searchText, const PhpTagClass& tag) {
    TagSearchClass search(WxToIcu(searchText));
    // Tested before loading, so that a tag whose file has since been deleted gives a warning and
    // no page is opened.
    if (!wxFileName::FileExists(tag.GetFullPath())) {
        EditorLogWarning(ERR_FILE_LOAD, tag.GetFullPath());
        return;
    }
    CodeControlClass* control = nullptr;
    if (!LoadCodeControl(tag.GetFullPath(), control) || !control) {
        return;
    }
    if (search.GetSearchType() == TagSearchClass::FILE_NAME_LINE_NUMBER) {
        control->GotoLineAndEnsureVisible(search.GetLineNumber());
        return;
    }
    int position = 0;
    int length = 0;
    // The place is looked up in the page's text as it is now, so edits that moved the tag do not
    // matter. When it is not found the page stays open without a selection.
    if (search.GetSearchType() != TagSearchClass::FILE_NAME &&
        PhpTagFindPosition(tag, control->GetSafeText(), position, length)) {
        control->SetSelectionAndEnsureVisible(position, position + length);
    }
}

// ---------------------------------------------------------------------------
// Following the editors' texts
// ---------------------------------------------------------------------------

void PhpTagViewClass::FollowText(CodeControlClass* control, bool retagOtherFiles) {
    // One copy of the text serves two independent queues: the working cache builder for PHP pages
    // and the contents update for each page. A tick whose tasks are both still waiting just
    // replaces their text.
    AppClass& app = Feature.App;
    GlobalsClass& globals = Feature.Globals;
    // The bytes only: the tasks convert them on their threads. The spare's
    // room is free when this view holds the last reference: only this
    // thread hands the text out.
    if (!SpareText || SpareText.use_count() > 1) {
        // Writing into a buffer that a task still reads would change the text under it. After an
        // offer to both holders the count can be 3, the spare and one for each holder; once both
        // tasks have let go it is 1 and the buffer is used again.
        SpareText = std::make_shared<std::string>();
    }
    // What the last task read of it happened before its release.
    std::atomic_thread_fence(std::memory_order_acquire);
    control->CopyUtf8Text(*SpareText);
    std::shared_ptr<const std::string> text = SpareText;
    TrimTimer.StartOnce(TRIM_AFTER_MILLISECONDS);
    wxString fileName = control->GetFileName();
    wxString identifier = control->GetIdString();
    if (control->GetFileType() == FileTypeClass::FILE_TYPE_PHP) {
        // A null result means that a builder is already queued and will find this newer text when
        // it starts.
        if (std::shared_ptr<PendingTextClass> pending = BuilderTexts.Offer(identifier, text)) {
            auto* builder = new PhpTagWorkingCacheBuilderClass(ID_PHP_TAG_WORKING_CACHE, pending);
            // The text argument stays empty because the task fetches it from the holder; the
            // remaining values are fixed when the task is queued.
            builder->Update(globals, fileName, identifier, UnicodeString(), control->IsNew(),
                            static_cast<int>(globals.Environment.Php.Version));
            app.RunningThreads.Queue(builder);
        }
    } else if (retagOtherFiles && !control->IsNew() && app.AppState.IsASourceFile(fileName)) {
        // Pages that are not PHP but belong to a project are tagged from the file on disk. Callers
        // ask for this on opening and after the cache set-up, not for typed text, which is not on
        // disk yet.
        auto* retag = new ProjectTagSingleFileActionClass(-1, Feature.NewIndexList());
        retag->SetFileToParse(fileName);
        if (retag->Init(app.AppState)) {
            Feature.QueueOnSequencePool(retag);
        } else {
            delete retag;
        }
    }
    if (std::shared_ptr<PendingTextClass> pending = ContentsTexts.Offer(identifier, text)) {
        auto* update = new PhpTagContentsUpdateActionClass(-1, Feature.NewIndexList(), pending);
        // A tag database named in the globals takes precedence over the application's own.
        wxFileName tagDb = globals.TagCacheDbFileName ? *globals.TagCacheDbFileName : app.TagCacheDbFileName;
        update->Init(app.AppState.Projects, tagDb, fileName, identifier, UnicodeString(), control->IsNew());
        Feature.QueueOnSequencePool(update);
    }
}

void PhpTagViewClass::OnAppFileOpened(CodeControlEventClass& event) {
    event.Skip();
    if (CodeControlClass* control = event.GetCodeControl()) {
        // New pages arrive here too; FollowText leaves the tagging from disk out for them.
        FollowText(control, true);
    }
}

void PhpTagViewClass::OnAppFileReverted(CodeControlEventClass& event) {
    event.Skip();
    if (CodeControlClass* control = event.GetCodeControl()) {
        FollowText(control, false);
    }
}

void PhpTagViewClass::OnAppFileTyped(CodeControlEventClass& event) {
    event.Skip();
    if (CodeControlClass* control = event.GetCodeControl()) {
        FollowText(control, false);
    }
}

void PhpTagViewClass::OnTagCacheInitComplete(ActionEventClass& event) {
    event.Skip();
    // Pages opened before the tag cache was set up (the command line's file)
    // followed their texts without the tag indexes, which are registered
    // when the application is ready, and the set-up dropped their working
    // caches: follow them again now that the cache can take them.
    for (CodeControlClass* control : AllCodeControls()) {
        // A page whose earlier task is still waiting gets no second one, as the offer then just
        // replaces the text.
        FollowText(control, true);
    }
}

void PhpTagViewClass::OnAppFileClosed(CodeControlEventClass& event) {
    event.Skip();
    CodeControlClass* control = event.GetCodeControl();
    if (!control) {
        return;
    }
    // Read once at the start, because the cleanup of the cache and of both text holders is keyed
    // by it.
    wxString identifier = control->GetIdString();
    AppClass& app = Feature.App;
    if (!control->IsNew()) {
        // The file's tags come from the disk again, without the unsaved edits.
        auto* retag = new ProjectTagSingleFileActionClass(ID_EVENT_PROJECT_INDEX, Feature.NewIndexList());
        retag->SetFileToParse(control->GetFileName());
        if (retag->Init(app.AppState)) {
            Feature.QueueOnSequencePool(retag);
        } else {
            delete retag;
        }
    }
    // A builder that is still running is not stopped; it shares its holder and finishes alone.
    // OnWorkingCacheComplete then drops its result because the identifier is no longer open.
    Feature.Globals.TagCache.RemoveWorking(identifier);
    BuilderTexts.Forget(identifier);
    ContentsTexts.Forget(identifier);
    // A page never saved has no file to be tagged again from, so its tags, kept under the
    // identifier, are deleted instead.
    if (control->IsNew()) {
        std::vector<wxFileName> files{wxFileName(identifier)};
        auto* deletion = new TagDeleteFileActionClass(ID_EVENT_PROJECT_INDEX, files, Feature.NewIndexList());
        if (deletion->Init(Feature.Globals)) {
            Feature.QueueOnSequencePool(deletion);
        } else {
            delete deletion;
        }
    }
}

// Asks the open editors themselves, so there is no separate list of identifiers to keep up to
// date.
bool PhpTagViewClass::IsOpenIdentifier(const wxString& fileIdentifier) {
    for (CodeControlClass* control : AllCodeControls()) {
        if (control->GetIdString() == fileIdentifier) {
            return true;
        }
    }
    return false;
}

void PhpTagViewClass::OnWorkingCacheComplete(WorkingCacheCompleteEventClass& event) {
    wxString identifier = event.GetFileIdentifier();
    // A builder that ends after its page closed brings a cache nobody uses.
    if (!IsOpenIdentifier(identifier)) {
        return;
    }
    TagCacheClass& tagCache = Feature.Globals.TagCache;
    // The table of the text before a syntax error serves only a page without
    // a cache: one built from a text queued before the page's first cache
    // arrived must not replace that cache.
    if (!event.Parsed && tagCache.GetWorking(identifier)) {
        return;
    }
    // From here the cache belongs to this method; the returns above leave it with the event.
    WorkingCacheClass* cache = event.TakeWorkingCache();
    if (!cache) {
        return;
    }
    // The old cache is taken out before the new one goes in, so that its memory can be freed on a
    // worker rather than during the registration.
    std::unique_ptr<WorkingCacheClass> old = tagCache.TakeWorking(identifier);
    if (!tagCache.RegisterWorking(identifier, cache)) {
        // A refused cache was not taken over and has to be freed here.
        delete cache;
    }
    RunningThreadsClass& threads = Feature.App.RunningThreads;
    // After a shutdown nothing is queued, and the old cache is freed on this thread when the
    // method returns.
    if (old && !threads.IsShutdown()) {
        threads.Queue(new WorkingCacheDisposalClass(std::move(old)));
    }
    // The builder's text and the replaced cache leave freed memory behind, so the pause before
    // trimming starts over.
    TrimTimer.StartOnce(TRIM_AFTER_MILLISECONDS);
}

}  // namespace qvn
