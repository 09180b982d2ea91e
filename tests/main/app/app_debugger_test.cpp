// The real application debugging the loop script with real Xdebug, as a user
// does it: a click in the marker margin, Debug > Start, php started in a
// "terminal", then the keys and the pages. Every wait is bounded. These
// tests run only in a start-up of their own (IsDebuggerRun).
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>
#include <wx/aui/auibook.h>
#include <wx/modalhook.h>
#include <wx/uiaction.h>

#include "support/app/app_fixture.h"
#include "features/debugger/debugger_breakpoint_panel_class.h"
#include "features/debugger/debugger_full_view_dialog_class.h"
#include "features/debugger/debugger_panel_class.h"
#include "features/debugger/debugger_variable_panel_class.h"
#include "features/debugger/debugger_view_class.h"
#include "main_frame/main_frame_class.h"
#include "project/app/app_class.h"
#include "project/code_control/code_control_class.h"
#include "features/debugger/dbgp_events.h"
#include "project/events.h"
#include "project/files/file_types.h"
#include "support/dbgp_driver.h"

using qvn_test::RunFor;
using qvn_test::RunningApp;
using qvn_test::RunUntil;

namespace {

// Marker numbers are bit positions in the mask Scintilla returns for a line: 5 is tested as 32 and
// 6 as 64. They must match the numbers the code control draws with.
constexpr int EXECUTION_MARKER = 5;
constexpr int BREAKPOINT_MARKER = 6;
// The line of "$total += $i;" inside the loop, and the one after it.
constexpr int LOOP_LINE = 6;

qvn::MainFrameClass* Frame() {
    return wxDynamicCast(RunningApp().GetTopWindow(), qvn::MainFrameClass);
}

// Finds the view among those the application registered, by its type. The result is null when
// there is none, so tests check it before use.
qvn::DebuggerViewClass* View() {
    for (qvn::FeatureViewClass* view : RunningApp().App.FeatureViews) {
        if (auto* debugger = dynamic_cast<qvn::DebuggerViewClass*>(view)) {
            return debugger;
        }
    }
    return nullptr;
}

bool HasMarker(qvn::CodeControlClass* control, int line, int marker) {
    return (control->MarkerGet(line - 1) & (1 << marker)) != 0;
}

// The event is handled before this returns, so effects that need no reply from outside can be
// checked right after the call.
void Menu(int id) {
    wxCommandEvent command(wxEVT_MENU, id);
    Frame()->ProcessWindowEvent(command);
}

// A real click in margin 0 beside the 1-based line.
void ClickMarginAt(qvn::CodeControlClass* control, int line) {
    // Unfolds the line if it is hidden and scrolls to the top, so the position computed next is on
    // the screen only for lines that fit on the first page of the editor.
    control->EnsureVisible(line - 1);
    control->ScrollToLine(0);
    wxPoint text = control->PointFromPosition(control->PositionFromLine(line - 1));
    // The x comes from the margin and the y from the text, each moved to the middle of its area,
    // so that a rounding error cannot hit the neighbouring line or margin.
    wxPoint point(control->GetMarginWidth(0) / 2, text.y + control->TextHeight(line - 1) / 2);
    wxUIActionSimulator simulator;
    // The loop runs between move and click so that the window has seen the pointer arrive before
    // the button goes down.
    simulator.MouseMove(control->ClientToScreen(point));
    RunFor(50);
    simulator.MouseClick();
    RunFor(100);
}

// Presses the key once the window holds the focus, and returns once the key's
// release has reached the window (its press has been handled by then) and the
// loop has run on a little.
void PressKey(wxWindow* window, int keyCode, int modifiers = wxMOD_NONE) {
    window->SetFocus();
    // Simulated keys go to whichever window has the focus, and the focus may arrive only after the
    // loop has run. On a timeout the assertion leaves this helper alone; the calling test goes on.
    ASSERT_TRUE(RunUntil([&] { return window->HasFocus(); }, 10000));
    bool released = false;
    wxEvtHandler watch;
    // Skip passes the release on to the window, which would otherwise miss it while the watcher is
    // in front.
    watch.Bind(wxEVT_KEY_UP, [&](wxKeyEvent& event) {
        released = true;
        event.Skip();
    });
    window->PushEventHandler(&watch);
    wxUIActionSimulator simulator;
    simulator.KeyDown(keyCode, modifiers);
    simulator.KeyUp(keyCode, modifiers);
    // An expectation and not an assertion: an early return here would skip the pop below and leave
    // the window pointing to a handler that is destroyed with this call.
    EXPECT_TRUE(RunUntil([&] { return released; }, 10000));
    window->PopEventHandler();
    // And what the press queued.
    RunFor(50);
}

void Type(wxWindow* window, const std::string& text) {
    window->SetFocus();
    RunFor(50);
    wxUIActionSimulator simulator;
    simulator.Text(text.c_str());
    RunFor(50);
}

// Reads the top frame's row. A missing panel or an empty list gives an empty string, so a wait can
// poll this before the first reply has created the panel.
wxString StackCell(qvn::DebuggerStackPanelClass* stack, int column) {
    return stack && stack->StackList->GetItemCount() > 0 ? stack->StackList->GetItemText(0, column) : wxString();
}

// Searches the direct children only and returns the first with that name in column 0. A miss gives
// an item whose IsOk is false, which is what the waits poll for.
wxTreeListItem Child(wxTreeListCtrl* tree, wxTreeListItem parent, const wxString& name) {
    for (wxTreeListItem item = tree->GetFirstChild(parent); item.IsOk(); item = tree->GetNextSibling(item)) {
        if (tree->GetItemText(item, 0) == name) {
            return item;
        }
    }
    return wxTreeListItem();
}

// The port of the log line "Quorvin has started listening on port N ...".
int ListeningPort(qvn::DebuggerPanelClass* panel) {
    // Returns 0 while the panel, the log line or its number is missing, so callers wait for a
    // value above 0. Find takes the first match: after a restart the log must be cleared first or
    // the old port is read again. From "listening on port 9003 ..." the text up to the next blank,
    // "9003", is converted.
    wxString log = panel ? panel->LogPanel->LogText->GetValue() : wxString();
    const wxString marker = "listening on port ";
    int at = log.Find(marker);
    long port = 0;
    if (at == wxNOT_FOUND || !log.Mid(at + marker.length()).BeforeFirst(' ').ToLong(&port)) {
        return 0;
    }
    return static_cast<int>(port);
}

// A file that cannot be opened reads as an empty string, so a comparison with the expected text
// fails without a crash.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Answers the full-value dialog: keeps its text, then closes it with OK.
class FullViewHookClass : public wxModalDialogHook {
public:
    // The hook works from construction to destruction, for modal dialogs of the whole program, so
    // it should live in as small a scope as possible.
    FullViewHookClass() { Register(); }
    ~FullViewHookClass() override { Unregister(); }
    // Returning anything but wxID_NONE makes ShowModal return that value at once without showing
    // the dialog. Other dialogs are answered with OK too, but only the full-value dialog leaves
    // its text in Values.
    int Enter(wxDialog* dialog) override {
        if (auto* full = dynamic_cast<qvn::DebuggerFullViewDialogClass*>(dialog)) {
            Values.push_back(full->ValueText->GetValue());
        }
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}
    std::vector<wxString> Values;
};

}  // namespace

