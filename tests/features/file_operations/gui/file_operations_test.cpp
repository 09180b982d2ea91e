// The File menu over the code notebooks: the enabling rules, the items and
// shortcuts, the open command, Revert, Save All with a split editor area,
// the caret text and the question before the program exits.
#include "support/notebook_fixture.h"

#include <wx/menu.h>

#include "features/file_operations/file_operations_view_class.h"
#include "main_frame/main_frame_class.h"
#include "project/events.h"
#include "project/keys/shortcut_profiles.h"

namespace qvn_test {

namespace {

// Stands in for an editor where just the modified and new flags matter. The other overrides return
// fixed neutral values, for example -1 for both selection ends and an unchanged position in the
// byte and character conversions.
class FakeBufferClass : public qvn::EditorBufferClass {
public:
    FakeBufferClass(bool modified, bool isNew) : Modified(modified), New(isNew) {}
    icu::UnicodeString GetSafeText() override { return {}; }
    void SetText(const icu::UnicodeString&) override {}
    icu::UnicodeString GetSelectedText() override { return {}; }
    int GetSelectionStart() override { return -1; }
    int GetSelectionEnd() override { return -1; }
    void SetSelectionByCharacterPosition(int, int, bool) override {}
    void ReplaceSelection(const icu::UnicodeString&) override {}
    int GetCurrentPos() override { return 0; }
    int GetLineNumber(int) override { return 1; }
    int CharacterToBytePosition(int position) override { return position; }
    int ByteToCharacterPosition(int position) override { return position; }
    void ClearSearchMarkers() override {}
    void MarkSearchHit(int, int) override {}
    void MarkSearchHitOnLine(int, int, int, bool) override {}
    void MarkSearchHitAndGoto(int, int, int, bool) override {}
    bool IsModified() override { return Modified; }
    bool IsNew() override { return New; }
    bool IsTouched() override { return false; }
    void SetTouched(bool) override {}
    bool Modified;
    bool New;
};

// Reports whatever counts it is given, so the rules that depend on the number of editors can be
// tested without windows.
class FakeNotebookClass : public qvn::BufferNotebookClass {
public:
    FakeNotebookClass(int editors, int modified) : Editors(editors), Modified(modified) {}
    int GetEditorCount() override { return Editors; }
    int GetModifiedEditorCount() override { return Modified; }
    int Editors;
    int Modified;
};

// Wires the view to a real frame, menu bar and event hub. The File menu starts with a separator
// and Exit, the view adds its items to it, and the view then listens on the hub until the
// destructor takes it off again. That removal is required because the hub belongs to the base
// fixture and outlives the view.
class FileOperationsTest : public NotebookTest {
protected:
    FileOperationsTest() : Feature(*Hub), View(Feature), Buffers(Aui) {
        wxMenuBar* menuBar = new wxMenuBar();
        wxMenu* file = new wxMenu();
        file->AppendSeparator();
        file->Append(wxID_EXIT, "E&xit");
        menuBar->Append(file, "&File");
        Frame->SetMenuBar(menuBar);
        MenuBar = std::make_unique<qvn::GuiMenuBarClass>(menuBar);
        View.InitWindow(StatusBar, nullptr, nullptr, &Aui, menuBar, MenuBar.get(), nullptr, &Buffers);
        View.AddFileMenuItems(MenuBar.get());
        Hub->EventSink.PushHandler(&View);
        // The main frame's forwarding of the save points.
        Frame->Bind(wxEVT_STC_SAVEPOINTLEFT, [this](wxStyledTextEvent& event) { Hub->EventSink.Publish(event); });
        Frame->Bind(wxEVT_STC_SAVEPOINTREACHED,
                    [this](wxStyledTextEvent& event) { Hub->EventSink.Publish(event); });
    }
    ~FileOperationsTest() override { Hub->EventSink.RemoveHandler(&View); }

    void Command(int id) {
        wxCommandEvent event(wxEVT_MENU, id);
        // ProcessEventLocally tries the view and the handlers chained to it but does not go on to
        // the application object. The menu item's enabled state plays no part either, so a command
        // can be sent while its item is greyed out.
        View.ProcessEventLocally(event);
        Pump(20);
    }

