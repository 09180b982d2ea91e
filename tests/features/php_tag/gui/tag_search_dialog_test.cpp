// The tag search dialog on a real tags.db, driven by keys through
// wxUIActionSimulator: the timer-polled search, the project choice, the keys
// of the search box and what Enter chooses; and the "Tag Indexing" page.
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/spinctrl.h>
#include <wx/uiaction.h>

#include "features/php_tag/php_tag_search_dialog_class.h"
#include "features/tag_index/tag_index_view_class.h"
#include "support/php_tag_fixture.h"
#include "project/text/string_conversions.h"
#include "project_php/tag_cache_search_action_class.h"


namespace {

class TagSearchDialogTest : public qvn_test::PhpTagFixtureClass {
protected:
    TagSearchDialogTest() {
        StartApp();
        MakeProject();
        Write(Src.Join("user.php"), "<?php\nclass User {}\n");
        Write(Src.Join("user_class.php"), "<?php\nclass UserClass {}\n");
        Write(Src.Join("useless.php"), "<?php\nclass Useless {}\n");
        Write(Src.Join("other.php"), "<?php\nclass Other {}\n");
        EXPECT_TRUE(Hub->StartProjectsWipeSequence(AppState.AllEnabledProjects()));
        EXPECT_TRUE(Until([this] { return !Runner.IsRunning(); }, 30000));
    }

    qvn::PhpTagClass Tag(const char* name, const char* file) {
        qvn::PhpTagClass tag;
        tag.Identifier = qvn::WxToIcu(name);
        tag.SetFullPath(Src.Join(file));
        return tag;
    }

    // Shows the dialog modally and runs the steps inside its loop; the
    // dialog's result.
    int RunModal(qvn::PhpTagSearchDialogClass& dialog, std::function<void()> steps) {
        dialog.CallAfter([&dialog, steps] {
            For(200);
            steps();
            if (dialog.IsModal()) {
                For(200);
            }
            if (dialog.IsModal()) {
                dialog.EndModal(wxID_ABORT);
            }
        });
        return dialog.ShowModal();
    }

    std::vector<qvn::PhpTagClass> Chosen;
};

}  // namespace

TEST_F(TagSearchDialogTest, TypingSearchesOnTheNextTickAndTheStatusLineTellsTheCacheState) {
    qvn::PhpTagSearchDialogClass dialog(nullptr, Globals, "Stale", "", Chosen);
    EXPECT_EQ("Cache Status: Stale", dialog.CacheStatusLabel->GetLabel());
    int searches = 0;
    std::vector<wxString> texts;
    // What the dialog showed when each result arrived, before it shows that
    // one (this handler runs before the dialog's): the previous search's
    // label and first row, which a later search may replace before the test looks.
    std::vector<std::pair<wxString, wxString>> shownBefore;
    auto shown = [&] {
        return std::make_pair(dialog.MatchesLabel->GetLabel(),
                              dialog.MatchesList->IsEmpty() ? wxString() : dialog.MatchesList->GetString(0));
    };
    dialog.Bind(qvn::EVENT_TAG_CACHE_SEARCH_COMPLETE, [&](qvn::TagCacheSearchCompleteEventClass& event) {
        shownBefore.push_back(shown());
        ++searches;
        texts.push_back(qvn::IcuToWx(event.SearchText));
        event.Skip();
    });
    int result = RunModal(dialog, [&] {
        dialog.SearchText->SetFocus();
        wxUIActionSimulator sim;
        sim.Text("Use");
        ASSERT_TRUE(Until([&] { return searches == 1; }, 5000));
        EXPECT_EQ("Use", dialog.LastSearch);
        EXPECT_EQ(3u, dialog.MatchesList->GetCount());
        EXPECT_TRUE(dialog.MatchesLabel->GetLabel().StartsWith("Found 3 files for Use."))
            << dialog.MatchesLabel->GetLabel();
        // A change waits for the tick; retyped to the same text before it: no search.
        dialog.SearchText->ChangeValue("Us");
        EXPECT_EQ("Use", dialog.LastSearch);
        dialog.SearchText->ChangeValue("Use");
        For(400);
        EXPECT_EQ(1, searches);
        // Unsent text stays unsent when the project changes: the last search runs again.
        dialog.SearchText->ChangeValue("Oth");
        dialog.ProjectChoice->SetSelection(1);
        wxCommandEvent choice(wxEVT_CHOICE, dialog.ProjectChoice->GetId());
        choice.SetInt(1);
        choice.SetEventObject(dialog.ProjectChoice);
        dialog.ProjectChoice->GetEventHandler()->ProcessEvent(choice);
        ASSERT_TRUE(Until([&] { return searches >= 2; }, 5000));
        EXPECT_EQ("Use", texts[1]);
        // The second search's result, unless the third came first on a loaded machine.
        const std::pair<wxString, wxString> second = searches >= 3 ? shownBefore[2] : shown();
        EXPECT_TRUE(second.first.Contains("for Use.")) << second.first;
        EXPECT_TRUE(second.second.EndsWith("  (web)")) << second.second;
        // The box's text is searched on the tick after.
        ASSERT_TRUE(Until([&] { return searches >= 3; }, 5000));
        EXPECT_EQ("Oth", texts[2]);
        dialog.EndModal(wxID_CANCEL);
    });
    EXPECT_EQ(wxID_CANCEL, result);
    EXPECT_TRUE(Chosen.empty());
}