// A single session in which the steps depend on their order: the breakpoint exists before php
// starts, the later checks rely on the script standing just behind it in the first pass of the
// loop, and the script is released only at the end.
TEST(ApplicationDebugger, DebugsTheLoopScriptFromTheEditor) {
    if (!qvn_test::IsDebuggerRun()) {
        GTEST_SKIP() << "needs the debugger start-up (run the ApplicationDebugger tests on their own)";
    }
    qvn_test::TestAppClass& app = RunningApp();
    ASSERT_TRUE(RunUntil([&] { return app.IsAppReady; }, 8000));
    qvn::DebuggerViewClass* view = View();
    ASSERT_NE(nullptr, view);
    const wxString script = qvn_test::DebuggerScript();
    qvn::CodeControlClass* control = nullptr;
    // The start-up opens the script, so the test only waits for its page. The assignment inside
    // the condition leaves the page in control once the wait succeeds.
    ASSERT_TRUE(RunUntil([&] { return (control = view->FindCodeControl(script)) != nullptr; }, 8000));
    RunFor(300);

    // The breakpoint inside the loop, by a click in the marker margin.
    ClickMarginAt(control, LOOP_LINE);
    ASSERT_EQ(1u, view->Feature.Breakpoints.size());
    EXPECT_EQ(LOOP_LINE, view->Feature.Breakpoints[0].Breakpoint.LineNumber);
    EXPECT_TRUE(HasMarker(control, LOOP_LINE, BREAKPOINT_MARKER));

    Menu(qvn::ID_DEBUGGER_START);
    qvn::DebuggerPanelClass* panel = view->FindDebuggerPanel();
    ASSERT_NE(nullptr, panel);
    int port = 0;
    // The port is taken from the log and not from the options, since php has to connect to the
    // port that was really opened.
    ASSERT_TRUE(RunUntil([&] { return (port = ListeningPort(view->FindDebuggerPanel())) > 0; }, 5000));

    std::string output = (qvn_test::TempRoot() + "work/php-output.txt").utf8_string();
    // The script's output goes to a file, which is compared after the process has ended.
    qvn_test::XdebugProcessClass php(script.utf8_string(), port, "", output, false);
    ASSERT_TRUE(php.Started());

    // Stopped at the breakpoint: marker, stack, variables.
    qvn::DebuggerStackPanelClass* stack = nullptr;
    // On a timeout the debugger's log is printed, which shows how far the exchange with Xdebug
    // got.
    ASSERT_TRUE(RunUntil([&] { return HasMarker(control, LOOP_LINE, EXECUTION_MARKER); }, 10000))
        << panel->LogPanel->LogText->GetValue();
    // The panel is looked up again on each turn because it may not exist yet. The assertion also
    // ensures that stack is not null in the rest of the test.
    ASSERT_TRUE(RunUntil([&] { return (stack = view->FindStackPanel()) && StackCell(stack, 0) == "{main}"; }, 5000));
    EXPECT_EQ(wxString::Format("%d", LOOP_LINE), StackCell(stack, 1));
    EXPECT_EQ(script, StackCell(stack, 2));
    wxTreeListCtrl* tree = panel->VariablePanel->VariablesTree;
    // This parent item is kept for the whole test, while the variables below it are looked up by
    // name again after each change, as a new reply can replace them.
    wxTreeListItem locals = panel->VariablePanel->LocalVariablesItem;
    ASSERT_TRUE(RunUntil([&] { return Child(tree, locals, "$arr").IsOk(); }, 5000));
    // Checked without a wait of its own: the globals have to be in the tree by the time "$arr" is.
    EXPECT_TRUE(Child(tree, panel->VariablePanel->GlobalVariablesItem, "$_SERVER").IsOk());

    // F10 as the user presses it: the step must happen (GTK's menu bar wants F10 too).
    PressKey(control, WXK_F10);
    ASSERT_TRUE(RunUntil([&] { return HasMarker(control, LOOP_LINE + 1, EXECUTION_MARKER); }, 5000));
    // The marker must have moved and not merely been added on the next line.
    EXPECT_FALSE(HasMarker(control, LOOP_LINE, EXECUTION_MARKER));
    // The stack row gets its own wait, as the marker alone does not prove that the list shows the
    // new line.
    ASSERT_TRUE(RunUntil([&] { return StackCell(stack, 1) == wxString::Format("%d", LOOP_LINE + 1); }, 5000));
    ASSERT_TRUE(RunUntil([&] { return Child(tree, locals, "$i").IsOk(); }, 5000));

    // $arr, then its "b", load on demand through the "Loading" row.
    wxTreeListItem arr = Child(tree, locals, "$arr");
    ASSERT_TRUE(arr.IsOk());
    tree->Expand(arr);
    ASSERT_TRUE(RunUntil([&] { return Child(tree, Child(tree, locals, "$arr"), "b").IsOk(); }, 5000));
    wxTreeListItem b = Child(tree, Child(tree, locals, "$arr"), "b");
    // A node that has children but has not been loaded carries one placeholder row, which is what
    // makes it expandable.
    EXPECT_EQ("Loading", tree->GetItemText(tree->GetFirstChild(b), 0));
    tree->Expand(b);
    // The path is walked from the locals again on each turn, so no item from before the load is
    // used.
    ASSERT_TRUE(RunUntil([&] { return Child(tree, Child(tree, Child(tree, locals, "$arr"), "b"), "x").IsOk(); }, 5000));
    // The placeholder has to go when the real children arrive, or the row would stay beside them.
    EXPECT_FALSE(Child(tree, Child(tree, Child(tree, locals, "$arr"), "b"), "Loading").IsOk());

    // The eval page: code typed after the template, Ctrl+Enter.
    qvn::DebuggerEvalPanelClass* eval = panel->EvalPanel;
    panel->Notebook->SetSelection(2);
    RunFor(100);
    // The page opens with template text, so the caret goes to its end and the typed code starts on
    // a line of its own.
    eval->CodeControl->DocumentEnd();
    Type(eval->CodeControl, "\n$i + 1");
    PressKey(eval->CodeControl, WXK_RETURN, wxMOD_CONTROL);
    // The script has made one step in the first pass of the loop, where $i is still 0, so "$i + 1"
    // gives 1.
    ASSERT_TRUE(RunUntil([&] { return eval->ResultsText->GetValue().Contains("   => (int) 1"); }, 5000))
        << eval->ResultsText->GetValue();
    // The results begin with the code that was sent, and the template is not part of it.
    EXPECT_TRUE(eval->ResultsText->GetValue().StartsWith("$i + 1\n")) << eval->ResultsText->GetValue();

    // Activating "$s" shows its whole value, both lines.
    panel->Notebook->SetSelection(0);
    RunFor(100);
    {
        // The block ends the hook's life right after the check, so later dialogs are not answered
        // by it.
        FullViewHookClass hook;
        wxTreeListItem s = Child(tree, locals, "$s");
        ASSERT_TRUE(s.IsOk());
        // The row's activation as the tree's own view reports a double click.
        wxDataViewCtrl* rows = tree->GetDataView();
        wxDataViewEvent activated(wxEVT_DATAVIEW_ITEM_ACTIVATED, rows, wxDataViewItem(s.GetID()));
        rows->ProcessWindowEvent(activated);
        ASSERT_TRUE(RunUntil([&] { return !hook.Values.empty(); }, 5000)) << panel->LogPanel->LogText->GetValue().Right(1500);
        EXPECT_EQ("first line\nsecond line", hook.Values[0]);
    }

    // The breakpoint off again (a second click), then F5 runs to the end.
    ClickMarginAt(control, LOOP_LINE);
    // With the breakpoint still set, F5 would stop again in the next pass of the loop instead of
    // running to the end.
    EXPECT_TRUE(view->Feature.Breakpoints.empty());
    PressKey(control, WXK_F5);
    ASSERT_TRUE(RunUntil([&] { return !HasMarker(control, LOOP_LINE + 1, EXECUTION_MARKER); }, 10000));
    EXPECT_FALSE(view->Feature.IsDebuggerSessionActive);
    // The session's end has to empty the stack and the locals and reset the eval page's label;
    // nothing of the finished script may stay on display.
    EXPECT_EQ(0, stack->StackList->GetItemCount());
    EXPECT_FALSE(tree->GetFirstChild(locals).IsOk());
    EXPECT_EQ("Status: Debugging Session inactive", eval->StatusLabel->GetLabel());
    int status = php.Wait();
    // Wait returns a raw process status: the exit code counts only if the process ended by itself
    // and not by a signal.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    // 499500 is the sum of 0 to 999 (999 * 1000 / 2), so the loop ran through all its passes after
    // the stop and the evaluation did not change its variables.
    EXPECT_EQ("total=499500\n", ReadFile(output));

    // Stop does not hang; closing the window after the tests neither.
    Menu(qvn::ID_DEBUGGER_STOP);
    EXPECT_FALSE(view->Feature.IsDebuggerServerActive);
}

