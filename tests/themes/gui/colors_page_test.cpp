// The "Styles & Colors" page of the syntax highlighter's view: a private copy
// of the styles, four previews that announce nothing, themes in ascending
// order and the controls each kind of style may change.
#include "support/editor_behavior_fixture.h"

#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/fontpicker.h>
#include <wx/listbox.h>
#include <wx/treebook.h>

#include "features/syntax_highlight/syntax_highlight_view_class.h"
#include "project_php/globals_class.h"
#include "themes/edit_colors_panel_class.h"
#include "themes/theme_dispatcher.h"
#include "themes/theme_names.h"

namespace {

using qvn::CodeControlOptionsClass;
using qvn_test::Pump;

// Builds the real preferences page in a dialog and drives it by sending its controls the events a
// user would cause. The fixture fills the application's styles, lets the view add its page to a
// tree book, and counts what the event recorder receives meanwhile. The tests then compare three
// places: the application's options, the page's controls and the colours the previews show. Edits
// must reach the previews at once but the options only through TransferDataFromWindow.
class ColorsPageTest : public qvn_test::EditorBehaviorTest {
protected:
    ColorsPageTest() : Globals(AppState, TagCacheFile, TagCacheSession), SyntaxFeature(*Hub, Globals),
                       SyntaxView(SyntaxFeature) {
        // Must come before the page is added, because the page takes its styles from these
        // options.
        qvn::CodeControlStylesInit(Options());
        Dialog = new wxDialog(Frame, wxID_ANY, "Preferences", wxDefaultPosition, wxSize(800, 700));
        Book = new wxTreebook(Dialog, wxID_ANY);
        const size_t before = Recorder.Records.size();
        SyntaxView.AddPreferenceWindow(Book);
        PublishedWhileBuilding = Recorder.Records.size() - before;
        // Null if the first page is of another type; the first test asserts on it.
        Page = dynamic_cast<qvn::EditColorsPanelClass*>(Book->GetPage(0));
        Dialog->Show();
        Pump(50);
    }
    ~ColorsPageTest() override {
        // Destroying a top-level window is deferred, so events are pumped to let it go while the
        // view, feature and globals it was built from still exist.
        Dialog->Destroy();
        Pump(20);
        Globals.Close();
    }

    // The application's live options by reference, so the tests see at once if the page changes
    // them.
    CodeControlOptionsClass& Options() { return Hub->Preferences.CodeControlOptions; }

