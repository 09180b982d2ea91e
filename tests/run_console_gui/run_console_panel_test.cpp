// A console in a real frame under a virtual display, running real php: live
// output, links on paths of existing files, Stop, a failed start.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "features/run_console/run_console_panel_class.h"
#include "project/file_types.h"

namespace qvn {
namespace {

class RunConsolePanelTest : public ::testing::Test {
protected:
    RunConsolePanelTest() {
        // CreateTempFileName also creates the file, so it is removed to free the name for a
        // directory. The full mkdir then makes that directory and "site dir" in one call; the
        // space in the latter tests quoting and link detection.
        Dir = wxFileName::CreateTempFileName("qvn-console");
        wxRemoveFile(Dir);
        wxFileName::Mkdir(Dir + "/site dir", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        Frame = new wxFrame(nullptr, wxID_ANY, "console");
        Panel = new RunConsolePanelClass(
            Frame, wxID_ANY, nullptr, FileTypeClass().GetAllSourceFileExtensions(),
            [this](const wxString& path) { Opened.push_back(path); },
            [this](const CliCommandClass& command) { Stored.push_back(command); });
        Frame->Show();
        // Empty when php is not installed; the tests that need it then skip.
        Php = FindExecutable("php", wxString());
    }
    ~RunConsolePanelTest() override {
        Frame->Destroy();
        wxFileName::Rmdir(Dir, wxPATH_RMDIR_RECURSIVE);
    }
    wxString Write(const wxString& name, const wxString& code) {
        wxString path = Dir + "/" + name;
        // The temporary file object closes at the end of the statement, so the code is on disk
        // before php is started.
        wxFFile(path, "w").Write(code);
        return path;
    }
    // Runs the event loop until the condition holds or the time is up.
    bool Wait(const std::function<bool()>& done, int ms = 10000) {
        wxStopWatch watch;
        // Output and the end of the process reach the panel as events, so the loop must yield for
        // the condition to change. The condition is tested before the time, and once more after
        // the loop, so a change in the last round still counts.
        while (!done() && watch.Time() < ms) {
            wxTheApp->Yield();
            wxMilliSleep(10);
        }
        return done();
    }
    wxString Dir;
    wxString Php;
    wxFrame* Frame;
    RunConsolePanelClass* Panel;
    std::vector<wxString> Opened;
    std::vector<CliCommandClass> Stored;
};

TEST_F(RunConsolePanelTest, ShowsOutputWhileTheScriptRunsAndStops) {
    if (Php.empty()) GTEST_SKIP() << "php-cli is not installed";
    // A hundred ticks of 100 ms keep the script alive for about ten seconds. "tick 2" is due after
    // some 0.2 seconds, which leaves ample time to see output while it still runs.
    wxString script = Write("tick.php", "<?php for ($i = 0; $i < 100; ++$i) { echo \"tick $i\\n\"; usleep(100000); }");
    Panel->SetToRunCommand(QuoteCommandWord(Php) + " " + QuoteCommandWord(script), Dir, false);
    ASSERT_TRUE(Panel->IsRunning());
    EXPECT_EQ(Panel->RunButton->GetLabel(), "Stop");
    EXPECT_FALSE(Panel->Command->IsEnabled());
    ASSERT_TRUE(Wait([&] { return Panel->Output->GetText().Contains("tick 2"); }));
    EXPECT_TRUE(Panel->IsRunning());  // output came while it ran
    // The same button handler stops a running command. The state is checked without running the
    // event loop, so stopping must take effect before the handler returns.
    Panel->OnRunButton();
    EXPECT_FALSE(Panel->IsRunning());
    EXPECT_EQ(Panel->RunButton->GetLabel(), "Start");
    EXPECT_TRUE(Panel->Command->IsEnabled());
}

TEST_F(RunConsolePanelTest, PathsOfExistingFilesBecomeLinks) {
    if (Php.empty()) GTEST_SKIP() << "php-cli is not installed";
    wxString bad = Write("site dir/bad.php", "<?php\nfunction {\n");
    Panel->SetToRunCommand(QuoteCommandWord(Php) + " -l " + QuoteCommandWord(bad) + " " +
                               QuoteCommandWord(Dir + "/missing.php"),
                           Dir, false);
    ASSERT_TRUE(Wait([&] { return !Panel->IsRunning(); }));
    wxString text = Panel->Output->GetText();
    int at = text.Find(bad);
    ASSERT_NE(at, wxNOT_FOUND) << text;
    // The editor counts positions in bytes of its UTF-8 text, while wxString::Find counts
    // characters. The link checks therefore need the editor's own search; the earlier index only
    // proves that the path is there.
    int position = Panel->Output->FindText(0, Panel->Output->GetLength(), bad);
    EXPECT_EQ(Panel->PathAt(position + 3), bad);
    EXPECT_EQ(Panel->Output->GetStyleAt(position + 3), 1);
    EXPECT_TRUE(Panel->PathAt(position - 1).empty());  // the hit's first character
    int missing = Panel->Output->FindText(0, Panel->Output->GetLength(), Dir + "/missing.php");
    // The missing file's path need not appear in the output. Where it does, it must not be a link.
    if (missing >= 0) {
        EXPECT_TRUE(Panel->PathAt(missing + 3).empty());
    }
    Panel->OnClearButton();
    // Clearing must drop the remembered links with the text, or the old position would still lead
    // to a file.
    EXPECT_TRUE(Panel->PathAt(position + 3).empty());
}

TEST_F(RunConsolePanelTest, BadLinesSayWhyAndStayIdle) {
    // The first line has an unclosed quote and cannot be split into words; the second splits well
    // but names no existing program. Both failures must be known when SetToRunCommand returns,
    // since nothing here waits.
    for (const char* line : {"'php -v", "no-such-program-quorvin -v"}) {
        Panel->OnClearButton();
        Panel->SetToRunCommand(line, Dir, false);
        EXPECT_FALSE(Panel->IsRunning()) << line;
        EXPECT_EQ(Panel->Output->GetLineCount(), 2) << line;  // one line and the empty last one
        EXPECT_TRUE(Panel->Command->IsEnabled());
    }
}

}  // namespace
}  // namespace qvn
