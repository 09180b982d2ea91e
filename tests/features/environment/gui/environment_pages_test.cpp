// The three environment pages of the preferences dialog on real widgets:
// "PHP Executable", "Web Browsers" with its browser dialog, and "Apache" with
// its background scan and the virtual-host dialog. Message boxes and dialogs
// are answered by a modal hook.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/filepicker.h>
#include <wx/gauge.h>
#include <wx/listctrl.h>
#include <wx/notebook.h>
#include <wx/textctrl.h>
#include <wx/wx.h>

#include "features/environment/apache_environment_panel_class.h"
#include "features/environment/php_environment_panel_class.h"
#include "features/environment/web_browser_edit_panel_class.h"
#include "project/tasks/action_class.h"
#include "project_php/environment_class.h"
#include "support/apache_tree.h"
#include "support/event_loop.h"
#include "support/modal_answers.h"
#include "support/temp_dir.h"

namespace {

// Drives the preference pages by sending events to their controls and reading back the lists, the
// message boxes and the Environment record. The pages work on their own widgets or copies, and the
// record changes when TransferDataFromWindow accepts them. A click runs its handler before it
// returns, so the answer to a dialog must be set with WhenShown before the click that opens it.
// Apache scans run on a thread pool and deliver through the event loop, so those tests pump until
// the page is idle again.
class EnvironmentPagesTest : public ::testing::Test {
protected:
    EnvironmentPagesTest() { Frame = new wxFrame(nullptr, wxID_ANY, "environment"); }
    ~EnvironmentPagesTest() override { Frame->Destroy(); }

    // Drops the captions so that a test can compare the message texts in order. The hook keeps
    // collecting until a test clears Answers.Messages, so a loop over cases has to clear it first.
    std::vector<wxString> Messages() const {
        std::vector<wxString> messages;
        for (const auto& message : Answers.Messages) {
            messages.push_back(message.Message);
        }
        return messages;
    }

    static void Click(wxWindow* window, int id) {
        // The event goes straight to the button's handlers without a mouse, so whether the button
        // is enabled plays no part. The id must belong to a child of the window, since the result
        // of FindWindow is used unchecked.
        wxCommandEvent click(wxEVT_BUTTON, id);
        click.SetEventObject(window->FindWindow(id));
        window->FindWindow(id)->ProcessWindowEvent(click);
    }

    static void Select(wxListCtrl* list, long row) {
        // Sets the selected bit of this row and asks for no change to other rows; tests that need
        // a single selection clear the old one themselves.
        list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
    }

    static std::vector<std::pair<wxString, wxString>> Rows(wxListCtrl* list) {
        std::vector<std::pair<wxString, wxString>> rows;
        for (long i = 0; i < list->GetItemCount(); ++i) {
            rows.emplace_back(list->GetItemText(i, 0), list->GetItemText(i, 1));
        }
        return rows;
    }

    static bool Pump(const std::function<bool()>& condition, int ms = 10000) {
        // Needs a running event loop. The result tells whether the condition came true in time, so
        // callers assert it instead of reading a half-finished page.
        return qvn_test::PumpEventsUntil(wxEventLoopBase::GetActive(), condition, ms);
    }

    // Once the dialog of type D shows, fills it and presses OK; a dialog
    // that refuses stays open and is then cancelled.
    template <class D>
    void WhenShown(std::function<void(D*)> fill) {
        // The lambda holds its own copy of fill, because it is called after WhenShown has
        // returned. A later call of WhenShown replaces this answer.
        Answers.OnDialog = [fill](wxDialog* dialog) {
            D* shown = dynamic_cast<D*>(dialog);
            // A dialog of another type is answered with Cancel, so an unexpected one does not
            // block the test.
            if (!shown) {
                return static_cast<int>(wxID_CANCEL);
            }
            // The hook runs before the dialog enters its modal loop. The queued call is run by
            // that loop, when the controls can be filled and OK can close the dialog.
            wxTheApp->CallAfter([shown, fill] {
                fill(shown);
                Click(shown, wxID_OK);
                // An accepted OK has already ended the modal state. After a refusal the dialog is
                // still modal, and without this Cancel ShowModal would never return.
                if (shown->IsModal()) {
                    shown->EndModal(wxID_CANCEL);
                }
            });
            // wxID_NONE tells the modal hook to show the dialog as usual instead of answering for
            // it.
            return static_cast<int>(wxID_NONE);
        };
    }

