// The run console in the real application: F7 and its variants pressed as
// real keys on a saved PHP file in a directory with a blank, run by the real
// php (output while it runs, Stop, a second console, waiting for arguments,
// a typed line, a rebound identifier, closing a running tab); the run items
// follow the open pages; stored commands get their toolbar buttons, run from
// them and from EVENT_CMD_RUN_COMMAND, and are edited in their list dialog.
// Runs before the application tests that close the frame.
#include <csignal>
#include <fstream>

#include <gtest/gtest.h>
#include <wx/aui/auibar.h>
#include <wx/aui/auibook.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/fileconf.h>
#include <wx/listbox.h>
#include <wx/filename.h>
#include <wx/menu.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "support/app/app_fixture.h"
#include "features/run_console/cli_command_dialogs.h"
#include "features/run_console/run_console_panel_class.h"
#include "features/run_console/run_console_view_class.h"
#include "main/feature_factory_class.h"
#include "main_frame/main_frame_class.h"
#include "project/app/app_class.h"
#include "project/code_control/code_control_class.h"
#include "project/events.h"
#include "project/files/file_types.h"
#include "project/tasks/process_with_heartbeat_class.h"
#include "project_php/globals_class.h"
#include "support/modal_answers.h"
#include "widgets/status_bar_with_gauge_class.h"

using qvn_test::RunFor;
using qvn_test::RunningApp;
using qvn_test::RunUntil;

namespace {

qvn::MainFrameClass* Frame() {
    return wxDynamicCast(RunningApp().GetTopWindow(), qvn::MainFrameClass);
}

qvn::RunConsoleViewClass* View() {
    for (qvn::FeatureViewClass* view : RunningApp().FeatureFactory.FeatureViews) {
        if (auto* console = dynamic_cast<qvn::RunConsoleViewClass*>(view)) return console;
    }
    return nullptr;
}

std::vector<qvn::RunConsolePanelClass*> Consoles() {
    std::vector<qvn::RunConsolePanelClass*> consoles;
    wxAuiNotebook* tools = Frame()->GetToolsNotebook();
    for (size_t i = 0; i < tools->GetPageCount(); ++i) {
        if (auto* console = dynamic_cast<qvn::RunConsolePanelClass*>(tools->GetPage(i))) consoles.push_back(console);
    }
    return consoles;
}

qvn::RunConsolePanelClass* Selected() {
    wxAuiNotebook* tools = Frame()->GetToolsNotebook();
    int selection = tools->GetSelection();
    return selection < 0 ? nullptr : dynamic_cast<qvn::RunConsolePanelClass*>(tools->GetPage(selection));
}

void Key(wxWindow* focus, int key, int modifiers = wxMOD_NONE) {
    focus->SetFocus();
    RunFor(50);
    wxUIActionSimulator simulator;
    simulator.Char(key, modifiers);
    RunFor(150);
}

bool Ended(long pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    size_t paren = text.rfind(')');
    return text.empty() || (paren != std::string::npos && paren + 2 < text.size() && text[paren + 2] == 'Z');
}

void CloseConsoles() {
    wxAuiNotebook* tools = Frame()->GetToolsNotebook();
    for (qvn::RunConsolePanelClass* console : Consoles()) {
        wxAuiNotebookEvent close(wxEVT_AUINOTEBOOK_PAGE_CLOSE, tools->GetId());
        close.SetSelection(tools->GetPageIndex(console));
        close.SetEventObject(tools);
        tools->GetEventHandler()->ProcessEvent(close);
        tools->DeletePage(tools->GetPageIndex(console));
    }
}

class RunConsoleAppTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(RunUntil([&] { return RunningApp().IsAppReady && !RunningApp().App.SequenceRunner.IsRunning(); },
                             8000));
        ASSERT_NE(View(), nullptr);
        Php = qvn::FindExecutable("php", wxString());
        qvn::PhpEnvironmentClass& php = RunningApp().Globals.Environment.Php;
        Saved = php;
        php.Installed = true;
        php.PhpExecutablePath = Php;
    }
    void TearDown() override {
        CloseConsoles();
        RunningApp().Globals.Environment.Php = Saved;
    }
    wxString Php;
    qvn::PhpEnvironmentClass Saved;
};

