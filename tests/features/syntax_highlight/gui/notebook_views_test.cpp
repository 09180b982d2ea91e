// The syntax-highlight view and the change ticker over real code notebooks:
// new and opened pages are set up for their language, every page again after
// the preferences were saved; typing is reported for the current page only.
#include "support/notebook_fixture.h"

#include <fstream>

#include "features/file_dirty/file_dirty_view_class.h"
#include "features/syntax_highlight/syntax_highlight_view_class.h"
#include "project/events.h"
#include "project/files/file_types.h"
#include "project/notebook/notebook_class.h"
#include "project_php/globals_class.h"
#include "themes/theme_dispatcher.h"

using qvn::FileTypeClass;

namespace {

// Both views are attached to the hub as in the running program, so the tests reach them through
// notebook actions and published events. Only the ticker is also driven by hand.
class NotebookViewsTest : public qvn_test::NotebookTest {
protected:
    NotebookViewsTest()
        : Globals(AppState, TagCacheFile, TagCacheSession),
          SyntaxFeature(*Hub, Globals),
          SyntaxView(SyntaxFeature),
          DirtyFeature(*Hub),
          DirtyView(DirtyFeature) {
        // The style lists must be filled before a page is created, since the highlight view sets
        // up pages from the hub's options.
        qvn::CodeControlStylesInit(Hub->Preferences.CodeControlOptions);
        // The casts give the list one element type, because two different view pointers would not
        // deduce a common one.
        for (qvn::FeatureViewClass* view : {static_cast<qvn::FeatureViewClass*>(&SyntaxView),
                                            static_cast<qvn::FeatureViewClass*>(&DirtyView)}) {
            // Each view gets its windows before it is added to the hub, so no event can reach a
            // view without them.
            view->InitWindow(StatusBar, nullptr, nullptr, &Aui, nullptr, nullptr, nullptr, nullptr);
            Hub->AddFeatureView(view);
        }
    }
    ~NotebookViewsTest() override {
        // The hub outlives this class's members, so the views are taken off it before they are
        // destroyed.
        Hub->RemoveFeatureView(&DirtyView);
        Hub->RemoveFeatureView(&SyntaxView);
        Globals.Close();
    }

    wxString WriteFile(const char* name, const char* text) {
        const wxString path = Dir.Join(name);
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the path is returned and loaded.
        std::ofstream(path.utf8_string()) << text;
        return path;
    }

    int TypedCount() const { return Recorder.Count(qvn::EVENT_APP_FILE_TYPED); }

    wxFileName TagCacheFile;
    soci::session TagCacheSession;
    qvn::GlobalsClass Globals;
    qvn::SyntaxHighlightFeatureClass SyntaxFeature;
    qvn::SyntaxHighlightViewClass SyntaxView;
    qvn::FileDirtyFeatureClass DirtyFeature;
    qvn::FileDirtyViewClass DirtyView;
};

}  // namespace

TEST_F(NotebookViewsTest, NewOpenedAndReconfiguredPagesAreHighlighted) {
    // This is a reference to the hub's own options, so the later changes are seen by the view
    // without being handed over.
    qvn::CodeControlOptionsClass& options = Hub->Preferences.CodeControlOptions;
    options.EnableLineNumbers = true;
    options.EnableCodeFolding = true;
    ASSERT_TRUE(Book(1)->AddNewPage(FileTypeClass::FILE_TYPE_PHP));
    qvn::CodeControlClass* php = Book(1)->GetCurrentCodeControl();
    ASSERT_NE(nullptr, php);
    // PHP pages use Scintilla's HTML lexer, which handles the embedded script as well.
    EXPECT_EQ(wxSTC_LEX_HTML, php->GetLexer());
    EXPECT_GT(php->GetMarginWidth(1), 0);
    EXPECT_EQ(16, php->GetMarginWidth(2));

    ASSERT_TRUE(Book(1)->LoadPage(WriteFile("look.css", "a { color: red; }\n")));
    qvn::CodeControlClass* css = Book(1)->GetCurrentCodeControl();
    EXPECT_EQ(wxSTC_LEX_CSS, css->GetLexer());
    // Offset 4 in "a { color: red; }" is the first letter of the property name, which the CSS
    // lexer gives style 6.
    EXPECT_EQ(6, css->GetStyleAt(4));

    // After the preferences were saved every page follows the new options.
    options.EnableLineNumbers = false;
    options.EnableCodeFolding = false;
    wxCommandEvent saved(qvn::EVENT_APP_PREFERENCES_SAVED);
    Hub->EventSink.Publish(saved);
    // The PHP page is no longer the current one, so checking both shows that the update reaches
    // pages in the background.
    for (qvn::CodeControlClass* control : {php, css}) {
        EXPECT_EQ(0, control->GetMarginWidth(1));
        EXPECT_EQ(0, control->GetMarginWidth(2));
        EXPECT_EQ("0", control->GetProperty("fold").utf8_string());
    }
}

// Three characters before one tick give one event; arrow keys none; typing in
// one page and switching to another before the tick reports nothing.
TEST_F(NotebookViewsTest, TickerReportsTypingInTheCurrentPageOncePerTick) {
    ASSERT_TRUE(Book(1)->AddNewPage(FileTypeClass::FILE_TYPE_PHP));
    qvn::CodeControlClass* first = Book(1)->GetCurrentCodeControl();
    ASSERT_TRUE(Book(1)->AddNewPage(FileTypeClass::FILE_TYPE_PHP));
    qvn::CodeControlClass* second = Book(1)->GetCurrentCodeControl();
    ASSERT_NE(first, second);

    // Creating pages must not count as typing, so this first tick reports nothing.
    DirtyView.Tick();
    EXPECT_EQ(0, TypedCount());
    TypeInto(second, "abc");
    DirtyView.Tick();
    ASSERT_EQ(1, TypedCount());
    EXPECT_EQ(second, Recorder.Controls.back());
    // The tick before has used up the pending change, so a second one without typing adds no
    // event.
    DirtyView.Tick();
    EXPECT_EQ(1, TypedCount());

    // The simulator sends its keys to the focused window, so the focus has to settle before the
    // arrow keys are sent.
    second->SetFocus();
    qvn_test::Pump(30);
    wxUIActionSimulator simulator;
    simulator.Char(WXK_LEFT);
    simulator.Char(WXK_RIGHT);
    qvn_test::Pump(100);
    DirtyView.Tick();
    EXPECT_EQ(1, TypedCount());

    // The character is typed in the second page, but the first is current when the tick comes. The
    // count stays at 1, yet the second page remains marked as touched.
    TypeInto(second, "d");
    Book(1)->SetSelection(Book(1)->GetPageIndex(first));
    first->SetFocus();
    qvn_test::Pump(100);
    DirtyView.Tick();
    EXPECT_EQ(1, TypedCount());
    EXPECT_TRUE(second->IsTouched());
}

// The ticker's timer runs from the ready event until the exit event.
TEST_F(NotebookViewsTest, TickerRunsFromReadyToExit) {
    EXPECT_FALSE(DirtyView.Timer.IsRunning());
    wxCommandEvent ready(qvn::EVENT_APP_READY);
    Hub->EventSink.Publish(ready);
    EXPECT_TRUE(DirtyView.Timer.IsRunning());
    // The interval is in milliseconds, so typing is looked for twice a second.
    EXPECT_EQ(500, DirtyView.Timer.GetInterval());
    wxCommandEvent exit(qvn::EVENT_APP_EXIT);
    Hub->EventSink.Publish(exit);
    EXPECT_FALSE(DirtyView.Timer.IsRunning());
}