    void Focus(qvn::CodeControlClass* control) {
        control->SetFocus();
        Pump(50);
        // A failed ASSERT leaves just this helper, not the calling test, which then carries on
        // with the wrong current editor.
        ASSERT_EQ(control, View.GetCurrentCodeControl());
    }

    bool Enabled(int id) { return MenuBar->IsEnabled(id); }

    // Exit request as the main frame sends it; true when allowed.
    bool RequestExit() {
        // A wxNotifyEvent starts out allowed, so the answer is true unless a handler vetoes it
        // while the event is being published.
        wxNotifyEvent request(qvn::EVENT_APP_EXIT_REQUEST, 0);
        Hub->EventSink.Publish(request);
        return request.IsAllowed();
    }

    // Has to stay ahead of View, which is constructed from it, because members are initialized in
    // the order they are declared.
    qvn::FileOperationsFeatureClass Feature;
    qvn::FileOperationsViewClass View;
    qvn::GuiBufferNotebookClass Buffers;
    std::unique_ptr<qvn::GuiMenuBarClass> MenuBar;
};

}  // namespace

TEST(FileOperationsFeature, PredicatesFollowTheBuffersAndCounts) {
    wxTimer timer;
    qvn::RunningThreadsClass pool;
    qvn::RunningThreadsClass sequencePool;
    qvn::SequenceRunnerClass runner(sequencePool);
    qvn::AppStateClass state;
    qvn::AppClass hub(timer, pool, sequencePool, runner, state);
    qvn::FileOperationsFeatureClass feature(hub);
    struct Case {
        bool Modified, New, Save, Revert;
    };
    // Save follows the modified flag alone, while Revert also needs a file to go back to: a
    // modified new buffer can be saved but not reverted.
    for (const Case& c : {Case{false, false, false, false}, Case{true, false, true, true},
                          Case{true, true, true, false}, Case{false, true, false, false}}) {
        FakeBufferClass buffer(c.Modified, c.New);
        EXPECT_EQ(c.Save, feature.IsSaveEnabled(buffer));
        EXPECT_EQ(c.Revert, feature.IsRevertEnabled(buffer));
    }
    struct Counts {
        int Editors, Modified;
        bool SaveAs, SaveAsClosing, SaveAll;
    };
    // The second argument tells the rule that one editor is about to close and must not be
    // counted. With one editor Save As is therefore on without the flag and off with it, and with
    // two editors it is on both ways. Save All needs at least one modified editor.
    for (const Counts& c : {Counts{0, 0, false, false, false}, Counts{1, 0, true, false, false},
                            Counts{2, 1, true, true, true}}) {
        FakeNotebookClass notebook(c.Editors, c.Modified);
        EXPECT_EQ(c.SaveAs, feature.IsSaveAsEnabled(notebook, false));
        EXPECT_EQ(c.SaveAsClosing, feature.IsSaveAsEnabled(notebook, true));
        EXPECT_EQ(c.SaveAll, feature.IsSaveAllEnabled(notebook));
    }
}

TEST_F(FileOperationsTest, TheItemsComeInOrderAndFollowThePages) {
    wxMenu* file = Frame->GetMenuBar()->GetMenu(0);
    const int ids[] = {18599, 18600, 18601, 18602, wxID_OPEN, wxID_SAVE, wxID_SAVEAS, 18603, 18604, wxID_CLOSE};
    // Ten items from the view plus the separator and Exit that the fixture put there first. The
    // loop checks that the view's items come before those two.
    ASSERT_EQ(12u, file->GetMenuItemCount());
    for (size_t i = 0; i < 10; ++i) {
        EXPECT_EQ(ids[i], file->FindItemByPosition(i)->GetId()) << i;
    }
    EXPECT_EQ("New &PHP File\tCTRL+N", file->FindItemByPosition(0)->GetItemLabel());
    struct Expect {
        bool Save, SaveAs, SaveAll, Revert, Close;
    };
    // Compares the five items that depend on the pages with the expected state, then checks that
    // the four New items and Open are enabled whatever the state of the pages.
    auto check = [this](const Expect& e, const char* when) {
        EXPECT_EQ(e.Save, Enabled(wxID_SAVE)) << when;
        EXPECT_EQ(e.SaveAs, Enabled(wxID_SAVEAS)) << when;
        EXPECT_EQ(e.SaveAll, Enabled(18603)) << when;
        EXPECT_EQ(e.Revert, Enabled(18604)) << when;
        EXPECT_EQ(e.Close, Enabled(wxID_CLOSE)) << when;
        for (int id : {18599, 18600, 18601, 18602, static_cast<int>(wxID_OPEN)}) {
            EXPECT_TRUE(Enabled(id)) << when;
        }
    };
    check({false, false, false, false, false}, "attached");
    const wxString path = Dir.Write("a.php", "<?php\n");
    ASSERT_TRUE(Book(1)->LoadPage(path));
    Focus(Book(1)->GetCurrentCodeControl());
    check({false, true, false, false, true}, "opened");
    // Typing makes the editor leave its save point. The fixture forwards that event to the hub,
    // and the items and the asterisk on the tab follow from it. Saving reaches the save point
    // again and undoes both.
    TypeInto(Book(1)->GetCurrentCodeControl(), "x");
    check({true, true, true, true, true}, "typed");
    EXPECT_EQ("a.php*", Book(1)->GetPageText(0));
    Command(wxID_SAVE);
    check({false, true, false, false, true}, "saved");
    EXPECT_EQ("a.php", Book(1)->GetPageText(0));
    // The x comes first because the caret of a freshly loaded page is at position 0.
    EXPECT_EQ("x<?php\n", ReadBytes(path));
    Command(wxID_CLOSE);
    EXPECT_EQ(0u, Book(1)->GetPageCount());
    check({false, false, false, false, false}, "closed");
    // New pages of the four kinds, in the current notebook.
    for (int id : {18599, 18600, 18601, 18602}) {
        Command(id);
    }
    ASSERT_EQ(4u, Book(1)->GetPageCount());
    EXPECT_EQ(1, Book(1)->GetCodeControl(0)->GetFileType());
    EXPECT_EQ(2, Book(1)->GetCodeControl(1)->GetFileType());
    EXPECT_EQ(3, Book(1)->GetCodeControl(2)->GetFileType());
    EXPECT_EQ(0, Book(1)->GetCodeControl(3)->GetFileType());
}

TEST_F(FileOperationsTest, ShortcutsNameTheCommandsAndCloseOnCtrlW) {
    std::vector<qvn::DynamicCmdClass> shortcuts;
    View.AddKeyboardShortcuts(shortcuts);
    std::vector<wxString> names;
    for (const auto& command : shortcuts) {
        names.push_back(command.GetIdentifier());
    }
    // This order differs from the menu's. File-Close has to be last, since the check below takes
    // it with back().
    EXPECT_EQ(std::vector<wxString>({"File-Open", "File-Save", "File-Save As", "File-Exit", "File-New PHP File",
                                     "File-Save All", "File-Revert", "File-Close"}),
              names);
    const auto& close = shortcuts.back().GetCmd().GetShortcuts();
    ASSERT_EQ(1u, close.size());
    EXPECT_EQ('W', close[0].GetKeyCode());
    EXPECT_EQ(wxACCEL_CTRL, close[0].GetModifiers());
}

// Opens the same path four times. The file is loaded once, and the later commands just move the
// caret in the page that is already there.
TEST_F(FileOperationsTest, TheOpenCommandGoesToALineARangeOrTheStart) {
    std::string text;
    for (int i = 1; i <= 20; ++i) {
        text += "line " + std::to_string(i) + "\n";
    }
    const wxString path = Dir.Write("lines.txt", text);
    // A range puts the caret at its start (the editor's go-to-position
    // leaves no selection); no line and no range: the start of the text.
    struct Case {
        const char* Name;
        int Start, Length, Line;
        int CaretLine, Caret;
    };
    const Case cases[] = {
        {"line", -1, -1, 5, 4, 28},
        {"range", 10, 4, 0, 1, 10},
        {"neither", -1, -1, -1, 0, 0},
        {"line again", 0, 0, 12, 11, 79},
    };
    for (const Case& c : cases) {
        qvn::OpenFileCommandEventClass open(path, c.Start, c.Length, c.Line);
        Hub->EventSink.Publish(open);
        ASSERT_EQ(1u, Book(1)->GetPageCount()) << c.Name;
        qvn::CodeControlClass* page = Book(1)->GetCodeControl(0);
        EXPECT_EQ(c.CaretLine, page->LineFromPosition(page->GetCurrentPos())) << c.Name;
        EXPECT_EQ(c.Caret, page->GetCurrentPos()) << c.Name;
        EXPECT_EQ(page->GetSelectionStart(), page->GetSelectionEnd()) << c.Name;
    }
    EXPECT_EQ(1, Recorder.Count(qvn::EVENT_APP_FILE_OPENED));
}

TEST_F(FileOperationsTest, RevertKeepsTheCaretLine) {
    const wxString path = Dir.Write("revert.txt", "1\n2\n3\n4\n5\n6\n7\n8\n");
    ASSERT_TRUE(Book(1)->LoadPage(path));
    qvn::CodeControlClass* page = Book(1)->GetCurrentCodeControl();
    Focus(page);
    // Lines count from 0 here, so this is the line with the text 6. The text added next holds no
    // line break and leaves the line numbers as they are.
    page->GotoLine(5);
    Modify(page, "changed ");
    EXPECT_TRUE(Enabled(18604));
    {
        // Lives in its own block so that it is gone before the second hook is created, and each
        // hook's message list covers one revert.
        AnswerHookClass hook;
        hook.Answers = {wxID_NO};
        Command(18604);
        EXPECT_EQ(std::vector<wxString>({"Reload file revert.txt and lose all changes?"}), hook.Messages);
        EXPECT_TRUE(page->GetModify());
    }
    AnswerHookClass hook;
    hook.Answers = {wxID_YES};
    // Drops the events recorded so far, so that the count below covers this revert alone.
    Recorder.Records.clear();
    Command(18604);
    EXPECT_EQ("1\n2\n3\n4\n5\n6\n7\n8\n", page->GetText());
    EXPECT_EQ(5, page->LineFromPosition(page->GetCurrentPos()));
    EXPECT_EQ(1, Recorder.Count(qvn::EVENT_APP_FILE_REVERTED));
    // An untitled page has nothing to revert.
    Book(1)->AddNewPage(1);
    Focus(Book(1)->GetCurrentCodeControl());
    Modify(Book(1)->GetCurrentCodeControl());
    // Sent regardless of the item's state, so the handler itself must refuse a page without a
    // file. The message count staying at 1 shows that it did not even ask.
    Command(18604);
    EXPECT_EQ(1u, hook.Messages.size());
}

TEST_F(FileOperationsTest, SaveAllSavesTheCurrentNotebookOnly) {
    Pane(2).Show();
    Aui.Update();
    const wxString a = Dir.Write("a.txt", "a");
    const wxString b = Dir.Write("b.txt", "b");
    const wxString c = Dir.Write("c.txt", "c");
    ASSERT_TRUE(Book(1)->LoadPages({a, b}));
    ASSERT_TRUE(Book(2)->LoadPage(c));
    for (qvn::CodeControlClass* page :
         {Book(1)->GetCodeControl(0), Book(1)->GetCodeControl(1), Book(2)->GetCodeControl(0)}) {
        Modify(page, "+");
    }
    Focus(Book(2)->GetCodeControl(0));
    // Focus visits the second notebook first and ends in the first, which makes the first one
    // current when Save All runs.
    Focus(Book(1)->GetCodeControl(1));
    EXPECT_TRUE(Enabled(18603));
    Command(18603);
    EXPECT_EQ("+a", ReadBytes(a));
    EXPECT_EQ("+b", ReadBytes(b));
    EXPECT_EQ("c", ReadBytes(c));
    // Still enabled because c.txt in the other notebook is modified: the item looks at all
    // notebooks, while the command saves just the current one.
    EXPECT_TRUE(Enabled(18603));
    EXPECT_EQ("c.txt*", Book(2)->GetPageText(0));
    EXPECT_EQ("a.txt", Book(1)->GetPageText(0));
}

TEST_F(FileOperationsTest, TheCaretTextShowsLineColumnAndOffset) {
    ASSERT_TRUE(Book(1)->LoadPage(Dir.Write("caret.txt", "abc\ndef\n")));
    Focus(Book(1)->GetCurrentCodeControl());
    Book(1)->GetCurrentCodeControl()->GotoPos(6);
    View.ShowCaretPosition();
    // Offset 6 is two characters past the start of the second line at offset 4, so the column is
    // 3. Line and column count from 1, the offset from 0.
    EXPECT_EQ("Line:2 Column:3 Offset:6", StatusBar->GetStatusText(1));
    Book(1)->CloseAllPages();
    // Closing the last page has to clear the text on its own, as ShowCaretPosition is not called
    // again here.
    EXPECT_EQ("", StatusBar->GetStatusText(1));
}

TEST_F(FileOperationsTest, ExitAsksForTheModifiedPagesOnly) {
    std::vector<wxString> paths;
    for (const char* name : {"1.txt", "2.txt", "3.txt", "4.txt"}) {
        paths.push_back(Dir.Write(name, name));
    }
    ASSERT_TRUE(Book(1)->LoadPages(paths));
    const wxString hidden = Dir.Write("hidden.txt", "h");
    // Goes into a third notebook whose pane this test never shows. Its modified page must still be
    // listed in the question.
    ASSERT_TRUE(Book(3)->LoadPage(hidden));
    // Nothing modified: nothing asked.
    EXPECT_TRUE(RequestExit());
    EXPECT_TRUE(Dialogs.ListedNames.empty());
    Modify(Book(1)->GetCodeControl(3), "+");
    Modify(Book(3)->GetCodeControl(0), "+");
    struct Case {
        const char* Name;
        bool Ok;
        std::vector<int> Ticked;
        bool Fails;
        bool Allowed;
    };
    // The order matters, because the first three cases must leave both pages modified for the next
    // one. Ticked holds indexes into the listed names, not page indexes, so 0 means 4.txt.
    // Cancelling or a failed save keeps the program open, while ticking nothing lets it exit
    // without saving.
    const Case cases[] = {
        {"cancel", false, {}, false, false},
        {"a failed save", true, {0}, true, false},
        {"none ticked", true, {}, false, true},
        {"the fourth page saved", true, {0}, false, true},
    };
    for (const Case& c : cases) {
        Dialogs.TickAnswer = c.Ok;
        Dialogs.Ticked = wxArrayInt();
        for (int tick : c.Ticked) {
            Dialogs.Ticked.Add(tick);
        }
        Dialogs.ListedNames.clear();
        if (c.Fails) {
            // A directory in place of the file makes the save fail with a predictable error. It is
            // removed again after the checks, so that the last case can write the file anew.
            std::filesystem::remove(paths[3].ToStdString());
            std::filesystem::create_directory(paths[3].ToStdString());
        }
        AnswerHookClass hook;
        EXPECT_EQ(c.Allowed, RequestExit()) << c.Name;
        ASSERT_EQ(1u, Dialogs.ListedNames.size()) << c.Name;
        EXPECT_EQ(wxArrayString(2, std::vector<wxString>({"4.txt", "hidden.txt"}).data()), Dialogs.ListedNames[0])
            << c.Name;
        if (c.Fails) {
            EXPECT_EQ(std::vector<wxString>({"Could not save " + paths[3] + ": Is a directory."}), hook.Messages);
            std::filesystem::remove(paths[3].ToStdString());
        }
    }
    EXPECT_EQ("+4.txt", ReadBytes(paths[3]));
    // hidden.txt was listed each time but never ticked, so its change stays out of the file.
    EXPECT_EQ("h", ReadBytes(hidden));
}

// One page that cannot be saved normally is enough to refuse the exit. The list of modified pages
// must not come up first, even though mine.txt would belong in it.
TEST_F(FileOperationsTest, AModifiedReadOnlyFileBlocksTheExitBeforeAnyQuestion) {
    ASSERT_TRUE(Book(1)->LoadPage(Dir.Write("mine.txt", "m")));
    ASSERT_TRUE(Book(1)->LoadPage(Dir.Write("root.txt", "r")));
    ReadOnlySaveSystemClass readOnly;
    Book(1)->GetCodeControl(1)->SetSaveSystem(&readOnly);
    Modify(Book(1)->GetCodeControl(0));
    Modify(Book(1)->GetCodeControl(1));
    AnswerHookClass hook;
    EXPECT_FALSE(RequestExit());
    ASSERT_EQ(1u, hook.Messages.size());
    EXPECT_TRUE(hook.Messages[0].StartsWith("You have modified files that need to be saved with escalated privileges."));
    EXPECT_TRUE(Dialogs.ListedNames.empty());
    // An untitled modified page does not count.
    Book(1)->GetCodeControl(1)->SetSaveSystem(nullptr);
    Book(1)->DeletePage(1);
    // With the read-only page gone, mine.txt is the modified page that remains. The usual list
    // comes up now, and cancelling it is what refuses the exit.
    Dialogs.TickAnswer = false;
    EXPECT_FALSE(RequestExit());
    EXPECT_EQ(1u, Dialogs.ListedNames.size());
}

}  // namespace qvn_test

