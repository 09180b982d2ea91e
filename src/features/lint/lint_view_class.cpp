/*
 * Connects the lint commands and the background checks with the pages and editors that show their
 * outcome. A project check goes from StartProjectLint to a queued task, whose events come back
 * through the handlers bound in the constructor: results fill the page, the summary sets its
 * counts, and the completion clears the running state. A saved file takes a shorter path, from
 * OnFileSaved to OnFileLintResults, which writes to the page or, without one, to the editor. Both
 * paths use Feature.LintErrors, and the pages are looked up anew for each use, so a closed page is
 * simply not found.
 */
#include "features/lint/lint_view_class.h"

#include <wx/aui/auibook.h>
#include <wx/bookctrl.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>

#include "features/lint/lint_action_class.h"
#include "features/lint/lint_error_panel_class.h"
#include "features/lint/lint_preferences_panel_class.h"
#include "features/lint/lint_results_event_class.h"
#include "features/lint/lint_results_panel_class.h"
#include "features/lint/lint_suppressions_panel_class.h"
#include "project/icons/image_assets.h"
#include "project/tasks/action_class.h"
#include "project/app/app_class.h"
#include "project/state/app_state.h"
#include "project/files/assets.h"
#include "project/code_control/code_control_class.h"
#include "project/state/errors.h"
#include "project/code_control/editor_events.h"
#include "project/files/file_events.h"
#include "project/tasks/task_events.h"
#include "project/view/pane_ids.h"
#include "project_php/globals_class.h"
#include "widgets/status_bar_with_gauge_class.h"

