// The real application debugging the loop script with real Xdebug, as a user
// does it: a click in the marker margin, Debug > Start, php started in a
// "terminal", then the keys and the pages. Every wait is bounded. These
// tests run only in a start-up of their own (IsDebuggerRun).
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>
#include <wx/aui/auibook.h>
#include <wx/modalhook.h>
#include <wx/uiaction.h>

#include "app_fixture.h"
#include "features/debugger/debugger_breakpoint_panel_class.h"
#include "features/debugger/debugger_full_view_dialog_class.h"
#include "features/debugger/debugger_panel_class.h"
#include "features/debugger/debugger_variable_panel_class.h"
#include "features/debugger/debugger_view_class.h"
#include "main_frame/main_frame_class.h"
#include "project/app/app_class.h"
#include "project/code_control/code_control_class.h"
#include "support/dbgp_driver.h"

using qvn_test::RunFor;
using qvn_test::RunningApp;
using qvn_test::RunUntil;

namespace {

constexpr int EXECUTION_MARKER = 5;
constexpr int BREAKPOINT_MARKER = 6;
// The line of "$total += $i;" inside the loop, and the one after it.
constexpr int LOOP_LINE = 6;

qvn::MainFrameClass* Frame() {
    return wxDynamicCast(RunningApp().GetTopWindow(), qvn::MainFrameClass);
}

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

void Menu(int id) {
    wxCommandEvent command(wxEVT_MENU, id);
    Frame()->ProcessWindowEvent(command);
}

// A real click in margin 0 beside the 1-based line.
void ClickMarginAt(qvn::CodeControlClass* control, int line) {
    control->EnsureVisible(line - 1);
    control->ScrollToLine(0);
    wxPoint text = control->PointFromPosition(control->PositionFromLine(line - 1));
    wxPoint point(control->GetMarginWidth(0) / 2, text.y + control->TextHeight(line - 1) / 2);
    wxUIActionSimulator simulator;
    simulator.MouseMove(control->ClientToScreen(point));
    RunFor(50);
    simulator.MouseClick();
    RunFor(100);
}

void PressKey(wxWindow* window, int keyCode, int modifiers = wxMOD_NONE) {
    window->SetFocus();
    RunFor(50);
    wxUIActionSimulator simulator;
    simulator.KeyDown(keyCode, modifiers);
    simulator.KeyUp(keyCode, modifiers);
    RunFor(50);
}

void Type(wxWindow* window, const std::string& text) {
    window->SetFocus();
    RunFor(50);
    wxUIActionSimulator simulator;
    simulator.Text(text.c_str());
    RunFor(50);
}

wxString StackCell(qvn::DebuggerStackPanelClass* stack, int column) {
    return stack && stack->StackList->GetItemCount() > 0 ? stack->StackList->GetItemText(0, column) : wxString();
}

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
    wxString log = panel ? panel->LogPanel->LogText->GetValue() : wxString();
    const wxString marker = "listening on port ";
    int at = log.Find(marker);
    long port = 0;
    if (at == wxNOT_FOUND || !log.Mid(at + marker.length()).BeforeFirst(' ').ToLong(&port)) {
        return 0;
    }
    return static_cast<int>(port);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Answers the full-value dialog: keeps its text, then closes it with OK.
class FullViewHookClass : public wxModalDialogHook {
public:
    FullViewHookClass() { Register(); }
    ~FullViewHookClass() override { Unregister(); }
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
    ASSERT_TRUE(RunUntil([&] { return (port = ListeningPort(view->FindDebuggerPanel())) > 0; }, 5000));

    std::string output = (qvn_test::TempRoot() + "work/php-output.txt").utf8_string();
    qvn_test::XdebugProcessClass php(script.utf8_string(), port, "", output, false);
    ASSERT_TRUE(php.Started());

