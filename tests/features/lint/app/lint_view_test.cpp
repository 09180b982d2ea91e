// The lint view on the real application, in order: the menu, a check without
// a project, a project check into the "Lint Check" page with its states, the
// list and F4 / Shift+F4, saves with the page, closing the page during a
// check, saves without the page (mark, popup), the list's menu.
#include <wx/clipbrd.h>
#include <wx/menu.h>

#include "lint_support.h"
#include "project/keys/shortcut_profiles.h"
#include "support/modal_answers.h"

using namespace lint_test;

namespace {

const char* const UNSET_IN_FUNCTION = "<?php\nfunction f() {\n    return $u;\n}\n";
const char* const SYNTAX_ERROR = "<?php\n$a = ;\n";
const char* const TWO_UNSET = "<?php\nfunction g() {\n    echo $v;\n    echo $w;\n}\n";

// A PHP file of 120 lines whose only error is on the given line.
std::string LongFile(int errorLine) {
    std::string text = "<?php\n";
    for (int line = 2; line <= 120; ++line) text += line == errorLine ? "$a = ;\n" : "$b = 1;\n";
    return text;
}

// The project "checks" (made once per run): three files with errors, a
// clean one and a text file. Files of the other tests live in loose/, in
// no project, so that the counts of a check stay the same.
void EnsureChecksProject() {
    for (const qvn::ProjectClass& project : RunningApp().App.AppState.Projects) {
        // Both sides go through GetPathWithSep, so a trailing separator makes no difference.
        // front() needs every open project to have at least one source.
        if (project.Sources.front().RootDirectory.GetPathWithSep() == wxFileName::DirName(Www("checks")).GetPathWithSep())
            return;
    }
    // These files fix the numbers the tests expect: four .php files are checked, three of them
    // have errors, and notes.txt is not counted. Another file here would change every summary text
    // below.
    WriteFile(Www("checks/e1.php"), UNSET_IN_FUNCTION);
    WriteFile(Www("checks/e2.php"), SYNTAX_ERROR);
    WriteFile(Www("checks/e3.php"), TWO_UNSET);
    WriteFile(Www("checks/ok.php"), "<?php\necho 1;\n");
    WriteFile(Www("checks/notes.txt"), "not php\n");
    NewProject(Www("checks"));
}

// A finished check of the "checks" project on the results page.
void CheckTheProject() {
    EnsureChecksProject();
    Menu(qvn::ID_LINT_MENU_CHECK);
    WaitForCheck();
    // A failed ASSERT leaves only this helper, not the test that called it. That is why callers
    // test the panel or the size of the list again before they index into it.
    ASSERT_NE(nullptr, Results());
    ASSERT_EQ(4u, View()->Feature.LintErrors.size());
}

void CloseTheResultsPage() {
    if (Results()) CloseToolsPage(Results());
    ASSERT_EQ(nullptr, Results());
}

}  // namespace

TEST(LintView, MenuItemsAndCommands) {
    WaitIdle();
    wxMenuBar* menuBar = Frame()->GetMenuBar();
    // The ids are written as plain numbers, so the test also notices when the value behind a menu
    // item changes.
    struct Item {
        int Id;
        const char* Label;
        const char* Help;
        const char* Identifier;
    } items[] = {
        {16699, "Lint Check", "Performs syntax check on the current project", "Lint Check - Lint Check Project"},
        {16700, "Lint Suppressions", "Shows the lint suppression rules", "Lint Check - Show Suppressions"},
        {16701, "Show Next Lint Error\tF4", "Selects the next lint error in the code window",
         "Lint Check - Show Next Lint Error"},
        {16702, "Show Previous Lint Error\tSHIFT+F4", "Selects the previous lint error in the code window",
         "Lint Check - Show Previous Lint Error"},
    };
    wxMenu* viewMenu = menuBar->GetMenu(menuBar->FindMenu("&View"));
    const std::vector<qvn::DynamicCmdClass>& commands = RunningApp().App.Preferences.DefaultShortcuts;
    for (const Item& item : items) {
        wxMenuItem* found = viewMenu->FindItem(item.Id);
        ASSERT_NE(nullptr, found) << item.Id;
        // GetItemLabelText gives the label without its key, so the expected text is cut at the
        // tab: "Show Next Lint Error\tF4" is compared as "Show Next Lint Error".
        EXPECT_EQ(wxString(item.Label).BeforeFirst('\t'), found->GetItemLabelText()) << item.Id;
        EXPECT_EQ(item.Help, found->GetHelp()) << item.Id;
        // The same id has to be among the default shortcuts, or the command could not be given a
        // key. The iterator is tested against end() before it is read.
        auto command = std::find_if(commands.begin(), commands.end(),
                                    [&](const qvn::DynamicCmdClass& c) { return c.GetCommandId() == item.Id; });
        ASSERT_NE(commands.end(), command) << item.Id;
        EXPECT_EQ(item.Identifier, command->GetIdentifier());
    }
}

