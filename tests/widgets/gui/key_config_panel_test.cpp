// The shortcut settings panel edits a copy of the profiles.
#include <gtest/gtest.h>

#include <wx/evtloop.h>
#include <wx/listbox.h>
#include <wx/uiaction.h>
#include <wx/wx.h>

#include "project/keys/shortcut_profiles.h"
#include "widgets/key_config_panel_class.h"

namespace {

// Handles pending, native and idle events until the time is up. DispatchTimeout waits at most 10
// ms for an event, so the loop neither spins nor hangs. An event loop must be active, since
// GetActive() is used without a check. The idle step is also where wx deletes windows that were
// marked by Destroy().
void PumpEvents(int ms) {
    wxLongLong end = wxGetLocalTimeMillis() + ms;
    while (wxGetLocalTimeMillis() < end) {
        wxTheApp->ProcessPendingEvents();
        wxEventLoopBase::GetActive()->DispatchTimeout(10);
        wxTheApp->ProcessIdle();
    }
}

// Two profiles with the same commands: 900 has Ctrl+S, 901 has no shortcut. The tests rely on
// these ids and on "Mine" being selected.
qvn::KeyProfileArrayClass SampleProfiles() {
    std::vector<qvn::DynamicCmdClass> commands;
    commands.emplace_back(900, "File-Save", "Save the file");
    commands.back().AddShortcut("Ctrl+S");
    commands.emplace_back(901, "Edit-Find", "Find text");
    qvn::KeyProfileArrayClass profiles;
    for (const char* name : {"Mine", "Other"}) {
        auto profile = std::make_unique<qvn::KeyProfileClass>(name, name);
        for (const qvn::DynamicCmdClass& command : commands) {
            profile->AddCmd(command.GetCmd());
        }
        profiles.Add(std::move(profile));
    }
    profiles.SetSelProfile(0);
    return profiles;
}

class KeyPanelTest : public ::testing::Test {
protected:
    KeyPanelTest() : Original(SampleProfiles()) {
        Frame = new wxFrame(nullptr, wxID_ANY, "keys");
        // The panel is a child of the frame and is deleted with it, so the fixture only destroys
        // the frame.
        Panel = new qvn::KeyConfigPanelClass(Frame, Original);
        Frame->Show();
        // Gives the frame time to appear; the simulated key press needs a window that can take the
        // focus.
        PumpEvents(150);
    }
    ~KeyPanelTest() override {
        Frame->Destroy();
        PumpEvents(50);
    }

    qvn::KeyProfileArrayClass Original;
    wxFrame* Frame;
    qvn::KeyConfigPanelClass* Panel;
};

}  // namespace

TEST_F(KeyPanelTest, PressedKeyIsCapturedAndAssignedToTheCopy) {
    ASSERT_TRUE(Panel->SelectCommandById(901));
    Panel->GetCaptureCtrl()->SetFocus();
    // The simulator sends keys to whatever has the focus, so the focus change has to be processed
    // before the key is sent.
    PumpEvents(50);
    wxUIActionSimulator simulator;
    simulator.Char('Y', wxMOD_CONTROL | wxMOD_SHIFT);
    PumpEvents(200);
    EXPECT_EQ("Ctrl+Shift+Y", Panel->GetCaptureCtrl()->GetValue());
    ASSERT_TRUE(Panel->AssignCapturedShortcut());
    EXPECT_EQ("Edit-Find", Panel->CommandBoundTo(qvn::ShortcutFromString("Ctrl+Shift+Y")));
    ASSERT_EQ(1u, Panel->GetShortcutList()->GetCount());
    EXPECT_EQ("Ctrl+Shift+Y", Panel->GetShortcutList()->GetString(0));
    // The profiles handed in are untouched.
    EXPECT_EQ(nullptr, Original.GetSelProfile()->FindCmdBoundTo(qvn::KEY_MOD_CONTROL | qvn::KEY_MOD_SHIFT, 'Y'));
}

TEST_F(KeyPanelTest, AKeyMovesFromItsOldCommand) {
    ASSERT_TRUE(Panel->SelectCommandById(901));
    // Sets the shortcut directly, without a simulated key. Ctrl+S still belongs to 900 here;
    // assigning it to 901 takes it away there, so a key never has two commands.
    Panel->GetCaptureCtrl()->SetShortcut(qvn::ShortcutFromString("Ctrl+S"));
    ASSERT_TRUE(Panel->AssignCapturedShortcut());
    const qvn::KeyProfileClass* edited = Panel->GetProfiles().GetSelProfile();
    EXPECT_TRUE(edited->GetCmdById(900)->GetShortcuts().empty());
    EXPECT_EQ(901, edited->FindCmdBoundTo(qvn::KEY_MOD_CONTROL, 'S')->GetId());
    // The index counts within the shortcuts of the selected command 901. After this removal the
    // list is empty, so index 0 is refused the next time.
    EXPECT_TRUE(Panel->RemoveShortcut(0));
    EXPECT_EQ(nullptr, Panel->GetProfiles().GetSelProfile()->FindCmdBoundTo(qvn::KEY_MOD_CONTROL, 'S'));
    EXPECT_FALSE(Panel->RemoveShortcut(0));
}