namespace {

// The replies Xdebug sent, recorded under tests/data/dbgp/replies.
template <class E>
E Reply(const char* name) {
    std::ifstream in(std::string(QVN_TEST_DATA_DIR) + "/dbgp/replies/" + name);
    // The extra parentheses keep this from being read as the declaration of a function.
    std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    E event;
    qvn::DbgpParseError error;
    // A reply that cannot be parsed is reported here, but the event is still returned, so the test
    // goes on with whatever was filled in.
    EXPECT_TRUE(event.FromXml(wxString::FromUTF8(xml), error)) << name;
    return event;
}

// What the editor publishes for a click in a margin.
void PublishMarginClick(qvn::CodeControlClass* control, int margin, int line) {
    // Goes straight to the application's event sink without a mouse, so margins can be tried that
    // a click would be awkward to hit. The line travels as the position of its first character,
    // which is how Scintilla reports it.
    wxStyledTextEvent click(wxEVT_STC_MARGINCLICK, control->GetId());
    click.SetEventObject(control);
    click.SetMargin(margin);
    click.SetPosition(control->PositionFromLine(line - 1));
    RunningApp().App.EventSink.Publish(click);
}

// The commands waiting for Xdebug without their transaction ids.
std::vector<std::string> TakeCommands(qvn::DebuggerFeatureClass& feature) {
    // Empties the queue until PopCommand returns an empty string. The ids are cut out because they
    // depend on how many commands went before: "breakpoint_set -i 4 -t line" becomes
    // "breakpoint_set -t line", and "run -i 5" becomes "run". It relies on " -i " being present in
    // the command.
    std::vector<std::string> taken;
    for (std::string command = feature.CommandQueue->PopCommand(); !command.empty();
         command = feature.CommandQueue->PopCommand()) {
        size_t id = command.find(" -i ");
        size_t rest = command.find(' ', id + 4);
        taken.push_back(command.substr(0, id) + (rest == std::string::npos ? "" : command.substr(rest)));
    }
    return taken;
}

// The tests share one running application, so what they leave in the feature is seen by the next
// one. SetUp finds the view and the script's page again each time, and TearDown removes the
// breakpoints and the queued commands. Options and extra pages are not covered; a test that
// changes them has to restore them itself.
class ViewFixtureClass : public ::testing::Test {
protected:
    void SetUp() override {
        if (!qvn_test::IsDebuggerRun()) {
            GTEST_SKIP() << "needs the debugger start-up (run the ApplicationDebugger tests on their own)";
        }
        ASSERT_TRUE(RunUntil([] { return RunningApp().IsAppReady; }, 8000));
        // The member hides the function of the same name, hence the leading colons.
        View = ::View();
        ASSERT_NE(nullptr, View);
        ASSERT_TRUE(RunUntil([&] { return (Script = View->FindCodeControl(qvn_test::DebuggerScript())); }, 8000));
    }
    void TearDown() override {
        // TearDown runs after a skipped or failed SetUp as well, when View may still be null.
        if (View) {
            View->Feature.Breakpoints.clear();
            View->Feature.CommandQueue->EndConnection();
        }
    }
    qvn::DebuggerViewClass* View = nullptr;
    qvn::CodeControlClass* Script = nullptr;
};

}  // namespace

