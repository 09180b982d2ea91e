// The URL chooser on a real detector database made from the shipped schema:
// the project choice, the filter, the keys of the filter field, the extra
// text and what OK stores in the caller's record.
#include <gtest/gtest.h>

#include <soci/soci.h>
#include <wx/wx.h>

#include "project/db/sqlite.h"
#include "support/modal_answers.h"
#include "support/temp_dir.h"
#include "features/detector/choose_url_dialog_class.h"

namespace {

// Every test gets its own database with three projects and six routes, and `Chosen` is the record
// handed to the dialog under test. `Root` is declared before `Session` because the constructor
// opens the database file beneath it. Members die in reverse order, so the session is gone before
// the directory object is.
class ChooseUrlDialogTest : public ::testing::Test {
protected:
    ChooseUrlDialogTest() {
        wxString error;
        EXPECT_TRUE(qvn::SqliteOpen(Session, Root.Join("detectors.db")));
        EXPECT_TRUE(qvn::SqliteSqlScript(wxFileName(QVN_SOURCE_DIR "/assets/sql/detectors.sql"), Session, error))
            << error;
        for (const char* project : {"shop", "blog", "old"}) {
            qvn::ProjectClass added;
            added.AddSource(Root.Join(project));
            Projects.push_back(added);
            // The directory is stored with a trailing slash. It is a named local because
            // `soci::use` binds by reference and the value is read only when the statement runs.
            std::string dir = (Root.Join(project) + "/").ToStdString();
            Session << "INSERT INTO sources (directory) VALUES (?)", soci::use(dir);
        }
        Projects[2].IsEnabled = false;
        // source ids 1, 2, 3 in the order above.
        Add("http://shop.localhost/cart", "shop/Cart.php", "Cart", "index", 1);
        // The underscore is deliberate: in an SQL LIKE pattern it stands for any single character,
        // which the literal-match test relies on.
        Add("http://shop.localhost/a_b", "shop/AB.php", "AB", "index", 1);
        // The only route whose file is not PHP, so it shows whether the "*.php" check was applied.
        Add("http://shop.localhost/readme", "shop/README.txt", "", "", 1);
        Add("http://blog.localhost/post", "blog/Post.php", "Post", "show", 2);
        Add("http://old.localhost/gone", "old/Gone.php", "Gone", "index", 3);
        Add("https://shop.localhost/secure", "shop/Secure.php", "Secure", "index", 1);
    }

    // Stores one route under an absolute path below `Root`; no file is created on disk. `sourceId`
    // must be one of the ids made by the constructor, since it is what ties the route to a
    // project.
    void Add(const std::string& url, const std::string& file, const std::string& className,
             const std::string& method, int sourceId) {
        std::string path = Root.Join(file).ToStdString();
        Session << "INSERT INTO url_tags (url, full_path, class_name, method_name, source_id) VALUES (?, ?, ?, ?, ?)",
            soci::use(url), soci::use(path), soci::use(className), soci::use(method), soci::use(sourceId);
    }

    // Reads the list box from top to bottom. Tests compare the whole vector, so the order of the
    // rows is part of what they expect.
    std::vector<wxString> Listed(qvn::ChooseUrlDialogClass& dialog) {
        std::vector<wxString> urls;
        for (unsigned i = 0; i < dialog.UrlList->GetCount(); ++i) {
            urls.push_back(dialog.UrlList->GetString(i));
        }
        return urls;
    }

    // `SetSelection` changes the control without sending an event, so the choice event is built
    // and sent by hand. Handling is synchronous: the list is up to date on return. Item 0 is the
    // entry for all projects, and 1 is the first enabled one.
    static void Choose(qvn::ChooseUrlDialogClass& dialog, int item) {
        dialog.ProjectChoice->SetSelection(item);
        wxCommandEvent event(wxEVT_CHOICE, dialog.ProjectChoice->GetId());
        event.SetInt(item);
        event.SetEventObject(dialog.ProjectChoice);
        dialog.ProjectChoice->ProcessWindowEvent(event);
    }