TEST_F(RunConsoleAppTest, F7FamilyRunsTheCurrentFileInToolsConsoles) {
    if (Php.empty()) GTEST_SKIP() << "php-cli is not installed";
    qvn::MainFrameClass* frame = Frame();
    qvn::StatusBarWithGaugeClass* statusBar = frame->GetStatusBarWithGauge();
    const wxString dir = qvn_test::TempRoot() + "www/a dir";
    ASSERT_TRUE(wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL));
    const wxString script = dir + "/it's \"x\".php";
    std::ofstream(script.utf8_string()) << "<?php echo __FILE__, \"\\n\"; $p = proc_open(['sleep', '30'], [], $pipes);"
                                           " echo 'sleep ', proc_get_status($p)['pid'], \"\\n\";"
                                           " for ($i = 0; $i < 100; ++$i) { echo \"tick $i\\n\"; usleep(100000); }";
    qvn::CodeControlClass* page = nullptr;
    ASSERT_TRUE(View()->LoadCodeControl(script, page));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(qvn::ID_RUN_CONSOLE_RUN_FILE));

    // F7: a new "Run" tab runs php on the file; the script prints its own path exactly.
    Key(page, WXK_F7);
    ASSERT_EQ(Consoles().size(), 1u);
    qvn::RunConsolePanelClass* first = Consoles()[0];
    EXPECT_EQ(Selected(), first);
    wxAuiNotebook* tools = frame->GetToolsNotebook();
    EXPECT_EQ(tools->GetPageText(tools->GetPageIndex(first)), "Run");
    EXPECT_TRUE(tools->GetPageBitmap(tools->GetPageIndex(first)).IsOk());
    EXPECT_TRUE(first->IsRunning());
    EXPECT_TRUE(statusBar->HasGauge(first->GetGaugeId()));
    ASSERT_TRUE(RunUntil([&] { return first->Output->GetText().Contains("tick 2\n"); }, 10000));
    EXPECT_TRUE(first->IsRunning());
    wxString text = first->Output->GetText();
    EXPECT_EQ(text.BeforeFirst('\n'), script);
    long sleepPid = 0;
    ASSERT_TRUE(text.AfterFirst('\n').BeforeFirst('\n').AfterFirst(' ').ToLong(&sleepPid));
    const wxString line = first->GetCommandLineText();

    // F7 again on the same console stops the script and the sleep it started.
    Key(page, WXK_F7);
    EXPECT_FALSE(first->IsRunning());
    EXPECT_EQ(first->RunButton->GetLabel(), "Start");
    EXPECT_FALSE(statusBar->HasGauge(first->GetGaugeId()));
    EXPECT_TRUE(RunUntil([&] { return Ended(sleepPid); }, 5000));
    // And again runs it in the same console, below the old output.
    Key(page, WXK_F7);
    ASSERT_EQ(Consoles().size(), 1u);
    ASSERT_TRUE(RunUntil([&] { return first->Output->GetText().rfind("tick 1\n") > text.length() && first->Output->GetText().rfind("tick 1\n") != wxString::npos; }, 10000));
    EXPECT_TRUE(first->Output->GetText().StartsWith(text.Left(text.length() - 1)));
    first->OnRunButton();

    // SHIFT+F7 waits in the field with the caret at its end.
    Key(page, WXK_F7, wxMOD_SHIFT);
    ASSERT_EQ(Consoles().size(), 1u);
    EXPECT_FALSE(first->IsRunning());
    EXPECT_EQ(first->GetCommandLineText(), line);
    EXPECT_EQ(first->Command->GetInsertionPoint(), first->Command->GetLastPosition());
    EXPECT_EQ(wxWindow::FindFocus(), first->Command);
    // A typed line runs on Enter.
    first->Command->ChangeValue(qvn::QuoteCommandWord(Php) + " -r 'echo \"typed\\n\";'");
    first->Command->SetInsertionPointEnd();
    Key(first->Command, WXK_RETURN);
    ASSERT_TRUE(RunUntil([&] { return first->Output->GetText().Contains("typed\n"); }, 10000));

    // F7 while a console with another line is selected opens a second one;
    // CTRL+F7 always opens a new one.
    Key(page, WXK_F7);
    ASSERT_EQ(Consoles().size(), 2u);
    qvn::RunConsolePanelClass* second = Consoles()[1];
    EXPECT_EQ(Selected(), second);
    EXPECT_TRUE(second->IsRunning());
    Key(page, WXK_F7, wxMOD_CONTROL);
    ASSERT_EQ(Consoles().size(), 3u);
    qvn::RunConsolePanelClass* third = Consoles()[2];
    EXPECT_TRUE(third->IsRunning());
    EXPECT_EQ(third->GetCommandLineText(), line);
    ASSERT_TRUE(RunUntil([&] { return third->Output->GetText().Contains("tick 1\n"); }, 10000));
    ASSERT_TRUE(third->Output->GetText().AfterFirst('\n').BeforeFirst('\n').AfterFirst(' ').ToLong(&sleepPid));
    // Closing a running tab ends the script and its sleep, and removes the gauge.
    wxAuiNotebookEvent close(wxEVT_AUINOTEBOOK_PAGE_CLOSE, tools->GetId());
    close.SetSelection(tools->GetPageIndex(third));
    close.SetEventObject(tools);
    tools->GetEventHandler()->ProcessEvent(close);
    EXPECT_FALSE(statusBar->HasGauge(third->GetGaugeId()));
    tools->DeletePage(tools->GetPageIndex(third));
    EXPECT_TRUE(RunUntil([&] { return Ended(sleepPid); }, 5000));
    second->OnRunButton();

    // The identifier "Console-Run-In New Window With Arguments" is bound to
    // Alt+F8 by the settings' key profile: a new console that waits.
    Key(page, WXK_F8, wxMOD_ALT);
    ASSERT_EQ(Consoles().size(), 3u);
    EXPECT_FALSE(Consoles()[2]->IsRunning());
    EXPECT_EQ(Consoles()[2]->GetCommandLineText(), line);

    // The run items follow the open pages; an untitled page is not run.
    // (The command-line file is still open when this test runs on its own.)
    for (qvn::CodeControlClass* open : View()->AllCodeControls()) View()->CloseCodeControl(open);
    RunFor(100);
    ASSERT_TRUE(View()->AllCodeControls().empty());
    EXPECT_FALSE(frame->GetMenuBar()->IsEnabled(qvn::ID_RUN_CONSOLE_RUN_FILE));
    EXPECT_FALSE(frame->GetMenuBar()->IsEnabled(qvn::ID_RUN_CONSOLE_RUN_FILE_NEW_WINDOW_ARGUMENTS));
    EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(qvn::ID_RUN_CONSOLE_SAVED_COMMANDS));
    qvn::CodeControlClass* untitled = View()->CreateCodeControl(wxString(), qvn::FileTypeClass::FILE_TYPE_PHP);
    ASSERT_NE(untitled, nullptr);
    EXPECT_TRUE(frame->GetMenuBar()->IsEnabled(qvn::ID_RUN_CONSOLE_RUN_FILE));
    {
        qvn_test::ModalAnswersClass answers;
        Key(untitled, WXK_F7);
        ASSERT_EQ(answers.Messages.size(), 1u);
        EXPECT_EQ(answers.Messages[0].Message, "PHP script needs to be saved in order to run it.");
    }
    EXPECT_EQ(Consoles().size(), 3u);
    untitled->SetModified(false);
    View()->CloseCodeControl(untitled);
}