// TEST_F takes the suite's name from the class, so this gives the tests a name that starts with
// ApplicationDebugger and can be selected together with the test above.
class ApplicationDebuggerView : public ViewFixtureClass {};

TEST_F(ApplicationDebuggerView, MenusToolsAndIds) {
    wxMenuBar* bar = Frame()->GetMenuBar();
    wxMenu* debug = bar->GetMenu(bar->FindMenu("Debug"));
    ASSERT_NE(nullptr, debug);
    std::vector<int> ids;
    for (size_t i = 0; i < debug->GetMenuItemCount(); ++i) {
        wxMenuItem* item = debug->FindItemByPosition(i);
        // A separator is recorded as 0, so the comparison covers the grouping of the items as well
        // as their order.
        ids.push_back(item->IsSeparator() ? 0 : item->GetId());
    }
    // The ids are written as numbers and not as the constants, so that a shift in the constants'
    // values is noticed.
    EXPECT_EQ((std::vector<int>{18299, 18307, 0, 18301, 18302, 18303, 18304, 18305, 18308, 18309, 0, 18306}), ids);
    EXPECT_EQ("Step Over\tF10", debug->FindItem(qvn::ID_DEBUGGER_STEP_OVER)->GetItemLabel());
    EXPECT_EQ("Toggle Breakpoint\tCTRL+K", debug->FindItem(qvn::ID_DEBUGGER_TOGGLE_BREAKPOINT)->GetItemLabel());
    wxMenuItem* submenu = nullptr;
    wxMenu* view = bar->GetMenu(bar->FindMenu("&View"));
    for (size_t i = 0; i < view->GetMenuItemCount(); ++i) {
        // GetItemLabelText drops mnemonics and the shortcut, so the plain name is enough to find
        // the submenu.
        if (view->FindItemByPosition(i)->GetItemLabelText() == "Debugger") submenu = view->FindItemByPosition(i);
    }
    ASSERT_NE(nullptr, submenu);
    ASSERT_NE(nullptr, submenu->GetSubMenu());
    ids.clear();
    for (size_t i = 0; i < submenu->GetSubMenu()->GetMenuItemCount(); ++i) {
        ids.push_back(submenu->GetSubMenu()->FindItemByPosition(i)->GetId());
    }
    EXPECT_EQ((std::vector<int>{18310, 18311, 18312, 18313}), ids);
    wxAuiToolBar* tools = Frame()->GetAuiToolBar();
    ASSERT_NE(nullptr, tools);
    // For the toolbar only the presence of the tools and their images is checked, not their order.
    for (int id : {18299, 18308, 18301, 18302, 18303, 18309}) {
        wxAuiToolBarItem* tool = tools->FindTool(id);
        ASSERT_NE(nullptr, tool) << id;
        EXPECT_TRUE(tool->GetBitmapBundle().IsOk()) << id;
    }
}

