// File > Recent Files over the code notebooks, kept in a real settings file
// in a temporary directory: the ten-entry limit, reordering, Save As, entries
// whose files have gone, entries of files already open, and the entries'
// labels (the name, then the directory).
#include "support/notebook_fixture.h"

#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/menu.h>

#include "features/recent_files/recent_files_view_class.h"
#include "project/events.h"
#include "widgets/gui_menu_bar_class.h"

namespace qvn_test {

namespace {

// The tests open, save and close pages in real notebooks and compare three places that must agree:
// Feature.FileHistory in memory, the entries of View.RecentMenu, and the settings file as Stored
// reads it. The view is a handler on the hub's event sink, and Choose sends it the command of a
// menu entry. Answers supplies the replies to message boxes and keeps their texts.
class RecentFilesTest : public NotebookTest {
protected:
    // Feature is declared before View and so is built first, which View needs because it is given
    // the feature.
    RecentFilesTest() : Feature(*Hub), View(Feature) {
        IniPath = Dir.Join("settings.ini");
        Config = new wxFileConfig(wxEmptyString, wxEmptyString, IniPath, wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
        // Set returns the previous global config, which the caller must delete. From here on the
        // global slot owns Config.
        delete wxConfigBase::Set(Config);
        wxMenuBar* menuBar = new wxMenuBar();
        FileMenu = new wxMenu();
        FileMenu->Append(wxID_EXIT, "E&xit");
        menuBar->Append(FileMenu, "&File");
        Frame->SetMenuBar(menuBar);
        MenuBar = std::make_unique<qvn::GuiMenuBarClass>(menuBar);
        View.InitWindow(StatusBar, nullptr, nullptr, &Aui, menuBar, MenuBar.get(), nullptr, nullptr);
        Feature.LoadPreferences(Config);
        View.AddFileMenuItems(MenuBar.get());
        Hub->EventSink.PushHandler(&View);
    }
    ~RecentFilesTest() override {
        // Must come before the members are destroyed, or the sink would keep a pointer to a view
        // that no longer exists.
        Hub->EventSink.RemoveHandler(&View);
        // Takes Config back out of the global slot and deletes it, so the next test does not find
        // it there.
        delete wxConfigBase::Set(nullptr);
    }

    // The list as the settings file holds it, read by a fresh reader.
    std::vector<wxString> Stored() {
        // A second config object reads from disk, so a change that Config holds only in memory
        // does not show here.
        wxFileConfig reader(wxEmptyString, wxEmptyString, IniPath, wxEmptyString, wxCONFIG_USE_LOCAL_FILE);
        wxFileHistory history(qvn::RECENT_FILES_MAX);
        history.Load(reader);
        std::vector<wxString> paths;
        for (size_t i = 0; i < history.GetCount(); ++i) {
            paths.push_back(history.GetHistoryFile(i));
        }
        return paths;
    }

    // The index counts from the newest entry, so Choose(1) takes the second. It is not checked
    // against the list, which lets a test send an id past the end.
    void Choose(size_t index) {
        wxCommandEvent event(wxEVT_MENU, qvn::ID_RECENT_FILE_FIRST + static_cast<int>(index));
        View.ProcessEventLocally(event);
        Pump(20);
    }

    qvn::RecentFilesFeatureClass Feature;
    qvn::RecentFilesViewClass View;
    std::unique_ptr<qvn::GuiMenuBarClass> MenuBar;
    // Owned by the menu bar, which in turn belongs to the frame.
    wxMenu* FileMenu;
    wxString IniPath;
    wxFileConfig* Config;
    AnswerHookClass Answers;
};

TEST_F(RecentFilesTest, OpenedFilesAreListedNewestFirstUpToTen) {
    std::vector<wxString> paths;
    // One file more than the limit: f10 ends up at index 0, f1 at index 9, and f0 drops out.
    for (int i = 0; i < 11; ++i) {
        paths.push_back(Dir.Write("f" + std::to_string(i) + ".php", "<?php\n"));
        ASSERT_TRUE(Book(1)->LoadPage(paths.back()));
    }
    ASSERT_EQ(10u, Feature.FileHistory.GetCount());
    EXPECT_EQ(paths[10], Feature.FileHistory.GetHistoryFile(0));
    EXPECT_EQ(paths[1], Feature.FileHistory.GetHistoryFile(9));
    EXPECT_EQ(10u, View.RecentMenu->GetMenuItemCount());
    std::vector<wxString> stored = Stored();
    ASSERT_EQ(10u, stored.size());
    EXPECT_EQ(paths[10], stored[0]);

    // A listed file opened again moves to the top without a duplicate.
    Book(1)->ClosePage(5);
    Pump(20);
    ASSERT_TRUE(Book(1)->LoadPage(paths[5]));
    ASSERT_EQ(10u, Feature.FileHistory.GetCount());
    EXPECT_EQ(paths[5], Feature.FileHistory.GetHistoryFile(0));
    // The former first entry moves down by one and the count stays at ten, so f5 was moved and not
    // added a second time.
    EXPECT_EQ(paths[10], Feature.FileHistory.GetHistoryFile(1));
    EXPECT_EQ(paths[5], Stored()[0]);
}

TEST_F(RecentFilesTest, SaveAsAddsTheNewPathAndKeepsTheOld) {
    const wxString old = Dir.Write("old.php", "<?php\n");
    ASSERT_TRUE(Book(1)->LoadPage(old));
    const wxString renamed = Dir.Join("new.php");
    // The answer has to be queued before the save, which asks for the path.
    Dialogs.SaveAnswers.push_back(renamed);
    ASSERT_TRUE(Book(1)->SaveCurrentPageAsNew());
    ASSERT_EQ(2u, Feature.FileHistory.GetCount());
    EXPECT_EQ(renamed, Feature.FileHistory.GetHistoryFile(0));
    EXPECT_EQ(old, Feature.FileHistory.GetHistoryFile(1));
    EXPECT_EQ((std::vector<wxString>{renamed, old}), Stored());
}

TEST_F(RecentFilesTest, VanishedFileIsRemovedOnYesAndKeptOnNo) {
    const wxString kept = Dir.Write("kept.php", "<?php\n");
    const wxString gone = Dir.Write("gone.php", "<?php\n");
    Feature.FileHistory.AddFileToHistory(kept);
    Feature.FileHistory.AddFileToHistory(gone);
    // The paths went straight into the history without opening a page, so they must be saved
    // explicitly for Stored to see them.
    Feature.SaveHistory();
    wxRemoveFile(gone);

    Answers.Answers.push_back(wxID_NO);
    // The vanished file was added last and is therefore entry 0. After the No it is still there,
    // so the second round chooses the same index.
    Choose(0);
    ASSERT_EQ(1u, Answers.Messages.size());
    EXPECT_EQ("File no longer exists. Remove from Recent list?\n" + gone, Answers.Messages[0]);
    EXPECT_EQ(2u, Feature.FileHistory.GetCount());
    EXPECT_EQ(2u, Stored().size());
    EXPECT_EQ(0u, Book(1)->GetPageCount());

    Answers.Answers.push_back(wxID_YES);
    Choose(0);
    ASSERT_EQ(1u, Feature.FileHistory.GetCount());
    EXPECT_EQ(kept, Feature.FileHistory.GetHistoryFile(0));
    EXPECT_EQ(std::vector<wxString>{kept}, Stored());

    // Ids past the list are ignored.
    Choose(5);
    // Still the two questions asked before: an id beyond the single remaining entry must not ask a
    // third.
    EXPECT_EQ(2u, Answers.Messages.size());
}

TEST_F(RecentFilesTest, EntryOfAnOpenFileSelectsItsPage) {
    const wxString first = Dir.Write("first.php", "<?php\n");
    const wxString second = Dir.Write("second.php", "<?php\n");
    ASSERT_TRUE(Book(1)->LoadPage(first));
    ASSERT_TRUE(Book(1)->LoadPage(second));
    ASSERT_EQ(1, Book(1)->GetSelection());
    // The history runs newest first and the pages oldest first, so entry 1 is first.php on page 0.
    Choose(1);
    EXPECT_EQ(2u, Book(1)->GetPageCount());
    EXPECT_EQ(0, Book(1)->GetSelection());
    EXPECT_TRUE(Answers.Messages.empty());

    // A closed file listed in the history opens again.
    Book(1)->ClosePage(0);
    Pump(20);
    // Selecting an open page did not move its entry up; only the real opening below brings it to
    // the top.
    ASSERT_EQ(first, Feature.FileHistory.GetHistoryFile(1));
    Choose(1);
    ASSERT_EQ(2u, Book(1)->GetPageCount());
    // Closing page 0 moved second.php there, so the reopened file comes after it as page 1.
    EXPECT_EQ(first, Book(1)->GetCodeControl(1)->GetFileName());
    EXPECT_EQ(first, Feature.FileHistory.GetHistoryFile(0));
}

TEST(RecentFileLabels, TheMiddleOfALongTextGivesWayToAnEllipsis) {
    // A text of exactly Max characters stays whole. Otherwise the ellipsis takes one character and
    // the rest is split, the end getting the odd one: with Max 10, nine remain, giving "/srv" and
    // "/site"; with Max 11, five go to each side.
    const struct {
        const char* Text;
        size_t Max;
        const char* Shortened;
    } cases[] = {
        {"/srv/www", 10, "/srv/www"},
        {"/srv/www/0", 10, "/srv/www/0"},
        {"/srv/www/site", 10, "/srv\u2026/site"},
        {"/home/user/projects", 11, "/home\u2026jects"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(wxString::FromUTF8(c.Shortened), qvn::ShortenMiddle(c.Text, c.Max)) << c.Text;
    }
}

TEST_F(RecentFilesTest, EveryEntryShowsItsNameThenItsDirectory) {
    // The ampersand marks a mnemonic in menu labels, so the entry has to double it to show the
    // name unchanged.
    const wxString nearby = Dir.Write("a&b.php", "<?php\n");
    const std::string deep = "deep/" + std::string(40, 'x') + "/" + std::string(40, 'y') + "/src";
    const wxString far = Dir.Write(deep + "/index.php", "<?php\n");
    ASSERT_TRUE(Book(1)->LoadPage(nearby));
    ASSERT_TRUE(Book(1)->LoadPage(far));
    auto labels = [&] {
        std::vector<wxString> found;
        for (wxMenuItem* item : View.RecentMenu->GetMenuItems()) {
            found.push_back(item->GetItemLabel());
        }
        return found;
    };
    const wxString dash = wxString::FromUTF8(" \u2014 ");
    const wxString farDir = wxFileName(far).GetPath();
    // Guards the test's own setup: with a shorter directory nothing would be cut and the expected
    // label below would be wrong.
    ASSERT_GT(farDir.length(), qvn::RECENT_FILE_DIR_CHARS);
    // 29 characters, the ellipsis and 30 more make 60; the odd character again goes to the end.
    const wxString farShown = farDir.Left(29) + wxString::FromUTF8("\u2026") + farDir.Right(30);
    const std::vector<wxString> expected{"&1 index.php" + dash + farShown,
                                         "&2 a&&b.php" + dash + Dir.Path()};
    EXPECT_EQ(expected, labels());
    // Reloading the settings and dropping an entry keep the same form.
    Feature.LoadPreferences(Config);
    EXPECT_EQ(expected, labels());
    Feature.FileHistory.RemoveFileFromHistory(0);
    // The remaining entry must be renumbered from 2 to 1, with its doubled ampersand and directory
    // kept.
    EXPECT_EQ(std::vector<wxString>{"&1 a&&b.php" + dash + Dir.Path()}, labels());
}

}  // namespace

}  // namespace qvn_test