namespace qvn {

// These are set during static initialization, so a static initializer in another source file
// cannot count on them yet. The two action ids also route events: EVENT_LINT_RESULTS is bound
// twice, and only the id decides whether the project or the single-file handler gets it.
const int ID_LINT_PROJECT_ACTION = wxNewId();
const int ID_LINT_FILE_ACTION = wxNewId();
const int ID_LINT_RESULTS_PANEL = wxNewId();
const int ID_LINT_SUPPRESSIONS_PANEL = wxNewId();
const int ID_LINT_GAUGE = wxNewId();
const int ID_LINT_ERROR_POPUP = wxNewId();

dabrin::LintResultsClass PlaceLintRecord(CodeControlClass* control, const dabrin::LintResultsClass& record) {
    dabrin::LintResultsClass placed = record;
    if (control && record.CharacterPosition == 0 && record.LineNumber > 1 &&
        record.LineNumber <= control->GetLineCount()) {
        placed.CharacterPosition = control->ByteToCharacterPosition(control->PositionFromLine(record.LineNumber - 1));
    }
    return placed;
}

// EVENT_APP_FILE_SAVED is bound without an id, so saves from any source arrive; the other bindings
// are limited to one id each.
LintViewClass::LintViewClass(LintFeatureClass& feature) : Feature(feature) {
    Bind(wxEVT_MENU, &LintViewClass::OnLintProject, this, ID_LINT_MENU_CHECK);
    Bind(wxEVT_MENU, &LintViewClass::OnShowSuppressions, this, ID_LINT_MENU_SUPPRESSIONS);
    Bind(wxEVT_MENU, &LintViewClass::OnNextError, this, ID_LINT_MENU_NEXT_ERROR);
    Bind(wxEVT_MENU, &LintViewClass::OnPreviousError, this, ID_LINT_MENU_PREVIOUS_ERROR);
    Bind(EVENT_BACKGROUND_FILE_READ, &LintViewClass::OnBackgroundFileRead, this, ID_LINT_PROJECT_ACTION);
    Bind(EVENT_ACTION_PROGRESS, &LintViewClass::OnProjectLintProgress, this, ID_LINT_PROJECT_ACTION);
    Bind(EVENT_ACTION_COMPLETE, &LintViewClass::OnProjectLintComplete, this, ID_LINT_PROJECT_ACTION);
    Bind(EVENT_APP_FILE_SAVED, &LintViewClass::OnFileSaved, this);
    Bind(wxEVT_AUINOTEBOOK_PAGE_CLOSE, &LintViewClass::OnToolsPageClose, this, ID_TOOLS_NOTEBOOK);
    Bind(EVENT_LINT_RESULTS, &LintViewClass::OnProjectLintResults, this, ID_LINT_PROJECT_ACTION);
    Bind(EVENT_LINT_RESULTS, &LintViewClass::OnFileLintResults, this, ID_LINT_FILE_ACTION);
    Bind(EVENT_LINT_SUMMARY, &LintViewClass::OnLintSummary, this, ID_LINT_PROJECT_ACTION);
}

// wxWidgets finds a binding by its event type, method, handler and id, so each line here must
// repeat its Bind exactly. A handler added to the constructor needs its counterpart here.
LintViewClass::~LintViewClass() {
    Unbind(wxEVT_MENU, &LintViewClass::OnLintProject, this, ID_LINT_MENU_CHECK);
    Unbind(wxEVT_MENU, &LintViewClass::OnShowSuppressions, this, ID_LINT_MENU_SUPPRESSIONS);
    Unbind(wxEVT_MENU, &LintViewClass::OnNextError, this, ID_LINT_MENU_NEXT_ERROR);
    Unbind(wxEVT_MENU, &LintViewClass::OnPreviousError, this, ID_LINT_MENU_PREVIOUS_ERROR);
    Unbind(EVENT_BACKGROUND_FILE_READ, &LintViewClass::OnBackgroundFileRead, this, ID_LINT_PROJECT_ACTION);
    Unbind(EVENT_ACTION_PROGRESS, &LintViewClass::OnProjectLintProgress, this, ID_LINT_PROJECT_ACTION);
    Unbind(EVENT_ACTION_COMPLETE, &LintViewClass::OnProjectLintComplete, this, ID_LINT_PROJECT_ACTION);
    Unbind(EVENT_APP_FILE_SAVED, &LintViewClass::OnFileSaved, this);
    Unbind(wxEVT_AUINOTEBOOK_PAGE_CLOSE, &LintViewClass::OnToolsPageClose, this, ID_TOOLS_NOTEBOOK);
    Unbind(EVENT_LINT_RESULTS, &LintViewClass::OnProjectLintResults, this, ID_LINT_PROJECT_ACTION);
    Unbind(EVENT_LINT_RESULTS, &LintViewClass::OnFileLintResults, this, ID_LINT_FILE_ACTION);
    Unbind(EVENT_LINT_SUMMARY, &LintViewClass::OnLintSummary, this, ID_LINT_PROJECT_ACTION);
}

void LintViewClass::AddViewMenuItems(wxMenu* viewMenu) {
    viewMenu->Append(ID_LINT_MENU_CHECK, _("Lint Check"), _("Performs syntax check on the current project"));
    viewMenu->Append(ID_LINT_MENU_SUPPRESSIONS, _("Lint Suppressions"), _("Shows the lint suppression rules"));
    // The text after the tab is the accelerator that wxWidgets reads from the label, so a
    // translation has to keep the tab and a valid key name.
    viewMenu->Append(ID_LINT_MENU_NEXT_ERROR, _("Show Next Lint Error\tF4"),
                     _("Selects the next lint error in the code window"));
    viewMenu->Append(ID_LINT_MENU_PREVIOUS_ERROR, _("Show Previous Lint Error\tSHIFT+F4"),
                     _("Selects the previous lint error in the code window"));
}

void LintViewClass::AddPreferenceWindow(wxBookCtrlBase* book) {
    // The book is the page's parent and destroys it; the final false adds the page without
    // selecting it.
    book->AddPage(new LintPreferencesPanelClass(book, Feature), _("PHP Lint Check"), false);
}

void LintViewClass::AddKeyboardShortcuts(std::vector<DynamicCmdClass>& shortcuts) {
    AddDynamicCmd({{ID_LINT_MENU_CHECK, wxT("Lint Check - Lint Check Project")},
                   {ID_LINT_MENU_SUPPRESSIONS, wxT("Lint Check - Show Suppressions")},
                   {ID_LINT_MENU_NEXT_ERROR, wxT("Lint Check - Show Next Lint Error")},
                   {ID_LINT_MENU_PREVIOUS_ERROR, wxT("Lint Check - Show Previous Lint Error")}},
                  shortcuts);
}

LintResultsPanelClass* LintViewClass::GetResultsPanel() const {
    // The cast gives null both when the page is not open and when the window found has another
    // type, so callers test the one result.
    return dynamic_cast<LintResultsPanelClass*>(FindToolsWindow(ID_LINT_RESULTS_PANEL));
}

LintSuppressionsPanelClass* LintViewClass::GetSuppressionsPanel() const {
    return dynamic_cast<LintSuppressionsPanelClass*>(FindToolsWindow(ID_LINT_SUPPRESSIONS_PANEL));
}

void LintViewClass::OnLintProject(wxCommandEvent&) {
    // Only the menu command explains the refusal; StartProjectLint repeats the test silently for
    // its other callers.
    if (IsProjectLintRunning) {
        wxMessageBox(_("There is already another lint check that is active. Please wait for it to finish."),
                     _("Lint Check"), wxOK | wxCENTRE, GetMainWindow());
        return;
    }
    StartProjectLint();
}

// The result can be empty although projects are open, namely when no enabled source has its root
// on disk. StartProjectLint passes it to the task's Init either way.
std::vector<SourceClass> LintViewClass::ExistingSources() const {
    std::vector<SourceClass> existing;
    for (const SourceClass& source : Feature.App.AppState.AllEnabledPhpSources()) {
        if (source.RootDirectory.DirExists()) {
            existing.push_back(source);
        } else {
            // One missing root would make the whole search refuse to start.
            EditorLogError(ERR_DIRECTORY_OPEN, source.RootDirectory.GetPath(wxPATH_GET_VOLUME));
        }
    }
    return existing;
}

void LintViewClass::StartProjectLint() {
    if (IsProjectLintRunning) {
        return;
    }
    if (!Feature.App.AppState.HasSources()) {
        wxMessageBox(_("You must have an open project."), _("Lint Check"), wxOK | wxCENTRE, GetMainWindow());
        return;
    }
    auto* task = new LintActionClass(ID_LINT_PROJECT_ACTION, Feature.Options, LintSuppressionsFileAsset());
    // Until it is queued the task belongs to this method, so a failed Init has to delete it. No
    // running state has been set by then, and the next command can try again.
    if (!task->Init(ExistingSources(), Feature.Globals)) {
        delete task;
        return;
    }
    const int actionId = Feature.App.RunningThreads.Queue(task);
    // A negative id means that nothing was started. The state below is set only after this test;
    // otherwise the view would refuse further checks while waiting for a completion that never
    // comes.
    if (actionId < 0) {
        return;
    }
    RunningActionId = actionId;
    IsProjectLintRunning = true;
    if (StatusBarWithGaugeClass* statusBar = GetStatusBarWithGauge()) {
        // The gauge starts as indeterminate because the amount of work is not known yet;
        // OnProjectLintProgress switches it to percentages.
        if (!statusBar->HasGauge(ID_LINT_GAUGE)) {
            statusBar->AddGauge(_("Lint Check"), ID_LINT_GAUGE, GAUGE_INDETERMINATE, wxGA_HORIZONTAL);
        }
    }
    LintResultsPanelClass* panel = GetResultsPanel();
    // An open page is reused: its old results go before the new ones arrive, and its run button
    // stays disabled until OnLintSummary enables it again.
    if (panel) {
        panel->ClearResults();
        panel->EnableRunButton(false);
        SetFocusToToolsWindow(panel);
        return;
    }
    // Without a page to clear, the shared list is emptied directly, so that the new page starts
    // with no errors. If there is no notebook to hold a page, the check still runs and shows its
    // gauge, but OnProjectLintResults finds no page and drops the results.
    Feature.LintErrors.clear();
    if (!GetToolsNotebook()) {
        return;
    }
    panel = new LintResultsPanelClass(GetToolsNotebook(), ID_LINT_RESULTS_PANEL, Feature, *this, GetMainWindow());
    if (AddToolsWindow(panel, _("Lint Check"), wxString(), BitmapImageAsset("lint-check"))) {
        SetFocusToToolsWindow(panel);
        panel->EnableRunButton(false);
    }
}

void LintViewClass::ShowSuppressions() {
    // A page that is already open is only brought forward; its list is not read again here, which
    // is what RefreshSuppressions is for.
    if (LintSuppressionsPanelClass* panel = GetSuppressionsPanel()) {
        SetFocusToToolsWindow(panel);
        return;
    }
    if (!GetToolsNotebook()) {
        return;
    }
    auto* panel = new LintSuppressionsPanelClass(GetToolsNotebook(), ID_LINT_SUPPRESSIONS_PANEL,
                                                 LintSuppressionsFileAsset(), GetMainWindow());
    AddToolsWindow(panel, _("Lint Suppressions"), wxString(), BitmapImageAsset("lint-check-suppression"));
}

void LintViewClass::RefreshSuppressions() {
    if (LintSuppressionsPanelClass* panel = GetSuppressionsPanel()) {
        panel->Reload();
    }
}

void LintViewClass::OnShowSuppressions(wxCommandEvent&) { ShowSuppressions(); }

void LintViewClass::OnNextError(wxCommandEvent&) {
    // The error list is walked by the results page, so without that page the key does nothing.
    if (LintResultsPanelClass* panel = GetResultsPanel()) {
        panel->SelectNextError();
    }
}

void LintViewClass::OnPreviousError(wxCommandEvent&) {
    if (LintResultsPanelClass* panel = GetResultsPanel()) {
        panel->SelectPreviousError();
    }
}

// Nothing is done with the event, and since it is not skipped it counts as handled.
void LintViewClass::OnBackgroundFileRead(wxThreadEvent&) {}

void LintViewClass::OnProjectLintProgress(ActionProgressEventClass& event) {
    StatusBarWithGaugeClass* statusBar = GetStatusBarWithGauge();
    if (!IsProjectLintRunning || !statusBar || !statusBar->HasGauge(ID_LINT_GAUGE)) {
        return;
    }
    // The event with 0 percent changes the gauge from indeterminate to a range of 0 to 100. This
    // has to come before the value is set, which then reads as a percentage.
    if (event.PercentComplete == 0) {
        statusBar->SetGaugeMode(ID_LINT_GAUGE, GAUGE_DETERMINATE, 0, 100);
    }
    statusBar->SetGaugeValue(ID_LINT_GAUGE, event.PercentComplete);
    if (!event.Message.empty()) {
        statusBar->RenameGauge(ID_LINT_GAUGE, event.Message);
    }
}

void LintViewClass::OnProjectLintComplete(ActionEventClass& event) {
    // A cancelled check completes late; it must not end the one running now.
    if (!IsProjectLintRunning || event.ActionId != RunningActionId) {
        return;
    }
    if (StatusBarWithGaugeClass* statusBar = GetStatusBarWithGauge()) {
        statusBar->RemoveGauge(ID_LINT_GAUGE);
    }
    // Once the flag is off, OnProjectLintResults and OnLintSummary drop what they get, so the task
    // has to send its results and its summary before its completion.
    IsProjectLintRunning = false;
    RunningActionId = 0;
}

void LintViewClass::OnProjectLintResults(LintResultsEventClass& event) {
    if (!IsProjectLintRunning || event.ActionId != RunningActionId) {
        return;
    }
    // May run many times in one check; each event adds its own records to those already listed.
    if (LintResultsPanelClass* panel = GetResultsPanel()) {
        panel->AddErrors(event.LintResults);
    }
}

void LintViewClass::OnLintSummary(LintResultsSummaryEventClass& event) {
    if (!IsProjectLintRunning || event.ActionId != RunningActionId) {
        return;
    }
    if (LintResultsPanelClass* panel = GetResultsPanel()) {
        // The counts are stored before ShowSummary, which takes no arguments and so depends on
        // what the page holds. OnFileLintResults later raises ErrorFiles from this base.
        panel->TotalFiles = event.TotalFiles;
        panel->ErrorFiles = event.ErrorFiles;
        panel->SkippedFiles = event.SkippedFiles;
        panel->ShowSummary();
        panel->EnableRunButton(true);
    }
}

void LintViewClass::OnFileSaved(CodeControlEventClass& event) {
    // Skipped at once, before the early returns, so that other handlers of the save always get the
    // event too.
    event.Skip();
    CodeControlClass* control = event.GetCodeControl();
    if (!control) {
        return;
    }
    control->ClearLintErrors();
    // With checking on save turned off, a saved file is still checked while errors are listed, so
    // that the list does not keep errors that the save has just corrected. Only an empty list
    // together with the option off ends here.
    if (Feature.LintErrors.empty() && !Feature.Options.CheckOnSave) {
        return;
    }
    const wxString fullPath = control->GetFileName();
    auto* task = new LintBackgroundSingleFileClass(ID_LINT_FILE_ACTION, Feature.Options, LintSuppressionsFileAsset());
    // The empty path is tested first, so Init is never called for a text that has no file name.
    const bool ready = !fullPath.empty() && task->Init(wxFileName(fullPath), Feature.Globals);
    if (LintResultsPanelClass* panel = GetResultsPanel()) {
        // The file's old errors go even when no new check can start, because they describe the
        // text before the save.
        panel->RemoveErrorsForFile(fullPath);
    }
    if (ready) {
        // From here the task is no longer deleted by this method; only a task that was not ready
        // is.
        Feature.App.RunningThreads.Queue(task);
    } else {
        delete task;
    }
}

void LintViewClass::OnFileLintResults(LintResultsEventClass& event) {
    // The file name is taken from the first record, so an empty event has to leave before front()
    // is called.
    if (event.LintResults.empty()) {
        return;
    }
    const wxString fullPath = IcuToWx(event.LintResults.front().UnicodeFileName);
    CodeControlClass* control = FindCodeControl(fullPath);
    LintResultsPanelClass* panel = GetResultsPanel();
    if (!panel) {
        ShowFileError(control, event.LintResults);
        return;
    }
    // Two saves in quick succession: the later results replace the earlier.
    panel->RemoveErrorsForFile(fullPath);
    // Taken after the removal and before the adding, this is the index of the first new record:
    // with 7 errors left in the list it is 7. Taken any earlier, it would still count the removed
    // records.
    const int first = static_cast<int>(Feature.LintErrors.size());
    panel->AddErrors(event.LintResults);
    panel->ErrorFiles++;
    panel->ShowSummary();
    // Only the current editor is marked through the page. A file open in another editor gets its
    // first error marked directly, and a closed one is only listed.
    if (control && control == GetCurrentCodeControl()) {
        panel->MarkErrorIfCurrentFile(first);
    } else if (control) {
        control->MarkLintError(PlaceLintRecord(control, event.LintResults.front()));
    }
}

// Needs at least one error, which OnFileLintResults has made sure of, and reads the first as the
// one to show.
void LintViewClass::ShowFileError(CodeControlClass* control, const std::vector<dabrin::LintResultsClass>& errors) {
    // The errors belong to their file's editor; nothing when it is closed.
    if (!control) {
        return;
    }
    const dabrin::LintResultsClass first = PlaceLintRecord(control, errors.front());
    const int firstVisible = control->GetFirstVisibleLine();
    const bool inView =
        first.LineNumber >= firstVisible + 1 && first.LineNumber < firstVisible + control->LinesOnScreen() + 1;
    // An editor that is not current gets the mark even when the line is out of view, as a popup
    // there would take the focus away from the editor in use.
    if (inView || control != GetCurrentCodeControl()) {
        control->MarkLintError(first);
        return;
    }
#ifdef __WXMSW__
    // Each Freeze needs its Thaw at the end, so no return may be added in between, or the editor
    // would stop repainting.
    control->Freeze();
#endif
    // The search is limited to this editor's children, so a repeated save replaces its own popup
    // and leaves those of other editors alone.
    if (wxWindow* old = wxWindow::FindWindowById(ID_LINT_ERROR_POPUP, control)) {
        old->Destroy();
    }
    std::vector<dabrin::LintResultsClass> placed = errors;
    placed.front() = first;
    auto* popup = new LintErrorPanelClass(control, ID_LINT_ERROR_POPUP, placed);
    wxPoint point = control->PointFromPosition(control->GetCurrentPos());
    // The popup sits above the caret's line but never above the editor's top edge. With a height
    // of 60, a caret at y 200 puts it at 140, while a caret at y 40 would give -20 and so gives 0.
    point.y -= popup->GetSize().GetHeight();
    if (point.y < 0) {
        point.y = 0;
    }
    popup->Move(point);
    popup->Show();
    popup->Raise();
    popup->SetFocus();
    // Once more after the save's own focus changes have run, unless a key
    // has closed it meanwhile: a hidden popup must not take the keys.
    popup->CallAfter([popup] {
        // The call is queued on the popup itself, so wxWidgets discards it if the popup is
        // destroyed first, and the captured pointer is not used after that.
        if (popup->IsShown()) {
            popup->SetFocus();
        }
    });
#ifdef __WXMSW__
    control->Thaw();
#endif
}

void LintViewClass::OnToolsPageClose(wxAuiNotebookEvent& event) {
    event.Skip();
    wxAuiNotebook* notebook = GetToolsNotebook();
    const int selection = event.GetSelection();
    // A selection of -1 or one past the last page would make GetPage fail, so both leave here.
    if (!notebook || selection < 0 || selection >= static_cast<int>(notebook->GetPageCount())) {
        return;
    }
    // Closing another tool page must not stop the check, so the page is recognized by its id and
    // not by its position, which can change.
    if (notebook->GetPage(selection)->GetId() != ID_LINT_RESULTS_PANEL) {
        return;
    }
    StopProjectLint();
    Feature.LintErrors.clear();
}

void LintViewClass::StopProjectLint() {
    if (!IsProjectLintRunning) {
        return;
    }
    // The id is needed for the cancel, so it is reset only afterwards. With the flag off, the
    // completion of the cancelled task is ignored, and the gauge therefore has to be removed here.
    Feature.App.RunningThreads.CancelAction(RunningActionId);
    IsProjectLintRunning = false;
    RunningActionId = 0;
    if (StatusBarWithGaugeClass* statusBar = GetStatusBarWithGauge()) {
        statusBar->RemoveGauge(ID_LINT_GAUGE);
    }
}

}  // namespace qvn
