// The editor keyboard commands without a display: the default tables of both
// variants, the key-code translation, the shortcut texts and the settings
// through a real INI file.
#include <set>
#include <utility>

#include <gtest/gtest.h>
#include <wx/fileconf.h>

#include "features/editor_behavior/editor_keyboard_commands.h"
#include "support/temp_dir.h"

using qvn::EditorKeyboardCommandClass;

namespace {

std::vector<EditorKeyboardCommandClass> Defaults(wxOperatingSystemId os) {
    std::vector<EditorKeyboardCommandClass> list;
    qvn::DefaultEditorKeyboardCommands(list, os);
    return list;
}

// The keys given to more than one command of the list.
std::set<std::pair<int, int>> DoubledKeys(const std::vector<EditorKeyboardCommandClass>& list) {
    std::set<std::pair<int, int>> seen;
    std::set<std::pair<int, int>> doubled;
    for (const EditorKeyboardCommandClass& command : list) {
        if (command.IsOk() && !seen.insert({command.Modifiers, command.KeyCode}).second) {
            doubled.insert({command.Modifiers, command.KeyCode});
        }
    }
    return doubled;
}

const wxOperatingSystemId MAC = wxOS_MAC_OSX_DARWIN;
const wxOperatingSystemId LINUX = wxOS_UNIX_LINUX;

}  // namespace

TEST(EditorKeyboardCommandsTest, BothVariantsHoldTheSameUniqueCommands) {
    auto mac = Defaults(MAC);
    auto other = Defaults(LINUX);
    ASSERT_EQ(79u, mac.size());
    ASSERT_EQ(79u, other.size());
    std::set<int> macIds;
    std::set<int> otherIds;
    for (size_t i = 0; i < mac.size(); ++i) {
        macIds.insert(mac[i].CmdId);
        otherIds.insert(other[i].CmdId);
    }
    EXPECT_EQ(79u, macIds.size());
    EXPECT_EQ(macIds, otherIds);
    // Rows of the tables as they stand, in both variants.
    EXPECT_EQ("Cut line", other[0].Name);
    EXPECT_EQ(2337, other[0].CmdId);
    EXPECT_EQ(2, other[0].Modifiers);
    EXPECT_EQ(76, other[0].KeyCode);
    EXPECT_EQ(2310, other[51].CmdId);
    EXPECT_EQ(2, other[51].Modifiers);
    EXPECT_EQ(4, mac[51].Modifiers);
    EXPECT_EQ(2620, other[78].CmdId);
    EXPECT_FALSE(mac[78].IsOk());
    // Only the Mac variant gives keys twice: Shift+Alt+Right and Shift+Alt+Left.
    EXPECT_TRUE(DoubledKeys(other).empty());
    EXPECT_EQ((std::set<std::pair<int, int>>{{5, 302}, {5, 303}}), DoubledKeys(mac));
}

TEST(EditorKeyboardCommandsTest, KeyCodesTranslateBothWays) {
    for (const qvn::StcKeyPairClass* pair = qvn::STC_KEY_PAIRS; pair->WxKeyCode != 0; ++pair) {
        EXPECT_EQ(pair->StcKeyCode, qvn::WxKeyCodeToStcKeyCode(pair->WxKeyCode)) << pair->WxKeyCode;
        EXPECT_EQ(pair->WxKeyCode, qvn::StcKeyCodeToWxKeyCode(pair->StcKeyCode)) << pair->StcKeyCode;
    }
    // The Windows-menu key, not the left Windows key, is Scintilla's SCK_WIN.
    EXPECT_EQ(313, qvn::WxKeyCodeToStcKeyCode(395));
    EXPECT_EQ(393, qvn::WxKeyCodeToStcKeyCode(393));
    // Letters and function keys are themselves.
    for (int code : {int('K'), int('/'), 344, 363}) {
        EXPECT_EQ(code, qvn::WxKeyCodeToStcKeyCode(code));
        EXPECT_EQ(code, qvn::StcKeyCodeToWxKeyCode(code));
    }
}

TEST(EditorKeyboardCommandsTest, LineCommandsMapBothWays) {
    EXPECT_EQ(30u, qvn::STC_MENU_PAIR_COUNT);
    EXPECT_EQ(18019, qvn::StcCommandToMenuId(2337));
    EXPECT_EQ(2629, qvn::MenuIdToStcCommand(18048));
    EXPECT_EQ(0, qvn::StcCommandToMenuId(2176));
    EXPECT_EQ(0, qvn::MenuIdToStcCommand(18049));
    std::set<int> menuIds;
    for (const qvn::StcMenuPairClass* pair = qvn::STC_MENU_PAIRS; pair->MenuId != 0; ++pair) {
        menuIds.insert(pair->MenuId);
        EXPECT_EQ(pair->MenuId, qvn::StcCommandToMenuId(pair->CmdId));
    }
    EXPECT_EQ(30u, menuIds.size());
}