    wxFrame* Frame;
    qvn_test::ModalAnswersClass Answers;
    qvn::EnvironmentClass Environment;
};

// ---- "PHP Executable" ----

TEST_F(EnvironmentPagesTest, PhpPageRefusesWhatCannotRunAndStoresTheChoice) {
    // Choice 0 finds the version automatically and choice 2 is PHP_54. Without an installed PHP
    // there is nothing to detect from, so {false, "/nowhere/php", 0} is refused while the same
    // path with choice 2 passes: the path is not checked then. With PHP installed, an empty path,
    // a missing file and a name not on PATH end in the same message.
    struct {
        bool Installed;
        const char* Path;
        int Choice;
        bool Accepted;
        std::vector<wxString> Messages;
    } cases[] = {
        {false, "/nowhere/php", 0, false, {"If PHP executable is not installed you need to choose a PHP version."}},
        {true, "/nowhere/php", 0, false, {"PHP executable cannot be empty."}},
        {true, "", 1, false, {"PHP executable cannot be empty."}},
        {true, "no-such-program-here", 1, false, {"PHP executable cannot be empty."}},
        {true, "php", 0, true, {}},  // a bare name found on PATH
        {true, "/usr/bin/php", 2, true, {}},
        {false, "/nowhere/php", 2, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Path);
        Answers.Messages.clear();
        // A fresh record for each case keeps an accepted one from changing the start of the next.
        // "/old/php" marks the path, so a kept value can be told from a stored one.
        qvn::EnvironmentClass environment;
        environment.Php.PhpExecutablePath = "/old/php";
        auto* page = new qvn::PhpEnvironmentPanelClass(Frame, environment);
        page->InitDialog();
        EXPECT_FALSE(page->PhpPath->IsEnabled());
        page->Installed->SetValue(c.Installed);
        // SetValue on a checkbox sends no event, so the one that enables the path controls is sent
        // by hand, with the new state as its integer.
        wxCommandEvent check(wxEVT_CHECKBOX, page->Installed->GetId());
        check.SetInt(c.Installed);
        page->Installed->ProcessWindowEvent(check);
        EXPECT_EQ(c.Installed, page->PhpPath->IsEnabled());
        EXPECT_EQ(c.Installed, page->PhpFile->IsEnabled());
        page->PhpPath->SetValue(c.Path);
        page->Version->SetSelection(c.Choice);
        EXPECT_EQ(c.Accepted, page->TransferDataFromWindow());
        EXPECT_EQ(c.Messages, Messages());
        for (const auto& message : Answers.Messages) {
            EXPECT_EQ("Error: PHP Executable", message.Caption);
        }
        if (c.Accepted) {
            EXPECT_EQ(c.Installed, environment.Php.Installed);
            EXPECT_EQ(c.Choice == 0, environment.Php.IsAuto);
            // With PHP not installed the typed path is ignored even though the page is accepted:
            // the last case stores version 5.4 but keeps "/old/php".
            EXPECT_EQ(c.Installed ? c.Path : "/old/php", environment.Php.PhpExecutablePath);
            if (c.Choice == 2) {
                EXPECT_EQ(dabrin::PHP_54, environment.Php.Version);
            }
        } else {
            // A refused page must leave the record as it was, without storing some of its fields.
            EXPECT_FALSE(environment.Php.Installed);
            EXPECT_EQ("/old/php", environment.Php.PhpExecutablePath);
        }
        page->Destroy();
    }
}

TEST_F(EnvironmentPagesTest, PhpPageShowsTheRecordAndTakesAPickedFile) {
    // The last two values are IsAuto and Installed. IsAuto is false, so the list shows the stored
    // version, choice 2, instead of the automatic entry.
    Environment.Php = {"/usr/bin/php", dabrin::PHP_54, false, true};
    auto* page = new qvn::PhpEnvironmentPanelClass(Frame, Environment);
    page->InitDialog();
    EXPECT_TRUE(page->Installed->GetValue());
    EXPECT_TRUE(page->PhpPath->IsEnabled());
    EXPECT_EQ("/usr/bin/php", page->PhpPath->GetValue());
    EXPECT_EQ(2, page->Version->GetSelection());
    // No file dialog is opened; the event carries the chosen path, and the handler has to copy it
    // into the text field.
    wxFileDirPickerEvent picked(wxEVT_FILEPICKER_CHANGED, page->PhpFile, page->PhpFile->GetId(), "/opt/php/bin/php");
    page->PhpFile->ProcessWindowEvent(picked);
    EXPECT_EQ("/opt/php/bin/php", page->PhpPath->GetValue());
}

// ---- "Web Browsers" ----

TEST_F(EnvironmentPagesTest, BrowserPageMovesRemovesAndRefusesWithoutASelection) {
    // The Linux defaults are Mozilla Firefox, Google Chrome and Opera, in this order; the moves
    // below count on it.
    Environment.Init(wxOS_UNIX_LINUX);
    auto* page = new qvn::WebBrowserEditPanelClass(Frame, Environment);
    EXPECT_EQ(3, page->BrowserList->GetItemCount());
    // With no row selected the four buttons must answer with a message and leave the list alone.
    Click(page, page->ID_MOVE_UP);
    Click(page, page->ID_MOVE_DOWN);
    Click(page, page->ID_REMOVE_SELECTED);
    Click(page, page->ID_EDIT_SELECTED);
    // The first row cannot go up nor the last one down. Both attempts give the same text as a
    // missing selection, which makes the last two entries of the expected messages.
    Select(page->BrowserList, 0);
    Click(page, page->ID_MOVE_UP);
    Select(page->BrowserList, 2);
    Click(page, page->ID_MOVE_DOWN);
    const wxString move = "No browsers were selected. Please select a web browser to move.";
    EXPECT_EQ((std::vector<wxString>{move, move, "No browsers were selected. Please select a web browser to remove.",
                                     "No browsers were selected. Please select a web browser to edit.", move, move}),
              Messages());

    page->BrowserList->SetItemState(2, 0, wxLIST_STATE_SELECTED);
    Select(page->BrowserList, 0);
    Click(page, page->ID_MOVE_DOWN);
    // The selection moves along with the row, from 0 to 1, so a further click acts on the same
    // browser. The removal below relies on this and takes out Firefox.
    EXPECT_EQ(1, page->BrowserList->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED));
    EXPECT_EQ("Mozilla Firefox", page->BrowserList->GetItemText(1, 0));
    EXPECT_EQ("/usr/bin/firefox", page->BrowserList->GetItemText(1, 1));
    Click(page, page->ID_REMOVE_SELECTED);
    EXPECT_EQ((std::vector<std::pair<wxString, wxString>>{{"Google Chrome", "/usr/bin/google-chrome"},
                                                           {"Opera", "/usr/bin/opera"}}),
              Rows(page->BrowserList));
    // Until the dialog is confirmed the record keeps its list.
    EXPECT_EQ(3u, Environment.WebBrowsers.size());
    EXPECT_TRUE(page->TransferDataFromWindow());
    EXPECT_EQ((std::vector<wxString>{"Google Chrome", "Opera"}), Environment.BrowserNames());
}