namespace qvn_test {

TEST_F(FileOperationsTest, TheViewBaseFindsCreatesAndLoadsEditors) {
    // A new untitled page keeps its name unless a tab text is given.
    qvn::CodeControlClass* untitled = View.CreateCodeControl(wxString(), 1);
    ASSERT_NE(nullptr, untitled);
    EXPECT_TRUE(Book(1)->GetPageText(0).StartsWith("Untitled "));
    qvn::CodeControlClass* named = View.CreateCodeControl("Results", 0);
    ASSERT_NE(nullptr, named);
    EXPECT_EQ("Results", Book(1)->GetPageText(1));
    EXPECT_EQ(named, Book(1)->GetCurrentCodeControl());

    // A file open in the second of two visible notebooks is selected there.
    Pane(2).Show();
    Aui.Update();
    const wxString path = Dir.Write("second.php", "<?php\n");
    ASSERT_TRUE(Book(2)->LoadPage(path));
    ASSERT_TRUE(Book(2)->AddNewPage(1));
    Focus(named);
    qvn::CodeControlClass* found = nullptr;
    // The current editor is in the first notebook, yet the page already open in the second is
    // found and selected, moving the selection there from page 1 to page 0. The first notebook
    // gets no duplicate.
    EXPECT_TRUE(View.LoadCodeControl(path, found));
    EXPECT_EQ(Book(2)->GetCodeControl(0), found);
    EXPECT_EQ(0, Book(2)->GetSelection());
    EXPECT_EQ(2u, Book(1)->GetPageCount());
    EXPECT_EQ(found, View.FindCodeControl(path));
    EXPECT_EQ("second.php", View.GetCodeNotebookTabText(found));
    // Pages are listed notebook by notebook in tab order, and a page without a file contributes an
    // empty string.
    EXPECT_EQ(std::vector<wxString>({"", "", path, ""}), View.AllOpenedFiles());
    EXPECT_EQ(4u, View.AllCodeControls().size());
    EXPECT_EQ(4, Buffers.GetEditorCount());

    // A file not open goes to the current editor's notebook.
    Focus(named);
    const wxString other = Dir.Write("other.php", "<?php\n");
    EXPECT_TRUE(View.LoadCodeControl(other, found));
    EXPECT_EQ(3u, Book(1)->GetPageCount());

    // The selected text, then the current editor's page closed: none.
    Focus(named);
    named->SetText("one two");
    // The end position is exclusive: 4 to 7 covers the three characters of "two".
    named->SetSelection(4, 7);
    EXPECT_EQ("two", View.GetSelectedText());
    AnswerHookClass hook;
    hook.Answers = {wxID_NO};
    // The modified page asks before it closes, and No closes it without saving. After this call
    // named may be compared as a pointer but must not be dereferenced.
    View.CloseCodeControl(named);
    EXPECT_EQ(1u, hook.Messages.size());
    // The closed editor is never current again (the page selected instead may be).
    EXPECT_NE(named, View.GetCurrentCodeControl());
    EXPECT_EQ("", View.GetSelectedText());

    // No visible code notebook: nothing to create or load into.
    Pane(1).Hide();
    Pane(2).Hide();
    EXPECT_EQ(nullptr, View.CreateCodeControl(wxString(), 1));
    EXPECT_FALSE(View.LoadCodeControl(Dir.Write("none.php", "x"), found));
    // The file is still loaded in the second notebook, but the search covers visible notebooks
    // only, so hiding the pane is enough to make it unfindable.
    EXPECT_EQ(nullptr, View.FindCodeControl(path));
}

}  // namespace qvn_test