TEST(LintView, WithoutAProjectNothingStarts) {
    WaitIdle();
    // This holds only while no earlier test has made a project. The test therefore has to stay
    // before the first one that calls EnsureChecksProject or NewProject, as tests run in the order
    // they are written.
    ASSERT_TRUE(RunningApp().App.AppState.Projects.empty());
    // It has to exist before the command is sent, because the message box is read back from it.
    qvn_test::ModalAnswersClass answers;
    Menu(qvn::ID_LINT_MENU_CHECK);
    ASSERT_EQ(1u, answers.Messages.size());
    EXPECT_EQ("You must have an open project.", answers.Messages[0].Message);
    EXPECT_EQ("Lint Check", answers.Messages[0].Caption);
    EXPECT_FALSE(View()->IsProjectLintRunning);
    EXPECT_EQ(nullptr, Results());
    // F4 and Shift+F4 without the page do nothing.
    Menu(qvn::ID_LINT_MENU_NEXT_ERROR);
    Menu(qvn::ID_LINT_MENU_PREVIOUS_ERROR);
    EXPECT_EQ(nullptr, Results());
}

TEST(LintView, ProjectCheckStatesAndSummary) {
    EnsureChecksProject();
    qvn::LintViewClass* view = View();
    qvn::StatusBarWithGaugeClass* statusBar = StatusBar();
    {
        // The hold keeps the check pending, so its running state can be read step by step. The
        // block has to end before WaitForCheck, which needs the tasks to go on.
        PoolHoldClass hold;
        Menu(qvn::ID_LINT_MENU_CHECK);
        ASSERT_TRUE(view->IsProjectLintRunning);
        ASSERT_NE(nullptr, Results());
        EXPECT_TRUE(statusBar->HasGauge(qvn::ID_LINT_GAUGE));
        EXPECT_FALSE(Results()->RunButton->IsEnabled());
        EXPECT_EQ("Lint check in progress", Results()->Label->GetLabel());
        wxAuiNotebook* tools = Frame()->GetToolsNotebook();
        EXPECT_EQ("Lint Check", tools->GetPageText(tools->GetPageIndex(Results())));
        EXPECT_EQ(Results(), tools->GetPage(tools->GetSelection()));
        for (int column = 0; column < 3; ++column) {
            const char* titles[] = {"File", "Line  Number", "Error"};
            EXPECT_EQ(titles[column], Results()->ErrorsList->GetColumn(column)->GetTitle());
        }

        // A second check is refused while the first runs.
        qvn_test::ModalAnswersClass answers;
        Menu(qvn::ID_LINT_MENU_CHECK);
        ASSERT_EQ(1u, answers.Messages.size());
        EXPECT_EQ("There is already another lint check that is active. Please wait for it to finish.",
                  answers.Messages[0].Message);

        // The 0 % event makes the gauge count to 100; later ones set it.
        qvn::ActionProgressEventClass start(qvn::ID_LINT_PROJECT_ACTION, 0, 0, "Lint Check");
        view->ProcessEvent(start);
        ASSERT_NE(nullptr, statusBar->GetGauge(qvn::ID_LINT_GAUGE));
        EXPECT_EQ(100, statusBar->GetGauge(qvn::ID_LINT_GAUGE)->GetRange());
        qvn::ActionProgressEventClass later(qvn::ID_LINT_PROJECT_ACTION, 0, 40, "");
        view->ProcessEvent(later);
        EXPECT_EQ(40, statusBar->GetGauge(qvn::ID_LINT_GAUGE)->GetValue());

        // What an earlier, cancelled check sends late changes nothing.
        const int stale = view->RunningActionId + 1000;
        dabrin::LintResultsClass record;
        record.Error = "stale";
        qvn::LintResultsEventClass staleResults(qvn::ID_LINT_PROJECT_ACTION, {record}, stale);
        view->ProcessEvent(staleResults);
        qvn::ActionEventClass staleEnd(qvn::ID_LINT_PROJECT_ACTION, qvn::EVENT_ACTION_COMPLETE, "", stale);
        view->ProcessEvent(staleEnd);
        EXPECT_TRUE(view->IsProjectLintRunning);
        EXPECT_TRUE(statusBar->HasGauge(qvn::ID_LINT_GAUGE));
        EXPECT_EQ(0u, Results()->ErrorsList->GetItemCount());
    }
    WaitForCheck();
    EXPECT_FALSE(statusBar->HasGauge(qvn::ID_LINT_GAUGE));
    EXPECT_TRUE(Results()->RunButton->IsEnabled());
    // The list has four rows but the label says three files, since e3.php has two errors. The four
    // checked files are e1, e2, e3 and ok.php.
    EXPECT_EQ("Found 3 files with errors; checked 4 files", Results()->Label->GetLabel());
    const std::vector<dabrin::LintResultsClass>& errors = view->Feature.LintErrors;
    ASSERT_EQ(4u, errors.size());
    ASSERT_EQ(4u, Results()->ErrorsList->GetItemCount());
    // Row n of the list and entry n of LintErrors describe the same error. The tests below rely on
    // this when they use a row number as an index into the vector.
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(qvn::IcuToWx(errors[row].UnicodeFileName), Cell(Results()->ErrorsList, row, 0));
        EXPECT_EQ(wxString::Format("%d", errors[row].LineNumber), Cell(Results()->ErrorsList, row, 1));
        EXPECT_EQ(qvn::IcuToWx(errors[row].Error), Cell(Results()->ErrorsList, row, 2));
    }
}

