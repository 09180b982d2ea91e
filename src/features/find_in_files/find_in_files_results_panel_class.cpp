/*
 * Lists the hits of a search, jumps to them in the editors and replaces them. A search covers the
 * open editors here on the GUI thread and leaves the other files to a background task; both report
 * through the same hits event, so one handler fills the list and enforces the cap. Row n of the
 * list is AllHits[n], which the jump and copy code relies on. Events are matched to this panel by
 * PanelId, and RunningActionId names the task to cancel. The replace pass reuses the same task
 * class, with Replacing telling its file events apart from those of a search.
 */
#include "features/find_in_files/find_in_files_results_panel_class.h"

#include <algorithm>

#include <wx/clipbrd.h>
#include <wx/dc.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/textfile.h>

#include "features/find_in_files/find_in_files_background_reader_class.h"

#include "features/find_in_files/find_in_files_text_hits.h"
#include "features/find_in_files/find_in_files_view_class.h"
#include "project/icons/image_assets.h"
#include "project/tasks/action_class.h"
#include "project/code_control/code_control_class.h"
#include "project/text/string_conversions.h"
#include "project/files/file_events.h"
#include "project/tasks/task_events.h"
#include "widgets/control_utilities.h"
#include "widgets/regex_menus.h"
#include "widgets/status_bar_with_gauge_class.h"