TEST_F(TagSearchDialogTest, ArrowsWrapAndEnterChoosesTheSelectedRowOrTheOnlyOne) {
    std::vector<qvn::PhpTagClass> three = {Tag("User", "user.php"), Tag("UserClass", "user_class.php"),
                                           Tag("Useless", "useless.php")};
    {
        qvn::PhpTagSearchDialogClass dialog(nullptr, Globals, "OK", "Use", Chosen);
        dialog.Prepopulate("Use", three);
        EXPECT_EQ("User - user.php  (web)", dialog.MatchesList->GetString(0));
        int result = RunModal(dialog, [&] {
            dialog.SearchText->SetFocus();
            wxUIActionSimulator sim;
            EXPECT_EQ(0, dialog.MatchesList->GetSelection());
            sim.Char(WXK_UP);
            wxYield();
            EXPECT_EQ(2, dialog.MatchesList->GetSelection());
            sim.Char(WXK_DOWN);
            wxYield();
            EXPECT_EQ(0, dialog.MatchesList->GetSelection());
            sim.Char(WXK_DOWN);
            wxYield();
            EXPECT_EQ(1, dialog.MatchesList->GetSelection());
            dialog.MatchesList->Check(2);
            sim.Char(WXK_RETURN);
            wxYield();
        });
        EXPECT_EQ(wxOK, result);
        ASSERT_EQ(1u, Chosen.size());
        EXPECT_EQ(qvn::WxToIcu("UserClass"), Chosen[0].Identifier);  // selected, not the one checked
    }
    Chosen.clear();
    {
        qvn::PhpTagSearchDialogClass dialog(nullptr, Globals, "OK", "Oth", Chosen);
        dialog.Prepopulate("Oth", {Tag("Other", "other.php")});
        int result = RunModal(dialog, [&] {
            dialog.MatchesList->SetSelection(wxNOT_FOUND);
            dialog.SearchText->SetFocus();
            wxUIActionSimulator sim;
            sim.Char(WXK_RETURN);
            wxYield();
        });
        EXPECT_EQ(wxOK, result);
        ASSERT_EQ(1u, Chosen.size());
        EXPECT_EQ(qvn::WxToIcu("Other"), Chosen[0].Identifier);
    }
}

TEST_F(TagSearchDialogTest, TheTagIndexingPageBindsItsControlsToTheFeature) {
    qvn::TagIndexFeatureClass feature(*Hub);
    feature.IsEnabled = false;
    feature.IndexFileLimit = 250;
    wxFrame frame(nullptr, wxID_ANY, "prefs");
    auto* book = new wxNotebook(&frame, wxID_ANY);
    qvn::TagIndexViewClass view(feature);
    view.AddPreferenceWindow(book);
    ASSERT_EQ(1u, book->GetPageCount());
    EXPECT_EQ("Tag Indexing", book->GetPageText(0));
    auto* page = dynamic_cast<qvn::TagIndexPreferencesPanelClass*>(book->GetPage(0));
    ASSERT_NE(nullptr, page);
    ASSERT_TRUE(page->TransferDataToWindow());
    EXPECT_FALSE(page->EnableIndex->GetValue());
    EXPECT_EQ(250, page->FileLimit->GetValue());
    EXPECT_EQ(1, page->FileLimit->GetMin());
    EXPECT_EQ(1000000, page->FileLimit->GetMax());
    // Values outside the range cannot be entered.
    page->FileLimit->SetValue(0);
    EXPECT_EQ(1, page->FileLimit->GetValue());
    page->FileLimit->SetValue(2000000);
    EXPECT_EQ(1000000, page->FileLimit->GetValue());
    page->EnableIndex->SetValue(true);
    page->FileLimit->SetValue(500);
    ASSERT_TRUE(page->TransferDataFromWindow());
    EXPECT_TRUE(feature.IsEnabled);
    EXPECT_EQ(500, feature.IndexFileLimit);
}