TEST(LintView, NextAndPreviousErrorWalkTheRowsAndOpenTheFiles) {
    CheckTheProject();
    qvn::LintResultsPanelClass* panel = Results();
    ASSERT_NE(nullptr, panel);
    const std::vector<dabrin::LintResultsClass>& errors = View()->Feature.LintErrors;
    ASSERT_EQ(4u, errors.size());
    // Without a selection, next starts at the first row and previous at the last. With one, they
    // move by a row and wrap at the ends: next goes from 3 to 0, previous from 0 to 3. The steps
    // build on each other, so their order matters.
    struct Step {
        bool Unselect;
        int Command;
        int Row;
    } steps[] = {
        {true, qvn::ID_LINT_MENU_NEXT_ERROR, 0},      {false, qvn::ID_LINT_MENU_NEXT_ERROR, 1},
        {false, qvn::ID_LINT_MENU_NEXT_ERROR, 2},     {false, qvn::ID_LINT_MENU_NEXT_ERROR, 3},
        {false, qvn::ID_LINT_MENU_NEXT_ERROR, 0},     {false, qvn::ID_LINT_MENU_PREVIOUS_ERROR, 3},
        {false, qvn::ID_LINT_MENU_PREVIOUS_ERROR, 2}, {true, qvn::ID_LINT_MENU_PREVIOUS_ERROR, 3},
    };
    for (const Step& step : steps) {
        if (step.Unselect) panel->ErrorsList->UnselectAll();
        Menu(step.Command);
        // This is an ASSERT because the row is used as an index into errors just below.
        ASSERT_EQ(step.Row, panel->GetSelectedRow());
        qvn::CodeControlClass* control = View()->GetCurrentCodeControl();
        ASSERT_NE(nullptr, control);
        const dabrin::LintResultsClass& error = errors[step.Row];
        EXPECT_EQ(qvn::IcuToWx(error.UnicodeFileName), control->GetFileName());
        EXPECT_EQ(error.LineNumber, control->GetCurrentLine() + 1);
        EXPECT_TRUE(HasLintMarker(control, error.LineNumber));
        EXPECT_TRUE(control->AnnotationGetText(error.LineNumber - 1)
                        .EndsWith(wxString::Format(" on line %d, offset %d", error.LineNumber,
                                                   error.CharacterPosition)));
    }

    // Activating a row goes to its error.
    panel->SelectRow(1);
    // The event is made by hand and sent through the list's own handlers, which stands for a
    // double click without depending on where the row is on the screen.
    wxDataViewEvent activated(wxEVT_DATAVIEW_ITEM_ACTIVATED, panel->ErrorsList, panel->ErrorsList->RowToItem(1));
    panel->ErrorsList->ProcessWindowEvent(activated);
    RunFor(50);
    EXPECT_EQ(qvn::IcuToWx(errors[1].UnicodeFileName), View()->GetCurrentCodeControl()->GetFileName());
}

TEST(LintView, RemovingAFilesErrorsKeepsTheRowsInStep) {
    CheckTheProject();
    qvn::LintResultsPanelClass* panel = Results();
    // A copy, not a reference: RemoveErrorsForFile changes the list, and the old state is needed
    // for comparison.
    std::vector<dabrin::LintResultsClass> before = View()->Feature.LintErrors;
    ASSERT_EQ(4u, before.size());
    // A file none of whose rows is the first or the last.
    wxString middle;
    // Taking rows out of the middle moves the later ones up, so a list and a vector that removed
    // different rows would disagree below. With the files in the order e1, e2, e3, e3 the loop
    // stops at i = 1 with e2.php.
    for (size_t i = 1; i + 1 < before.size() && middle.empty(); ++i) {
        const wxString file = qvn::IcuToWx(before[i].UnicodeFileName);
        if (file != qvn::IcuToWx(before.front().UnicodeFileName) && file != qvn::IcuToWx(before.back().UnicodeFileName))
            middle = file;
    }
    ASSERT_FALSE(middle.empty());
    const int errorFiles = panel->ErrorFiles;
    ASSERT_TRUE(panel->RemoveErrorsForFile(middle));
    // ErrorFiles counts files, not rows, so it goes down by one however many rows the file had.
    EXPECT_EQ(errorFiles - 1, panel->ErrorFiles);
    const std::vector<dabrin::LintResultsClass>& after = View()->Feature.LintErrors;
    ASSERT_EQ(after.size(), panel->ErrorsList->GetItemCount());
    // Without this the comparisons below would also pass if nothing had been removed.
    ASSERT_LT(after.size(), before.size());
    for (size_t row = 0; row < after.size(); ++row) {
        EXPECT_NE(middle, qvn::IcuToWx(after[row].UnicodeFileName));
        EXPECT_EQ(qvn::IcuToWx(after[row].UnicodeFileName), Cell(panel->ErrorsList, row, 0));
        EXPECT_EQ(qvn::IcuToWx(after[row].Error), Cell(panel->ErrorsList, row, 2));
    }
    // Put the file's rows back, as its next save would.
    qvn::CodeControlClass* control = Open(middle);
    ASSERT_NE(nullptr, control);
    TouchAndSave(control);
    // The save is checked in a task, so the rows come back some time later and have to be waited
    // for.
    ASSERT_TRUE(RunUntil([&] { return View()->Feature.LintErrors.size() == before.size(); }, 10000));
    EXPECT_EQ(errorFiles, panel->ErrorFiles);
}

