// The whole main window of the real application as a user meets it: every
// top-level menu, every page of Edit > Preferences, the Editor Messages panel,
// Recent Files, the tool bar and the sequence gauge, without any assertion.
#include <gtest/gtest.h>

#include <wx/bookctrl.h>
#include <wx/menu.h>

#include "support/app/app_fixture.h"
#include "main_frame/main_frame_class.h"
#include "main_frame/preferences_dialog_class.h"
#include "project/tasks/action_class.h"
#include "project/app/app_class.h"
#include "project/state/errors.h"
#include "project/events.h"
#include "project/tasks/sequence_class.h"
#include "support/modal_answers.h"
#include "widgets/status_bar_with_gauge_class.h"

using qvn_test::RunningApp;
using qvn_test::RunUntil;

namespace {

qvn::MainFrameClass* Frame() {
    return wxDynamicCast(RunningApp().GetTopWindow(), qvn::MainFrameClass);
}

std::vector<wxString> Labels(wxMenu* menu) {
    std::vector<wxString> labels;
    for (size_t i = 0; i < menu->GetMenuItemCount(); ++i) {
        wxMenuItem* item = menu->FindItemByPosition(i);
        if (!item->IsSeparator()) {
            labels.push_back(item->GetItemLabelText());
        }
    }
    return labels;
}

bool Has(const std::vector<wxString>& labels, const wxString& label) {
    return std::find(labels.begin(), labels.end(), label) != labels.end();
}

}  // namespace

TEST(WholeWindow, MenusPreferencesPagesPanelsToolBarAndGaugeAllWork) {
    qvn::MainFrameClass* frame = Frame();
    ASSERT_NE(nullptr, frame);
    // The app-start sequence shows its gauge until it completes: a handler
    // bound later on the frame runs before the frame's own removes it.
    bool gaugeSeen = false;
    bool completed = false;
    auto onComplete = [&](wxThreadEvent& event) {
        gaugeSeen = gaugeSeen || frame->GetStatusBarWithGauge()->HasGauge(qvn::ID_SEQUENCE_GAUGE);
        completed = true;
        event.Skip();
    };
    frame->Bind(qvn::EVENT_SEQUENCE_COMPLETE, onComplete);
    ASSERT_TRUE(RunUntil([&] { return completed; }));
    frame->Unbind(qvn::EVENT_SEQUENCE_COMPLETE, onComplete);
    EXPECT_TRUE(gaugeSeen);

    // Every top-level menu opens and holds items; Help has all of its own.
    wxMenuBar* bar = frame->GetMenuBar();
    for (size_t i = 0; i < bar->GetMenuCount(); ++i) {
        wxMenu* menu = bar->GetMenu(i);
        wxMenuEvent open(wxEVT_MENU_OPEN, 0, menu);
        frame->ProcessWindowEvent(open);
        wxString title = bar->GetMenuLabel(i);
        // Search and PHP are filled by the find and PHP features only;
        // Project Configs says that nothing was detected.
        if (title != "&Search" && title != "PHP") {
            EXPECT_GT(menu->GetMenuItemCount(), 0u) << title;
        }
        wxMenuEvent close(wxEVT_MENU_CLOSE, 0, menu);
        frame->ProcessWindowEvent(close);
    }
    std::vector<wxString> help = Labels(bar->GetMenu(bar->FindMenu("Help")));
    for (const char* item : {"Online Manual", "About", "Credits", "See ChangeLog", "Check for updates"}) {
        EXPECT_TRUE(Has(help, item)) << item;
    }
    EXPECT_GT(frame->GetAuiToolBar()->GetToolCount(), 0);

    // Every page of the preferences dialog, one after the other.
    qvn_test::ModalAnswersClass answers;
    std::vector<wxString> pages;
    answers.OnDialog = [&](wxDialog* dialog) {
        auto* preferences = dynamic_cast<qvn::PreferencesDialogClass*>(dialog);
        if (!preferences) {
            return static_cast<int>(wxID_CANCEL);
        }
        wxTheApp->CallAfter([&, preferences] {
            wxBookCtrlBase* book = preferences->GetBookCtrl();
            for (size_t i = 0; i < book->GetPageCount(); ++i) {
                book->SetSelection(i);
                qvn_test::RunFor(50);
                EXPECT_TRUE(book->GetPage(i)->IsShown()) << book->GetPageText(i);
                pages.push_back(book->GetPageText(i));
            }
            preferences->EndModal(wxID_CANCEL);
        });
        return static_cast<int>(wxID_NONE);
    };
    wxCommandEvent preferences(wxEVT_MENU, wxID_PREFERENCES);
    frame->ProcessWindowEvent(preferences);
    EXPECT_GE(pages.size(), 5u);
    for (const char* page : {"Settings Directory", "Check for updates", "Probe Page"}) {
        EXPECT_TRUE(Has(pages, page)) << page;
    }

    // A warning opens the Editor Messages panel in the Tools notebook.
    qvn::EditorLogWarning(qvn::ERR_PHP_EXECUTABLE_NONE, "from the whole-window test");
    wxAuiNotebook* tools = frame->GetToolsNotebook();
    auto messagesShown = [tools] {
        for (size_t i = 0; i < tools->GetPageCount(); ++i) {
            if (tools->GetPageText(i) == "Editor Messages") {
                return true;
            }
        }
        return false;
    };
    EXPECT_TRUE(RunUntil(messagesShown, 5000));

    // An opened file is listed under File > Recent Files.
    wxString file = qvn_test::TempRoot() + "www/shop/index.php";
    qvn::OpenFileCommandEventClass open(file);
    RunningApp().App.EventSink.Publish(open);
    wxMenuItem* recent = nullptr;
    wxMenu* fileMenu = bar->GetMenu(bar->FindMenu("File"));
    for (size_t i = 0; i < fileMenu->GetMenuItemCount(); ++i) {
        if (fileMenu->FindItemByPosition(i)->GetItemLabelText() == "Recent Files") {
            recent = fileMenu->FindItemByPosition(i);
        }
    }
    ASSERT_NE(nullptr, recent);
    ASSERT_NE(nullptr, recent->GetSubMenu());
    EXPECT_TRUE(RunUntil([&] {
        for (const wxString& label : Labels(recent->GetSubMenu())) {
            if (label.Contains("index.php")) {
                return true;
            }
        }
        return false;
    }, 5000));

    EXPECT_EQ(0, qvn_test::AssertionsFired.load());
}
