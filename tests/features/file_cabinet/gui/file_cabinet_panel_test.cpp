// The file cabinet's page, menus and pickers on real windows over a real tags.db.
#include "support/total_search_gui_fixture.h"

#include "features/file_cabinet/file_cabinet_panel_class.h"
#include "project/code_control/code_control_class.h"

#include <deque>

namespace qvn_test {

namespace {

// The page with its pickers answered from queues (an empty queue cancels).
class PickingPanelClass : public qvn::FileCabinetPanelClass {
public:
    using FileCabinetPanelClass::FileCabinetPanelClass;

    // Calls the handler directly with a hand-made event, so the add runs synchronously and the
    // test can check the list as soon as this returns.
    void ClickAddFile() {
        wxCommandEvent click(wxEVT_BUTTON, AddFileButton->GetId());
        OnAddFileButton(click);
    }
    void ClickAddDirectory() {
        wxCommandEvent click(wxEVT_BUTTON, AddDirectoryButton->GetId());
        OnAddDirectoryButton(click);
    }
    void ClickHelp() {
        wxCommandEvent click(wxEVT_BUTTON, wxID_HELP);
        OnHelpButton(click);
    }

    // Paths the next picks will return, front first. Each pick consumes one, so two adds of the
    // same file need the path queued twice.
    std::deque<wxString> Files;
    std::deque<wxString> Directories;

protected:
    bool ChooseFile(wxString& path) override { return Next(Files, path); }
    bool ChooseDirectory(wxString& path) override { return Next(Directories, path); }

private:
    // Answers as a real picker would: false stands for a cancelled dialog and leaves path
    // untouched, true means path was set from the front of the queue.
    static bool Next(std::deque<wxString>& answers, wxString& path) {
        if (answers.empty()) {
            return false;
        }
        path = answers.front();
        answers.pop_front();
        return true;
    }
};

class FileCabinetPanelTest : public TotalSearchGuiTest {
protected:
    // The table is emptied before the panel is built, so rows the project fixture put there cannot
    // shift the row indexes the tests rely on.
    FileCabinetPanelTest() {
        Project.Session << "DELETE FROM file_cabinet_items";
        Panel = new PickingPanelClass(Frame, wxID_ANY, CabinetFeature, Frame);
        Aui.AddPane(Panel, wxAuiPaneInfo().Left().Name("cabinet"));
        Aui.Update();
        Pump(50);
    }
    // The pane is detached before the panel is deleted, because the manager belongs to the base
    // fixture, outlives this body and would otherwise keep a pointer to a destroyed window.
    ~FileCabinetPanelTest() override {
        Aui.DetachPane(Panel);
        delete Panel;
    }
    std::vector<std::string> Texts() {
        std::vector<std::string> texts;
        for (long i = 0; i < Panel->List->GetItemCount(); ++i) {
            texts.push_back(Panel->List->GetItemText(i).utf8_string());
        }
        return texts;
    }
    long Rows() { return Panel->List->GetItemCount(); }
    void Select(long index) {
        Panel->List->SetItemState(index, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }
    // Sends the event a double click or Enter would cause. ProcessEvent returns only after the
    // handlers have run, so commands and questions can be checked right away.
    void Activate(long index) {
        wxListEvent event(wxEVT_LIST_ITEM_ACTIVATED, Panel->List->GetId());
        event.m_itemIndex = index;
        event.SetEventObject(Panel->List);
        Panel->List->GetEventHandler()->ProcessEvent(event);
    }
    // The mask has to name the image before GetItem is called, since the list control fills in
    // just the requested fields.
    int Image(long index) {
        wxListItem item;
        item.SetId(index);
        item.SetMask(wxLIST_MASK_IMAGE);
        Panel->List->GetItem(item);
        return item.GetImage();
    }

    PickingPanelClass* Panel = nullptr;
};

// Adding the same file twice gives two rows, while the directory that does not exist gives none.
// The last click finds the queue empty and so counts as a cancelled picker.
TEST_F(FileCabinetPanelTest, AddOpenAndRemoveFilesAndDirectories) {
    wxString file = Project.Files[0];
    Panel->Files = {file, file};
    Panel->ClickAddFile();
    Panel->ClickAddFile();
    Panel->Directories = {Project.CabinetDir, Project.Dir.Join("no/such/dir")};
    Panel->ClickAddDirectory();
    Panel->ClickAddDirectory();
    Panel->ClickAddFile();  // cancelled
    EXPECT_EQ(Texts(), (std::vector<std::string>{"user.php", "user.php", "cabdir"}));
    EXPECT_EQ(Image(0), 0);
    EXPECT_EQ(Image(2), 16);

    // Row 0 is a file and row 2 a directory, so each activation must send its own kind of command,
    // once. The -1 values mean that no position or line is requested.
    Activate(0);
    Activate(2);
    auto files = Commands.Of<qvn::OpenFileCommandEventClass>(qvn::EVENT_CMD_FILE_OPEN);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0]->FullPath, file);
    EXPECT_EQ(files[0]->StartingPos, -1);
    EXPECT_EQ(files[0]->LineNumber, -1);
    auto dirs = Commands.Of<wxCommandEvent>(qvn::EVENT_CMD_DIRECTORY_OPEN);
    ASSERT_EQ(dirs.size(), 1u);
    EXPECT_EQ(dirs[0]->GetString(), Project.CabinetDir);