TEST(LintView, SavesWithThePageReplaceTheFilesRows) {
    CheckTheProject();
    qvn::LintResultsPanelClass* panel = Results();
    const wxString e3 = Www("checks/e3.php");
    // It reads the view's list anew on each call, so it can be used inside RunUntil to watch rows
    // come and go.
    auto rowsOf = [](const wxString& file) {
        int rows = 0;
        for (const dabrin::LintResultsClass& error : View()->Feature.LintErrors) {
            if (qvn::IcuToWx(error.UnicodeFileName) == file) ++rows;
        }
        return rows;
    };
    ASSERT_EQ(2, rowsOf(e3));
    const int errorFiles = panel->ErrorFiles;
    qvn::CodeControlClass* control = Open(e3);
    ASSERT_NE(nullptr, control);

    // Two saves in quick succession: the file's rows once, counted once.
    {
        // With the tasks held, the rows are seen to go at the save itself, before any result:
        // e3.php falls from 2 rows to 0 and ErrorFiles from 3 to 2. The second save then happens
        // while the first one's check is still pending.
        PoolHoldClass hold;
        TouchAndSave(control);
        EXPECT_EQ(0, rowsOf(e3));
        EXPECT_EQ(errorFiles - 1, panel->ErrorFiles);
        TouchAndSave(control);
    }
    ASSERT_TRUE(RunUntil([&] { return rowsOf(e3) == 2; }, 10000));
    // RunUntil returns the moment there are two rows. This wait gives the other save's result time
    // to arrive; if it were added too, there would be 4 rows and a file count that is one too
    // high.
    RunFor(1000);
    EXPECT_EQ(2, rowsOf(e3));
    EXPECT_EQ(errorFiles, panel->ErrorFiles);
    EXPECT_EQ(qvn::LintSummaryText(panel->TotalFiles, errorFiles, 0), panel->Label->GetLabel());
    EXPECT_EQ(View()->Feature.LintErrors.size(), panel->ErrorsList->GetItemCount());
    // The first new error is marked in the saved file's editor.
    EXPECT_TRUE(HasLintMarker(control, 3));

    // A file that is not PHP loses its rows and starts no task.
    const wxString notes = Www("checks/notes.txt");
    dabrin::LintResultsClass fake;
    fake.Error = "listed";
    fake.UnicodeFileName = qvn::WxToIcu(notes);
    fake.LineNumber = 1;
    panel->AddErrors({fake});
    // The made-up record is counted by hand, so ErrorFiles goes from 3 to 4 here. Removing the
    // file's row at the save has to bring it back to 3.
    panel->ErrorFiles++;
    qvn::CodeControlClass* text = Open(notes);
    ASSERT_NE(nullptr, text);
    TouchAndSave(text);
    EXPECT_EQ(0, rowsOf(notes));
    EXPECT_EQ(errorFiles, panel->ErrorFiles);
    // Time for a task to deliver rows, had one been started by the save.
    RunFor(500);
    EXPECT_EQ(0, rowsOf(notes));
    EXPECT_EQ(0, LintMarkerCount(text));
}

