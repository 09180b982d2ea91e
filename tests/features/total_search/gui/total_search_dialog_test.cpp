// Razuv Urudav's dialog with real key presses in its modal loop, its status
// texts with the real sequence runner, and the opening of chosen hits.
#include "support/total_search_gui_fixture.h"

#include "features/total_search/total_search_dialog_class.h"
#include "project/code_control/code_control_class.h"
#include "project/tasks/sequence_class.h"

#include <atomic>
#include <stdexcept>

namespace qvn_test {

namespace {

// A sequence step's task that runs until released.
class ProbeActionClass : public qvn::ActionClass {
public:
    // Keeps a reference to the caller's flag, which therefore has to outlive the task. It is
    // atomic because the test sets it while the background thread reads it.
    explicit ProbeActionClass(std::atomic<bool>& release) : ActionClass(991), Release(release) {}
    void BackgroundWork() override {
        // Cancelling ends the loop too, so a shutdown does not wait for a flag that is never set.
        while (!Release && !IsCancelled()) {
            wxMilliSleep(5);
        }
    }
    wxString GetLabel() const override { return "probe"; }
    std::atomic<bool>& Release;
};

// A search task that throws before it posts anything.
class ThrowingActionClass : public qvn::ActionClass {
public:
    // Uses the ID of the real search, so the dialog takes the end of this task for the end of its
    // own search.
    ThrowingActionClass() : ActionClass(qvn::ID_TOTAL_SEARCH_ACTION) {}
    void BackgroundWork() override { throw std::runtime_error("search failed"); }
    wxString GetLabel() const override { return "throwing"; }
};

// The dialog whose first searches throw; later ones are the real task.
class ThrowingDialogClass : public qvn::TotalSearchDialogClass {
public:
    using TotalSearchDialogClass::TotalSearchDialogClass;
    // How many of the next searches throw. It counts down to 0, after which the real task is used.
    int Throws = 1;
    std::vector<wxString> Searched;

protected:
    // Notes the text before choosing the task, so searches that throw are listed as well. With
    // Throws at 1, the first search fails and the second is real.
    qvn::ActionClass* NewSearchAction(const wxString& text) override {
        Searched.push_back(text);
        if (Throws > 0) {
            --Throws;
            return new ThrowingActionClass;
        }
        return TotalSearchDialogClass::NewSearchAction(text);
    }
};

class TotalSearchDialogTest : public TotalSearchGuiTest {
protected:
    static std::vector<std::string> Rows(qvn::TotalSearchDialogClass& dialog) {
        std::vector<std::string> rows;
        for (unsigned int i = 0; i < dialog.MatchesList->GetCount(); ++i) {
            rows.push_back(dialog.MatchesList->GetString(i).utf8_string());
        }
        return rows;
    }
    static std::string Status(qvn::TotalSearchDialogClass& dialog) {
        return dialog.CacheStatusLabel->GetLabel().utf8_string();
    }
    // Asks for results as well as for the row count, so the hits behind the rows are there when a
    // test chooses one.
    bool WaitForRows(qvn::TotalSearchDialogClass& dialog, size_t count) {
        return PumpUntil([&] { return dialog.MatchesList->GetCount() == count && !dialog.Results.empty(); }, 8000);
    }
    wxString Path(const char* relative) { return Project.Dir.Join(relative); }
};

TEST_F(TotalSearchDialogTest, TypingSearchesAndEnterChooses) {
    std::vector<qvn::TotalTagResultClass> chosen;
    // Starts at -1 so that the 0 at the end must have been written by the dialog.
    int line = -1;
    qvn::TotalSearchDialogClass dialog(Frame, SearchFeature, &chosen, &line);
    EXPECT_EQ(dialog.GetTitle(), "Search For Tags");
    EXPECT_EQ(Status(dialog), "Cache Status: OK");
    // The steps in the lambda run while the dialog is modal, with the keys going to the search
    // field. RunModal returns the code with which the dialog was closed.
    int code = RunModal(dialog, dialog.SearchText, [&] {
        // One character starts no search.
        Type("A");
        // Gives a search time to start, so that the empty LastSearch means that none was wanted
        // and not that it was still to come.
        Pump(500);
        EXPECT_TRUE(dialog.LastSearch.empty());
        EXPECT_EQ(dialog.MatchesLabel->GetLabel(), "No matches found");
        Type("dmi");
        // The field now holds "Admi", made up of both pieces of typing.
        ASSERT_TRUE(PumpUntil([&] { return Rows(dialog).size() == 3; }, 8000));
        // The same word finds a class, a directory and a file. The order is fixed here because the
        // row numbers below depend on it.
        EXPECT_EQ(Rows(dialog), (std::vector<std::string>{"Admin - " + Path("src/admin/admin.php").utf8_string(),
                                                          "admin - " + Path("src/admin").utf8_string(),
                                                          "admin.php - " + Path("src/admin/admin.php").utf8_string()}));
        EXPECT_EQ(dialog.MatchesLabel->GetLabel(), "3 matches found for \"Admi\"");
        EXPECT_EQ(dialog.MatchesList->GetSelection(), 0);
        // The arrows move the selection with wrap-around; the text stays.
        Key(WXK_UP);
        // Up from row 0 of three wraps to row 2, and Down from there comes back to row 0.
        EXPECT_EQ(dialog.MatchesList->GetSelection(), 2);
        Key(WXK_DOWN);
        EXPECT_EQ(dialog.MatchesList->GetSelection(), 0);
        Key(WXK_DOWN);
        EXPECT_EQ(dialog.MatchesList->GetSelection(), 1);
        EXPECT_EQ(dialog.SearchText->GetValue(), "Admi");
        // The same results arrive again in another order: the chosen row
        // moves with its item, and Enter opens that item.
        std::vector<qvn::TotalTagResultClass> again{dialog.Results[1], dialog.Results[2], dialog.Results[0]};
        qvn::TotalTagSearchCompleteEventClass later(qvn::ID_TOTAL_SEARCH_ACTION, "Admi", 0, again);
        dialog.OnSearchComplete(later);
        // Row 1, the directory, was put first in the new list, so the selection goes from 1 to 0.
        EXPECT_EQ(dialog.MatchesList->GetSelection(), 0);
        Key(WXK_RETURN);
    });
    EXPECT_EQ(code, wxOK);
    ASSERT_EQ(chosen.size(), 1u);
    // The directory proves that Enter took the item that was followed through the new order. In
    // the old order, row 0 was the class.
    EXPECT_EQ(chosen[0].Type, qvn::TotalTagResultClass::DIRECTORY_TAG);
    // No line number was typed, which is reported as 0.
    EXPECT_EQ(line, 0);
}

TEST_F(TotalSearchDialogTest, LineNumbersCheckedRowsCancelAndHelp) {
    std::vector<qvn::TotalTagResultClass> chosen;
    int line = 0;
    {
        qvn::TotalSearchDialogClass dialog(Frame, SearchFeature, &chosen, &line);
        int code = RunModal(dialog, dialog.SearchText, [&] {
            // The part after the colon is a line number and not part of the name, so the file is
            // still found.
            Type("user.php:129");
            ASSERT_TRUE(WaitForRows(dialog, 1));
            // A single match has its own wording, without the plural and without the searched
            // text.
            EXPECT_EQ(dialog.MatchesLabel->GetLabel(), "1 match found");
            Key(WXK_RETURN);
        });
        EXPECT_EQ(code, wxOK);
        ASSERT_EQ(chosen.size(), 1u);
        EXPECT_EQ(chosen[0].FileTag.FullPath, Project.Files[0]);
        EXPECT_EQ(line, 129);
    }
    // All three dialogs write to the same vector, so it is emptied to keep the hits of one from
    // counting for the next.
    chosen.clear();
    {
        qvn::TotalSearchDialogClass dialog(Frame, SearchFeature, &chosen, &line);
        int code = RunModal(dialog, dialog.SearchText, [&] {
            Type("User");
            ASSERT_TRUE(WaitForRows(dialog, 4));
            // With rows checked, OK returns the checked ones rather than the highlighted row, so
            // two hits come back.
            dialog.MatchesList->Check(3);
            dialog.MatchesList->Check(1);
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            dialog.OkButton->ProcessWindowEvent(ok);
        });
        EXPECT_EQ(code, wxOK);
        ASSERT_EQ(chosen.size(), 2u);
        EXPECT_EQ(chosen[0].Type, qvn::TotalTagResultClass::TABLE_DATA_TAG);
        EXPECT_EQ(chosen[1].Type, qvn::TotalTagResultClass::DIRECTORY_TAG);
    }
    chosen.clear();
    {
        std::vector<wxString> titles;
        qvn::TotalSearchDialogClass dialog(Frame, SearchFeature, &chosen, &line);
        int code = RunModal(dialog, dialog.SearchText, [&] {
            Type("User");
            ASSERT_TRUE(WaitForRows(dialog, 4));
            // Hooked only now: the search dialog itself is already shown.
            ModalAnswersClass answers;
            // Notes the title and closes the help dialog at once. Otherwise its own modal loop
            // would wait for a user.
            answers.OnDialog = [&](wxDialog* shown) {
                titles.push_back(shown->GetTitle());
                return wxID_OK;
            };
            wxCommandEvent help(wxEVT_BUTTON, wxID_HELP);
            dialog.HelpButton->ProcessWindowEvent(help);
            wxCommandEvent cancel(wxEVT_BUTTON, wxID_CANCEL);
            dialog.CancelButton->ProcessWindowEvent(cancel);
        });
        EXPECT_EQ(code, wxID_CANCEL);
        // Cancelling must leave the caller's vector as it was, even though matches were listed.
        EXPECT_TRUE(chosen.empty());
        EXPECT_EQ(titles, (std::vector<wxString>{"Razuv Urudav Help"}));
    }
    EXPECT_TRUE(qvn::TotalSearchHelpText().EndsWith("Please wait until indexing completes"));
}

TEST_F(TotalSearchDialogTest, LabelsAndMatchTexts) {
    qvn::DatabaseTagClass connection;
    connection.Label = "shop db";
    connection.Host = "h";
    connection.Schema = "d";
    // Host h, schema d and this file name are the parts of the hash "h--d---/srv/x.db" used below.
    // That is how a table hit finds its way to the label "shop db".
    connection.FileName.Assign("/srv/x.db");
    SqlGlobals.DatabaseTags.push_back(connection);
    // The dialog is not run here. Results are handed to OnSearchComplete directly, so nothing is
    // chosen and both output pointers may be null.
    qvn::TotalSearchDialogClass dialog(Frame, SearchFeature, nullptr, nullptr);
    std::vector<qvn::TotalTagResultClass> hits(8);
    // The type of this hit is left at its default, which is shown as a file: the name first, then
    // the full path.
    hits[0].FileTag.FullPath = "/p/a.php";
    hits[1].Type = qvn::TotalTagResultClass::CLASS_TAG;
    hits[2].Type = qvn::TotalTagResultClass::MEMBER_TAG;
    hits[3].Type = qvn::TotalTagResultClass::FUNCTION_TAG;
    for (int i = 1; i <= 3; ++i) {
        // All three hits carry the class name Box, yet it shows as a prefix for the member alone:
        // "Box", "Box::open" and "open".
        hits[i].PhpTag.ClassName = "Box";
        hits[i].PhpTag.Identifier = i == 1 ? "Box" : "open";
        hits[i].PhpTag.FullPath = "/p/box.php";
    }
    hits[4].Type = qvn::TotalTagResultClass::TABLE_DATA_TAG;
    hits[5].Type = qvn::TotalTagResultClass::TABLE_DEFINITION_TAG;
    hits[6].Type = qvn::TotalTagResultClass::TABLE_DATA_TAG;
    for (int i = 4; i <= 6; ++i) {
        hits[i].TableTag.TableName = "users";
        // Hits 4 and 5 belong to the known connection. The hash of hit 6 matches none, so its row
        // ends after "in connection " with no label.
        hits[i].TableTag.ConnectionHash = i < 6 ? "h--d---/srv/x.db" : "gone";
    }
    hits[7].Type = qvn::TotalTagResultClass::DIRECTORY_TAG;
    hits[7].DirectoryTag.Name = "lib";
    hits[7].DirectoryTag.Dir.AssignDir("/p/lib");
    qvn::TotalTagSearchCompleteEventClass event(qvn::ID_TOTAL_SEARCH_ACTION, "use", 0, hits);
    dialog.OnSearchComplete(event);
    EXPECT_EQ(Rows(dialog), (std::vector<std::string>{
                                "a.php - /p/a.php", "Box - /p/box.php", "Box::open - /p/box.php",
                                "open - /p/box.php", "users - Database Table Data for users in connection shop db",
                                "users - Database Table Definition for users in connection shop db",
                                "users - Database Table Data for users in connection ", "lib - /p/lib"}));
    EXPECT_EQ(dialog.MatchesLabel->GetLabel(), "8 matches found for \"use\"");
    // Results that arrive again keep the row chosen meanwhile; one that is
    // gone gives the first row.
    dialog.MatchesList->SetSelection(7);
    // Leaves out the first three hits, so the directory chosen as row 7 becomes row 4.
    std::vector<qvn::TotalTagResultClass> again(hits.begin() + 3, hits.end());
    qvn::TotalTagSearchCompleteEventClass later(qvn::ID_TOTAL_SEARCH_ACTION, "use", 0, again);
    dialog.OnSearchComplete(later);
    EXPECT_EQ(dialog.MatchesList->GetSelection(), 4);
    EXPECT_EQ(dialog.MatchesList->GetString(4), "lib - /p/lib");
    dialog.MatchesList->SetSelection(0);
    // Row 0 is now the function, hits[3]. It comes second in this list, so the selection has to
    // follow it to row 1.
    qvn::TotalTagSearchCompleteEventClass fewer(qvn::ID_TOTAL_SEARCH_ACTION, "use", 0, {hits[7], hits[3]});
    dialog.OnSearchComplete(fewer);
    EXPECT_EQ(dialog.MatchesList->GetSelection(), 1);
    // Brings back all eight rows, so that a member hit that the next list lacks can be selected.
    dialog.OnSearchComplete(event);
    dialog.MatchesList->SetSelection(2);
    qvn::TotalTagSearchCompleteEventClass other(qvn::ID_TOTAL_SEARCH_ACTION, "use", 0, {hits[7]});
    dialog.OnSearchComplete(other);
    // The selected row 2, the member, is gone from the results, so the first row is taken instead.
    EXPECT_EQ(dialog.MatchesList->GetSelection(), 0);
    qvn::TotalTagSearchCompleteEventClass none(qvn::ID_TOTAL_SEARCH_ACTION, "zz", 0, {});
    dialog.OnSearchComplete(none);
    EXPECT_EQ(dialog.MatchesLabel->GetLabel(), "No matches found");
    // With no rows there is nothing to fall back on, so the selection is cleared too.
    EXPECT_EQ(dialog.MatchesList->GetSelection(), wxNOT_FOUND);
}

TEST_F(TotalSearchDialogTest, CacheStatusFollowsTheSequenceRunner) {
    // Declared before the task that refers to it, and set from within the modal loop further down.
    std::atomic<bool> release{false};
    // Keeps the runner busy before the dialog exists, so the constructor itself has to notice the
    // indexing.
    Runner.AddAsyncStep(new ProbeActionClass(release));
    Runner.Run();
    ASSERT_TRUE(Runner.IsRunning());
    qvn::TotalSearchDialogClass dialog(Frame, SearchFeature, nullptr, nullptr);
    EXPECT_EQ(Status(dialog), "Cache Status: Indexing");
    RunModal(dialog, dialog.SearchText, [&] {
        Type("User");
        // Typing is accepted during indexing, but the search is held back. The wait gives a
        // wrongly started one time to show.
        Pump(700);
        // No search while indexing.
        EXPECT_TRUE(dialog.LastSearch.empty());
        release = true;
        ASSERT_TRUE(PumpUntil([&] { return !Runner.IsRunning(); }, 8000));
        // Nothing more is typed after the release, so the dialog has to pick up the waiting text
        // on its own.
        ASSERT_TRUE(WaitForRows(dialog, 4));
        EXPECT_EQ(Status(dialog), "Cache Status: OK");
    });

    // An empty cache keeps its text even after the cache fills.
    TotalSearchProjectClass fresh;
    // Without file tags the cache counts as empty, although the database and its tables exist.
    fresh.Session << "DELETE FROM file_tags";
    // A second set of globals over the emptied database keeps the fixture's own filled cache out
    // of this part.
    qvn::GlobalsClass emptyGlobals(AppState, fresh.DbFile, fresh.Session);
    emptyGlobals.TagCache.RegisterDefault(emptyGlobals);
    qvn::TotalSearchFeatureClass emptyFeature(*Hub, emptyGlobals, SqlGlobals);
    qvn::TotalSearchDialogClass empty(Frame, emptyFeature, nullptr, nullptr);
    EXPECT_EQ(Status(empty), "Cache Status: Empty");
    fresh.Index(fresh.Root, fresh.Files);
    // Asks for a new status by hand, after the tags were written, to show that the text does not
    // change.
    empty.UpdateCacheStatus();
    EXPECT_EQ(Status(empty), "Cache Status: Empty");
    emptyGlobals.TagCache.Clear();
}

TEST_F(TotalSearchDialogTest, ASearchThatThrowsDoesNotEndSearching) {
    ThrowingDialogClass dialog(Frame, SearchFeature, nullptr, nullptr);
    RunModal(dialog, dialog.SearchText, [&] {
        Type("Ad");
        // Waits until the failing search has been created and the timer runs again. The dialog is
        // then ready for further typing, which is the point of the test.
        ASSERT_TRUE(PumpUntil([&] { return dialog.Searched.size() == 1 && dialog.Timer.IsRunning(); }, 8000));
        Type("min");
        ASSERT_TRUE(WaitForRows(dialog, 1));
        // The second search uses the whole text, "Admin", not just the letters added after the
        // failure.
        EXPECT_EQ(dialog.Searched.back(), "Admin");
    });
}

TEST_F(TotalSearchDialogTest, ChosenHitsOpen) {
    // The file is open and edited: the declaration is found in the editor's
    // text, after the "é" and the emoji, and selected in UTF-16 offsets.
    qvn::CodeControlClass* admin = nullptr;
    // Opens the file in an editor and sets admin to its control, so the text can be replaced
    // without touching the disk.
    ASSERT_TRUE(SearchView.LoadCodeControl(Project.Files[1], admin));
    admin->SetUnicodeText(qvn::CharToIcu("<?php\n// \xc3\xa9\xc3\xa9 \xf0\x9f\x98\x80\n\n\nclass Admin {}\n"));
    Pump(50);
    // One hit for each kind: a file, a class, a table's data, a table's definition, a directory
    // and a function.
    std::vector<qvn::TotalTagResultClass> hits(6);
    hits[0].FileTag.FullPath = Project.Files[0];
    hits[1].Type = qvn::TotalTagResultClass::CLASS_TAG;
    hits[1].PhpTag.Identifier = "Admin";
    hits[1].PhpTag.ClassName = "Admin";
    hits[1].PhpTag.FullPath = Project.Files[1];
    hits[2].Type = qvn::TotalTagResultClass::TABLE_DATA_TAG;
    hits[3].Type = qvn::TotalTagResultClass::TABLE_DEFINITION_TAG;
    // Both hits name the same table and connection, so the type alone decides which of the two
    // commands is sent.
    for (int i : {2, 3}) {
        hits[i].TableTag.TableName = "users";
        hits[i].TableTag.ConnectionHash = "h--d---/srv/x.db";
    }
    hits[4].Type = qvn::TotalTagResultClass::DIRECTORY_TAG;
    hits[4].DirectoryTag.Dir.AssignDir(Project.CabinetDir);
    // A tag of a closed file is looked for on disk.
    hits[5].Type = qvn::TotalTagResultClass::FUNCTION_TAG;
    hits[5].PhpTag.Identifier = "render_view";
    hits[5].PhpTag.Type = qvn::PhpTagClass::FUNCTION;
    hits[5].PhpTag.FullPath = Project.Files[2];
    // The line number is meant for the plain file hit. The tags get their positions from a search
    // for their declarations.
    SearchView.OpenResults(hits, 129);
    Pump(100);

    auto files = Commands.Of<qvn::OpenFileCommandEventClass>(qvn::EVENT_CMD_FILE_OPEN);
    // Three of the six hits open files: the class, the function and the plain file. The tables and
    // the directory have commands of their own.
    ASSERT_EQ(files.size(), 3u);
    // The tags' commands are published at once; the file's is queued.
    EXPECT_EQ(files[0]->FullPath, Project.Files[1]);
    // Counted in UTF-16 units: 6 for the first line, 11 for the comment line with its break, as
    // each "é" takes one and the emoji two, then 2 empty lines and 6 for "class ". That makes 14 +
    // 1 + 2 + 6 = 23. Counting in UTF-8 bytes would give 27, and in code points 22.
    EXPECT_EQ(files[0]->StartingPos, 23);
    EXPECT_EQ(files[0]->Length, 5);
    EXPECT_EQ(files[1]->FullPath, Project.Files[2]);
    EXPECT_EQ(files[1]->StartingPos, 15);
    EXPECT_EQ(files[2]->FullPath, Project.Files[0]);
    EXPECT_EQ(files[2]->LineNumber, 129);
    int start = 0;
    int end = 0;
    // The command must also have reached the editor: the selection runs from 23 to 23 + 5 = 28.
    ASSERT_TRUE(admin->GetSelectionByCharacterPosition(start, end));
    EXPECT_EQ(start, 23);
    EXPECT_EQ(end, 28);
    EXPECT_EQ(admin->GetSelectedText(), "Admin");

    auto data = Commands.Of<qvn::OpenDbTableCommandEventClass>(qvn::EVENT_CMD_DB_TABLE_DATA_OPEN);
    auto definition = Commands.Of<qvn::OpenDbTableCommandEventClass>(qvn::EVENT_CMD_DB_TABLE_DEFINITION_OPEN);
    ASSERT_EQ(data.size(), 1u);
    ASSERT_EQ(definition.size(), 1u);
    EXPECT_EQ(data[0]->DbTableName, "users");
    EXPECT_EQ(definition[0]->ConnectionHash, "h--d---/srv/x.db");
    auto dirs = Commands.Of<wxCommandEvent>(qvn::EVENT_CMD_DIRECTORY_OPEN);
    ASSERT_EQ(dirs.size(), 1u);
    // The directory command is a plain wxCommandEvent, so the path travels as its string.
    EXPECT_EQ(dirs[0]->GetString(), Project.CabinetDir);
}

}  // namespace

}  // namespace qvn_test