TEST_F(EnvironmentPagesTest, BrowserDialogWantsAUniqueNameAndAnExistingFile) {
    qvn_test::TempDirClass dir("browsers");
    wxString file = dir.Write("bin/browser", "#!/bin/sh\n");
    // Both browsers share one file on purpose: names must be unique, paths need not be.
    Environment.WebBrowsers = {{"Firefox", wxFileName(file)}, {"Opera", wxFileName(file)}};
    auto* page = new qvn::WebBrowserEditPanelClass(Frame, Environment);
    // The cases run in order on one page, so accepted ones build on each other. "Lynx" is refused
    // first for its missing file, which leaves the name free for the last case. The list ends as
    // Firefox, OPERA, Lynx.
    struct {
        int Row;  // -1: add
        const char* Name;
        wxString Path;
        const char* Message;
    } cases[] = {
        {-1, "", file, "Please enter a friendly name for this browser"},
        {-1, "Opera", file, "Please enter a name that is unique to this browser"},
        {-1, "Lynx", dir.Join("missing"), "Please enter a valid file path for this browser"},
        {0, "Opera", file, "Please enter a name that is unique to this browser"},
        {0, "Firefox", file, nullptr},  // unchanged name
        {1, "OPERA", file, nullptr},    // other letter case
        {-1, "Lynx", file, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        Answers.Messages.clear();
        // Capturing c by reference works because the dialog opens and closes inside the Click
        // below, while c is still alive.
        WhenShown<qvn::WebBrowserCreateDialogClass>([&](qvn::WebBrowserCreateDialogClass* dialog) {
            // The title is the same when an existing row is edited.
            EXPECT_EQ("Add a new Web Browser", dialog->GetTitle());
            dialog->Name->SetValue(c.Name);
            dialog->Location->SetPath(c.Path);
        });
        if (c.Row < 0) {
            Click(page, page->ID_ADD_NEW);
        } else {
            // The row of an earlier case may still be selected; clearing the list first makes
            // c.Row the one that is edited.
            for (long i = 0; i < page->BrowserList->GetItemCount(); ++i) {
                page->BrowserList->SetItemState(i, 0, wxLIST_STATE_SELECTED);
            }
            Select(page->BrowserList, c.Row);
            Click(page, page->ID_EDIT_SELECTED);
        }
        EXPECT_EQ(c.Message ? std::vector<wxString>{c.Message} : std::vector<wxString>{}, Messages());
    }
    EXPECT_EQ((std::vector<std::pair<wxString, wxString>>{{"Firefox", file}, {"OPERA", file}, {"Lynx", file}}),
              Rows(page->BrowserList));
    page->TransferDataFromWindow();
    EXPECT_EQ((std::vector<wxString>{"Firefox", "OPERA", "Lynx"}), Environment.BrowserNames());
}

// ---- "Apache" ----

class ApachePageTest : public EnvironmentPagesTest {
protected:
    ApachePageTest() { Pool.SetMaxThreads(1); }
    // This body runs before the base destructor destroys Frame, so the pool is shut down while the
    // frame and its pages still exist.
    ~ApachePageTest() override { Pool.Shutdown(); }

    qvn::ApacheEnvironmentPanelClass* MakePage() {
        auto* page = new qvn::ApacheEnvironmentPanelClass(Frame, Pool, Environment.Apache);
        page->InitDialog();
        return page;
    }

    void ChooseDirectory(qvn::ApacheEnvironmentPanelClass* page, const wxString& dir) {
        page->ConfigurationDirectory->SetPath(dir);
        // The event stands for the user's choice in the picker. Its handler starts the scan by
        // itself, so tests need no click on the scan button afterwards.
        wxFileDirPickerEvent changed(wxEVT_DIRPICKER_CHANGED, page->ConfigurationDirectory,
                                     page->ConfigurationDirectory->GetId(), dir);
        page->ConfigurationDirectory->ProcessWindowEvent(changed);
    }

    static void UpdateUi(wxWindow* page) {
        // wxWidgets sends these events in idle time. Sending one by hand brings the enabled states
        // up to date without running the loop.
        wxUpdateUIEvent update(page->GetId());
        update.SetEventObject(page);
        page->ProcessWindowEvent(update);
    }

    qvn::RunningThreadsClass Pool;
};

TEST_F(ApachePageTest, AScanOfDebiansTreeListsExactlyItsSitesAndConfirmingKeepsThem) {
    qvn_test::TempDirClass dir("apache-page");
    wxString conf = qvn_test::DebianApacheTree(dir);
    ASSERT_FALSE(conf.empty());
    // The old mapping shows three things in turn: the page opens with the record's hosts, a
    // starting scan empties the list, and the record keeps the old host until the page is
    // confirmed.
    Environment.Apache.SetVirtualHostMapping("/srv/old", "old.localhost");
    auto* page = MakePage();
    EXPECT_EQ(1, page->VirtualHostList->GetItemCount());
    EXPECT_EQ(qvn::ApacheEnvironmentPanelClass::IDLE, page->RunningActionId);
    ChooseDirectory(page, dir.Join("etc/apache2"));
    // No events have been pumped since the choice, so the running state must be set by the handler
    // itself.
    EXPECT_NE(qvn::ApacheEnvironmentPanelClass::IDLE, page->RunningActionId);
    EXPECT_EQ("Stop Scan", page->ScanButton->GetLabel());
    EXPECT_EQ(0, page->VirtualHostList->GetItemCount());
    // A second directory while the scan runs: the message, and the scan goes on.
    ChooseDirectory(page, dir.Path());
    EXPECT_EQ(std::vector<wxString>{"Scan is already running. Stop and restart the scan so that the new directory "
                                    "can be scanned."},
              Messages());
    ASSERT_TRUE(Pump([&] { return page->RunningActionId == qvn::ApacheEnvironmentPanelClass::IDLE; }));
    EXPECT_EQ("Scan For Configuration", page->ScanButton->GetLabel());
    // Roots and URLs are listed with a closing slash. A port other than the default stays in the
    // URL, as in my.localhost:8080, and the old host is gone.
    EXPECT_EQ((std::vector<std::pair<wxString, wxString>>{{"/srv/my site/", "http://my.localhost:8080/"},
                                                           {"/var/www/html/", "http://localhost/"}}),
              Rows(page->VirtualHostList));
    EXPECT_EQ(conf, page->EditedApache.GetHttpdPath());
    // The scan has filled the page's copy, EditedApache, with two hosts, while the record still
    // holds its single old one.
    EXPECT_EQ(1u, Environment.Apache.GetVirtualHostMappings().size());
    EXPECT_TRUE(page->TransferDataFromWindow());
    EXPECT_EQ(conf, Environment.Apache.GetHttpdPath());
    EXPECT_FALSE(Environment.Apache.ManualConfiguration);
    EXPECT_EQ("http://my.localhost:8080/index.php", Environment.Apache.GetUrl("/srv/my site/index.php"));
    page->Destroy();
}

TEST_F(ApachePageTest, ScanSkipsOriginalCopiesAndTakesTheFirstFileWithAMapping) {
    qvn_test::TempDirClass dir("apache-scan");
    dir.Write("a/original/httpd.conf", "DocumentRoot /srv/original\n");
    dir.Write("b/httpd.conf", "ServerName nothing\n");
    dir.Write("c/conf/httpd.conf", "DocumentRoot /srv/real\n");
    auto* page = MakePage();
    ChooseDirectory(page, dir.Path());
    ASSERT_TRUE(Pump([&] { return page->RunningActionId == qvn::ApacheEnvironmentPanelClass::IDLE; }));
    EXPECT_EQ((std::vector<std::pair<wxString, wxString>>{{"/srv/real/", "http://localhost/"}}),
              Rows(page->VirtualHostList));

    // Nothing found: the list stays empty and the working copy keeps its mappings.
    qvn_test::TempDirClass empty("apache-none");
    empty.Write("x/httpd.conf", "ServerName x\n");
    ChooseDirectory(page, empty.Path());
    ASSERT_TRUE(Pump([&] { return page->RunningActionId == qvn::ApacheEnvironmentPanelClass::IDLE; }));
    EXPECT_EQ(0, page->VirtualHostList->GetItemCount());
    // This mapping comes from the first scan, /srv/real/. The empty list and the working copy
    // differ here, so the list alone does not show what confirming would store.
    EXPECT_EQ(1u, page->EditedApache.GetVirtualHostMappings().size());
    page->Destroy();
}

TEST_F(ApachePageTest, StopScanEndsALongScanAtOnceAndNothingOfItArrives) {
    qvn_test::TempDirClass dir("apache-stop");
    // 200 directories with 150 files make 30000 entries, enough work for the scan to be still
    // running when it is stopped.
    for (int d = 0; d < 200; ++d) {
        std::filesystem::path sub = dir.Root / ("d" + std::to_string(d));
        std::filesystem::create_directories(sub);
        for (int f = 0; f < 150; ++f) {
            std::ofstream(sub / ("f" + std::to_string(f) + ".txt")) << "x";
        }
    }
    dir.Write("zz/httpd.conf", "DocumentRoot /srv/late\n");
    auto* page = MakePage();
    Click(page, page->ID_SCAN);  // empty picker
    EXPECT_EQ(std::vector<wxString>{"Please enter a configuration directory"}, Messages());
    ChooseDirectory(page, dir.Path());
    ASSERT_NE(qvn::ApacheEnvironmentPanelClass::IDLE, page->RunningActionId);
    // The same button starts and stops: while a scan runs, a click on it cancels. The page must be
    // idle when the click returns, before the worker's events are pumped.
    Click(page, page->ID_SCAN);
    EXPECT_EQ(qvn::ApacheEnvironmentPanelClass::IDLE, page->RunningActionId);
    EXPECT_EQ("Scan For Configuration", page->ScanButton->GetLabel());
    EXPECT_EQ(0, page->Gauge->GetValue());
    // The condition never holds, so this simply runs the loop for 1500 ms. Results still queued by
    // the stopped scan would arrive in that time and show up in the list.
    qvn_test::PumpEventsUntil(wxEventLoopBase::GetActive(), [] { return false; }, 1500);
    EXPECT_EQ(0, page->VirtualHostList->GetItemCount());
    EXPECT_TRUE(page->EditedApache.GetVirtualHostMappings().empty());

    // A missing directory is refused before a scan starts, so the page stays idle.
    ChooseDirectory(page, dir.Join("missing"));
    EXPECT_EQ("Path not valid", Messages().back());
    EXPECT_EQ("Configuration Not Found", Answers.Messages.back().Caption);
    EXPECT_EQ(qvn::ApacheEnvironmentPanelClass::IDLE, page->RunningActionId);

    // Closing the page while a scan runs cancels it.
    ChooseDirectory(page, dir.Path());
    page->Destroy();
    // Gives late events of the cancelled scan time to arrive after the page is gone; a handler
    // still tied to it would fail here.
    qvn_test::PumpEventsUntil(wxEventLoopBase::GetActive(), [] { return false; }, 300);
    EXPECT_TRUE(Environment.Apache.GetVirtualHostMappings().empty());
}

TEST_F(ApachePageTest, ManualModeSwapsTheControlsAndHostsAreEnteredByHand) {
    qvn_test::TempDirClass dir("apache-manual");
    wxString site = dir.MakeDir("site");
    wxString other = dir.MakeDir("other");
    auto* page = MakePage();
    UpdateUi(page);
    EXPECT_FALSE(page->ScanButton->IsEnabled());  // empty picker
    EXPECT_TRUE(page->ConfigurationDirectory->IsEnabled());
    EXPECT_FALSE(page->AddVirtualHost->IsEnabled());
    // SetValue alone changes no other control; the update event that follows reads the checkbox
    // and swaps the enabled ones.
    page->Manual->SetValue(true);
    UpdateUi(page);
    EXPECT_FALSE(page->ConfigurationDirectory->IsEnabled());
    EXPECT_TRUE(page->AddVirtualHost->IsEnabled());
    EXPECT_TRUE(page->EditSelected->IsEnabled());
    EXPECT_TRUE(page->RemoveSelected->IsEnabled());

    // Without a selected row these two buttons do nothing and stay silent, unlike those of the
    // browser page, which show a message.
    Click(page, page->ID_EDIT_SELECTED);
    Click(page, page->ID_REMOVE_SELECTED);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(0, Answers.Dialogs);

    // "=" is a mark of this test for leaving the directory as the dialog offers it. The inner
    // lambda copies root and host, because it runs after fill has returned.
    auto fill = [this](const wxString& root, const wxString& host) {
        WhenShown<qvn::VirtualHostCreateDialogClass>([=](qvn::VirtualHostCreateDialogClass* dialog) {
            EXPECT_EQ("Create a Virtual Host", dialog->GetTitle());
            if (!root.IsSameAs("=")) {
                dialog->RootDirectory->SetPath(root);
            }
            dialog->HostName->SetValue(host);
        });
    };
    fill(site, "my.localhost:8080");
    Click(page, page->ID_ADD_VIRTUAL_HOST);
    EXPECT_EQ((std::map<wxString, wxString>{{site + "/", "http://my.localhost:8080/"}}),
              page->EditedApache.GetVirtualHostMappings());
    // The site with and without its closing slash must both count as taken, so the comparison
    // cannot rest on the text as typed.
    struct {
        wxString Root;
        const char* Message;
    } refused[] = {
        {"", "Please enter a root directory"},
        {site, "Please enter a root directory that is unique."},
        {site + "/", "Please enter a root directory that is unique."},
        {dir.Join("missing"), "Root directory must be a directory and must be acccessible."},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.Root);
        Answers.Messages.clear();
        fill(c.Root, "x");
        Click(page, page->ID_ADD_VIRTUAL_HOST);
        EXPECT_EQ(std::vector<wxString>{c.Message}, Messages());
    }
    EXPECT_EQ(1, page->VirtualHostList->GetItemCount());

    // Editing a row: its own directory does not count as taken.
    Answers.Messages.clear();
    Select(page->VirtualHostList, 0);
    fill("=", "site.localhost");
    Click(page, page->ID_EDIT_SELECTED);
    EXPECT_TRUE(Messages().empty());
    fill(other, "other.localhost");
    Click(page, page->ID_EDIT_SELECTED);
    // Changing the directory replaces the mapping: the old root is gone and the map still has one
    // entry.
    EXPECT_EQ((std::map<wxString, wxString>{{other + "/", "http://other.localhost/"}}),
              page->EditedApache.GetVirtualHostMappings());
    // No new selection is made, so the edited row must have stayed selected.
    Click(page, page->ID_REMOVE_SELECTED);
    EXPECT_TRUE(page->EditedApache.GetVirtualHostMappings().empty());
    EXPECT_EQ(0, page->VirtualHostList->GetItemCount());
    EXPECT_TRUE(page->TransferDataFromWindow());
    // Confirming stores the manual mode too, not just the hosts.
    EXPECT_TRUE(Environment.Apache.ManualConfiguration);
    page->Destroy();
}

}  // namespace