TEST(LintView, ListMenuCopiesAndProposesASuppression) {
    CheckTheProject();
    // The rule this test adds is taken away again at its end.
    const wxString rulesFile = qvn::LintSuppressionsFileAsset().GetFullPath();
    // This tells a missing file from an empty one, so that the end of the test either writes the
    // old text back or removes the file.
    const bool hadRules = wxFileExists(rulesFile);
    const std::string rulesBefore = ReadFile(rulesFile);
    qvn::LintResultsPanelClass* panel = Results();
    const std::vector<dabrin::LintResultsClass>& errors = View()->Feature.LintErrors;
    // The rows are found by their messages, as this test does not rely on the order in which the
    // files were checked. -1 stands for not found and is caught by the ASSERTs before SelectRow
    // gets it.
    int unset = -1;
    int syntax = -1;
    for (size_t i = 0; i < errors.size(); ++i) {
        if (qvn::IcuToWx(errors[i].Error) == "Uninitialized variable $u") unset = static_cast<int>(i);
        if (qvn::IcuToWx(errors[i].Error).StartsWith("syntax error")) syntax = static_cast<int>(i);
    }
    ASSERT_GE(unset, 0);
    ASSERT_GE(syntax, 0);
    panel->SelectRow(unset);
    auto clipboard = [] {
        wxTextDataObject data;
        // Opening the clipboard can fail, for instance while another program holds it; the lambda
        // then returns an empty text and the comparison fails. Each successful Open is paired with
        // a Close, so others can use it again.
        if (wxTheClipboard->Open()) {
            wxTheClipboard->GetData(data);
            wxTheClipboard->Close();
        }
        return data.GetText();
    };
    panel->CopySelectedFile();
    EXPECT_EQ(Www("checks/e1.php"), clipboard());
    panel->CopySelectedError();
    EXPECT_EQ("Uninitialized variable $u", clipboard());

    // A syntax error proposes nothing: no dialog.
    qvn_test::ModalAnswersClass answers;
    panel->SelectRow(syntax);
    panel->AddSuppressionForSelected();
    EXPECT_EQ(0, answers.Dialogs);

    // Confirmed, the proposed rule is in the file; the row stays; an open
    // suppressions page shows it.
    View()->ShowSuppressions();
    ASSERT_NE(nullptr, View()->GetSuppressionsPanel());
    const unsigned shownBefore = View()->GetSuppressionsPanel()->RulesList->GetItemCount();
    wxString proposedTarget;
    answers.OnDialog = [&](wxDialog* dialog) {
        auto* rule = dynamic_cast<qvn::LintSuppressionRuleDialogClass*>(dialog);
        if (!rule) return static_cast<int>(wxID_CANCEL);
        // CallAfter queues this for the event loop, so it runs after OnDialog has returned.
        // proposedTarget is captured by reference and is still in scope then, because the test
        // reads it only after AddSuppressionForSelected.
        wxTheApp->CallAfter([rule, &proposedTarget] {
            proposedTarget = rule->Target->GetValue();
            EXPECT_TRUE(rule->FileRadio->GetValue());
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            // The handler is called directly with a made-up event, which accepts the rule just as
            // it was proposed.
            rule->OnOkButton(ok);
        });
        return static_cast<int>(wxID_NONE);
    };
    panel->SelectRow(unset);
    const size_t rows = errors.size();
    panel->AddSuppressionForSelected();
    EXPECT_EQ("$u", proposedTarget);
    // A rule is one line of kind, target and path, separated by commas. The path is that of the
    // selected row's file, matching the file choice seen in the dialog.
    EXPECT_NE(std::string::npos,
              ReadFile(qvn::LintSuppressionsFileAsset().GetFullPath())
                  .find("SKIP_UNINITIALIZED_VAR,$u," + Www("checks/e1.php").utf8_string()));
    // Adding a rule leaves the current list alone; EndToEnd shows that it takes effect at the next
    // check.
    EXPECT_EQ(rows, View()->Feature.LintErrors.size());
    EXPECT_EQ(shownBefore + 1, View()->GetSuppressionsPanel()->RulesList->GetItemCount());
    CloseToolsPage(View()->GetSuppressionsPanel());
    if (hadRules) {
        WriteFile(rulesFile, rulesBefore);
    } else {
        wxRemoveFile(rulesFile);
    }
}

TEST(LintView, ClosingThePageDuringACheckCancelsIt) {
    EnsureChecksProject();
    // Without the hold the check could finish before the page is closed, and there would be
    // nothing left to cancel.
    PoolHoldClass hold;
    Menu(qvn::ID_LINT_MENU_CHECK);
    ASSERT_TRUE(View()->IsProjectLintRunning);
    CloseToolsPage(Results());
    EXPECT_EQ(nullptr, Results());
    EXPECT_FALSE(View()->IsProjectLintRunning);
    EXPECT_FALSE(StatusBar()->HasGauge(qvn::ID_LINT_GAUGE));
    EXPECT_TRUE(View()->Feature.LintErrors.empty());
    hold.Release();
    // The released tasks get time to send what they still have. It must neither bring the page
    // back nor fill the list.
    RunFor(1000);
    EXPECT_EQ(nullptr, Results());
    EXPECT_TRUE(View()->Feature.LintErrors.empty());
}