TEST_F(KeyPanelTest, ProfilesAreCopiedAndRemovedButNeverAllOfThem) {
    Panel->AddProfileCopy("Copy");
    // The copy is added to the two sample profiles, becomes the selected one and brings its
    // shortcuts along.
    ASSERT_EQ(3u, Panel->GetProfiles().GetCount());
    EXPECT_EQ("Copy", Panel->GetProfiles().GetSelProfile()->GetName());
    EXPECT_EQ(900, Panel->GetProfiles().GetSelProfile()->FindCmdBoundTo(qvn::KEY_MOD_CONTROL, 'S')->GetId());
    EXPECT_TRUE(Panel->RemoveSelectedProfile());
    EXPECT_TRUE(Panel->RemoveSelectedProfile());
    // Two removals have left one profile, and the last one can't be removed.
    EXPECT_FALSE(Panel->RemoveSelectedProfile());
    ASSERT_EQ(1u, Panel->GetProfiles().GetCount());
    EXPECT_EQ(2u, Original.GetCount());
}

TEST_F(KeyPanelTest, CommandTreeGroupsTheCommandsByMenuName) {
    std::vector<qvn::DynamicCmdClass> commands;
    int id = 1000;
    // The ids follow the order of the list, from 1000 for View-Tools to 1007 for View-Outline.
    // "NoDash", "-x" and "x-" lack the dash, the menu or the item and must not show up, so 1004 to
    // 1006 are missing below.
    for (const char* identifier : {"View-Tools", "Edit-Preferences", "File-Open", "editor-x", "NoDash", "-x", "x-",
                                   "View-Outline"}) {
        commands.emplace_back(id++, identifier);
    }
    Panel->AddDynamicCmds(commands);
    wxTreeCtrl* tree = Panel->GetCommandTree();
    wxTreeItemId root = tree->GetRootItem();
    EXPECT_EQ("Keyboard Shortcuts", tree->GetItemText(root));
    EXPECT_TRUE(tree->IsExpanded(root));

    // "menu: item=id" per leaf, menus in character-code order.
    std::vector<wxString> shown;
    // Each level needs its own cookie, because the inner loop runs while the outer one is still
    // under way.
    wxTreeItemIdValue menuCookie;
    for (wxTreeItemId menu = tree->GetFirstChild(root, menuCookie); menu.IsOk();
         menu = tree->GetNextChild(root, menuCookie)) {
        wxTreeItemIdValue leafCookie;
        for (wxTreeItemId leaf = tree->GetFirstChild(menu, leafCookie); leaf.IsOk();
             leaf = tree->GetNextChild(menu, leafCookie)) {
            auto* data = dynamic_cast<qvn::KeyTreeItemDataClass*>(tree->GetItemData(leaf));
            ASSERT_NE(nullptr, data);
            shown.push_back(wxString::Format("%s: %s=%d", tree->GetItemText(menu), tree->GetItemText(leaf),
                                             data->GetId()));
        }
    }
    // Capitals sort before small letters, which puts "editor" after "View". Inside a menu the
    // order given is kept, Tools before Outline. Save and Find from the constructor are gone, so
    // the call replaces the tree's content instead of adding to it.
    std::vector<wxString> expected = {"Edit: Preferences=1001", "File: Open=1002", "View: Tools=1000",
                                      "View: Outline=1007", "editor: x=1003"};
    EXPECT_EQ(expected, shown);
    // With false only the direct children count, which are the four menus.
    EXPECT_EQ(4u, tree->GetChildrenCount(root, false));
}

TEST_F(KeyPanelTest, SelectingALeafShowsThatCommandsShortcuts) {
    // The constructor's tree comes from the profile's command names.
    wxTreeCtrl* tree = Panel->GetCommandTree();
    wxTreeItemIdValue cookie;
    // Menus are sorted, so Edit is the first child and File the second, although File-Save was
    // added first.
    wxTreeItemId edit = tree->GetFirstChild(tree->GetRootItem(), cookie);
    wxTreeItemId file = tree->GetNextChild(tree->GetRootItem(), cookie);
    ASSERT_EQ("File", tree->GetItemText(file));
    wxTreeItemIdValue leafCookie;
    tree->SelectItem(tree->GetFirstChild(file, leafCookie));
    PumpEvents(50);
    ASSERT_EQ(1u, Panel->GetShortcutList()->GetCount());
    EXPECT_EQ("Ctrl+S", Panel->GetShortcutList()->GetString(0));
    // A menu node stands for no command: the list is emptied, and there is nothing a captured
    // shortcut could be assigned to.
    tree->SelectItem(edit);
    PumpEvents(50);
    EXPECT_EQ(0u, Panel->GetShortcutList()->GetCount());
    EXPECT_FALSE(Panel->AssignCapturedShortcut());
    EXPECT_FALSE(Panel->SelectCommandById(4711));
}