TEST_F(ApplicationDebuggerView, MarginsPagesAndEditsThatMoveBreakpoints) {
    qvn::DebuggerFeatureClass& feature = View->Feature;
    // Margins 1 and 2 of a PHP page and margin 0 of a CSS page toggle nothing.
    PublishMarginClick(Script, 1, 3);
    PublishMarginClick(Script, 2, 3);
    wxString css = qvn_test::TempRoot() + "www/shop/style.css";
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the page loads it.
    std::ofstream(css.utf8_string()) << "a {\n  color: red;\n}\n";
    qvn::CodeControlClass* cssPage = nullptr;
    ASSERT_TRUE(View->LoadCodeControl(css, cssPage));
    PublishMarginClick(cssPage, 0, 2);
    EXPECT_TRUE(feature.Breakpoints.empty());
    // Ctrl+K on an untitled page adds nothing.
    qvn::CodeControlClass* untitled = View->CreateCodeControl("", qvn::FileTypeClass::FILE_TYPE_PHP);
    ASSERT_NE(nullptr, untitled);
    // An untitled page has no file name to tie a breakpoint to, even though its type is PHP.
    PressKey(untitled, 'K', wxMOD_CONTROL);
    EXPECT_TRUE(feature.Breakpoints.empty());

    // Ctrl+K on the script's line 4; margin 0 at line 2; the page lists both.
    ASSERT_NE(nullptr, View->FindCodeControlAndSelect(qvn_test::DebuggerScript()));
    Script->GotoLine(3);
    PressKey(Script, 'K', wxMOD_CONTROL);
    PublishMarginClick(Script, 0, 2);
    ASSERT_EQ(2u, feature.Breakpoints.size());
    EXPECT_EQ(4, feature.Breakpoints[0].Breakpoint.LineNumber);
    EXPECT_TRUE(HasMarker(Script, 4, BREAKPOINT_MARKER));
    Menu(qvn::ID_DEBUGGER_SHOW_BREAKPOINTS);
    qvn::DebuggerPanelClass* panel = View->FindDebuggerPanel();
    ASSERT_NE(nullptr, panel);
    wxDataViewListCtrl* rows = panel->BreakpointPanel->BreakpointsList;
    ASSERT_EQ(2, rows->GetItemCount());
    EXPECT_EQ("4", rows->GetTextValue(0, 2));

    // A line typed above moves both, on the page too.
    Script->SetFocus();
    Script->GotoLine(0);
    Script->InsertText(0, "// added\n");
    RunFor(50);
    // One line inserted at the top shifts 4 to 5 and 2 to 3.
    EXPECT_EQ(5, feature.Breakpoints[0].Breakpoint.LineNumber);
    EXPECT_EQ(3, feature.Breakpoints[1].Breakpoint.LineNumber);
    EXPECT_EQ("5", rows->GetTextValue(0, 2));
    EXPECT_EQ("3", rows->GetTextValue(1, 2));
    Script->Undo();
    RunFor(50);
    // Undo takes the line out again, and the breakpoint must follow a removal just as it followed
    // the insertion.
    EXPECT_EQ(4, feature.Breakpoints[0].Breakpoint.LineNumber);

    // A second Ctrl+K on the line removes it again.
    Script->GotoLine(3);
    PressKey(Script, 'K', wxMOD_CONTROL);
    ASSERT_EQ(1u, feature.Breakpoints.size());
    EXPECT_FALSE(HasMarker(Script, 4, BREAKPOINT_MARKER));
    EXPECT_EQ(1, rows->GetItemCount());
    View->CloseCodeControl(cssPage);
    View->CloseCodeControl(untitled);
}

TEST_F(ApplicationDebuggerView, ContinueToCursorSendsTheMappedPath) {
    qvn::DebuggerFeatureClass& feature = View->Feature;
    // Maps the local folder to the server's: the script below www/ in the temporary folder becomes
    // /var/www/shop/loop.php in the command.
    feature.Options.SourceCodeMappings[qvn_test::TempRoot() + "www/"] = "/var/www/";
    // No php is started here. Opening the queue by hand is enough for the commands to gather
    // there, where the test reads them.
    feature.CommandQueue->BeginConnection();
    ASSERT_NE(nullptr, View->FindCodeControlAndSelect(qvn_test::DebuggerScript()));
    Script->SetFocus();
    RunFor(50);
    Script->GotoLine(6);
    Menu(qvn::ID_DEBUGGER_CONTINUE_TO_CURSOR);
    // The order matters: the breakpoint must be set before the script runs on, and the stack is
    // asked for after the run. In DBGp, -r 1 makes the breakpoint temporary, so it does not remain
    // after the stop.
    EXPECT_EQ((std::vector<std::string>{"breakpoint_set -t line -f /var/www/shop/loop.php -n 7 -s enabled -r 1",
                                        "run", "stack_get"}),
              TakeCommands(feature));
    // An untitled page sends nothing.
    qvn::CodeControlClass* untitled = View->CreateCodeControl("", qvn::FileTypeClass::FILE_TYPE_PHP);
    untitled->SetFocus();
    RunFor(50);
    Menu(qvn::ID_DEBUGGER_CONTINUE_TO_CURSOR);
    EXPECT_TRUE(TakeCommands(feature).empty());
    View->CloseCodeControl(untitled);
    // The options belong to the shared application and TearDown leaves them alone, so the mapping
    // would otherwise change paths in later tests.
    feature.Options.SourceCodeMappings.clear();
}