TEST(LintView, WithoutThePageASaveMarksInViewOrShowsThePopup) {
    WaitIdle();
    // A page left by an earlier test would take the results of the saves, and neither the mark in
    // view nor the popup would be tested.
    CloseTheResultsPage();
    // In view: marked, no popup.
    qvn::CodeControlClass* near = Open(WriteFile(Www("loose/near.php"), LongFile(3)));
    ASSERT_NE(nullptr, near);
    near->GotoLine(0);
    TouchAndSave(near);
    ASSERT_TRUE(RunUntil([&] { return HasLintMarker(near, 3); }, 10000));
    EXPECT_EQ(nullptr, Popup(near));
    EXPECT_TRUE(near->AnnotationGetText(2).StartsWith("syntax error"));

    // Out of view: the popup above the caret, not above the control's top.
    qvn::CodeControlClass* far = Open(WriteFile(Www("loose/far.php"), LongFile(100)));
    ASSERT_NE(nullptr, far);
    ASSERT_LT(far->LinesOnScreen(), 90);
    far->GotoLine(far->LinesOnScreen() - 3);
    const int caretLine = far->GetCurrentLine();
    TouchAndSave(far);
    ASSERT_TRUE(RunUntil([&] { return Popup(far) != nullptr; }, 10000));
    wxWindow* popup = Popup(far);
    // The popup stands in for the marker: the line is marked only once the user goes to the error.
    EXPECT_EQ(0, LintMarkerCount(far));
    const wxPoint caret = far->PointFromPosition(far->GetCurrentPos());
    // The popup's lower edge touches the caret's line, but it never starts above the editor: a
    // caret at y 600 and a height of 80 give 520, a caret at y 50 gives 0. The caret near the
    // bottom keeps these two cases apart.
    EXPECT_EQ(std::max(0, caret.y - popup->GetSize().GetHeight()), popup->GetPosition().y);
    EXPECT_EQ(caret.x, popup->GetPosition().x);
    auto* panel = dynamic_cast<qvn::LintErrorPanelClass*>(popup);
    ASSERT_NE(nullptr, panel);
    EXPECT_TRUE(panel->Message->GetLabel().StartsWith("syntax error"));
    EXPECT_TRUE(panel->Message->GetLabel().Contains(" on line 100, offset "));
    RunFor(300);
    Screenshot("lint-popup");

    // Any other key closes it and reaches the editor: a user typing on after
    // a save loses no key, neither a character nor a command key. (The caret
    // goes after the "1" of "$b = 1;", where a digit keeps the code valid and
    // the first error out of view.)
    far->GotoPos(far->GetCurrentPos() + 6);
    wxString text = far->GetText();
    // The caret position counts bytes and the text counts characters. They agree here because
    // LongFile writes only ASCII, so "at" can be used to cut the text.
    const int at = far->GetCurrentPos();
    wxUIActionSimulator simulator;
    simulator.Char('2');
    ASSERT_TRUE(RunUntil([&] { return Popup(far) == nullptr; }, 3000));
    ASSERT_TRUE(RunUntil([&] { return far->GetText() != text; }, 3000));
    EXPECT_EQ(text.Left(at) + "2" + text.Mid(at), far->GetText());
    EXPECT_EQ(caretLine, far->GetCurrentLine());
    // The caret goes back between "1" and "2", so the delete key below removes the "2" that was
    // typed and the line is "$b = 1;" again.
    far->GotoPos(at);
    TouchAndSave(far);
    ASSERT_TRUE(RunUntil([&] { return Popup(far) != nullptr; }, 10000));
    // The popup can exist before it has the focus. A key sent too early would go straight to the
    // editor and would not show that the popup passes it on. The focus may also be on one of the
    // popup's children.
    ASSERT_TRUE(RunUntil([&] {
        wxWindow* focus = wxWindow::FindFocus();
        return Popup(far) && (focus == Popup(far) || Popup(far)->IsDescendant(focus));
    }, 10000));
    text = far->GetText();
    simulator.Char(WXK_DELETE);
    ASSERT_TRUE(RunUntil([&] { return Popup(far) == nullptr && far->GetText() != text; }, 3000));
    EXPECT_EQ(text.Left(at) + text.Mid(at + 1), far->GetText());

    // A new popup replaces the old one; space jumps to the error.
    far->GotoLine(caretLine);
    TouchAndSave(far);
    ASSERT_TRUE(RunUntil([&] { return Popup(far) != nullptr; }, 10000));
    TouchAndSave(far);
    // A popup is there all along, so there is no change to wait for; the time simply has to be
    // enough for the second save's result.
    RunFor(1500);
    int popups = 0;
    for (wxWindow* child : far->GetChildren()) {
        // A window being destroyed can stay among the children until the event loop removes it, so
        // it is left out of the count.
        if (child->GetId() == qvn::ID_LINT_ERROR_POPUP && !child->IsBeingDeleted()) ++popups;
    }
    EXPECT_EQ(1, popups);
    Popup(far)->SetFocus();
    RunFor(100);
    simulator.Char(' ');
    ASSERT_TRUE(RunUntil([&] { return Popup(far) == nullptr; }, 3000));
    EXPECT_EQ(99, far->GetCurrentLine());
    EXPECT_TRUE(HasLintMarker(far, 100));

    // "Go to error" jumps, "Dismiss" only closes.
    const struct {
        bool GoTo;
        int Line;
    } links[] = {{false, caretLine}, {true, 99}};
    for (const auto& link : links) {
        // Each turn starts from the same line, as the jump of a turn before would leave the error
        // in view and the save would then mark it without a popup.
        far->GotoLine(caretLine);
        TouchAndSave(far);
        ASSERT_TRUE(RunUntil([&] { return Popup(far) != nullptr; }, 10000));
        auto* shown = dynamic_cast<qvn::LintErrorPanelClass*>(Popup(far));
        wxHyperlinkCtrl* control = link.GoTo ? shown->GoToLink : shown->DismissLink;
        wxHyperlinkEvent click(control, control->GetId(), wxString());
        control->ProcessWindowEvent(click);
        ASSERT_TRUE(RunUntil([&] { return Popup(far) == nullptr; }, 3000));
        EXPECT_EQ(link.Line, far->GetCurrentLine()) << link.GoTo;
    }
}