    // The Delete key removes the selected entry; with none selected nothing.
    Panel->List->SetFocus();
    // Lets the focus change settle, because the simulated key goes to whichever window has the
    // focus.
    Pump(50);
    Key(WXK_DELETE);
    EXPECT_EQ(Rows(), 3);
    // Row 1 is the second of two entries with the same name and path. One user.php must survive,
    // which shows that removal goes by entry and not by path.
    Select(1);
    Key(WXK_DELETE);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"user.php", "cabdir"}));
    // An entry another part removed meanwhile: the refill shows the table.
    Project.Session << "DELETE FROM file_cabinet_items WHERE name = 'cabdir'";
    Panel->RemoveItem(1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"user.php"}));

    // Must exist before the click, so that it is in place to answer the help message instead of
    // leaving the test waiting for a user.
    AnswerHookClass answers;
    Panel->ClickHelp();
    EXPECT_EQ(answers.Messages, (std::vector<wxString>{"File Cabinet Help"}));
}

// Stores many entries through the feature alone, behind the panel's back, which is why FillList is
// needed before the rows are counted. Finding f149.php at row 149 shows that the list is neither
// cut short nor reordered.
TEST_F(FileCabinetPanelTest, EveryEntryIsListedAndReachable) {
    for (int i = 0; i < 150; ++i) {
        CabinetFeature.AddFileToCabinet(Project.Dir.Join("many/f" + std::to_string(i) + ".php"));
    }
    Panel->FillList();
    ASSERT_EQ(Rows(), 150);
    EXPECT_EQ(Panel->List->GetItemText(149), "f149.php");
    ModalAnswersClass answers;
    answers.Answers = {wxID_YES};
    // The f*.php files were never created on disk, so activating the last row asks about a missing
    // item. The Yes queued above removes it and leaves 149 rows.
    Activate(149);
    ASSERT_EQ(answers.Messages.size(), 1u);
    EXPECT_EQ(Rows(), 149);
}

// Both entries are added while their targets exist and the targets are deleted afterwards. The
// answers are used in order: No keeps the file's row, Yes removes the directory's.
TEST_F(FileCabinetPanelTest, VanishedEntriesAskAndFailedStoresStayInert) {
    wxString gone = Project.Dir.Write("gone.php", "<?php\n");
    wxString goneDir = Project.Dir.MakeDir("gone-dir");
    Panel->AddItemToList(CabinetFeature.AddFileToCabinet(gone));
    Panel->AddItemToList(CabinetFeature.AddDirectoryToCabinet(goneDir));
    wxRemoveFile(gone);
    wxRmdir(goneDir);
    ModalAnswersClass answers;
    answers.Answers = {wxID_NO, wxID_YES};
    Activate(0);
    EXPECT_EQ(Rows(), 2);
    Activate(1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"gone.php"}));
    ASSERT_EQ(answers.Messages.size(), 2u);
    EXPECT_EQ(answers.Messages[0].Message,
              "Item no longer exists. Remove the item from the file cabinet?\n\n" + gone);
    EXPECT_EQ(answers.Messages[0].Caption, "File Cabinet");
    EXPECT_EQ(answers.Messages[1].Message,
              "Item no longer exists. Remove the item from the file cabinet?\n\n" + goneDir);
    EXPECT_TRUE(Commands.Events.empty());

    // The table is gone: the entry is listed with id 0 and does nothing.
    Project.Session << "DROP TABLE file_cabinet_items";
    qvn::FileCabinetItemClass failed = CabinetFeature.AddFileToCabinet(Project.Files[0]);
    EXPECT_EQ(failed.Id, 0);
    Panel->AddItemToList(failed);
    ASSERT_EQ(Rows(), 2);
    // The file behind this row exists, so an ordinary entry would send an open command here. With
    // id 0 neither activation nor removal does anything, and the message count stays at the two
    // earlier questions.
    Activate(1);
    Panel->RemoveItem(1);
    EXPECT_EQ(Rows(), 2);
    EXPECT_TRUE(Commands.Events.empty());
    EXPECT_EQ(answers.Messages.size(), 2u);
}

TEST_F(FileCabinetPanelTest, TheMenusShowThePageAndAddTheCurrentFile) {
    wxCommandEvent add(wxEVT_MENU, qvn::ID_FILE_CABINET_MENU_ADD_CURRENT);
    // No editor, then an untitled page: nothing, not even the page.
    CabinetView.ProcessEvent(add);
    Book(1)->AddNewPage(1);
    Pump(50);
    CabinetView.ProcessEvent(add);
    EXPECT_EQ(CabinetView.FindPanel(), nullptr);

    qvn::CodeControlClass* control = nullptr;
    ASSERT_TRUE(CabinetView.LoadCodeControl(Project.Files[1], control));
    Pump(50);
    CabinetView.ProcessEvent(add);
    // The second add reuses the page the first one created, so there is one tab but two rows for
    // the same file.
    CabinetView.ProcessEvent(add);
    qvn::FileCabinetPanelClass* page = CabinetView.FindPanel();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(Tools->GetPageCount(), 1u);
    EXPECT_EQ(Tools->GetPageText(0), "File Cabinet");
    ASSERT_EQ(page->List->GetItemCount(), 2);
    EXPECT_EQ(page->List->GetItemText(1), "admin.php");
    wxCommandEvent show(wxEVT_MENU, qvn::ID_FILE_CABINET_MENU_SHOW);
    CabinetView.ProcessEvent(show);
    EXPECT_EQ(Tools->GetPageCount(), 1u);
    EXPECT_EQ(Project.Session.get_backend() != nullptr, true);
    long long rows = 0;
    // Counts the stored rows as well, to show that both adds reached the table and not just the
    // list control.
    Project.Session << "SELECT COUNT(*) FROM file_cabinet_items WHERE name = 'admin.php'", soci::into(rows);
    EXPECT_EQ(rows, 2);
}

}  // namespace

}  // namespace qvn_test