TEST_F(ApplicationDebuggerView, EachViewItemCreatesThePanelAndSelectsItsPage) {
    wxAuiNotebook* tools = Frame()->GetToolsNotebook();
    // The order is that of the panel's pages, so an item's index is also the page it has to
    // select.
    const int items[] = {qvn::ID_DEBUGGER_SHOW_VARIABLES, qvn::ID_DEBUGGER_SHOW_BREAKPOINTS,
                         qvn::ID_DEBUGGER_SHOW_EVAL, qvn::ID_DEBUGGER_SHOW_LOG};
    for (int page = 0; page < 4; ++page) {
        if (qvn::DebuggerPanelClass* old = View->FindDebuggerPanel()) {
            // Each round begins without a panel, so that each of the four items has to create it
            // by itself.
            tools->DeletePage(tools->GetPageIndex(old));
        }
        ASSERT_EQ(nullptr, View->FindDebuggerPanel());
        Menu(items[page]);
        qvn::DebuggerPanelClass* panel = View->FindDebuggerPanel();
        ASSERT_NE(nullptr, panel) << page;
        EXPECT_EQ(page, panel->Notebook->GetSelection());
        EXPECT_EQ(tools->GetPageIndex(panel), tools->GetSelection());
        EXPECT_EQ("Debugger", tools->GetPageText(tools->GetPageIndex(panel)));
        EXPECT_EQ("Status: Debugging Session inactive", panel->EvalPanel->StatusLabel->GetLabel());
        // Once there, another item only changes the page.
        Menu(items[(page + 1) % 4]);
        // The same pointer means the panel was reused and not built a second time.
        EXPECT_EQ(panel, View->FindDebuggerPanel());
        // The modulo wraps the last round around: after page 3 comes the item of page 0.
        EXPECT_EQ((page + 1) % 4, panel->Notebook->GetSelection());
    }
}

TEST_F(ApplicationDebuggerView, ErrorRepliesLeaveTheSessionAndOnlyItsEndClearsIt) {
    qvn::DebuggerFeatureClass& feature = View->Feature;
    Menu(qvn::ID_DEBUGGER_SHOW_VARIABLES);
    qvn::DebuggerPanelClass* panel = View->FindDebuggerPanel();
    ASSERT_NE(nullptr, panel);
    // Set by hand because no Xdebug is connected; the test feeds recorded replies to the view
    // instead.
    feature.IsDebuggerSessionActive = true;
    // A stopped script: its stack, its variables.
    auto stack = Reply<qvn::DbgpStackGetEventClass>("stack_get.xml");
    ASSERT_FALSE(stack.Stack.empty());
    stack.Stack[0].FileName = "file://" + qvn_test::DebuggerScript();
    stack.Stack[0].LineNumber = 3;
    View->ProcessEvent(stack);
    auto locals = Reply<qvn::DbgpContextGetEventClass>("context_get_0.xml");
    View->ProcessEvent(locals);
    wxTreeListCtrl* tree = panel->VariablePanel->VariablesTree;
    ASSERT_TRUE(tree->GetFirstChild(panel->VariablePanel->LocalVariablesItem).IsOk());
    ASSERT_TRUE(HasMarker(Script, 3, EXECUTION_MARKER));
    qvn::DebuggerStackPanelClass* stackPanel = View->FindStackPanel();
    ASSERT_NE(nullptr, stackPanel);
    ASSERT_EQ(static_cast<int>(stack.Stack.size()), stackPanel->StackList->GetItemCount());

    // An eval error reaches the eval page only; a property error only the log.
    auto evalError = Reply<qvn::DbgpErrorEventClass>("eval_error.xml");
    View->ProcessEvent(evalError);
    auto propertyError = Reply<qvn::DbgpErrorEventClass>("property_get_error.xml");
    View->ProcessEvent(propertyError);
    // The exact comparison, made after both errors were handled, also proves that the property
    // error added nothing to the eval page.
    EXPECT_EQ("Error: error evaluating code\n", panel->EvalPanel->ResultsText->GetValue());
    // Flushed first, so that the check does not depend on when the log page writes its lines out.
    panel->LogPanel->Flush();
    EXPECT_TRUE(panel->LogPanel->LogText->GetValue().Contains("can not get property"));
    // From here on the state must be what it was before the two errors: an error reply concerns
    // one command and does not end the session.
    EXPECT_TRUE(feature.IsDebuggerSessionActive);
    EXPECT_TRUE(HasMarker(Script, 3, EXECUTION_MARKER));
    EXPECT_TRUE(tree->GetFirstChild(panel->VariablePanel->LocalVariablesItem).IsOk());
    EXPECT_EQ(static_cast<int>(stack.Stack.size()), stackPanel->StackList->GetItemCount());

    // The script's end clears it all.
    auto stopping = Reply<qvn::DbgpContinueEventClass>("run_stopping.xml");
    View->ProcessEvent(stopping);
    EXPECT_FALSE(HasMarker(Script, 3, EXECUTION_MARKER));
    EXPECT_FALSE(tree->GetFirstChild(panel->VariablePanel->LocalVariablesItem).IsOk());
    EXPECT_EQ(0, stackPanel->StackList->GetItemCount());
    EXPECT_EQ("Status: Debugging Session inactive", panel->EvalPanel->StatusLabel->GetLabel());
    // The stopping event went to the view alone, so the feature's own state, switched on by hand
    // above, is reset here for the next test.
    feature.ResetDebuggerSession();
}