TEST(LintView, ASavedFilesErrorMarksItsOwnEditor) {
    WaitIdle();
    CloseTheResultsPage();
    qvn::CodeControlClass* broken = Open(WriteFile(Www("loose/w1.php"), SYNTAX_ERROR));
    qvn::CodeControlClass* clean = Open(WriteFile(Www("loose/w2.php"), "<?php\necho 2;\n"));
    ASSERT_TRUE(broken && clean);
    {
        // The result has to arrive while the other editor is in front. Holding the tasks makes
        // sure that broken is saved and clean is current before the check can report.
        PoolHoldClass hold;
        Open(broken->GetFileName());
        TouchAndSave(broken);
        Open(clean->GetFileName());
        ASSERT_EQ(clean, View()->GetCurrentCodeControl());
    }
    ASSERT_TRUE(RunUntil([&] { return HasLintMarker(broken, 2); }, 10000));
    // Time for a marker or popup to turn up in the wrong editor before their absence is tested.
    RunFor(300);
    EXPECT_EQ(0, LintMarkerCount(clean));
    EXPECT_EQ(nullptr, Popup(clean));
    EXPECT_EQ(nullptr, Popup(broken));
}

TEST(LintView, AMissingSourceRootLeavesTheOtherSourcesChecked) {
    EnsureChecksProject();
    qvn::ProjectClass& project = RunningApp().App.AppState.Projects.back();
    qvn::SourceClass missing = project.Sources.front();
    missing.RootDirectory.AssignDir(Www("gone"));
    // The missing directory goes first, so a check that gave up on it would never reach the real
    // source, and the counts below would differ from those of an ordinary check.
    project.Sources.insert(project.Sources.begin(), missing);
    Menu(qvn::ID_LINT_MENU_CHECK);
    WaitForCheck();
    // The source is taken out before the first ASSERT, so a failure cannot leave it in the shared
    // project. EnsureChecksProject also looks at the first source and would no longer recognise
    // the project.
    project.Sources.erase(project.Sources.begin());
    ASSERT_NE(nullptr, Results());
    EXPECT_EQ("Found 3 files with errors; checked 4 files", Results()->Label->GetLabel());
    EXPECT_EQ(4u, View()->Feature.LintErrors.size());
    CloseToolsPage(Results());
}

TEST(LintView, AnErrorAtOffsetZeroOnALaterLineIsPlacedAtThatLinesStart) {
    WaitIdle();
    qvn::CodeControlClass* control = Open(WriteFile(Www("loose/base.php"), "<?php\n\nclass A extends Missing {}\n"));
    ASSERT_NE(nullptr, control);
    dabrin::LintResultsClass record;
    record.Error = "Unknown class Missing";
    record.LineNumber = 3;
    record.CharacterPosition = 0;
    const dabrin::LintResultsClass placed = qvn::PlaceLintRecord(control, record);
    EXPECT_EQ(7, placed.CharacterPosition);
    // The caret starts on the first line, so reaching line index 2 can only be the work of
    // MarkLintErrorAndGoto.
    control->GotoPos(0);
    control->MarkLintErrorAndGoto(placed);
    EXPECT_EQ(2, control->GetCurrentLine());
    EXPECT_TRUE(HasLintMarker(control, 3));
    // On the first line, offset 0 is the file's start and stays.
    record.LineNumber = 1;
    EXPECT_EQ(0, qvn::PlaceLintRecord(control, record).CharacterPosition);
}