    qvn_test::TempDirClass Root{"choose-url"};
    soci::session Session;
    std::vector<qvn::ProjectClass> Projects;
    qvn::UrlTagClass Chosen;
};

TEST_F(ChooseUrlDialogTest, TheChoiceListsTheEnabledProjectsAndEachProjectItsPhpControllers) {
    qvn::UrlTagFinderClass finder(Session);
    qvn::ChooseUrlDialogClass dialog(nullptr, finder, Projects, "*.php", Chosen);
    // One entry for all projects plus two enabled ones; "old" is left out. The projects have no
    // label set here, so the names expected below are those of their source directories.
    ASSERT_EQ(3u, dialog.ProjectChoice->GetCount());
    EXPECT_EQ("All Enabled Projects", dialog.ProjectChoice->GetString(0));
    EXPECT_EQ("shop", dialog.ProjectChoice->GetString(1));
    EXPECT_EQ("blog", dialog.ProjectChoice->GetString(2));
    // The initial list has the .txt route but not the https one. Choosing a project below reverses
    // that: the https route appears and the .txt route goes.
    EXPECT_EQ(Listed(dialog), (std::vector<wxString>{"http://shop.localhost/cart", "http://shop.localhost/a_b",
                                                     "http://shop.localhost/readme", "http://blog.localhost/post"}));
    Choose(dialog, 1);
    // The empty filter matches everything of the project that is PHP.
    EXPECT_EQ(Listed(dialog), (std::vector<wxString>{"http://shop.localhost/cart", "http://shop.localhost/a_b",
                                                     "https://shop.localhost/secure"}));
    // `SetValue` sends a text event, unlike `ChangeValue`, so the dialog filters again before the
    // next line reads the list.
    dialog.Filter->SetValue("cart");
    EXPECT_EQ(Listed(dialog), (std::vector<wxString>{"http://shop.localhost/cart"}));
    // Emptying the filter by typing does not give the same list as choosing the project did: the
    // https route is absent here.
    dialog.Filter->SetValue("");
    EXPECT_EQ(Listed(dialog), (std::vector<wxString>{"http://shop.localhost/cart", "http://shop.localhost/a_b"}));
    Choose(dialog, 0);
    // All projects again, the filter still empty: every route, without the PHP check.
    EXPECT_EQ(5u, Listed(dialog).size());
}

TEST_F(ChooseUrlDialogTest, TheFilterMatchesLiterally) {
    qvn::UrlTagFinderClass finder(Session);
    std::vector<wxFileName> dirs = {wxFileName::DirName(Root.Join("shop"))};
    // As LIKE patterns, "a_b" and "a%b" would both match the stored a_b route, and the quote in
    // "a'b" would end an SQL string literal. Taken literally, only "a_b" occurs in a URL, so the
    // counts are 1, 0, 0, 0.
    for (const char* text : {"a_b", "a%b", "a'b", "axb"}) {
        std::vector<qvn::UrlTagClass> found;
        finder.FilterUrls(text, dirs, found);
        EXPECT_EQ(std::string(text) == "a_b" ? 1u : 0u, found.size()) << text;
    }
    // Now a URL exists that "a_b" would also match if the underscore were a wildcard; the count
    // would then be 2 instead of 1.
    Add("http://shop.localhost/axb", "shop/X.php", "X", "index", 1);
    std::vector<qvn::UrlTagClass> found;
    finder.FilterUrls("a_b", dirs, found);
    ASSERT_EQ(1u, found.size());
    EXPECT_EQ("AB", found[0].ClassName);
    // Five stored URLs contain "shop" by now, yet with no directories to search the size remains
    // 1, as the previous call left it.
    finder.FilterUrls("shop", {}, found);
    EXPECT_EQ(1u, found.size());
}

TEST_F(ChooseUrlDialogTest, KeysInTheFilterMoveTheSelectionWithinTheList) {
    qvn::UrlTagFinderClass finder(Session);
    qvn::ChooseUrlDialogClass dialog(nullptr, finder, Projects, "*.php", Chosen);
    // Sends a key press straight to the filter field, so neither real keyboard focus nor an event
    // loop is needed. The key code is assigned to the public member of the event.
    auto press = [&](int key, bool shift) {
        wxKeyEvent event(wxEVT_KEY_DOWN);
        event.m_keyCode = key;
        event.SetShiftDown(shift);
        event.SetEventObject(dialog.Filter);
        dialog.Filter->ProcessWindowEvent(event);
    };
    // The first row is selected from the start, and moving up from it must neither wrap around nor
    // clear the selection.
    press(WXK_UP, false);
    EXPECT_EQ(0, dialog.UrlList->GetSelection());
    // The unfiltered list has four rows, so the four presses go 1, 2, 3 and then stay at 3.
    press(WXK_DOWN, false);
    press(WXK_DOWN, false);
    press(WXK_DOWN, false);
    press(WXK_DOWN, false);
    EXPECT_EQ(3, dialog.UrlList->GetSelection());
    press(WXK_DOWN, true);
    EXPECT_EQ(3, dialog.UrlList->GetSelection());
    press(WXK_UP, false);
    EXPECT_EQ(2, dialog.UrlList->GetSelection());
}

TEST_F(ChooseUrlDialogTest, OkStoresTheSelectedRouteWithTheExtraText) {
    qvn::UrlTagFinderClass finder(Session);
    qvn_test::ModalAnswersClass answers;
    answers.OnDialog = [](wxDialog* shown) {
        auto* dialog = dynamic_cast<qvn::ChooseUrlDialogClass*>(shown);
        // The hook runs before the dialog's own event loop, so the click is queued. Returning
        // `wxID_NONE` supplies no answer, which lets the loop start and deliver the queued call
        // while the dialog is alive.
        wxTheApp->CallAfter([dialog] {
            // Row 3 is the blog route. `SetSelection` sends no event but setting the extra text
            // does, so the row has to be selected first.
            dialog->UrlList->SetSelection(3);
            dialog->Extra->SetValue("?a=1");
            wxCommandEvent click(wxEVT_BUTTON, wxID_OK);
            click.SetEventObject(dialog->OkButton);
            dialog->OkButton->ProcessWindowEvent(click);
        });
        return static_cast<int>(wxID_NONE);
    };
    wxString finalUrl;
    {
        qvn::ChooseUrlDialogClass dialog(nullptr, finder, Projects, "*.php", Chosen);
        // A confirmed dialog ends with `wxOK`, not `wxID_OK`; the two have different values, so
        // callers must compare with `wxOK`. Cancelling gives `wxID_CANCEL`.
        EXPECT_EQ(wxOK, dialog.ShowModal());
        // The label belongs to the dialog, so its text is copied out before the block ends.
        finalUrl = dialog.FinalUrl->GetLabelText();
    }
    EXPECT_EQ("http://blog.localhost/post?a=1", finalUrl);
    // The extra text becomes part of the stored URL, while file, class and method are those of the
    // selected route.
    EXPECT_EQ("http://blog.localhost/post?a=1", Chosen.Url.BuildURI());
    EXPECT_EQ(Root.Join("blog/Post.php"), Chosen.FileName.GetFullPath());
    EXPECT_EQ("Post", Chosen.ClassName);
    EXPECT_EQ("show", Chosen.MethodName);
}

TEST_F(ChooseUrlDialogTest, OkWithNothingSelectedCancelsAndLeavesTheRecord) {
    qvn::UrlTagFinderClass finder(Session);
    // Values that match no route, so any write to the record would show up in the checks at the
    // end.
    Chosen.Url.Create("http://kept.localhost/");
    Chosen.ClassName = "Kept";
    qvn_test::ModalAnswersClass answers;
    answers.OnDialog = [](wxDialog* shown) {
        auto* dialog = dynamic_cast<qvn::ChooseUrlDialogClass*>(shown);
        wxTheApp->CallAfter([dialog] {
            // The filter empties the list, which leaves no selection. Enter in the filter field
            // then takes the same way as OK and must end in a cancel.
            dialog->Filter->SetValue("nothing matches this");
            wxCommandEvent enter(wxEVT_TEXT_ENTER, dialog->Filter->GetId());
            enter.SetEventObject(dialog->Filter);
            dialog->Filter->ProcessWindowEvent(enter);
        });
        return static_cast<int>(wxID_NONE);
    };
    qvn::ChooseUrlDialogClass dialog(nullptr, finder, Projects, "*.php", Chosen);
    EXPECT_EQ(wxID_CANCEL, dialog.ShowModal());
    EXPECT_EQ("http://kept.localhost/", Chosen.Url.BuildURI());
    EXPECT_EQ("Kept", Chosen.ClassName);
}

}  // namespace
