// The real application's editors take their keys from the settings file:
// "KeyboardCommands/Cmd-2337" moves "Cut line" to Ctrl+Shift+K (app_main.cpp
// writes it), the other commands keep their defaults, and Ctrl+Z undoes
// through the Edit menu. Runs after the editor tests, before those that close
// the frame.
#include <gtest/gtest.h>
#include <wx/uiaction.h>

#include "support/app/app_fixture.h"
#include "main_frame/main_frame_class.h"
#include "project/code_control/code_control_class.h"
#include "project/files/file_types.h"
#include "project/notebook/notebook_class.h"

using qvn_test::RunFor;
using qvn_test::RunningApp;
using qvn_test::RunUntil;

TEST(ApplicationKeys, SettingsShortcutsFireInTheEditors) {
    qvn_test::TestAppClass& app = RunningApp();
    ASSERT_TRUE(RunUntil([&] { return app.IsAppReady && !app.App.SequenceRunner.IsRunning(); }, 8000));
    auto* frame = wxDynamicCast(app.GetTopWindow(), qvn::MainFrameClass);
    ASSERT_NE(nullptr, frame);
    qvn::NotebookClass* centre = frame->GetCodeNotebook();
    ASSERT_TRUE(centre->AddNewPage(qvn::FileTypeClass::FILE_TYPE_TEXT));
    qvn::CodeControlClass* page = centre->GetCurrentCodeControl();
    ASSERT_NE(nullptr, page);
    page->SetText("one\ntwo\n");
    page->EmptyUndoBuffer();
    page->GotoPos(0);
    page->SetFocus();
    RunFor(100);
    wxUIActionSimulator simulator;
    simulator.Char('K', wxMOD_CONTROL | wxMOD_SHIFT);
    RunFor(150);
    EXPECT_EQ("two\n", page->GetText());
    simulator.Char('D', wxMOD_CONTROL);
    RunFor(150);
    EXPECT_EQ("two\ntwo\n", page->GetText());
    simulator.Char('Z', wxMOD_CONTROL);
    RunFor(150);
    EXPECT_EQ("two\n", page->GetText());
    page->SetSavePoint();
    centre->CloseCurrentPage();
    RunFor(100);
}
