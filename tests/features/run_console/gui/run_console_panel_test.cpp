// A console in a real frame under a virtual display, running real php: live
// output, links on paths of existing files, Stop and closing the page (with
// the children of the script and the gauge), a failed start, Store Command,
// and output of megabytes appended in slices.
#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/button.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/stc/stc.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <csignal>
#include <malloc.h>
#include <fstream>

#include <wx/aui/auibook.h>
#include <wx/cursor.h>
#include <wx/checkbox.h>
#include <wx/listbox.h>

#include "features/run_console/cli_command_dialogs.h"
#include "features/run_console/run_console_panel_class.h"
#include "project/files/file_types.h"
#include "support/modal_answers.h"
#include "widgets/status_bar_with_gauge_class.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer's own count of the bytes the program holds (libasan).
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace qvn {
namespace {

class RunConsolePanelTest : public ::testing::Test {
protected:
    RunConsolePanelTest() {
        Dir = wxFileName::CreateTempFileName("qvn-console");
        wxRemoveFile(Dir);
        wxFileName::Mkdir(Dir + "/site dir", wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        Frame = new wxFrame(nullptr, wxID_ANY, "console", wxDefaultPosition, wxSize(900, 600));
        StatusBar = new StatusBarWithGaugeClass(Frame);
        Frame->SetStatusBar(StatusBar);
        Notebook = new wxAuiNotebook(Frame, wxID_ANY);
        Panel = new RunConsolePanelClass(
            Notebook, wxID_ANY, StatusBar, FileTypeClass().GetAllSourceFileExtensions(),
            [this](const wxString& path, int line) {
                Opened.push_back(path);
                OpenedLines.push_back(line);
            },
            [this](const CliCommandClass& command) { Stored.push_back(command); });
        Notebook->AddPage(Panel, "Run", true);
        Frame->Show();
        Php = FindExecutable("php", wxString());
    }
    ~RunConsolePanelTest() override {
        Frame->Destroy();
        wxFileName::Rmdir(Dir, wxPATH_RMDIR_RECURSIVE);
    }
    wxString Write(const wxString& name, const wxString& code) {
        wxString path = Dir + "/" + name;
        wxFFile(path, "w").Write(code);
        return path;
    }
    // Runs the event loop until the condition holds or the time is up.
    bool Wait(const std::function<bool()>& done, int ms = 10000) {
        wxStopWatch watch;
        while (!done() && watch.Time() < ms) {
            wxTheApp->Yield();
            wxMilliSleep(10);
        }
        return done();
    }
    bool Idle() { return !Panel->IsRunning() && !Panel->HasPendingOutput(); }
    wxString Dir;
    wxString Php;
    wxFrame* Frame;
    StatusBarWithGaugeClass* StatusBar;
    wxAuiNotebook* Notebook;
    RunConsolePanelClass* Panel;
    std::vector<wxString> Opened;
    std::vector<int> OpenedLines;
    std::vector<CliCommandClass> Stored;
};

// A process that no longer runs (gone, or a zombie nobody reaped yet).
bool Ended(long pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    size_t paren = text.rfind(')');
    return text.empty() || (paren != std::string::npos && paren + 2 < text.size() && text[paren + 2] == 'Z');
}

TEST_F(RunConsolePanelTest, StopEndsTheScriptAndItsChildAndRemovesTheGauge) {
    if (Php.empty()) GTEST_SKIP() << "php-cli is not installed";
    wxString script = Write("tick.php",
                            "<?php $p = proc_open(['sleep', '30'], [], $pipes); echo 'sleep ', "
                            "proc_get_status($p)['pid'], \"\\n\"; for ($i = 0; $i < 100; ++$i) { echo \"tick "
                            "$i\\n\"; usleep(100000); }");
    Panel->SetToRunCommand(QuoteCommandWord(Php) + " " + QuoteCommandWord(script), Dir, false);
    ASSERT_TRUE(Panel->IsRunning());
    EXPECT_EQ(Panel->RunButton->GetLabel(), "Stop");
    EXPECT_FALSE(Panel->Command->IsEnabled());
    EXPECT_TRUE(StatusBar->HasGauge(Panel->GetGaugeId()));
    ASSERT_TRUE(Wait([&] { return Panel->Output->GetText().Contains("tick 2"); }));
    EXPECT_TRUE(Panel->IsRunning());  // output came while it ran
    long sleepPid = 0;
    ASSERT_TRUE(Panel->Output->GetText().AfterFirst(' ').BeforeFirst('\n').ToLong(&sleepPid));
    Panel->OnRunButton();
    EXPECT_FALSE(Panel->IsRunning());
    EXPECT_EQ(Panel->RunButton->GetLabel(), "Start");
    EXPECT_TRUE(Panel->Command->IsEnabled());
    EXPECT_FALSE(StatusBar->HasGauge(Panel->GetGaugeId()));
    EXPECT_TRUE(Wait([&] { return Ended(sleepPid); }, 5000)) << sleepPid;
}

TEST_F(RunConsolePanelTest, ClosingThePageEndsTheScriptAndRemovesTheGauge) {
    if (Php.empty()) GTEST_SKIP() << "php-cli is not installed";
    wxString script = Write("tick.php", "<?php echo getmypid(), \"\\n\"; sleep(30);");
    Panel->SetToRunCommand(QuoteCommandWord(Php) + " " + QuoteCommandWord(script), Dir, false);
    ASSERT_TRUE(Wait([&] { return Panel->Output->GetText().Contains("\n"); }));
    long pid = 0;
    ASSERT_TRUE(Panel->Output->GetText().BeforeFirst('\n').ToLong(&pid));
    // What the notebook does when its close button is clicked.
    wxAuiNotebookEvent close(wxEVT_AUINOTEBOOK_PAGE_CLOSE, Notebook->GetId());
    close.SetSelection(Notebook->GetPageIndex(Panel));
    close.SetEventObject(Notebook);
    Notebook->GetEventHandler()->ProcessEvent(close);
    EXPECT_TRUE(close.IsAllowed());
    EXPECT_FALSE(StatusBar->HasGauge(Panel->GetGaugeId()));
    Notebook->DeletePage(Notebook->GetPageIndex(Panel));
    Panel = nullptr;
    EXPECT_TRUE(Wait([&] { return Ended(pid); }, 5000)) << pid;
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
    int position = Panel->Output->FindText(0, Panel->Output->GetLength(), bad);
    EXPECT_EQ(Panel->PathAt(position + 3), bad);
    EXPECT_EQ(Panel->Output->GetStyleAt(position + 3), 1);
    EXPECT_TRUE(Panel->PathAt(position - 1).empty());  // the hit's first character
    int missing = Panel->Output->FindText(0, Panel->Output->GetLength(), Dir + "/missing.php");
    if (missing >= 0) {
        EXPECT_TRUE(Panel->PathAt(missing + 3).empty());
    }
    Panel->OnClearButton();
    EXPECT_TRUE(Panel->PathAt(position + 3).empty());
}

TEST_F(RunConsolePanelTest, BadLinesSayWhyAndStayIdle) {
    for (const char* line : {"'php -v", "no-such-program-quorvin -v"}) {
        Panel->OnClearButton();
        Panel->SetToRunCommand(line, Dir, false);
        EXPECT_FALSE(Panel->IsRunning()) << line;
        EXPECT_EQ(Panel->Output->GetLineCount(), 2) << line;  // one line and the empty last one
        EXPECT_TRUE(Panel->Command->IsEnabled());
    }
}

// The byte position of the text's first occurrence after from, or -1.
int Find(RunConsolePanelClass* panel, const wxString& text, int from = 0) {
    return panel->Output->FindText(from, panel->Output->GetLength(), text);
}

void Mouse(RunConsolePanelClass* panel, wxEventType type, int position) {
    wxPoint point = panel->Output->PointFromPosition(position);
    wxMouseEvent event(type);
    event.SetPosition(point + wxPoint(2, 3));
    event.SetEventObject(panel->Output);
    panel->Output->GetEventHandler()->ProcessEvent(event);
}

TEST_F(RunConsolePanelTest, LinksOnlyForWholePathsOfExistingFilesAcrossAppends) {
    wxString ex = Write("ex.php", "<?php\n");
    Write("lib.php", "<?php\n");
    Panel->AppendText("PHP   1. {main}() " + ex + ":0\nPHP Warning:  x in " + ex + ":3\n" + ex + " " + Dir +
                      "/lib.php\n");
    // A line number after a colon ends the path and stays outside the link.
    const int colonZero = Find(Panel, ex);
    const int colonThree = Find(Panel, ex, Find(Panel, ":0"));
    EXPECT_EQ(Panel->PathAt(colonZero + 3), ex);
    EXPECT_EQ(Panel->PathAt(colonThree + 3), ex);
    EXPECT_TRUE(Panel->PathAt(colonThree + static_cast<int>(ex.length()) + 1).empty());
    int pair = Find(Panel, ex, Find(Panel, ":3"));
    EXPECT_TRUE(Panel->PathAt(pair + 3).empty());  // two paths make one match, which names no file
    // Two heartbeats, then a second run below the first.
    const wxString line = "PHP Warning:  Undefined variable $x in " + ex + " on line 3\n";
    for (int i = 0; i < 3; ++i) Panel->AppendText(line);
    std::vector<int> at;
    for (int from = pair + 1; (from = Find(Panel, line, from)) >= 0; from += 1) at.push_back(from);
    ASSERT_EQ(at.size(), 3u);
    for (int start : at) {
        int path = Find(Panel, ex, start);
        EXPECT_EQ(Panel->PathAt(path + 1), ex);
        EXPECT_EQ(Panel->Output->GetStyleAt(path), 1);
        EXPECT_TRUE(Panel->PathAt(path - 1).empty());  // the blank before it starts the hit
    }
    // Hover shows the hand; a click opens the file; off the link nothing.
    int path = Find(Panel, ex, at[1]);
    Mouse(Panel, wxEVT_MOTION, path + 4);
    EXPECT_TRUE(Panel->Output->GetCursor().IsSameAs(Panel->HandCursor));
    Mouse(Panel, wxEVT_MOTION, at[1] + 2);
    EXPECT_FALSE(Panel->Output->GetCursor().IsSameAs(Panel->HandCursor));
    Mouse(Panel, wxEVT_LEFT_DOWN, at[1] + 2);
    EXPECT_TRUE(Opened.empty());
    Mouse(Panel, wxEVT_LEFT_DOWN, path + 4);
    EXPECT_EQ(Opened, std::vector<wxString>{ex});
    // The line number after the path goes with it: " on line 3", ":3", ":0".
    Mouse(Panel, wxEVT_LEFT_DOWN, colonThree + 4);
    Mouse(Panel, wxEVT_LEFT_DOWN, colonZero + 4);
    EXPECT_EQ(Opened, (std::vector<wxString>{ex, ex, ex}));
    EXPECT_EQ(OpenedLines, (std::vector<int>{3, 3, 0}));
}

TEST_F(RunConsolePanelTest, ClearForgetsTheLinksWhileTheScriptRunsOn) {
    if (Php.empty()) GTEST_SKIP() << "php-cli is not installed";
    wxString ex = Write("ex.php", "<?php\n");
    wxString script = Write("tick.php", "<?php for ($i = 0; $i < 100; ++$i) { echo \"tick $i in " + ex +
                                            " \\n\"; usleep(100000); }");
    Panel->SetToRunCommand(QuoteCommandWord(Php) + " " + QuoteCommandWord(script), Dir, false);
    ASSERT_TRUE(Wait([&] { return Panel->Output->GetText().Contains("tick 1 "); }));
    int old = Find(Panel, ex);
    ASSERT_EQ(Panel->PathAt(old + 2), ex);
    Panel->OnClearButton();
    EXPECT_TRUE(Panel->PathAt(old + 2).empty());
    EXPECT_EQ(Panel->Output->GetLength(), 0);
    ASSERT_TRUE(Wait([&] { return Find(Panel, ex) >= 0; }));
    EXPECT_TRUE(Panel->IsRunning());
    EXPECT_EQ(Panel->PathAt(Find(Panel, ex) + 2), ex);
    Panel->OnRunButton();
}

TEST_F(RunConsolePanelTest, MegabytesOfOutputArriveInSlicesWithTheirLinks) {
    if (Php.empty()) GTEST_SKIP() << "php-cli is not installed";
    wxString ex = Write("ex.php", "<?php\n");
    // 2 MB: warnings naming the file, a long line, and invalid UTF-8 (Latin-1 "été").
    wxString big = Dir + "/big.txt";
    {
        std::ofstream out(big.utf8_string(), std::ios::binary);
        for (int i = 0; i < 15000; ++i) out << "PHP Warning:  Undefined variable $x in " << ex.utf8_string()
                                            << " on line " << i << "\n";
        out << std::string(600000, 'a') << " " << ex.utf8_string() << "\n\xe9t\xe9\n";
    }
    Panel->SetToRunCommand("cat " + QuoteCommandWord(big), Dir, false);
    ASSERT_TRUE(Wait([&] { return !Panel->IsRunning(); }, 30000));
    ASSERT_TRUE(Wait([&] { return Idle(); }, 30000));
    wxString text = Panel->Output->GetText();
    EXPECT_TRUE(text.EndsWith(wxString::FromUTF8("\n\xc3\xa9t\xc3\xa9\n")));
    int last = Find(Panel, ex, Find(Panel, "aaaa a"));
    EXPECT_EQ(Panel->PathAt(last + 1), ex);
    int lines = Panel->Output->GetLineCount();
    EXPECT_EQ(lines, 15003);
    int middle = Panel->Output->PositionFromLine(7000);
    EXPECT_EQ(Panel->PathAt(Find(Panel, ex, middle) + 1), ex);
    // One call with megabytes returns at once; the text follows in slices.
    Panel->OnClearButton();
    Panel->AppendText(Panel->Command->GetValue() + "\n" + text);
    EXPECT_TRUE(Panel->HasPendingOutput());
    EXPECT_EQ(Panel->Output->GetLength(), 0);
    ASSERT_TRUE(Wait([&] { return Panel->Output->GetLength() > 0; }));
    EXPECT_TRUE(Panel->HasPendingOutput());
    ASSERT_TRUE(Wait([&] { return Idle(); }, 30000));
    EXPECT_EQ(Panel->Output->GetLineCount(), lines + 1);
}

// Megabytes the program holds allocated, without the allocator's free lists
// or quarantine: what is kept, whatever the allocator's fragmentation.
double LiveHeapMegabytes() {
#if defined(__SANITIZE_ADDRESS__)
    return static_cast<double>(__sanitizer_get_current_allocated_bytes()) / (1024.0 * 1024.0);
#else
    struct mallinfo2 info = mallinfo2();
    return static_cast<double>(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
#endif
}

// The number of the last whole "line N " of the output, -1 for none.
long LastLineNumber(wxStyledTextCtrl* output) {
    for (int line = output->GetLineCount() - 1; line >= 0 && line >= output->GetLineCount() - 3; --line) {
        long number = -1;
        wxString text = output->GetLine(line);
        if (text.StartsWith("line ") && text.EndsWith("\n") && text.Mid(5).BeforeFirst(' ').ToLong(&number)) {
            return number;
        }
    }
    return -1;
}

TEST_F(RunConsolePanelTest, EndlessOutputKeepsTheNewestMegabytesAndSaysSoOnce) {
    if (Php.empty()) GTEST_SKIP() << "php-cli is not installed";
    wxString ex = Write("ex.php", "<?php\n");
    // 100-byte lines, numbered, each naming a file and a line.
    wxString script = Write("endless.php", "<?php for ($i = 0; ; ++$i) { printf(\"line %09d in %s on line 7 %s\\n\", $i, '" +
                                               ex + "', str_repeat('x', 40)); }");
    const long bytesPerLine = 36 + static_cast<long>(ex.utf8_string().size()) + 40;
    Panel->SetToRunCommand(QuoteCommandWord(Php) + " " + QuoteCommandWord(script), Dir, false);
    const wxString notice = "Older output was dropped";
    // What the console holds once the output has stopped and been shown is
    // compared with what the program held before it ran: how fast the
    // output was shown (the machine's load) changes only what waits on
    // the way, which is gone by then.
    const double before = LiveHeapMegabytes();
    const long first = 16L * 1024 * 1024 / bytesPerLine;
    ASSERT_TRUE(Wait([&] { return LastLineNumber(Panel->Output) > first; }, 240000));
    ASSERT_TRUE(Wait([&] { return LastLineNumber(Panel->Output) > 3 * first; }, 480000));
    Panel->OnRunButton();
    // What waits (up to the kept size) is still shown, slice by slice.
    ASSERT_TRUE(Wait([&] { return Idle(); }, 240000));
    const double after = LiveHeapMegabytes();
    // 48 MB went through: 96 MB of text and styles, were it all kept; the
    // kept 4 MB, their styles and the control's reserve are about 20 MB.
    EXPECT_LT(after - before, 40.0) << before << " MB, then " << after << " MB";
    EXPECT_LE(Panel->Output->GetLength(), 6 * 1024 * 1024);
    EXPECT_TRUE(Panel->Output->GetLine(0).StartsWith(notice)) << Panel->Output->GetLine(0);
    EXPECT_EQ(Find(Panel, notice, 1), -1);
    EXPECT_TRUE(Panel->Output->GetLine(1).StartsWith("line "));
    // The links of the kept lines, with their line number.
    const int last = Panel->Output->PositionFromLine(Panel->Output->GetLineCount() - 3);
    const int path = Find(Panel, ex, last);
    ASSERT_GE(path, 0);
    EXPECT_EQ(Panel->PathAt(path + 2), ex);
    EXPECT_EQ(Panel->HitAt(path + 2).Line, 7);
    Panel->OnClearButton();
    EXPECT_EQ(Panel->Output->GetLength(), 0);
}

TEST_F(RunConsolePanelTest, StoreCommandProposesTheRecordAndHandsOverWhatWasConfirmed) {
    qvn_test::ModalAnswersClass answers;
    struct Case {
        const char* line;
        const char* executable;
        const char* arguments;
        const char* description;
    };
    const Case cases[] = {
        {"php -q script.php", "php", "-q script.php", "php"},
        {"'/opt/my php/php' -v", "/opt/my php/php", "-v", "php"},
        {"/usr/bin/php", "/usr/bin/php", "", ""},
    };
    for (const Case& c : cases) {
        answers.OnDialog = [&](wxDialog* dialog) -> int {
            auto* edit = dynamic_cast<CliCommandEditDialogClass*>(dialog);
            EXPECT_NE(edit, nullptr);
            if (!edit) return wxID_CANCEL;
            EXPECT_EQ(edit->Executable->GetValue(), c.executable);
            EXPECT_EQ(edit->Arguments->GetValue(), c.arguments);
            EXPECT_EQ(edit->Description->GetValue(), c.description);
            edit->ShowInToolbar->SetValue(true);
            edit->TransferDataFromWindow();
            return wxID_OK;
        };
        Panel->Command->ChangeValue(c.line);
        Panel->OnStoreButton();
    }
    ASSERT_EQ(Stored.size(), 3u);
    EXPECT_EQ(Stored[1].Executable, "/opt/my php/php");
    EXPECT_EQ(Stored[1].CmdLine(), "'/opt/my php/php' -v");
    EXPECT_TRUE(Stored[2].ShowInToolbar);
    // Cancel and an empty field store nothing.
    answers.OnDialog = [](wxDialog*) -> int { return wxID_CANCEL; };
    Panel->OnStoreButton();
    Panel->Command->ChangeValue("  ");
    Panel->OnStoreButton();
    EXPECT_EQ(Stored.size(), 3u);
    EXPECT_EQ(answers.Dialogs, 4);
    // An empty line to run shows the box and runs nothing.
    Panel->SetToRunCommand(wxString(), Dir, false);
    ASSERT_EQ(answers.Messages.size(), 1u);
    EXPECT_EQ(answers.Messages[0].Message, "PHP script needs to be saved in order to run it.");
    EXPECT_FALSE(Panel->IsRunning());
}

// Presses the button as a click does.
void Click(wxButton* button) {
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

TEST(CliCommandListDialogTest, ReordersDeletesAddsAndWritesOnlyOnOk) {
    std::vector<CliCommandClass> commands(3);
    for (int i = 0; i < 3; ++i) commands[i].Description = wxString::Format("c%d", i);
    auto descriptions = [](const std::vector<CliCommandClass>& list) {
        wxString all;
        for (const CliCommandClass& c : list) all += c.Description + ";";
        return all;
    };
    qvn_test::ModalAnswersClass answers;
    answers.OnDialog = [&](wxDialog* dialog) -> int {
        if (auto* edit = dynamic_cast<CliCommandEditDialogClass*>(dialog)) {
            edit->Description->SetValue("added");
            edit->TransferDataFromWindow();
            return wxID_OK;
        }
        auto* list = dynamic_cast<CliCommandListDialogClass*>(dialog);
        wxTheApp->CallAfter([list, &descriptions, &commands] {
            Click(list->UpButton);  // on the first entry: nothing
            EXPECT_EQ(descriptions(list->GetEditedCommands()), "c0;c1;c2;");
            Click(list->DownButton);
            EXPECT_EQ(descriptions(list->GetEditedCommands()), "c1;c0;c2;");
            EXPECT_EQ(list->List->GetString(0), "c1");
            EXPECT_EQ(list->List->GetSelection(), 1);
            Click(list->DownButton);
            Click(list->DownButton);  // on the last entry: nothing
            EXPECT_EQ(descriptions(list->GetEditedCommands()), "c1;c2;c0;");
            Click(list->DeleteButton);  // the last: the new last is selected
            EXPECT_EQ(list->List->GetSelection(), 1);
            list->List->SetSelection(0);
            Click(list->DeleteButton);  // the first: the one that moved up is selected
            EXPECT_EQ(list->List->GetSelection(), 0);
            Click(list->AddButton);
            EXPECT_EQ(list->List->GetSelection(), 1);
            EXPECT_EQ(descriptions(commands), "c0;c1;c2;");  // nothing written yet
            Click(list->OkButton);
        });
        return wxID_NONE;
    };
    CliCommandListDialogClass dialog(nullptr, wxID_ANY, commands);
    EXPECT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_EQ(descriptions(commands), "c2;added;");

    answers.OnDialog = [](wxDialog* dialog) -> int {
        auto* list = dynamic_cast<CliCommandListDialogClass*>(dialog);
        wxTheApp->CallAfter([list] {
            Click(list->DeleteButton);
            list->EndModal(wxID_CANCEL);
        });
        return wxID_NONE;
    };
    CliCommandListDialogClass cancelled(nullptr, wxID_ANY, commands);
    EXPECT_EQ(cancelled.ShowModal(), wxID_CANCEL);
    EXPECT_EQ(descriptions(commands), "c2;added;");
}

}  // namespace
}  // namespace qvn