    // List entries carry a pointer to their style record as client data, which allows a search by
    // style number instead of by label. Returns -1 if no entry matches.
    int StyleIndex(int stcStyle) const {
        for (unsigned i = 0; i < Page->StylesList->GetCount(); ++i) {
            if (static_cast<qvn::StylePreferenceClass*>(Page->StylesList->GetClientData(i))->StcStyle == stcStyle) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    // SetSelection sends no event, so the list box event is built by hand; its handlers have run
    // when this returns.
    void ChooseStyle(int index) {
        Page->StylesList->SetSelection(index);
        wxCommandEvent event(wxEVT_LISTBOX, Page->StylesList->GetId());
        event.SetInt(index);
        Page->StylesList->ProcessWindowEvent(event);
    }

    // Declaration order is construction order: Globals takes the file and session, the feature
    // takes Globals, and the view takes the feature.
    wxFileName TagCacheFile;
    soci::session TagCacheSession;
    qvn::GlobalsClass Globals;
    qvn::SyntaxHighlightFeatureClass SyntaxFeature;
    qvn::SyntaxHighlightViewClass SyntaxView;
    wxDialog* Dialog;
    wxTreebook* Book;
    qvn::EditColorsPanelClass* Page;
    size_t PublishedWhileBuilding = 0;
};

}  // namespace

TEST_F(ColorsPageTest, PageOffersEveryStyleButCppAndSortedThemes) {
    ASSERT_NE(nullptr, Page);
    EXPECT_EQ("Styles & Colors", Book->GetPageText(0));
    EXPECT_EQ(379u, Page->StylesList->GetCount());
    // Ties the fixed number above to the lists, so that a failure shows whether the catalogue
    // changed or the page left out the wrong styles.
    EXPECT_EQ(Options().AllStyles().size() - Options().CppStyles.size(), Page->StylesList->GetCount());
    EXPECT_EQ(0, Page->StylesList->GetSelection());
    EXPECT_EQ(Options().PhpStyles[0].Name, Page->StylesList->GetString(0));
    // The names are sorted here because the page must show them in order whatever order the
    // catalogue returns.
    wxArrayString sorted = qvn::CodeControlStylesGetThemes();
    sorted.Sort();
    ASSERT_EQ(27u, Page->ThemeChoice->GetCount());
    for (unsigned i = 0; i < sorted.size(); ++i) {
        EXPECT_EQ(sorted[i], Page->ThemeChoice->GetString(i));
    }
    // No theme is preselected on opening.
    EXPECT_EQ(wxNOT_FOUND, Page->ThemeChoice->GetSelection());
    ASSERT_NE(nullptr, Page->PhpPreview);
    EXPECT_EQ(qvn::FileTypeClass::FILE_TYPE_PHP, Page->PhpPreview->GetFileType());
    EXPECT_EQ(wxSTC_LEX_HTML, Page->PhpPreview->GetLexer());
    EXPECT_EQ(wxSTC_LEX_SQL, Page->SqlPreview->GetLexer());
}

TEST_F(ColorsPageTest, ThemeChangesThePreviewsOnlyUntilConfirmed) {
    const wxColour appColor = qvn::FindByStcStyle(Options().PhpStyles, 121).Color;
    const wxColour shown = Page->PhpPreview->StyleGetForeground(121);
    // A theme that colours style 121 differently.
    wxString theme;
    for (unsigned i = 0; i < Page->ThemeChoice->GetCount() && theme.empty(); ++i) {
        // Themes are tried on a fresh copy each time, so the search changes neither the
        // application's styles nor the page.
        CodeControlOptionsClass scratch = Options();
        qvn::CodeControlStylesSetTheme(scratch, Page->ThemeChoice->GetString(i));
        if (qvn::FindByStcStyle(scratch.PhpStyles, 121).Color != appColor) {
            theme = Page->ThemeChoice->GetString(i);
        }
    }
    // Without a theme that differs, the checks below would prove nothing.
    ASSERT_FALSE(theme.empty());
    Page->ThemeChoice->SetStringSelection(theme);
    wxCommandEvent chosen(wxEVT_CHOICE, Page->ThemeChoice->GetId());
    chosen.SetString(theme);
    chosen.SetInt(Page->ThemeChoice->GetSelection());
    Page->ThemeChoice->ProcessWindowEvent(chosen);
    Pump(50);
    EXPECT_NE(shown, Page->PhpPreview->StyleGetForeground(121));
    EXPECT_EQ(appColor, qvn::FindByStcStyle(Options().PhpStyles, 121).Color);
    // The previews announced nothing to the application.
    Page->PhpPreview->SetFocus();
    // Typing changes the document, which an ordinary editor would be expected to announce; no
    // record may name the preview as its source.
    Page->PhpPreview->AddText("typed");
    Pump(50);
    EXPECT_EQ(0u, PublishedWhileBuilding);
    for (const auto& record : Recorder.Records) {
        EXPECT_NE(Page->PhpPreview, record.Object);
    }
    // The confirming step: only now do the page's styles replace the application's.
    ASSERT_TRUE(Page->TransferDataFromWindow());
    EXPECT_EQ(Page->PhpPreview->StyleGetForeground(121), qvn::FindByStcStyle(Options().PhpStyles, 121).Color);
}

TEST_F(ColorsPageTest, ControlsFollowTheKindOfStyle) {
    const int rightMargin = StyleIndex(qvn::CODE_CONTROL_STYLE_RIGHT_MARGIN);
    const int highlight = StyleIndex(qvn::CODE_CONTROL_STYLE_HIGHLIGHT_MATCHES);
    // A missing style gives -1, which would clear the selection instead of choosing an entry.
    ASSERT_GE(rightMargin, 0);
    ASSERT_GE(highlight, 0);
    ChooseStyle(rightMargin);
    EXPECT_FALSE(Page->FontPicker->IsEnabled());
    EXPECT_FALSE(Page->BoldCheck->IsEnabled());
    EXPECT_FALSE(Page->ItalicCheck->IsEnabled());
    EXPECT_TRUE(Page->ForegroundColorPicker->IsEnabled());
    EXPECT_TRUE(Page->BackgroundColorPicker->IsEnabled());
    // Comes after a style that allows both colours, so the background picker has to be switched
    // off again here.
    ChooseStyle(highlight);
    EXPECT_TRUE(Page->ForegroundColorPicker->IsEnabled());
    EXPECT_FALSE(Page->BackgroundColorPicker->IsEnabled());
    // Back to an ordinary style, to show that the controls disabled above are enabled again.
    ChooseStyle(0);
    EXPECT_TRUE(Page->FontPicker->IsEnabled());
    EXPECT_TRUE(Page->BoldCheck->IsEnabled());

    // A colour edit goes to the copy and restyles the previews at once.
    ChooseStyle(StyleIndex(121));
    Page->ForegroundColorPicker->SetColour(wxColour(1, 2, 3));
    // SetColour changes the picker without an event, so the handler is reached through one made
    // here.
    wxColourPickerEvent picked(Page->ForegroundColorPicker, Page->ForegroundColorPicker->GetId(),
                               wxColour(1, 2, 3));
    Page->ForegroundColorPicker->ProcessWindowEvent(picked);
    EXPECT_EQ(wxColour(1, 2, 3), Page->PhpPreview->StyleGetForeground(121));
    EXPECT_NE(wxColour(1, 2, 3), qvn::FindByStcStyle(Options().PhpStyles, 121).Color);
}