TEST_F(RunConsoleAppTest, StoredCommandsHaveButtonsTheirListDialogAndTheRunCommandEvent) {
    if (Php.empty()) GTEST_SKIP() << "php-cli is not installed";
    qvn::RunConsoleViewClass* view = View();
    wxAuiManager& aui = Frame()->GetAuiManager();
    std::vector<qvn::CliCommandClass>& commands = view->Feature.Commands;
    commands.assign(3, qvn::CliCommandClass());
    for (int i = 0; i < 3; ++i) {
        commands[i].Executable = Php;
        commands[i].Arguments = wxString::Format("-r 'echo \"stored %d\\n\";'", i);
        commands[i].Description = wxString::Format("Stored %d", i);
        commands[i].ShowInToolbar = i != 1;
    }
    commands[2].WaitForArguments = true;
    view->CreateToolbar();
    wxAuiToolBar* toolbar = view->GetCommandToolbar();
    ASSERT_NE(toolbar, nullptr);
    ASSERT_EQ(toolbar->GetToolCount(), 2u);
    EXPECT_EQ(toolbar->FindToolByIndex(0)->GetId(), qvn::ID_RUN_CONSOLE_STORED_COMMAND_FIRST);
    EXPECT_EQ(toolbar->FindToolByIndex(1)->GetId(), qvn::ID_RUN_CONSOLE_STORED_COMMAND_FIRST + 2);
    EXPECT_EQ(toolbar->FindToolByIndex(1)->GetLabel(), "Stored 2");
    EXPECT_TRUE(aui.GetPane(toolbar).IsOk());
    EXPECT_EQ(aui.GetPane(toolbar).dock_direction, wxAUI_DOCK_BOTTOM);

    // A button runs its command in a new console; one that waits is not started.
    for (int id : {static_cast<int>(qvn::ID_RUN_CONSOLE_STORED_COMMAND_FIRST), qvn::ID_RUN_CONSOLE_STORED_COMMAND_FIRST + 2}) {
        wxCommandEvent click(wxEVT_MENU, id);
        Frame()->GetEventHandler()->ProcessEvent(click);
    }
    ASSERT_EQ(Consoles().size(), 2u);
    ASSERT_TRUE(RunUntil([&] { return Consoles()[0]->Output->GetText() == "stored 0\n"; }, 10000));
    EXPECT_FALSE(Consoles()[1]->IsRunning());
    EXPECT_EQ(Consoles()[1]->GetCommandLineText(), commands[2].CmdLine());
    // The command event runs its line in the selected console.
    wxCommandEvent run(qvn::EVENT_CMD_RUN_COMMAND);
    run.SetString(qvn::QuoteCommandWord(Php) + " -r 'echo \"from the event\\n\";'");
    RunningApp().App.EventSink.Publish(run);
    ASSERT_EQ(Consoles().size(), 2u);
    ASSERT_TRUE(RunUntil([&] { return Consoles()[1]->Output->GetText() == "from the event\n"; }, 10000));

    // The list dialog: delete the second and the third, OK; the settings
    // keep one group and the toolbar one button.
    qvn_test::ModalAnswersClass answers;
    answers.OnDialog = [](wxDialog* dialog) -> int {
        auto* list = dynamic_cast<qvn::CliCommandListDialogClass*>(dialog);
        if (!list) return wxID_CANCEL;
        wxTheApp->CallAfter([list] {
            list->List->SetSelection(1);
            for (int i = 0; i < 2; ++i) {
                wxCommandEvent press(wxEVT_BUTTON, list->DeleteButton->GetId());
                press.SetEventObject(list->DeleteButton);
                list->DeleteButton->GetEventHandler()->ProcessEvent(press);
            }
            wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
            ok.SetEventObject(list->OkButton);
            list->OkButton->GetEventHandler()->ProcessEvent(ok);
        });
        return wxID_NONE;
    };
    wxCommandEvent menu(wxEVT_MENU, qvn::ID_RUN_CONSOLE_SAVED_COMMANDS);
    Frame()->GetEventHandler()->ProcessEvent(menu);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(toolbar->GetToolCount(), 1u);
    {
        wxFileConfig written("quorvin", "", qvn_test::SettingsFile(), "", wxCONFIG_USE_LOCAL_FILE);
        EXPECT_TRUE(written.HasGroup("/CliCommand_0"));
        EXPECT_FALSE(written.HasGroup("/CliCommand_1"));
        EXPECT_EQ(written.Read("/CliCommand_0/Description", ""), "Stored 0");
    }

    // "Store Command" in a console adds the confirmed line, saves it and gives it a button.
    answers.OnDialog = [](wxDialog* dialog) -> int {
        auto* edit = dynamic_cast<qvn::CliCommandEditDialogClass*>(dialog);
        if (!edit) return wxID_CANCEL;
        edit->ShowInToolbar->SetValue(true);
        edit->TransferDataFromWindow();
        return wxID_OK;
    };
    Consoles()[1]->Command->ChangeValue("'/opt/my php/php' -v");
    Consoles()[1]->OnStoreButton();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[1].Executable, "/opt/my php/php");
    EXPECT_EQ(commands[1].Description, "php");
    EXPECT_EQ(toolbar->GetToolCount(), 2u);
    {
        wxFileConfig written("quorvin", "", qvn_test::SettingsFile(), "", wxCONFIG_USE_LOCAL_FILE);
        EXPECT_EQ(written.Read("/CliCommand_1/Executable", ""), "/opt/my php/php");
    }

    // Commands past index 50 get no button; with no button the bar is detached.
    commands.assign(60, commands[0]);
    view->CreateToolbar();
    EXPECT_EQ(toolbar->GetToolCount(), 51u);
    commands.clear();
    view->Feature.SavePreferences();
    view->CreateToolbar();
    EXPECT_EQ(toolbar->GetToolCount(), 0u);
    EXPECT_FALSE(aui.GetPane(toolbar).IsOk());
}

}  // namespace
