// Bookmarks on real files in real code notebooks, set and visited with
// Ctrl+B, F2 and Shift+F2 pressed in the focused editor.
#include "support/editor_behavior_fixture.h"

#include <fstream>

namespace {

using qvn_test::EditorBehaviorTest;
using qvn_test::Pump;

class BookmarksTest : public EditorBehaviorTest {
protected:
    BookmarksTest() { ShowMenuBar(); }

    wxString WriteFile(const char* name) {
        const wxString path = Dir.Join(name);
        std::ofstream(path.utf8_string()) << "l1\nl2\nl3\nl4\nl5\nl6\n";
        return path;
    }

    qvn::CodeControlClass* Open(const wxString& path) {
        EXPECT_TRUE(Book(1)->LoadPage(path));
        qvn::CodeControlClass* control = Book(1)->GetCurrentCodeControl();
        Focus(control);
        return control;
    }

    // Ctrl+B on the 1-based line.
    void ToggleAt(qvn::CodeControlClass* control, int line) {
        control->GotoLine(line - 1);
        Press('B', wxMOD_CONTROL);
    }

    // F2 (or Shift+F2) in the focused editor; the editor that has the caret then.
    qvn::CodeControlClass* Jump(bool forwards = true) {
        Press(WXK_F2, forwards ? wxMOD_NONE : wxMOD_SHIFT);
        return Book(1)->GetCurrentCodeControl();
    }

    static bool Marked(qvn::CodeControlClass* control, int line) {
        return (control->MarkerGet(line - 1) & (1 << qvn::CODE_CONTROL_BOOKMARK_MARKER)) != 0;
    }

    static int CaretLine(qvn::CodeControlClass* control) { return control->GetCurrentLine() + 1; }

    std::vector<qvn::BookmarkClass>& List() { return Bookmarks.Bookmarks; }
};

}  // namespace

TEST_F(BookmarksTest, ToggleTwiceRemovesTheBookmark) {
    qvn::CodeControlClass* control = Open(WriteFile("a.php"));
    ToggleAt(control, 3);
    ASSERT_EQ(1u, List().size());
    EXPECT_EQ(3, List()[0].LineNumber);
    EXPECT_TRUE(Marked(control, 3));
    ToggleAt(control, 3);
    EXPECT_TRUE(List().empty());
    EXPECT_FALSE(Marked(control, 3));
    // An untitled editor takes no bookmark.
    qvn::CodeControlClass* untitled = NewPage();
    untitled->SetText("x\ny\n");
    ToggleAt(untitled, 2);
    EXPECT_TRUE(List().empty());
}

TEST_F(BookmarksTest, JumpsVisitTheFilesInOrderAndWrap) {
    const wxString pathA = WriteFile("a.php");
    const wxString pathB = WriteFile("b.php");
    qvn::CodeControlClass* a = Open(pathA);
    ToggleAt(a, 2);
    qvn::CodeControlClass* b = Open(pathB);
    ToggleAt(b, 5);
    ToggleAt(b, 1);
    ASSERT_EQ(3u, List().size());
    // Shift+F2 from the start goes to the last one.
    qvn::CodeControlClass* shown = Jump(false);
    EXPECT_EQ(b, shown);
    EXPECT_EQ(1, CaretLine(shown));
    shown = Jump();  // wraps to the first
    EXPECT_EQ(a, shown);
    EXPECT_EQ(2, CaretLine(shown));
    shown = Jump();
    EXPECT_EQ(b, shown);
    EXPECT_EQ(5, CaretLine(shown));
}

TEST_F(BookmarksTest, LinesFollowTheTextAndARevertDropsThem) {
    const wxString path = WriteFile("a.php");
    qvn::CodeControlClass* control = Open(path);
    ToggleAt(control, 4);
    control->InsertText(0, "new\nnew\n");
    Pump(20);
    EXPECT_EQ(6, List()[0].LineNumber);
    // The marker goes: the bookmark stays with line -1; a jump goes to the
    // first line.
    control->MarkerDeleteAll(qvn::CODE_CONTROL_BOOKMARK_MARKER);
    control->InsertText(0, "new\n");
    Pump(20);
    ASSERT_EQ(1u, List().size());
    EXPECT_EQ(-1, List()[0].LineNumber);
    control->GotoLine(5);
    EXPECT_EQ(1, CaretLine(Jump()));
    ToggleAt(control, 2);
    ASSERT_FALSE(List().empty());
    qvn::CodeControlEventClass reverted(qvn::EVENT_APP_FILE_REVERTED, control);
    Hub->EventSink.Publish(reverted);
    EXPECT_TRUE(List().empty());
}

TEST_F(BookmarksTest, ClosedFilesReopenWithTheirBookmarks) {
    const wxString pathA = WriteFile("a.php");
    const wxString pathB = WriteFile("b.php");
    qvn::CodeControlClass* a = Open(pathA);
    ToggleAt(a, 2);
    ToggleAt(a, 5);
    qvn::CodeControlClass* b = Open(pathB);
    ToggleAt(b, 3);
    // Close a.php; F2 reopens it with both bookmarks and goes to line 2.
    Book(1)->SetSelection(0);
    Pump(30);
    Book(1)->CloseCurrentPage();
    Pump(50);
    Focus(b);
    qvn::CodeControlClass* shown = Jump();
    ASSERT_NE(nullptr, shown);
    EXPECT_EQ(pathA, shown->GetFileName());
    EXPECT_EQ(2, CaretLine(shown));
    EXPECT_TRUE(Marked(shown, 2));
    EXPECT_TRUE(Marked(shown, 5));
    EXPECT_EQ(2, List()[0].LineNumber);
    EXPECT_EQ(5, List()[1].LineNumber);
}

TEST_F(BookmarksTest, AFileReopenedAnotherWayKeepsItsLinesUntilAJump) {
    const wxString pathA = WriteFile("a.php");
    qvn::CodeControlClass* a = Open(pathA);
    ToggleAt(a, 3);
    ToggleAt(a, 6);
    Book(1)->CloseCurrentPage();
    Pump(50);
    // Another editor gets markers of its own, with handles from 0 again.
    qvn::CodeControlClass* other = Open(WriteFile("b.php"));
    int line = 0;
    int handle = 0;
    other->GotoLine(0);
    other->BookmarkMarkCurrent(line, handle);
    // Reopened from the File menu, not by a jump: typing leaves the lines.
    qvn::CodeControlClass* reopened = Open(pathA);
    reopened->InsertText(0, "x\n");
    Pump(20);
    ASSERT_EQ(2u, List().size());
    EXPECT_EQ(3, List()[0].LineNumber);
    EXPECT_EQ(6, List()[1].LineNumber);
    EXPECT_FALSE(Marked(reopened, 4));
    // The jump marks them again in the editor it shows; they follow the text.
    qvn::CodeControlClass* shown = Jump();
    EXPECT_EQ(reopened, shown);
    EXPECT_EQ(3, CaretLine(shown));
    EXPECT_TRUE(Marked(reopened, 3));
    reopened->InsertText(0, "y\n");
    Pump(20);
    EXPECT_EQ(4, List()[0].LineNumber);
    EXPECT_EQ(7, List()[1].LineNumber);
    // Clear all empties the list and every editor.
    Menu(qvn::ID_BOOKMARK_CLEAR_ALL);
    EXPECT_TRUE(List().empty());
    EXPECT_FALSE(Marked(reopened, 4));
}