TEST_F(ApplicationDebuggerView, TheStackMarksOnlyTheFramesOwnFile) {
    // A frame in a file that cannot be opened marks no other page.
    auto stack = Reply<qvn::DbgpStackGetEventClass>("stack_get.xml");
    stack.Stack[0].FileName = "file://" + qvn_test::TempRoot() + "www/shop/missing.php";
    stack.Stack[0].LineNumber = 2;
    // The script is made the current page, since that is where a marker would land if the view
    // fell back to the page on top.
    ASSERT_NE(nullptr, View->FindCodeControlAndSelect(qvn_test::DebuggerScript()));
    View->ProcessEvent(stack);
    for (qvn::CodeControlClass* control : View->AllCodeControls()) {
        EXPECT_FALSE(HasMarker(control, 2, EXECUTION_MARKER)) << control->GetFileName();
    }
}

TEST_F(ApplicationDebuggerView, TheStackLineComesIntoViewWithTheCaretAtItsStart) {
    // A line off the screen scrolls into view; the next one, on the screen
    // already, moves the caret alone; a line far above scrolls back.
    ASSERT_NE(nullptr, View->FindCodeControlAndSelect(qvn_test::DebuggerScript()));
    // The page is shared with the other tests, so its text is kept and put back at the end.
    const wxString original = Script->GetText();
    wxString text = "<?php\n";
    for (int line = 2; line <= 300; ++line) {
        text += wxString::Format("$a%d = %d;\n", line, line);
    }
    Script->SetText(text);
    Script->ScrollToLine(0);
    auto stack = Reply<qvn::DbgpStackGetEventClass>("stack_get.xml");
    stack.Stack[0].FileName = "file://" + qvn_test::DebuggerScript();
    int firstShown = -1;
    for (int line : {250, 251, 5}) {
        stack.Stack[0].LineNumber = line;
        View->ProcessEvent(stack);
        EXPECT_EQ(Script->PositionFromLine(line - 1), Script->GetCurrentPos()) << line;
        // Caret and anchor at the same place mean that nothing is selected.
        EXPECT_EQ(Script->GetCurrentPos(), Script->GetAnchor()) << line;
        // The first visible line is counted in displayed lines, which differ from the document's
        // where lines are folded or wrapped, so the line is converted before the comparison.
        const int display = Script->VisibleFromDocLine(line - 1);
        EXPECT_GE(display, Script->GetFirstVisibleLine()) << line;
        EXPECT_LT(display, Script->GetFirstVisibleLine() + Script->LinesOnScreen()) << line;
        EXPECT_TRUE(HasMarker(Script, line, EXECUTION_MARKER)) << line;
        if (line == 251) {
            EXPECT_EQ(firstShown, Script->GetFirstVisibleLine());
        }
        firstShown = Script->GetFirstVisibleLine();
    }
    EXPECT_EQ(5, Script->MarkerNext(0, 1 << EXECUTION_MARKER) + 1);
    EXPECT_EQ(-1, Script->MarkerNext(5, 1 << EXECUTION_MARKER));
    Script->ExecutionMarkRemove();
    Script->SetText(original);
    // Tells Scintilla that this text is the saved one, so the page does not count as modified
    // after the two replacements.
    Script->SetSavePoint();
}

TEST_F(ApplicationDebuggerView, PreferencesRestartARunningListenerAndSayWhyItCannotBind) {
    qvn::DebuggerFeatureClass& feature = View->Feature;
    ASSERT_FALSE(feature.Options.DoListenOnAppReady);
    Menu(qvn::ID_DEBUGGER_START);
    ASSERT_TRUE(RunUntil([&] { return ListeningPort(View->FindDebuggerPanel()) > 0; }, 5000));
    qvn::DebuggerPanelClass* panel = View->FindDebuggerPanel();
    // Does what saving the preferences does: the old port, the new one and the changed flag have
    // to be in place before the event is published, as its handlers read them.
    auto saveWithPort = [&](int port) {
        View->OldPort = feature.Options.Port;
        feature.Options.Port = port;
        View->PortChanged = true;
        wxCommandEvent saved(qvn::EVENT_APP_PREFERENCES_SAVED);
        RunningApp().App.EventSink.Publish(saved);
    };

    // A port another program holds: the reason shows in the status bar and the Logger.
    qvn_test::DbgpLoopbackListenerClass holder;
    // The listener holds its port until the end of the test, so binding to it must fail.
    ASSERT_GT(holder.Port(), 0);
    saveWithPort(holder.Port());
    const wxString reason = wxString::FromUTF8(std::strerror(EADDRINUSE));
    // The failure is reported some time after the restart was asked for, so the state is polled
    // and not read once.
    ASSERT_TRUE(RunUntil([&] { return !feature.IsDebuggerServerActive; }, 5000));
    ASSERT_TRUE(RunUntil([&] { return Frame()->GetStatusBar()->GetStatusText(0).Contains(reason); }, 5000))
        << Frame()->GetStatusBar()->GetStatusText(0);
    EXPECT_TRUE(Frame()->GetStatusBar()->GetStatusText(0).Contains(wxString::Format("port %d", holder.Port())));
    panel->LogPanel->Flush();
    EXPECT_TRUE(panel->LogPanel->LogText->GetValue().Contains(reason));

    // Stopped by the failure, then started by the user again: a free port
    // saved restarts it there.
    feature.Options.Port = 0;
    // Port 0 lets the system choose a free port, so this start cannot collide with the one still
    // held.
    Menu(qvn::ID_DEBUGGER_START);
    ASSERT_TRUE(RunUntil([&] { return feature.IsDebuggerServerActive; }, 5000));
    // ListeningPort reads the first match in the log, so without this the lines of the earlier
    // starts would satisfy the wait below.
    panel->LogPanel->LogText->Clear();
    // The port stays 0, but the changed flag alone calls for the restart.
    saveWithPort(0);
    // Checked at once: a restart may not leave the server marked as stopped.
    EXPECT_TRUE(feature.IsDebuggerServerActive);
    ASSERT_TRUE(RunUntil([&] { return ListeningPort(panel) > 0; }, 5000)) << panel->LogPanel->LogText->GetValue();
    Menu(qvn::ID_DEBUGGER_STOP);
}