TEST(EditorKeyboardCommandsTest, ShortcutTexts) {
    struct Case {
        const char* Text;
        wxOperatingSystemId Os;
        int Modifiers;
        int KeyCode;
    };
    const Case cases[] = {
        // Ctrl is the editor's Ctrl bit everywhere but on Mac OS X.
        {"Ctrl+Shift+K", LINUX, 3, 'K'},
        {"Ctrl+Shift+K", wxOS_WINDOWS_NT, 3, 'K'},
        {"Ctrl+Shift+K", MAC, 19, 'K'},
        {"Alt+Shift+Right", LINUX, 5, 303},
        {"F5", LINUX, 0, 344},
        {"Delete", LINUX, 0, 308},
        {"Ctrl+xyz", LINUX, 2, 'X'},
        {"Ctrl+", LINUX, 2, 0},
        {"", LINUX, 0, 0},
        // The operator characters are the main keyboard's keys.
        {"Ctrl+/", LINUX, 2, '/'},
        {"Ctrl+-", LINUX, 2, '-'},
        {"Ctrl++", LINUX, 2, '+'},
        {"Ctrl+*", LINUX, 2, '*'},
        {"Shift+.", LINUX, 1, '.'},
    };
    for (const Case& c : cases) {
        EditorKeyboardCommandClass command("x", 2337, 9, 9);
        command.SetShortcut(c.Text, c.Os);
        EXPECT_EQ(c.Modifiers, command.Modifiers) << c.Text;
        EXPECT_EQ(c.KeyCode, command.KeyCode) << c.Text;
    }
    // Ctrl and Ctrl with Meta write the same text; no key writes none.
    EXPECT_EQ("Ctrl+Shift+K", EditorKeyboardCommandClass("x", 1, 19, 'K').GetShortcut());
    EXPECT_EQ("Ctrl+Shift+K", EditorKeyboardCommandClass("x", 1, 3, 'K').GetShortcut());
    EXPECT_EQ("F5", EditorKeyboardCommandClass("x", 1, 0, 344).GetShortcut());
    EXPECT_EQ("", EditorKeyboardCommandClass("x", 1, 2, 0).GetShortcut());
}

class EditorKeyboardSettingsTest : public ::testing::Test {
protected:
    std::unique_ptr<wxFileConfig> Open() {
        return std::make_unique<wxFileConfig>("", "", Dir.Join("quorvin.ini"), "", wxCONFIG_USE_LOCAL_FILE);
    }

    qvn_test::TempDirClass Dir{"keys"};
};

TEST_F(EditorKeyboardSettingsTest, SaveAndLoadGiveEveryRowBack) {
    for (wxOperatingSystemId os : {LINUX, MAC}) {
        const auto defaults = Defaults(os);
        {
            auto config = Open();
            qvn::SaveEditorKeyboardCommands(config.get(), defaults);
            config->Flush();
        }
        auto config = Open();
        // All 79 keys are there; unbound commands have empty values.
        EXPECT_EQ("", config->Read("KeyboardCommands/Cmd-2469", "missing"));
        EXPECT_EQ("Ctrl+L", config->Read("KeyboardCommands/Cmd-2337", ""));
        std::vector<EditorKeyboardCommandClass> loaded;
        qvn::LoadEditorKeyboardCommands(config.get(), loaded, os);
        ASSERT_EQ(defaults.size(), loaded.size());
        for (size_t i = 0; i < defaults.size(); ++i) {
            EXPECT_EQ(defaults[i].CmdId, loaded[i].CmdId);
            // Rows 26 and 27 keep the numeric pad, rows 49 and 51 the main "/".
            EXPECT_EQ(defaults[i].Modifiers, loaded[i].Modifiers) << defaults[i].Name << " " << os;
            EXPECT_EQ(defaults[i].KeyCode, loaded[i].KeyCode) << defaults[i].Name << " " << os;
        }
    }
}

TEST_F(EditorKeyboardSettingsTest, StoredShortcutsOverlayTheDefaults) {
    {
        auto config = Open();
        config->Write("KeyboardCommands/Cmd-2337", "Ctrl+Shift+K");
        config->Write("KeyboardCommands/Cmd-2404", "");
        config->Write("KeyboardCommands/Cmd-2339", "F5");
        config->Write("KeyboardCommands/Cmd-9999", "Ctrl+Q");
        config->Flush();
    }
    auto config = Open();
    std::vector<EditorKeyboardCommandClass> list;
    qvn::LoadEditorKeyboardCommands(config.get(), list, LINUX);
    // A second load (settings reloaded) starts again from the defaults.
    qvn::LoadEditorKeyboardCommands(config.get(), list, LINUX);
    ASSERT_EQ(79u, list.size());
    EXPECT_EQ(3, list[0].Modifiers);
    EXPECT_EQ('K', list[0].KeyCode);
    // An empty value keeps the default.
    EXPECT_EQ(2, list[1].Modifiers);
    EXPECT_EQ('D', list[1].KeyCode);
    EXPECT_EQ(344, list[3].KeyCode);
    // A key of no command in the list is never read nor removed.
    qvn::SaveEditorKeyboardCommands(config.get(), list);
    EXPECT_EQ("Ctrl+Q", config->Read("KeyboardCommands/Cmd-9999", ""));
    EXPECT_EQ("Ctrl+Shift+K", config->Read("KeyboardCommands/Cmd-2337", ""));
}