namespace qvn {

namespace {

// Has to equal the type name that the hit's variant data reports, which is the class name with its
// namespace.
const char HIT_VARIANT_TYPE[] = "qvn::FindInFilesHitClass";
// The replace box's help menu: the items are first + 24 to first + 28.
constexpr int REPLACE_HELP_FIRST_ID = 10000;

}  // namespace

// ---- renderer ---------------------------------------------------------------

FindInFilesPreviewRendererClass::FindInFilesPreviewRendererClass()
    : wxDataViewCustomRenderer(HIT_VARIANT_TYPE, wxDATAVIEW_CELL_INERT, wxDVR_DEFAULT_ALIGNMENT) {}

// Keeps a copy of the hit, so that GetSize and Render can work from it without the variant.
bool FindInFilesPreviewRendererClass::SetValue(const wxVariant& value) {
    Hit << value;
    return true;
}

bool FindInFilesPreviewRendererClass::GetValue(wxVariant& value) const {
    value << Hit;
    return true;
}

// Measured on the text without its outer white space, so a line end read from disk does not add to
// the size.
wxSize FindInFilesPreviewRendererClass::GetSize() const {
    return GetTextExtent(Hit.Preview.Strip(wxString::both));
}

// Draws the preview as three runs side by side, each starting where the one before it ended. With
// the cell at x 10 and runs 40 and 25 wide, they start at 10, 50 and 75. Drawn records the text,
// place and highlighting of each run.
bool FindInFilesPreviewRendererClass::Render(wxRect cell, wxDC* dc, int) {
    wxString before, match, after;
    SplitPreview(Hit, before, match, after);
    Drawn.clear();
    int x = cell.GetX();
    const int y = cell.GetY();
    // The device context is handed in by the control, so its text background and mode are saved
    // here and put back after the last run.
    const wxColour background = dc->GetTextBackground();
    const int mode = dc->GetBackgroundMode();
    auto draw = [&](const wxString& text, bool highlighted) {
        if (highlighted) {
            // The text background is painted only in solid mode; the plain runs use transparent
            // mode and leave the cell's own background visible.
            dc->SetBackgroundMode(wxBRUSHSTYLE_SOLID);
            dc->SetTextBackground(*wxYELLOW);
        } else {
            dc->SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
        }
        dc->DrawText(text, x, y);
        Drawn.push_back({text, x, highlighted});
        x += dc->GetTextExtent(text).GetWidth();
    };
    draw(before, false);
    draw(match, true);
    draw(after, false);
    dc->SetTextBackground(background);
    dc->SetBackgroundMode(mode);
    return true;
}

// ---- panel --------------------------------------------------------------------

FindInFilesResultsPanelClass::FindInFilesResultsPanelClass(wxWindow* parent, FindInFilesViewClass* view,
                                                           StatusBarWithGaugeClass* statusBar,
                                                           RunningThreadsClass& runningThreads)
    : FindInFilesResultsPanelGeneratedClass(parent),
      RunningThreads(runningThreads),
      View(view),
      StatusBar(statusBar),
      PreviewRenderer(new FindInFilesPreviewRendererClass()),
      MatchedFiles(0),
      ReplacedFiles(0),
      Replacing(false),
      PanelId(wxNewId()),
      RunningActionId(-1),
      ReplaceInsertionPoint(0) {
    const std::pair<wxBitmapButton*, const char*> icons[] = {
        {ReplaceButton, "replace"}, {ReplaceInFileButton, "replace-file"}, {ReplaceAllInAllFilesButton, "replace-all"},
        {PreviousHitButton, "previous"}, {NextHitButton, "next"}, {CopyButton, "copy"},
        {CopyAllButton, "copy-all"}, {StopButton, "stop"}};
    for (const auto& [button, name] : icons) {
        button->SetBitmap(BitmapImageButtonPrepAsset(name));
    }
    const int flags = wxDATAVIEW_COL_RESIZABLE;
    ResultsList->AppendTextColumn(_("File"), wxDATAVIEW_CELL_INERT, wxCOL_WIDTH_AUTOSIZE, wxALIGN_LEFT, flags);
    ResultsList->AppendTextColumn(_("Line Number"), wxDATAVIEW_CELL_INERT, wxCOL_WIDTH_AUTOSIZE, wxALIGN_LEFT,
                                  flags);
    // Model column 2 is the third value of each row, so OnFindInFilesHits must push file, line
    // number and preview in that order. The column takes ownership of the renderer;
    // PreviewRenderer is just a borrowed pointer to it.
    ResultsList->AppendColumn(
        new wxDataViewColumn(_("Preview"), PreviewRenderer, 2, wxCOL_WIDTH_AUTOSIZE, wxALIGN_LEFT, flags),
        HIT_VARIANT_TYPE);
    EnableButtons(false, false, false);

    Bind(EVENT_FIND_IN_FILES_HITS, &FindInFilesResultsPanelClass::OnFindInFilesHits, this);
    Bind(EVENT_BACKGROUND_FILE_READ, &FindInFilesResultsPanelClass::OnBackgroundFileRead, this);
    Bind(EVENT_BACKGROUND_FILE_READ_COMPLETE, &FindInFilesResultsPanelClass::OnBackgroundFileReadComplete, this);
    Bind(EVENT_ACTION_PROGRESS, &FindInFilesResultsPanelClass::OnActionProgress, this);
    Bind(EVENT_ACTION_COMPLETE, &FindInFilesResultsPanelClass::OnActionComplete, this);
    Bind(wxEVT_MENU, &FindInFilesResultsPanelClass::OnReplaceHelpItem, this,
         REPLACE_HELP_FIRST_ID + ID_REGEX_MENU_FIRST_REPLACE,
         REPLACE_HELP_FIRST_ID + ID_REGEX_MENU_LAST_REPLACE);
    // Paired with RemoveEventHandler in the destructor; without that, the task runner would keep a
    // pointer to a destroyed panel.
    RunningThreads.AddEventHandler(this);
}

FindInFilesResultsPanelClass::~FindInFilesResultsPanelClass() {
    // The task is cancelled before the panel leaves the runner. The gauge goes too, because it is
    // drawn by the status bar and not by this panel.
    if (IsRunning()) {
        RunningThreads.CancelAction(RunningActionId);
    }
    RunningThreads.RemoveEventHandler(this);
    RemoveGauge();
}

void FindInFilesResultsPanelClass::Find(const FindInFilesClass& request, bool doHiddenFiles) {
    FindInFiles = request;
    MatchedFiles = 0;
    ReplaceWithText->SetValue(IcuToWx(FindInFiles.ReplaceExpression));
    RegExReplaceHelpButton->Enable(FindInFiles.Mode == FinderClass::REGULAR_EXPRESSION);
    if (IsRunning()) {
        wxMessageBox(_("Find in files is already running. Please wait for it to finish."), _("Find In Files"),
                     wxOK | wxCENTRE, this);
        return;
    }
    // The two are cleared together to keep row numbers and AllHits indexes equal.
    AllHits.clear();
    ResultsList->DeleteAllItems();
    auto* task = new FindInFilesBackgroundReaderClass(PanelId);
    // A task that could not be set up was never queued, so it still belongs to this method and is
    // deleted here.
    if (!task->InitForFind(FindInFiles, View->AllOpenedFiles(), doHiddenFiles)) {
        wxMessageBox(_("Please enter a valid expression and path."), wxMessageBoxCaptionStr, wxOK | wxCENTRE, this);
        delete task;
        return;
    }
    Replacing = false;
    // The editors' hits are queued before the task can post anything, so
    // they are listed before its completion counts the files.
    FindInOpenedFiles();
    // The id is what StopSearch and the destructor use to cancel the task, and what
    // OnActionComplete compares against.
    RunningActionId = RunningThreads.Queue(task);
    EnableButtons(true, false, false);
    StartGauge();
    SetStatus(_("Searching"));
}

// The request is prepared first, then its settings are copied, then the finder prepares itself.
// After a false result the finder must not be used, so the callers return at once.
bool FindInFilesResultsPanelClass::PrepareFinder(FinderClass& finder) {
    if (!FindInFiles.Prepare()) {
        return false;
    }
    FindInFiles.CopyFinder(finder);
    return finder.Prepare();
}

std::vector<CodeControlClass*> FindInFilesResultsPanelClass::SearchedCodeControls() const {
    // The request's root also in its canonical spelling, so that an editor
    // of a file under a linked root is searched here (the task skips it).
    SourceClass canonical = FindInFiles.Source;
    canonical.RootDirectory = wxFileName::DirName(CanonicalFilePath(FindInFiles.Source.RootDirectory.GetPath()));
    std::vector<CodeControlClass*> controls;
    for (CodeControlClass* control : View->AllCodeControls()) {
        const wxString name = control->GetFileName();
        // An editor without a file name is left out. The second test compares canonical root with
        // canonical name: if the root "/link" points to "/data", an editor opened as "/data/a.php"
        // is matched by it although the first test misses it.
        if (!name.empty() &&
            (FindInFiles.Source.Contains(name) || canonical.Contains(CanonicalFilePath(name)))) {
            controls.push_back(control);
        }
    }
    return controls;
}

// Searches the text as it stands in the editors, unsaved edits included. The hits are posted
// instead of being added directly, so that they pass through the same handler and cap as those of
// the task. Each event holds the hits of one file, and files without hits post nothing.
void FindInFilesResultsPanelClass::FindInOpenedFiles() {
    FinderClass finder;
    if (!PrepareFinder(finder)) {
        return;
    }
    for (CodeControlClass* control : SearchedCodeControls()) {
        std::vector<FindInFilesHitClass> hits =
            FindHitsInText(control->GetFileName(), control->GetSafeText(), finder, MAX_HITS);
        if (!hits.empty()) {
            wxPostEvent(this, FindInFilesHitEventClass(PanelId, hits));
        }
    }
}

void FindInFilesResultsPanelClass::OnFindInFilesHits(FindInFilesHitEventClass& event) {
    // An event with another id belongs to someone else; Skip lets the search for a handler go on.
    if (event.GetId() != PanelId) {
        event.Skip();
        return;
    }
    if (event.Hits.empty()) {
        return;
    }
    // Events already queued when the search was stopped still arrive, and a full list turns them
    // away here.
    if (static_cast<int>(AllHits.size()) >= MAX_HITS) {
        StopSearch();
        return;
    }
    // Only as many as the list has room for: one file of many hits must not
    // fill the list past the cap.
    const size_t room = MAX_HITS - AllHits.size();
    // With 3 places left and 5 hits in the event, the first 3 are listed.
    const size_t count = std::min(room, event.Hits.size());
    // One event stands for one file, so this counts files and not hits.
    ++MatchedFiles;
    for (size_t i = 0; i < count; ++i) {
        const FindInFilesHitClass& hit = event.Hits[i];
        wxVector<wxVariant> row;
        row.push_back(wxVariant(hit.FileName));
        row.push_back(wxVariant(wxString::Format("%d", hit.LineNumber)));
        wxVariant preview;
        preview << hit;
        row.push_back(preview);
        // The row and the AllHits entry are added as a pair, in the same order.
        ResultsList->AppendItem(row);
        AllHits.push_back(hit);
    }
    // Stops as soon as the list is full, without waiting for another event to find it so.
    if (static_cast<int>(AllHits.size()) >= MAX_HITS) {
        StopSearch();
    }
}

void FindInFilesResultsPanelClass::OnBackgroundFileRead(wxThreadEvent& event) {
    if (event.GetId() != PanelId) {
        event.Skip();
        return;
    }
    // In the replace pass a file counts only when the task really rewrote it.
    if (Replacing && event.GetExtraLong() != 0) {
        ++ReplacedFiles;
    }
}

void FindInFilesResultsPanelClass::OnActionProgress(ActionProgressEventClass& event) {
    if (event.GetId() != PanelId) {
        event.Skip();
        return;
    }
    // Progress events may still be queued after StopSearch has removed the gauge, hence the check.
    if (StatusBar && StatusBar->HasGauge(PanelId)) {
        StatusBar->AdvanceGauge(PanelId, GAUGE_INDETERMINATE);
    }
}

void FindInFilesResultsPanelClass::OnActionComplete(ActionEventClass& event) {
    if (event.GetId() != PanelId) {
        event.Skip();
        return;
    }
    // A late completion of an earlier task carries a different id and must not clear the id of the
    // task now running. A negative id is accepted as meaning the current one.
    if (event.ActionId < 0 || event.ActionId == RunningActionId) {
        RunningActionId = -1;
    }
}

// Ends both passes: the event's integer is 0 after a search and something else after a replace.
// Only the search resizes the columns, since the replace pass adds no rows.
void FindInFilesResultsPanelClass::OnBackgroundFileReadComplete(wxThreadEvent& event) {
    if (event.GetId() != PanelId) {
        event.Skip();
        return;
    }
    EnableButtons(false, MatchedFiles > 0, MatchedFiles > 0);
    RemoveGauge();
    if (event.GetInt() == 0) {
        SetStatus(MatchedFiles == 0 ? _("Did not Find any Matches")
                                    : wxString::Format(_("Found Matches in %d files"), MatchedFiles));
        AutoSizeDataViewColumns(ResultsList);
        return;
    }
    Replacing = false;
    SetStatus(ReplacedFiles == 0 ? _("Did not Replace. No Matches Were Found")
                                 : wxString::Format(_("Replaced Matches in %d files"), ReplacedFiles));
}

// Serves both the Stop button and the full list, and tells them apart by the size of AllHits when
// it chooses the message. A task that is already running keeps its id until OnActionComplete
// clears it, so the panel does not forget a task that has yet to wind down.
void FindInFilesResultsPanelClass::StopSearch() {
    if (IsRunning()) {
        RunningThreads.CancelAction(RunningActionId);
        // A task that still waited is deleted and never completes.
        if (!RunningThreads.HasAction(RunningActionId)) {
            RunningActionId = -1;
        }
    }
    RemoveGauge();
    SetStatus(static_cast<int>(AllHits.size()) >= MAX_HITS ? _("Too many hits, Search stopped")
                                                           : _("Search stopped"));
    EnableButtons(false, MatchedFiles > 0, MatchedFiles > 0);
}

void FindInFilesResultsPanelClass::EnableButtons(bool stop, bool replace, bool copy) {
    StopButton->Enable(stop);
    ReplaceButton->Enable(replace);
    ReplaceInFileButton->Enable(replace);
    ReplaceAllInAllFilesButton->Enable(replace);
    CopyButton->Enable(copy);
    CopyAllButton->Enable(copy);
    // These two stay enabled whatever the arguments, because ShowNextHit and ShowPreviousHit
    // return by themselves on an empty list.
    PreviousHitButton->Enable(true);
    NextHitButton->Enable(true);
}

void FindInFilesResultsPanelClass::SetStatus(const wxString& text) {
    const char* suffix = FindInFiles.Mode == FinderClass::REGULAR_EXPRESSION ? " (regex)"
                         : FindInFiles.Mode == FinderClass::CASE_INSENSITIVE ? " (case)"
                                                                             : " (exact)";
    FindLabel->SetLabel(_("Searched For: ") + IcuToWx(FindInFiles.Expression) + suffix);
    ResultText->SetLabel(text);
    // The new labels may differ in width, so the sizers have to place them again.
    Layout();
}

void FindInFilesResultsPanelClass::StartGauge() {
    // At most one gauge exists per panel, as PanelId is its key; a null status bar simply means no
    // gauge.
    if (StatusBar && !StatusBar->HasGauge(PanelId)) {
        StatusBar->AddGauge(_("Find In Files"), PanelId, GAUGE_INDETERMINATE, wxGA_HORIZONTAL);
    }
}

void FindInFilesResultsPanelClass::RemoveGauge() {
    if (StatusBar && StatusBar->HasGauge(PanelId)) {
        StatusBar->RemoveGauge(PanelId);
    }
}

// ---- jumps ---------------------------------------------------------------------

void FindInFilesResultsPanelClass::ShowHit(int index) {
    if (index < 0 || index >= static_cast<int>(AllHits.size())) {
        return;
    }
    // A copy, so that the hit stays valid whatever happens to AllHits while the file is being
    // opened.
    const FindInFilesHitClass hit = AllHits[index];
    CodeControlClass* control = nullptr;
    if (!View->LoadCodeControl(hit.FileName, control) || !control) {
        return;
    }
    FinderClass finder;
    if (!PrepareFinder(finder)) {
        return;
    }
    int position = 0;
    int length = 0;
    // The search is repeated on the editor's present text, starting at the hit's file offset,
    // because the text may have changed since the hit was found. The match found now supplies the
    // position and length to mark.
    if (finder.FindNext(control->GetSafeText(), hit.FileOffset) && finder.GetLastMatch(position, length)) {
        control->MarkSearchHitAndGoto(hit.LineNumber, position, position + length, true);
        control->MarkSearchHitByCharacterPosition(position, length);
        // The match stays selected with the caret at its start, where
        // replacing the selected hit expects it.
        control->SetCurrentPos(control->CharacterToBytePosition(position));
        control->SetAnchor(control->CharacterToBytePosition(position + length));
    } else {
        // The expression is no longer found from that offset on, so only the line is shown, with
        // an empty range.
        control->MarkSearchHitAndGoto(hit.LineNumber, hit.FileOffset, hit.FileOffset, false);
    }
    control->SetFocus();
}

// Selecting the row moves just the highlight in the list; the jump into the editor is the separate
// ShowHit call, which can take the row number as its index.
void FindInFilesResultsPanelClass::SelectRow(int row) {
    ResultsList->SelectRow(row);
    ResultsList->EnsureVisible(ResultsList->RowToItem(row));
    ShowHit(row);
}

void FindInFilesResultsPanelClass::ShowNextHit() {
    const int rows = static_cast<int>(AllHits.size());
    if (rows == 0) {
        return;
    }
    const int selected = ResultsList->GetSelectedRow();
    // Wraps around: with 3 rows, row 2 leads to row 0, and so does having no selection, which is
    // reported as a negative row.
    SelectRow(selected < 0 || selected + 1 >= rows ? 0 : selected + 1);
}

void FindInFilesResultsPanelClass::ShowPreviousHit() {
    const int rows = static_cast<int>(AllHits.size());
    if (rows == 0) {
        return;
    }
    const int selected = ResultsList->GetSelectedRow();
    // The mirror case: with 3 rows, row 0 or no selection leads to row 2.
    SelectRow(selected <= 0 ? rows - 1 : selected - 1);
}

void FindInFilesResultsPanelClass::OnPreviousHitButton(wxCommandEvent&) { ShowPreviousHit(); }

void FindInFilesResultsPanelClass::OnNextHitButton(wxCommandEvent&) { ShowNextHit(); }

void FindInFilesResultsPanelClass::OnStopButton(wxCommandEvent&) { StopSearch(); }

// Without a selection the row is negative, which ShowHit ignores.
void FindInFilesResultsPanelClass::OnHitActivated(wxDataViewEvent&) { ShowHit(ResultsList->GetSelectedRow()); }

// ---- replace -------------------------------------------------------------------

bool FindInFilesResultsPanelClass::TakeReplaceExpression() {
    const wxString text = ReplaceWithText->GetValue();
    // The list of earlier texts gets each entry once; the comparison ignores case, so "Foo" is not
    // added beside "foo".
    if (ReplaceWithText->FindString(text, false) == wxNOT_FOUND) {
        ReplaceWithText->Append(text);
    }
    FindInFiles.ReplaceExpression = WxToIcu(text);
    // The request has changed, so it is prepared again, and the result tells whether it can still
    // be used.
    return FindInFiles.Prepare();
}

void FindInFilesResultsPanelClass::OnReplaceButton(wxCommandEvent&) {
    // The result can be dropped here because PrepareFinder prepares the request again and the
    // method returns if that fails.
    TakeReplaceExpression();
    CodeControlClass* control = View->GetCurrentCodeControl();
    FinderClass finder;
    if (!control || !PrepareFinder(finder)) {
        return;
    }
    const UnicodeString text = control->GetSafeText();
    const int caret = control->ByteToCharacterPosition(control->GetCurrentPos());
    int position = 0;
    int length = 0;
    UnicodeString replacement;
    // Replaces only a match that starts exactly at the caret, which is where ShowHit leaves it.
    // With the caret at 12 and the next match at 30, nothing is changed, so a caret moved by the
    // user cannot cause a replacement further down.
    if (!finder.FindNext(text, caret) || !finder.GetLastMatch(position, length) || position != caret ||
        !finder.GetLastReplacementText(text, replacement, false)) {
        return;
    }
    control->SetSelectionAndEnsureVisible(position, position + length);
    control->SetSelectionByCharacterPosition(position, position + length, false);
    control->ReplaceSelection(IcuToWx(replacement));
    // Selects the new text, so the end uses the replacement's length and not the match's: 5
    // characters put in at 10 select 10 to 15.
    control->SetSelectionByCharacterPosition(position, position + replacement.length(), false);
    ShowNextHit();
}

void FindInFilesResultsPanelClass::OnReplaceInFileButton(wxCommandEvent&) {
    TakeReplaceExpression();
    CodeControlClass* control = View->GetCurrentCodeControl();
    FinderClass finder;
    if (!control || !PrepareFinder(finder)) {
        return;
    }
    UnicodeString text = control->GetSafeText();
    // Works on a copy of the text, which is then written back to the editor as a whole.
    const int count = finder.ReplaceAllMatches(text, false);
    control->SetUnicodeText(text);
    SetStatus(wxString::Format(_("Status: Replaced %d matches"), count));
}

void FindInFilesResultsPanelClass::OnReplaceAllInAllFilesButton(wxCommandEvent&) {
    if (IsRunning()) {
        wxMessageBox(_("Find in files is already running. Please wait for it to finish."), _("Find In Files"),
                     wxOK | wxCENTRE, this);
        return;
    }
    FinderClass finder;
    // The expression is taken from the box first, since PrepareFinder copies it from the request
    // into the finder.
    if (!TakeReplaceExpression() || !PrepareFinder(finder)) {
        wxMessageBox(_("Please enter a valid expression and path."), wxMessageBoxCaptionStr, wxOK | wxCENTRE, this);
        return;
    }
    // Editors and files add to the same counter: 2 changed editors and 3 rewritten files are
    // reported as 5.
    ReplacedFiles = 0;
    for (CodeControlClass* control : SearchedCodeControls()) {
        UnicodeString text = control->GetSafeText();
        // An editor counts only if something was replaced and the new text was accepted; with no
        // match its text is not set at all.
        if (finder.ReplaceAllMatches(text, false) > 0 && control->SetUnicodeText(text)) {
            ++ReplacedFiles;
        }
    }
    std::vector<wxString> files;
    for (const FindInFilesHitClass& hit : AllHits) {
        // Comparing with the last entry is enough because the hits of one event, and so of one
        // file, are appended together: a, a, b gives a, b.
        if (files.empty() || files.back() != hit.FileName) {
            files.push_back(hit.FileName);
        }
    }
    auto* task = new FindInFilesBackgroundReaderClass(PanelId);
    // An empty list (every hit was in an editor) still runs, so that the
    // completion reports the editors.
    task->InitForReplace(FindInFiles, View->AllOpenedFiles(), files);
    // Set before the task is queued, so that its first file event already counts as a replacement.
    Replacing = true;
    RunningActionId = RunningThreads.Queue(task);
    StartGauge();
    EnableButtons(true, false, false);
    SetStatus(_("Replacing"));
}

// ---- copy and help -----------------------------------------------------------

wxString FindInFilesResultsPanelClass::HitText(int row) const {
    // The row is not checked here; both callers pass only rows within AllHits. The line end is
    // that of the platform.
    const FindInFilesHitClass& hit = AllHits[row];
    return hit.FileName + "," + wxString::Format("%d", hit.LineNumber) + "," + PreviewLine(hit) +
           wxTextFile::GetEOL();
}

void FindInFilesResultsPanelClass::OnCopyButton(wxCommandEvent&) {
    const int row = ResultsList->GetSelectedRow();
    // The clipboard is opened last in this test, so a bad row returns without leaving it open.
    if (row < 0 || row >= static_cast<int>(AllHits.size()) || !wxTheClipboard->Open()) {
        return;
    }
    // The clipboard takes ownership of the data object, which must not be deleted here.
    wxTheClipboard->SetData(new wxTextDataObject(HitText(row)));
    wxTheClipboard->Close();
}

void FindInFilesResultsPanelClass::OnCopyAllButton(wxCommandEvent&) {
    if (AllHits.empty() || !wxTheClipboard->Open()) {
        return;
    }
    wxString text;
    for (int row = 0; row < static_cast<int>(AllHits.size()); ++row) {
        // Each line brings its own line end, so the joined text needs no separator.
        text += HitText(row);
    }
    wxTheClipboard->SetData(new wxTextDataObject(text));
    wxTheClipboard->Close();
}

void FindInFilesResultsPanelClass::OnRegExReplaceHelpButton(wxCommandEvent&) {
    // The menu can live on the stack because PopupMenu returns only once it is closed. The choice
    // reaches OnReplaceHelpItem through the id range bound in the constructor.
    wxMenu menu;
    FillRegExReplaceMenu(&menu, REPLACE_HELP_FIRST_ID, false);
    PopupMenu(&menu);
}

void FindInFilesResultsPanelClass::OnReplaceHelpItem(wxCommandEvent& event) {
    // Taking off the first id restores the offset: id 10024 becomes 24.
    InsertRegExReplaceSymbol(ReplaceWithText, *ReplaceWithText, event.GetId() - REPLACE_HELP_FIRST_ID,
                                   ReplaceInsertionPoint);
}

void FindInFilesResultsPanelClass::OnReplaceTextKillFocus(wxFocusEvent& event) {
    // Clicking the help button takes the focus from the box, so the insertion point is remembered
    // here for the symbol chosen later. Skip is needed because the native control must see the
    // focus event as well.
    ReplaceInsertionPoint = static_cast<int>(ReplaceWithText->GetInsertionPoint());
    event.Skip();
}

}  // namespace qvn