TEST_F(ApplicationDebuggerView, TheStackListsEveryFrameAndSelectingOneShowsItsLocalsAndLine) {
    // A function called from the script's body, stopped inside the function.
    const wxString path = qvn_test::TempRoot() + "www/shop/frames.php";
    std::filesystem::copy_file(std::string(QVN_TEST_DATA_DIR) + "/dbgp/frames.php", path.utf8_string(),
                               std::filesystem::copy_options::overwrite_existing);
    // Both are lines of frames.php: the stop inside the function and the call in the script's
    // body. They have to be changed together with that file.
    constexpr int INNER_LINE = 4, CALL_LINE = 7;
    qvn::CodeControlClass* page = nullptr;
    ASSERT_TRUE(View->LoadCodeControl(path, page));
    ASSERT_NE(nullptr, page);
    RunFor(100);
    ClickMarginAt(page, INNER_LINE);
    ASSERT_EQ(1u, View->Feature.Breakpoints.size());
    Menu(qvn::ID_DEBUGGER_START);
    qvn::DebuggerPanelClass* panel = View->FindDebuggerPanel();
    int port = 0;
    ASSERT_TRUE(RunUntil([&] { return (port = ListeningPort(panel)) > 0; }, 5000));
    qvn_test::XdebugProcessClass php(path.utf8_string(), port, "", "", false);
    ASSERT_TRUE(php.Started());

    qvn::DebuggerStackPanelClass* stack = nullptr;
    // Waits for both frames and not just for the panel, since the rows are read right below.
    ASSERT_TRUE(RunUntil([&] { return (stack = View->FindStackPanel()) && stack->StackList->GetItemCount() == 2; },
                         10000))
        << panel->LogPanel->LogText->GetValue();
    wxListCtrl* rows = stack->StackList;
    EXPECT_EQ("inner", rows->GetItemText(0, 0));
    EXPECT_EQ("{main}", rows->GetItemText(1, 0));
    // An outer frame shows the line of its call, not the line where the script stopped.
    EXPECT_EQ(wxString::Format("%d", CALL_LINE), rows->GetItemText(1, 1));
    EXPECT_EQ(0, stack->GetSelectedFrame());
    EXPECT_TRUE(HasMarker(page, INNER_LINE, EXECUTION_MARKER));
    wxTreeListCtrl* tree = panel->VariablePanel->VariablesTree;
    wxTreeListItem locals = panel->VariablePanel->LocalVariablesItem;
    ASSERT_TRUE(RunUntil([&] { return Child(tree, locals, "$local").IsOk(); }, 5000));

    // A click on {main}: its locals replace the function's, the marker goes to the call.
    wxRect rect;
    ASSERT_TRUE(rows->GetItemRect(1, rect));
    wxUIActionSimulator simulator;
    // The row's rectangle is relative to the list, so it is converted to screen coordinates. Ten
    // pixels in and half the height down is well inside the first cell.
    simulator.MouseMove(rows->ClientToScreen(rect.GetPosition() + wxPoint(10, rect.height / 2)));
    RunFor(50);
    simulator.MouseClick();
    // "$outer" belongs to the script's body and "$local" to the function, so together the two
    // checks show that the locals were replaced and not added to.
    ASSERT_TRUE(RunUntil([&] { return Child(tree, locals, "$outer").IsOk(); }, 5000));
    EXPECT_FALSE(Child(tree, locals, "$local").IsOk());
    EXPECT_EQ(1, stack->GetSelectedFrame());
    EXPECT_TRUE(HasMarker(page, CALL_LINE, EXECUTION_MARKER));
    EXPECT_FALSE(HasMarker(page, INNER_LINE, EXECUTION_MARKER));

    // A step: the current frame is selected again, the marker on its line.
    PressKey(page, WXK_F10);
    // "4" is INNER_LINE as the list shows it. The count is checked first because the list can be
    // empty while the step is under way.
    ASSERT_TRUE(RunUntil([&] { return rows->GetItemCount() > 0 && rows->GetItemText(0, 1) != "4"; }, 5000))
        << panel->LogPanel->LogText->GetValue().Right(2000);
    // The step must drop the choice of {main}: both the list and the feature are back at frame 0,
    // or the variables shown would belong to another frame than the marker.
    EXPECT_EQ(0, stack->GetSelectedFrame());
    EXPECT_EQ(0, View->Feature.GetShownFrame());
    long line = 0;
    // The line after the step is read from the list instead of being fixed, so the marker is
    // checked against what the stack itself reports.
    ASSERT_TRUE(rows->GetItemText(0, 1).ToLong(&line));
    EXPECT_TRUE(HasMarker(page, static_cast<int>(line), EXECUTION_MARKER));

    View->Feature.Breakpoints.clear();
    PressKey(page, WXK_F5);
    // The flag and the list are waited for together, as the panel's rows may be cleared at another
    // moment than the session's state.
    ASSERT_TRUE(RunUntil([&] { return !View->Feature.IsDebuggerSessionActive && rows->GetItemCount() == 0; }, 10000));
    // The process is waited for before the listener stops, so php has ended by then.
    php.Wait();
    Menu(qvn::ID_DEBUGGER_STOP);
    View->CloseCodeControl(page);
}