    // Stopped at the breakpoint: marker, stack, variables.
    qvn::DebuggerStackPanelClass* stack = nullptr;
    ASSERT_TRUE(RunUntil([&] { return HasMarker(control, LOOP_LINE, EXECUTION_MARKER); }, 10000))
        << panel->LogPanel->LogText->GetValue();
    ASSERT_TRUE(RunUntil([&] { return (stack = view->FindStackPanel()) && StackCell(stack, 0) == "{main}"; }, 5000));
    EXPECT_EQ(wxString::Format("%d", LOOP_LINE), StackCell(stack, 1));
    EXPECT_EQ(script, StackCell(stack, 2));
    wxTreeListCtrl* tree = panel->VariablePanel->VariablesTree;
    wxTreeListItem locals = panel->VariablePanel->LocalVariablesItem;
    ASSERT_TRUE(RunUntil([&] { return Child(tree, locals, "$arr").IsOk(); }, 5000));
    EXPECT_TRUE(Child(tree, panel->VariablePanel->GlobalVariablesItem, "$_SERVER").IsOk());

    // F10 as the user presses it: the step must happen (GTK's menu bar wants F10 too).
    PressKey(control, WXK_F10);
    ASSERT_TRUE(RunUntil([&] { return HasMarker(control, LOOP_LINE + 1, EXECUTION_MARKER); }, 5000));
    EXPECT_FALSE(HasMarker(control, LOOP_LINE, EXECUTION_MARKER));
    ASSERT_TRUE(RunUntil([&] { return StackCell(stack, 1) == wxString::Format("%d", LOOP_LINE + 1); }, 5000));
    ASSERT_TRUE(RunUntil([&] { return Child(tree, locals, "$i").IsOk(); }, 5000));

    // $arr, then its "b", load on demand through the "Loading" row.
    wxTreeListItem arr = Child(tree, locals, "$arr");
    ASSERT_TRUE(arr.IsOk());
    tree->Expand(arr);
    ASSERT_TRUE(RunUntil([&] { return Child(tree, Child(tree, locals, "$arr"), "b").IsOk(); }, 5000));
    wxTreeListItem b = Child(tree, Child(tree, locals, "$arr"), "b");
    EXPECT_EQ("Loading", tree->GetItemText(tree->GetFirstChild(b), 0));
    tree->Expand(b);
    ASSERT_TRUE(RunUntil([&] { return Child(tree, Child(tree, Child(tree, locals, "$arr"), "b"), "x").IsOk(); }, 5000));
    EXPECT_FALSE(Child(tree, Child(tree, Child(tree, locals, "$arr"), "b"), "Loading").IsOk());

    // The eval page: code typed after the template, Ctrl+Enter.
    qvn::DebuggerEvalPanelClass* eval = panel->EvalPanel;
    panel->Notebook->SetSelection(2);
    RunFor(100);
    eval->CodeControl->DocumentEnd();
    Type(eval->CodeControl, "\n$i + 1");
    PressKey(eval->CodeControl, WXK_RETURN, wxMOD_CONTROL);
    ASSERT_TRUE(RunUntil([&] { return eval->ResultsText->GetValue().Contains("   => (int) 1"); }, 5000))
        << eval->ResultsText->GetValue();
    EXPECT_TRUE(eval->ResultsText->GetValue().StartsWith("$i + 1\n")) << eval->ResultsText->GetValue();

    // Activating "$s" shows its whole value, both lines.
    panel->Notebook->SetSelection(0);
    RunFor(100);
    {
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
    EXPECT_TRUE(view->Feature.Breakpoints.empty());
    PressKey(control, WXK_F5);
    ASSERT_TRUE(RunUntil([&] { return !HasMarker(control, LOOP_LINE + 1, EXECUTION_MARKER); }, 10000));
    EXPECT_FALSE(view->Feature.IsDebuggerSessionActive);
    EXPECT_EQ(0, stack->StackList->GetItemCount());
    EXPECT_FALSE(tree->GetFirstChild(locals).IsOk());
    EXPECT_EQ("Status: Debugging Session inactive", eval->StatusLabel->GetLabel());
    int status = php.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ("total=499500\n", ReadFile(output));

    // Stop does not hang; closing the window after the tests neither.
    Menu(qvn::ID_DEBUGGER_STOP);
    EXPECT_FALSE(view->Feature.IsDebuggerServerActive);
}
