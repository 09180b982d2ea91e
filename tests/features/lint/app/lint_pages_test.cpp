// The lint pages on the real application: "PHP Lint Check" in the
// preferences dialog, the "Lint Suppressions" page and the rule dialog.
// Runs before the view tests, with no project open.
#include <wx/bookctrl.h>
#include <wx/config.h>
#include <wx/fileconf.h>
#include <wx/hyperlink.h>

#include "lint_support.h"
#include "main_frame/preferences_dialog_class.h"
#include "project_php/globals_class.h"
#include "project_php/lint_suppression_class.h"
#include "support/modal_answers.h"
#include "widgets/web_browser_launch.h"

using namespace lint_test;

namespace {

using Rule = qvn::LintSuppressionRuleClass;

// Sends a made-up click through the button's own handler, from where a command event travels up to
// the dialog as a real one would. FindWindow searches nested children too, so the button may sit
// inside a panel. A failed assertion ends only this helper, not the calling test.
void ClickButton(wxWindow* dialog, int id) {
    wxWindow* button = dialog->FindWindow(id);
    ASSERT_NE(nullptr, button);
    wxCommandEvent click(wxEVT_BUTTON, id);
    click.SetEventObject(button);
    button->ProcessWindowEvent(click);
}

// Runs the action on the preferences dialog's lint page inside its modal loop.
void WithLintPage(qvn_test::ModalAnswersClass& answers, std::function<void(wxDialog*, qvn::LintPreferencesPanelClass*)> action) {
    // The handler goes in before the menu command, because the dialog opens while that command is
    // processed. It takes a copy of the action, since the action runs later, from the event queue.
    answers.OnDialog = [action](wxDialog* dialog) {
        auto* preferences = dynamic_cast<qvn::PreferencesDialogClass*>(dialog);
        // A dialog of another type gets Cancel, and the action is not run for it.
        if (!preferences) return static_cast<int>(wxID_CANCEL);
        // CallAfter puts the action off until the dialog's event loop runs. The action must end
        // the dialog itself, as the tests do by clicking OK or Cancel; nothing else here closes
        // it.
        wxTheApp->CallAfter([preferences, action] {
            wxBookCtrlBase* book = preferences->GetBookCtrl();
            // Stays null when no page has this title or the page is of another class, so each
            // action checks it before use.
            qvn::LintPreferencesPanelClass* page = nullptr;
            for (size_t i = 0; i < book->GetPageCount(); ++i) {
                if (book->GetPageText(i) == "PHP Lint Check") {
                    page = dynamic_cast<qvn::LintPreferencesPanelClass*>(book->GetPage(i));
                }
            }
            action(preferences, page);
        });
        return static_cast<int>(wxID_NONE);
    };
    // The command is handled synchronously and returns after the dialog has closed. That lets
    // callers capture locals by reference and check the results on the next line.
    wxCommandEvent command(wxEVT_MENU, wxID_PREFERENCES);
    Frame()->ProcessWindowEvent(command);
}

// The order must match Switches and the label and key arrays in the test below, because they are
// compared by index.
std::vector<wxCheckBox*> Boxes(qvn::LintPreferencesPanelClass* page) {
    return {page->CheckOnSave, page->CheckUninitializedVariables, page->CheckGlobalScopeVariables,
            page->CheckUnknownIdentifiers, page->CheckFunctionArgumentCount};
}

// Same order as Boxes: position 0 is CheckOnSave in both, position 4 the argument count. The
// vector is a copy, so a snapshot taken earlier does not follow later changes of the options.
std::vector<bool> Switches(const qvn::LintOptionsClass& options) {
    return {options.CheckOnSave, options.CheckUninitializedVariables, options.CheckGlobalScopeVariables,
            options.CheckUnknownIdentifiers, options.CheckFunctionArgumentCount};
}

// Shows the rule dialog for the rule, lets fill set its controls, presses OK
// and, when OK kept the dialog open, Cancel. The dialog's result.
int RunRuleDialog(qvn_test::ModalAnswersClass& answers, Rule& rule,
                  std::function<void(qvn::LintSuppressionRuleDialogClass*)> fill) {
    answers.OnDialog = [fill](wxDialog* dialog) {
        auto* ruleDialog = dynamic_cast<qvn::LintSuppressionRuleDialogClass*>(dialog);
        if (!ruleDialog) return static_cast<int>(wxID_CANCEL);
        // Filling and OK have to happen while ShowModal below is running, so they are queued here
        // and run from its event loop.
        wxTheApp->CallAfter([ruleDialog, fill] {
            fill(ruleDialog);
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ruleDialog->OnOkButton(ok);
            // An accepted rule has already ended the modal state. A rejected one leaves the dialog
            // open, and without this Cancel ShowModal would not return. The caller therefore reads
            // wxID_CANCEL as "input refused".
            if (ruleDialog->IsModal()) ruleDialog->EndModal(wxID_CANCEL);
        });
        return static_cast<int>(wxID_NONE);
    };
    qvn::LintSuppressionRuleDialogClass dialog(Frame(), wxID_ANY, rule);
    return dialog.ShowModal();
}

// SetSelection sends no event, so the choice event is sent by hand. Without it the dialog would
// not learn of the new type, and the Target field would not be enabled or disabled to match.
void ChooseType(qvn::LintSuppressionRuleDialogClass* dialog, int type) {
    dialog->RuleType->SetSelection(type);
    wxCommandEvent changed(wxEVT_CHOICE, dialog->RuleType->GetId());
    changed.SetInt(type);
    dialog->RuleType->ProcessWindowEvent(changed);
}

// As with the type, SetValue on a radio button sends no event, so one follows by hand to switch
// the two pickers. Only the picker of the chosen kind gets the path; the other keeps what it had.
void ChooseLocation(qvn::LintSuppressionRuleDialogClass* dialog, bool directory, const wxString& path) {
    wxRadioButton* radio = directory ? dialog->DirectoryRadio : dialog->FileRadio;
    radio->SetValue(true);
    wxCommandEvent chosen(wxEVT_RADIOBUTTON, radio->GetId());
    radio->ProcessWindowEvent(chosen);
    if (directory) {
        dialog->Directory->SetPath(path);
    } else {
        dialog->File->SetPath(path);
    }
}

// The modifiers are a mask of wxMOD values, and wxMOD_NONE gives a plain Delete. The key goes to
// the list's inner main window, the one that gets keyboard input, not to the list control around
// it.
void PressDelete(qvn::LintSuppressionsPanelClass* page, int modifiers) {
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = WXK_DELETE;
    key.SetShiftDown(modifiers & wxMOD_SHIFT);
    key.SetControlDown(modifiers & wxMOD_CONTROL);
    key.SetEventObject(page->RulesList->GetMainWindow());
    page->RulesList->GetMainWindow()->ProcessWindowEvent(key);
}

}  // namespace