// New Project on a fresh tree, its vendor rule, a check, F4 by key, a fix
// typed and saved, a suppression added, and the popup without the page.
TEST(LintView, EndToEnd) {
    WaitIdle();
    // The projects of earlier tests would add their files to the check. With them off, the counts
    // below are those of the e2e tree alone.
    for (qvn::ProjectClass& project : RunningApp().App.AppState.Projects) project.IsEnabled = false;
    WriteFile(Www("e2e/a.php"), "<?php\n$a = ;\n");
    WriteFile(Www("e2e/b.php"), "<?php\nfunction show() {\n    echo $x;\n}\n");
    WriteFile(Www("e2e/c.php"), "<?php\necho 'clean';\n");
    // This file is broken on purpose: if the vendor rule did not work, the summary would count it
    // and the list would hold a row for it.
    WriteFile(Www("e2e/vendor/d.php"), "<?php\nbroken(\n");
    NewProject(Www("e2e"));
    const std::string rules = ReadFile(qvn::LintSuppressionsFileAsset().GetFullPath());
    // The target between the two commas is empty, and the path is the whole directory, with its
    // separator at the end.
    EXPECT_NE(std::string::npos, rules.find("SKIP_ALL,," + Www("e2e/vendor/").utf8_string())) << rules;

    Menu(qvn::ID_LINT_MENU_CHECK);
    WaitForCheck();
    qvn::LintResultsPanelClass* panel = Results();
    ASSERT_NE(nullptr, panel);
    EXPECT_EQ("Found 2 files with errors; checked 3 files", panel->Label->GetLabel());
    // A reference to the view's own list, so it shows the changes made by the save and by the
    // second check further down.
    const std::vector<dabrin::LintResultsClass>& errors = View()->Feature.LintErrors;
    ASSERT_EQ(2u, errors.size());
    for (const dabrin::LintResultsClass& error : errors) {
        EXPECT_FALSE(qvn::IcuToWx(error.UnicodeFileName).Contains("vendor"));
    }

    // F4 pressed in an editor opens the first row's file at its error.
    qvn::CodeControlClass* clean = Open(Www("e2e/c.php"));
    ASSERT_NE(nullptr, clean);
    panel->ErrorsList->UnselectAll();
    wxUIActionSimulator simulator;
    // A real key press, unlike the Menu calls elsewhere, so this also tests that F4 is bound while
    // an editor has the focus. With nothing selected it has to choose row 0.
    simulator.Char(WXK_F4);
    ASSERT_TRUE(RunUntil([&] { return panel->GetSelectedRow() == 0; }, 3000));
    RunFor(200);
    qvn::CodeControlClass* first = View()->FindCodeControl(qvn::IcuToWx(errors[0].UnicodeFileName));
    ASSERT_NE(nullptr, first);
    EXPECT_TRUE(HasLintMarker(first, errors[0].LineNumber));
    EXPECT_FALSE(first->AnnotationGetText(errors[0].LineNumber - 1).empty());
    Screenshot("lint-e2e-f4");

    // a.php fixed by typing and Ctrl+S: its rows go.
    qvn::CodeControlClass* a = Open(Www("e2e/a.php"));
    ASSERT_NE(nullptr, a);
    // " ;" is found at offset 10 of the text, so the caret goes to 11, between the space and the
    // semicolon, and typing "1" gives "$a = 1;".
    a->GotoPos(a->GetText().Find(" ;") + 1);
    a->SetFocus();
    RunFor(100);
    simulator.Char('1');
    RunFor(100);
    simulator.Char('s', wxMOD_CONTROL);
    // The file on disk is waited for first: it shows that the typed text and Ctrl+S arrived, so a
    // failure after this is about the list and not about the keys.
    ASSERT_TRUE(RunUntil([&] { return ReadFile(Www("e2e/a.php")) == "<?php\n$a = 1;\n"; }, 5000));
    ASSERT_TRUE(RunUntil([&] { return errors.size() == 1; }, 5000));
    RunFor(500);
    ASSERT_EQ(1u, errors.size());
    EXPECT_EQ(Www("e2e/b.php"), qvn::IcuToWx(errors[0].UnicodeFileName));
    // The save lowers the number of files with errors but not the number checked, which stays that
    // of the last project check.
    EXPECT_EQ("Found 1 files with errors; checked 3 files", panel->Label->GetLabel());
    EXPECT_EQ(0, LintMarkerCount(a));

    // "Add Suppression" on b.php's row; the next check lists nothing for it.
    qvn_test::ModalAnswersClass answers;
    answers.OnDialog = [](wxDialog* dialog) {
        auto* rule = dynamic_cast<qvn::LintSuppressionRuleDialogClass*>(dialog);
        if (!rule) return static_cast<int>(wxID_CANCEL);
        wxTheApp->CallAfter([rule] {
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            rule->OnOkButton(ok);
        });
        return static_cast<int>(wxID_NONE);
    };
    panel->SelectRow(0);
    panel->AddSuppressionForSelected();
    EXPECT_EQ(1u, errors.size());
    Menu(qvn::ID_LINT_MENU_CHECK);
    WaitForCheck();
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : qvn::IcuToWx(errors[0].Error) + " " + qvn::IcuToWx(errors[0].UnicodeFileName)) << ReadFile(qvn::LintSuppressionsFileAsset().GetFullPath());
    // b.php is still one of the three checked files although its finding is suppressed, while the
    // vendor file, under a rule that skips everything, is not counted at all.
    EXPECT_EQ("No errors found; checked 3 files", panel->Label->GetLabel());

    // Without the page, a save whose error is out of view shows the popup;
    // space jumps there.
    CloseToolsPage(panel);
    qvn::CodeControlClass* far = Open(WriteFile(Www("e2e/long.php"), LongFile(100)));
    ASSERT_NE(nullptr, far);
    far->GotoLine(3);
    TouchAndSave(far);
    ASSERT_TRUE(RunUntil([&] { return Popup(far) != nullptr; }, 10000));
    // The key goes where the focus is: it waits until the popup holds it.
    ASSERT_TRUE(RunUntil([&] {
        wxWindow* focus = wxWindow::FindFocus();
        return Popup(far) && (focus == Popup(far) || Popup(far)->IsDescendant(focus));
    }, 10000)) << (wxWindow::FindFocus() ? wxString(wxWindow::FindFocus()->GetClassInfo()->GetClassName()) : wxString("none"));
    Screenshot("lint-e2e-popup");
    simulator.Char(' ');
    ASSERT_TRUE(RunUntil([&] { return Popup(far) == nullptr; }, 3000));
    EXPECT_EQ(99, far->GetCurrentLine());
    EXPECT_TRUE(HasLintMarker(far, 100));
}
