// The shortcut layer on a real frame: menu accelerators, the frame's table,
// and keys that reach the command while an editor has the focus.
#include <gtest/gtest.h>

#include <wx/evtloop.h>
#include <wx/menu.h>
#include <wx/stc/stc.h>
#include <wx/uiaction.h>
#include <wx/wx.h>

#include "project/keys/key_bind.h"
#include "project/keys/shortcut_profiles.h"

namespace {

// Puts a menu and a text editor in a live frame, binds two commands to keys in a profile and
// checks which menu ids come back when keys are pressed. The fixture fills the profile but leaves
// it detached, so a test attaches it once it has looked at the starting state. Presses travel
// through the event loop, so they must be pumped before Fired or the editor's text is compared.
const int ID_FIRST = wxID_HIGHEST + 100;
const int ID_SECOND = wxID_HIGHEST + 101;

// An event loop must already be active. DispatchTimeout waits 10 ms at most, so the clock is
// checked again even when no event comes.
void Pump(int ms) {
    wxLongLong end = wxGetLocalTimeMillis() + ms;
    while (wxGetLocalTimeMillis() < end) {
        wxTheApp->ProcessPendingEvents();
        wxEventLoopBase::GetActive()->DispatchTimeout(10);
        wxTheApp->ProcessIdle();  // deletes destroyed frames
    }
}

class BinderFrameTest : public ::testing::Test {
protected:
    BinderFrameTest() {
        Frame = new wxFrame(nullptr, wxID_ANY, "binder");
        wxMenuBar* bar = new wxMenuBar();
        wxMenu* menu = new wxMenu();
        menu->Append(ID_FIRST, "First\tCtrl+Shift+K", "first command");
        menu->Append(ID_SECOND, "Second", "second command");
        bar->Append(menu, "&Edit");
        Frame->SetMenuBar(bar);
        Editor = new wxStyledTextCtrl(Frame, wxID_ANY);
        // The two ids are consecutive, so one handler bound to the range takes both and Fired
        // keeps their order.
        Frame->Bind(wxEVT_MENU, [this](wxCommandEvent& event) { Fired.push_back(event.GetId()); }, ID_FIRST,
                    ID_SECOND);
        Frame->Show();
        Pump(200);

        Commands.emplace_back(bar->FindItem(ID_FIRST), "Edit-First");
        Commands.emplace_back(bar->FindItem(ID_SECOND), "Edit-Second");
        Commands[1].AddShortcut("Alt+F3");
        Commands[1].AddShortcut("Ctrl+Alt+J");
        Commands[1].AddShortcut("Ctrl+D");  // the editor's own "duplicate line"
        for (const qvn::DynamicCmdClass& command : Commands) {
            Profile.AddCmd(command.GetCmd());
        }
    }
    ~BinderFrameTest() override {
        // Detach comes first, while the frame still exists. Destroy only schedules the deletion,
        // which the pump then carries out before the next test.
        Profile.Detach();
        Frame->Destroy();
        Pump(50);
    }

    void Press(int key, int modifiers) {
        Editor->SetFocus();
        Pump(50);
        wxUIActionSimulator simulator;
        simulator.Char(key, modifiers);
        Pump(200);
    }

    wxFrame* Frame;
    wxStyledTextCtrl* Editor;
    std::vector<int> Fired;
    std::vector<qvn::DynamicCmdClass> Commands;
    qvn::KeyProfileClass Profile{"p", "p"};
};

}  // namespace

TEST_F(BinderFrameTest, MenuAcceleratorBecomesTheFirstShortcut) {
    ASSERT_EQ(1u, Commands[0].GetCmd().GetShortcuts().size());
    EXPECT_EQ("Ctrl+Shift+K", qvn::ShortcutToString(Commands[0].GetCmd().GetShortcuts()[0]));
    EXPECT_EQ("first command", Commands[0].GetCmd().GetDescription());
    Profile.Attach(Frame);
    wxMenuItem* second = Frame->GetMenuBar()->FindItem(ID_SECOND);
    // GetAccel returns a new entry that the caller owns.
    std::unique_ptr<wxAcceleratorEntry> accel(second->GetAccel());
    ASSERT_TRUE(accel);
    EXPECT_EQ(WXK_F3, accel->GetKeyCode());
    EXPECT_EQ(wxACCEL_ALT, accel->GetFlags());
}

TEST_F(BinderFrameTest, BoundKeysFireWhileTheEditorHasTheFocus) {
    Profile.Attach(Frame);
    Press('K', wxMOD_CONTROL | wxMOD_SHIFT);
    Press(WXK_F3, wxMOD_ALT);
    Press('J', wxMOD_CONTROL | wxMOD_ALT);
    EXPECT_EQ(std::vector<int>({ID_FIRST, ID_SECOND, ID_SECOND}), Fired);
    // Keys that are not bound reach the editor.
    Press('x', 0);
    EXPECT_EQ("x", Editor->GetText());
    EXPECT_EQ(3u, Fired.size());
    // A key the editor uses itself goes to the command instead.
    Press('D', wxMOD_CONTROL);
    // Had the editor handled Ctrl+D, the line would now be there twice.
    EXPECT_EQ("x", Editor->GetText());
    EXPECT_EQ(4u, Fired.size());
}

TEST_F(BinderFrameTest, DetachedBindersLetKeysThrough) {
    Profile.Attach(Frame);
    Profile.Detach();
    EXPECT_FALSE(Profile.IsAttached());
    Press('J', wxMOD_CONTROL | wxMOD_ALT);
    EXPECT_TRUE(Fired.empty());
}

TEST(BinderFrame, AFrameDestroyedWhileAttachedIsLetGo) {
    wxFrame* frame = new wxFrame(nullptr, wxID_ANY, "gone");
    frame->SetMenuBar(new wxMenuBar());
    qvn::KeyProfileClass profile("p", "p");
    profile.Attach(frame);
    ASSERT_TRUE(profile.IsAttached());
    // The profile outlives the frame here, so it has to notice the deletion itself, without a call
    // to Detach.
    frame->Destroy();
    Pump(100);
    EXPECT_FALSE(profile.IsAttached());
}