TEST(LintPages, PreferencesPageTransfersTheFiveSwitches) {
    WaitIdle();
    qvn::PhpEnvironmentClass& php = RunningApp().Globals.Environment.Php;
    if (!php.Installed) php.IsAuto = false;
    // A reference to the running feature's options, so that later reads see what the dialog wrote.
    // They are reset first, so the snapshot of defaults does not depend on earlier tests.
    qvn::LintOptionsClass& options = View()->Feature.Options;
    options = qvn::LintOptionsClass();
    const std::vector<bool> defaults = Switches(options);
    const char* labels[] = {"Perform lint check on file save", "Check uninitialized variables",
                            "Check Uninitialized global variables", "Check unknown classes, methods, and functions",
                            "Check function argument count mismatch"};

    // Cancel: the boxes show the switches; a change goes nowhere.
    qvn_test::ModalAnswersClass answers;
    std::vector<bool> shown;
    WithLintPage(answers, [&](wxDialog* dialog, qvn::LintPreferencesPanelClass* page) {
        ASSERT_NE(nullptr, page);
        std::vector<wxCheckBox*> boxes = Boxes(page);
        for (size_t i = 0; i < boxes.size(); ++i) {
            EXPECT_EQ(labels[i], boxes[i]->GetLabel());
            shown.push_back(boxes[i]->GetValue());
            // Flipping each box makes Cancel a real test: had the dialog copied its boxes, every
            // switch would differ from the snapshot.
            boxes[i]->SetValue(!boxes[i]->GetValue());
        }
        ClickButton(dialog, wxID_CANCEL);
    });
    EXPECT_EQ(defaults, shown);
    EXPECT_EQ(defaults, Switches(options));
    // Cancel must not write the settings file either. This also needs that no earlier test has
    // saved the lint switches there.
    EXPECT_EQ(std::string::npos, ReadFile(qvn_test::SettingsFile()).find("CheckOnSave"));

    // OK: the flipped switches reach the feature and the five keys the file.
    WithLintPage(answers, [&](wxDialog* dialog, qvn::LintPreferencesPanelClass* page) {
        ASSERT_NE(nullptr, page);
        for (wxCheckBox* box : Boxes(page)) box->SetValue(!box->GetValue());
        ClickButton(dialog, wxID_OK);
    });
    std::vector<bool> flipped;
    for (bool value : defaults) flipped.push_back(!value);
    EXPECT_EQ(flipped, Switches(options));
    // A new config object parses the file from disk, so the check does not rely on values the
    // application holds in memory.
    wxFileConfig written("quorvin", "", qvn_test::SettingsFile(), "", wxCONFIG_USE_LOCAL_FILE);
    const char* keys[] = {"CheckOnSave", "CheckUninitializedVariables", "CheckGlobalScopeVariables",
                          "CheckUnknownIdentifiers", "CheckFunctionArgumentCount"};
    for (size_t i = 0; i < 5; ++i) {
        // Starts from the default, the opposite of what is expected. Read leaves the value alone
        // when the key is missing, so a missing key fails both checks instead of passing by
        // chance.
        bool value = defaults[i];
        EXPECT_TRUE(written.Read(wxString("/LintCheck/") + keys[i], &value)) << keys[i];
        EXPECT_EQ(flipped[i], value) << keys[i];
    }
    // Back to the defaults for the tests that follow.
    options = qvn::LintOptionsClass();
}

TEST(LintPages, RuleDialogChecksItsInputInOrder) {
    const wxString lib = Www("rules/lib");
    const wxString one = WriteFile(Www("rules/one.php"), "<?php\n");
    wxFileName::Mkdir(lib, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    // The rows fix the order of the checks. With a good directory and no target the message asks
    // for the target; with both empty it asks for the directory, so the location is checked before
    // the target. SKIP_ALL passes with an empty target.
    struct Case {
        int Type;
        const char* Target;
        bool Directory;
        wxString Path;
        const char* Message;  // empty: accepted
    } cases[] = {
        {Rule::SKIP_ALL, "", true, lib, ""},
        {Rule::SKIP_UNKNOWN_CLASS, "", true, lib, "Please enter a target"},
        {Rule::SKIP_UNKNOWN_CLASS, "", true, "", "Please enter a directory"},
        {Rule::SKIP_UNKNOWN_CLASS, "", false, "", "Please enter a file"},
        {Rule::SKIP_UNKNOWN_FUNCTION, "bar", false, one, ""},
        {Rule::SKIP_UNINITIALIZED_VAR, "$x", true, lib, ""},
    };
    for (const Case& c : cases) {
        qvn_test::ModalAnswersClass answers;
        Rule rule;
        // A recognisable target and a copy of the rule show whether a refused dialog wrote
        // anything into the caller's rule.
        rule.Target = "before";
        const Rule original = rule;
        const int result = RunRuleDialog(answers, rule, [&](qvn::LintSuppressionRuleDialogClass* dialog) {
            ChooseType(dialog, c.Type);
            // SKIP_ALL applies without a target, so only that type disables the field.
            EXPECT_EQ(c.Type != Rule::SKIP_ALL, dialog->Target->IsEnabled());
            dialog->Target->SetValue(c.Target);
            ChooseLocation(dialog, c.Directory, c.Path);
            EXPECT_EQ(c.Directory, dialog->Directory->IsEnabled());
            EXPECT_NE(c.Directory, dialog->File->IsEnabled());
        });
        // Tests the first character: an empty literal means the row must be accepted.
        if (*c.Message) {
            ASSERT_EQ(1u, answers.Messages.size()) << c.Message;
            EXPECT_EQ(c.Message, answers.Messages[0].Message);
            EXPECT_EQ("Error", answers.Messages[0].Caption);
            EXPECT_EQ(wxID_CANCEL, result);
            EXPECT_EQ(original.LocationText(), rule.LocationText());
            EXPECT_EQ("before", qvn::IcuToWx(rule.Target));
        } else {
            // The streamed Messages[0] is evaluated only if the expectation fails, and then there
            // is at least one message.
            EXPECT_TRUE(answers.Messages.empty()) << answers.Messages[0].Message;
            EXPECT_EQ(wxID_OK, result);
            EXPECT_EQ(c.Type, rule.Type);
            EXPECT_EQ(c.Target, qvn::IcuToWx(rule.Target));
            EXPECT_EQ(c.Directory, rule.IsDirectory());
            // A directory comes back with a trailing separator, so "rules/lib" is expected as
            // "rules/lib/"; a file path comes back unchanged.
            EXPECT_EQ(c.Directory ? wxFileName::DirName(c.Path).GetPathWithSep() : c.Path, rule.LocationText());
        }
    }

    // The dialog's choices beside the list's labels, old spellings kept.
    const char* choices[] = {"Skip Unknown Class", "Skip Unknown Method", "Skip Unknown Property",
                             "Skip Unknown Function", "Skip Uninitalized Variable",
                             "Skip Function Argument Count Mismatch", "Skip All"};
    // Entries 0 and 4 are spelled differently from the dialog's choices, so one array cannot serve
    // both checks.
    const char* labels[] = {"Skip Uknown Class", "Skip Unknown Method", "Skip Unknown Property",
                            "Skip Unknown Function", "Skip Uninitialized Variable",
                            "Skip Function Argument Count Mismatch", "Skip All"};
    Rule rule;
    qvn::LintSuppressionRuleDialogClass dialog(Frame(), wxID_ANY, rule);
    ASSERT_EQ(7u, dialog.RuleType->GetCount());
    // The loop index is used both as position in the choice control and as rule type, so the type
    // values must run from 0 to 6 in this order.
    for (int type = 0; type < 7; ++type) {
        EXPECT_EQ(choices[type], dialog.RuleType->GetString(type));
        EXPECT_EQ(labels[type], qvn::LintSuppressionTypeLabel(type));
    }
    EXPECT_EQ("Lint Suppression Rule", dialog.GetTitle());
}

TEST(LintPages, SuppressionsPageEditsTheFileWithoutLosingOtherRules) {
    const wxString lib = Www("rules/lib");
    wxFileName::Mkdir(lib, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    const wxString one = WriteFile(Www("rules/one.php"), "<?php\n");
    const wxString other = WriteFile(Www("rules/other.php"), "<?php\n");
    const wxString file = qvn::LintSuppressionsFileAsset().GetFullPath();
    const std::string libDir = wxFileName::DirName(lib).GetPathWithSep().utf8_string();
    // Each rule is type, target, location. SKIP_ALL has no target, hence the two commas in a row.
    // The comment line must survive all the edits below.
    WriteFile(file, "# my comment\nSKIP_UNKNOWN_CLASS,Foo," + libDir + "\nSKIP_ALL,," + one.utf8_string() + "\n");

    qvn_test::ModalAnswersClass answers;
    Menu(qvn::ID_LINT_MENU_SUPPRESSIONS);
    qvn::LintSuppressionsPanelClass* page = View()->GetSuppressionsPanel();
    ASSERT_NE(nullptr, page);
    wxAuiNotebook* tools = Frame()->GetToolsNotebook();
    EXPECT_EQ("Lint Suppressions", tools->GetPageText(tools->GetPageIndex(page)));
    const size_t pages = tools->GetPageCount();
    // A second command must show the existing page again: the page count and the pointer stay the
    // same.
    Menu(qvn::ID_LINT_MENU_SUPPRESSIONS);
    EXPECT_EQ(pages, tools->GetPageCount());
    EXPECT_EQ(page, View()->GetSuppressionsPanel());
    EXPECT_TRUE(answers.Messages.empty());
    ASSERT_EQ(2u, page->RulesList->GetItemCount());
    EXPECT_EQ("Skip Uknown Class", Cell(page->RulesList, 0, 0));
    EXPECT_EQ("Foo", Cell(page->RulesList, 0, 1));
    // The list shows the directory without the trailing separator that the file holds.
    EXPECT_EQ(lib, Cell(page->RulesList, 0, 2));
    EXPECT_EQ("Skip All", Cell(page->RulesList, 1, 0));
    EXPECT_EQ(one, Cell(page->RulesList, 1, 2));
    EXPECT_EQ(0, page->RulesList->GetSelectedRow());

    // A rule written meanwhile by another command survives the page's changes.
    {
        // A separate object changes the file behind the open page, which still lists two rules at
        // this point.
        qvn::LintSuppressionClass rules;
        std::vector<icu::UnicodeString> ignored;
        rules.Load(wxFileName(file), ignored);
        Rule added;
        added.Type = Rule::SKIP_UNKNOWN_FUNCTION;
        added.Target = "added";
        added.Location.Assign(other);
        rules.Add(added);
        ASSERT_TRUE(rules.Save(wxFileName(file)));
    }

    // Editing the file rule into a directory rule.
    page->RulesList->SelectRow(1);
    answers.OnDialog = [&](wxDialog* dialog) {
        auto* ruleDialog = dynamic_cast<qvn::LintSuppressionRuleDialogClass*>(dialog);
        if (!ruleDialog) return static_cast<int>(wxID_CANCEL);
        wxTheApp->CallAfter([ruleDialog, lib] {
            // The dialog must open on the selected row's rule, which is a file rule, before it is
            // switched to a directory.
            EXPECT_TRUE(ruleDialog->FileRadio->GetValue());
            ChooseLocation(ruleDialog, true, lib);
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ruleDialog->OnOkButton(ok);
        });
        return static_cast<int>(wxID_NONE);
    };
    page->EditSelectedRule();
    std::string text = ReadFile(file);
    // The edit must replace its own rule in the current file contents. Writing back the page's
    // older list of two would drop the added rule; instead the list grows to three.
    EXPECT_NE(std::string::npos, text.find("SKIP_ALL,," + libDir + "\n")) << text;
    EXPECT_NE(std::string::npos, text.find("SKIP_UNKNOWN_FUNCTION,added,")) << text;
    ASSERT_EQ(3u, page->RulesList->GetItemCount());
    EXPECT_EQ(lib, Cell(page->RulesList, 1, 2));

    // Delete: no selection does nothing, Shift or Ctrl with Delete neither.
    page->RulesList->UnselectAll();
    // Must leave the list alone without a selection.
    page->DeleteSelectedRule();
    EXPECT_EQ(3u, page->RulesList->GetItemCount());
    page->RulesList->SelectRow(0);
    PressDelete(page, wxMOD_SHIFT);
    PressDelete(page, wxMOD_CONTROL);
    EXPECT_EQ(3u, page->RulesList->GetItemCount());
    // Only the plain key deletes: row 0, the Foo rule, goes and three rules become two.
    PressDelete(page, wxMOD_NONE);
    ASSERT_EQ(2u, page->RulesList->GetItemCount());
    text = ReadFile(file);
    EXPECT_EQ(std::string::npos, text.find("Foo")) << text;
    EXPECT_NE(std::string::npos, text.find("added")) << text;

    // Delete all: No changes nothing; Yes keeps only the comments.
    answers.Messages.clear();
    // The prepared answer is for the confirmation message that DeleteAllRules shows.
    answers.Answers = {wxID_NO};
    page->DeleteAllRules();
    ASSERT_EQ(1u, answers.Messages.size());
    EXPECT_EQ("Are you sure you want to delete all suppressions?", answers.Messages[0].Message);
    EXPECT_EQ("Lint Suppressions", answers.Messages[0].Caption);
    EXPECT_EQ(2u, page->RulesList->GetItemCount());
    answers.Answers = {wxID_YES};
    page->DeleteAllRules();
    EXPECT_EQ(0u, page->RulesList->GetItemCount());
    EXPECT_EQ("# my comment\n", ReadFile(file));

    // A file without rules is no load error.
    answers.Messages.clear();
    // The file now holds just its comment line, which must load without a message.
    page->Reload();
    EXPECT_TRUE(answers.Messages.empty());
    CloseToolsPage(page);
    // The view must not keep a pointer to the closed page.
    EXPECT_EQ(nullptr, View()->GetSuppressionsPanel());
}

TEST(LintPages, HelpLinksOpenPagesOfTheOnlineManual) {
    std::vector<wxString> opened;
    // The replacement records the address instead of starting a browser. It refers to the local
    // vector, so it has to be removed before the test ends.
    qvn::SetWebBrowserLauncher([&](const wxString& url) {
        opened.push_back(url);
        return true;
    });
    qvn::LintHelpDialogGeneratedDialogClass lint(Frame());
    qvn::LintSuppressionsHelpGeneratedDialogClass suppressions(Frame());
    EXPECT_EQ("PHP Lint Check Help", lint.GetTitle());
    EXPECT_EQ("PHP Lint Suppressions Help", suppressions.GetTitle());
    for (wxDialog* dialog : {static_cast<wxDialog*>(&lint), static_cast<wxDialog*>(&suppressions)}) {
        // Visits direct children only, so the links must sit on the dialog itself. The final
        // comparison also demands exactly one link in each dialog, in this order.
        for (wxWindow* child : dialog->GetChildren()) {
            if (auto* link = dynamic_cast<wxHyperlinkCtrl*>(child)) {
                wxHyperlinkEvent click(link, link->GetId(), link->GetURL());
                link->ProcessWindowEvent(click);
            }
        }
    }
    qvn::SetWebBrowserLauncher(nullptr);
    const std::vector<wxString> expected = {wxString(qvn::ONLINE_MANUAL_URL) + "lint/",
                                            wxString(qvn::ONLINE_MANUAL_URL) + "lint-suppressions/"};
    EXPECT_EQ(expected, opened);
}
