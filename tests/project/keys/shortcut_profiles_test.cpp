// Shortcut texts, key names and the INI form of the shortcut profiles, on a
// real INI file in a temporary directory.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

#include <wx/file.h>
#include <wx/fileconf.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include "project/keys/key_bind.h"
#include "project/keys/shortcut_profiles.h"

using namespace qvn;

namespace {

// A wxFileConfig over a fresh INI file in its own temporary directory.
class IniFileClass {
public:
    IniFileClass() {
        // CreateTempFileName creates a file to reserve the name. The file has to go before a
        // directory can take the same name.
        Dir = wxFileName::CreateTempFileName("qvn-keys");
        wxRemoveFile(Dir);
        wxFileName::Mkdir(Dir, 0700);
        Path = Dir + "/quorvin.ini";
        Open();
    }
    ~IniFileClass() {
        // The configuration object writes pending changes when it is destroyed, so it must go
        // while its directory still exists.
        Config.reset();
        wxFileName::Rmdir(Dir, wxPATH_RMDIR_RECURSIVE);
    }
    // Writes the file and reads it back through a new configuration object.
    void Reopen() {
        // Open builds the new object before the old one is released, so without this flush the new
        // one would read the file as it was before the changes.
        Config->Flush();
        Open();
    }
    // Replaces the file's text.
    void SetText(const std::string& text) {
        // Dropping the old object first keeps its destructor from writing pending changes over the
        // new text.
        Config.reset();
        wxFile file(Path, wxFile::write);
        file.Write(text.data(), text.size());
        file.Close();
        Open();
    }
    // The reference is good until the next Reopen or SetText, which replace the object behind it.
    wxFileConfig& operator*() { return *Config; }

    wxString Dir;
    wxString Path;
    std::unique_ptr<wxFileConfig> Config;

private:
    void Open() {
        Config = std::make_unique<wxFileConfig>("quorvin", wxEmptyString, Path, wxEmptyString,
                                                wxCONFIG_USE_LOCAL_FILE);
    }
};

// The three commands cover one shortcut, none and two. Tests refer to them by the ids 100, 101 and
// 102, and a fresh vector comes from each call, so a test can change its own.
std::vector<DynamicCmdClass> SampleCommands() {
    std::vector<DynamicCmdClass> commands;
    commands.emplace_back(100, "File-Save", "Save the file");
    commands.back().AddShortcut("CTRL+S");
    commands.emplace_back(101, "Edit-Preferences");
    commands.emplace_back(102, "Search-Find");
    commands.back().AddShortcut("CTRL+F");
    commands.back().AddShortcut("F3");
    return commands;
}

// Gives the shortcuts in their stored order. An unknown id gives an empty list, just as a command
// without shortcuts does, so an empty result does not tell the two apart.
std::vector<wxString> ShortcutTexts(const KeyProfileClass& profile, int id) {
    std::vector<wxString> texts;
    const KeyCmdClass* cmd = profile.GetCmdById(id);
    if (cmd) {
        for (const KeyBindClass& shortcut : cmd->GetShortcuts()) {
            texts.push_back(ShortcutToString(shortcut));
        }
    }
    return texts;
}

}  // namespace

TEST(KeyNames, TableTextsAreUniqueAndUpperCase) {
    std::set<std::string> texts;
    for (const KeyNameClass& name : KEY_NAMES) {
        // The second member of insert's result is false when the text was already in the set,
        // which is how a duplicate shows.
        EXPECT_TRUE(texts.insert(name.Text).second) << name.Text;
        EXPECT_EQ(wxString(name.Text).Upper(), wxString(name.Text));
        // The display form may differ from the table text in letter case alone.
        EXPECT_EQ(wxString(name.Display).Upper(), wxString(name.Text));
    }
    EXPECT_EQ(30u, KEY_NAME_COUNT);
}

TEST(KeyNames, EveryNameRoundTripsBothWays) {
    for (const KeyNameClass& name : KEY_NAMES) {
        SCOPED_TRACE(name.Text);
        EXPECT_EQ(name.Code, KeyCodeFromString(name.Text));
        EXPECT_EQ(name.Code, KeyCodeFromString(wxString(name.Text).Lower()));
        // Two names can share a code, as ENTER and RETURN both read as 13, so the written text is
        // compared by the code it reads back to and not with name.Text.
        wxString written = KeyBindClass::KeyCodeToString(name.Code);
        EXPECT_FALSE(written.empty());
        EXPECT_EQ(name.Code, KeyCodeFromString(written));
        // Alt counts 1, Ctrl 2 and Shift 4, so counting up to the mask goes through their
        // combinations, with 0 for a bare key.
        for (int modifiers = 0; modifiers <= KEY_MOD_MASK; ++modifiers) {
            KeyBindClass parsed = ShortcutFromString(ShortcutToString(modifiers, name.Code));
            EXPECT_EQ(modifiers, parsed.GetModifiers());
            EXPECT_EQ(name.Code, parsed.GetKeyCode());
        }
    }
    // Function keys are numbered from KEY_F_BASE: with F1 at 340 the base is 339, and F12 comes to
    // 351.
    for (int n = 1; n <= KEY_F_LAST; ++n) {
        EXPECT_EQ(wxString::Format("F%d", n), KeyBindClass::KeyCodeToString(KEY_F_BASE + n));
        EXPECT_EQ(KEY_F_BASE + n, KeyCodeFromString(KeyBindClass::KeyCodeToString(KEY_F_BASE + n)));
    }
    for (int code : {'A', 'Z', '0', '9'}) {
        EXPECT_EQ(code, ShortcutFromString(ShortcutToString(KEY_MOD_CONTROL, code)).GetKeyCode());
    }
}

TEST(KeyNames, PrintableCharactersRoundTripAsThemselves) {
    // Characters without a name are written as themselves; the operator keys
    // read back as their keypad codes, which match the same key press.
    for (int code = 33; code <= 126; ++code) {
        SCOPED_TRACE(code);
        wxString text = ShortcutToString(KEY_MOD_CONTROL | KEY_MOD_SHIFT, code);
        KeyBindClass parsed = ShortcutFromString(text);
        EXPECT_EQ(KEY_MOD_CONTROL | KEY_MOD_SHIFT, parsed.GetModifiers()) << text;
        // Matches is used instead of comparing codes because a lower-case letter also reads back
        // changed: "q" is parsed as 'Q' but must still match the press of 'q'.
        EXPECT_TRUE(parsed.Matches(KEY_MOD_CONTROL | KEY_MOD_SHIFT, code)) << text;
    }
    EXPECT_EQ("Ctrl+,", ShortcutToString(KEY_MOD_CONTROL, ','));
    // Space has a name and is not followed by a blank that would read back as "S".
    EXPECT_EQ("Ctrl+Space", ShortcutToString(KEY_MOD_CONTROL, ' '));
    EXPECT_EQ(32, ShortcutFromString("Ctrl+Space").GetKeyCode());
}

TEST(ShortcutText, ParsesModifiersAndKeys) {
    struct Case {
        const char* Text;
        // The sum of Alt 1, Ctrl 2 and Shift 4: "ctrl+shift+f1" gives 2 + 4 = 6. CMD and RAWCTRL
        // count as Ctrl, so "RAWCTRL+ALT+SHIFT+DELETE" gives 7.
        int Modifiers;
        int KeyCode;
    };
    const Case cases[] = {
        {"ctrl+shift+f1", 6, 340},
        {"Alt+F", 1, 'F'},
        {"F", 0, 'F'},
        {"CTRL+PAGEDOWN", 2, 367},
        {"CMD+X", 2, 'X'},
        {"CTRL+X", 2, 'X'},
        {"RAWCTRL+ALT+SHIFT+DELETE", 7, 127},
        {"Ctrl++", 2, 335},        // the last "+" is the key
        {"Ctrl+Shift++", 6, 335},
        {"+", 0, 335},
        {"Ctrl+-", 2, 337},
        {"Ctrl+", 2, 0},           // no key text
        {"", 0, 0},
        {"Ctrl+Fx", 2, 339},       // "F" and no whole number counts as F0
        {"Ctrl+F12", 2, 351},
        {"Ctrl+q", 2, 'Q'},
        {"Alt+Nonsense", 1, 'N'},  // unknown names fall back to their first character
        {"ENTER", 0, 13},
        {"RETURN", 0, 13},
    };
    for (const Case& c : cases) {
        KeyBindClass parsed = ShortcutFromString(c.Text);
        EXPECT_EQ(c.Modifiers, parsed.GetModifiers()) << c.Text;
        EXPECT_EQ(c.KeyCode, parsed.GetKeyCode()) << c.Text;
    }
    EXPECT_EQ(ShortcutFromString("CMD+X"), ShortcutFromString("CTRL+X"));
}

TEST(ShortcutText, MatchingTreatsOperatorKeysAsTheirCharacters) {
    // This parses to key code 337, while the key press reports the character '-'. Matches has to
    // bring the two together.
    KeyBindClass minus = ShortcutFromString("Ctrl+-");
    EXPECT_TRUE(minus.Matches(KEY_MOD_CONTROL, '-'));
    EXPECT_TRUE(minus.Matches(KEY_MOD_CONTROL | 8, '-'));  // other modifier bits are ignored
    // An extra Shift does count, unlike the bit 8 above, so Ctrl+- does not answer to
    // Ctrl+Shift+-.
    EXPECT_FALSE(minus.Matches(KEY_MOD_CONTROL | KEY_MOD_SHIFT, '-'));
    EXPECT_TRUE(ShortcutFromString("Ctrl++").Matches(KEY_MOD_CONTROL, '+'));
}

TEST(Binder, FindsCommandsByKeyAndCopiesDeeply) {
    KeyProfileClass profile("Mine", "My keys");
    for (const DynamicCmdClass& command : SampleCommands()) {
        profile.AddCmd(command.GetCmd());
    }
    ASSERT_NE(nullptr, profile.FindCmdBoundTo(KEY_MOD_CONTROL, 'F'));
    // 342 is F3, that is 339 + 3. It is the second shortcut of command 102, so the search must go
    // past the first one.
    EXPECT_EQ(102, profile.FindCmdBoundTo(0, 342)->GetId());
    // The shortcut was stored as 'S'. The lookup accepts the lower-case character as well.
    EXPECT_EQ(100, profile.FindCmdBoundTo(KEY_MOD_CONTROL, 's')->GetId());
    EXPECT_EQ(nullptr, profile.FindCmdBoundTo(KEY_MOD_ALT, 'S'));
    // Key code 0 is what a text without a key parses to. It must find nothing, even though command
    // 101 has no shortcuts.
    EXPECT_EQ(nullptr, profile.FindCmdBoundTo(0, 0));

    KeyProfileArrayClass profiles;
    // The array takes ownership of the profile it is given, so it gets a copy and the local one
    // stays usable.
    profiles.Add(std::make_unique<KeyProfileClass>(profile));
    profiles.SetSelProfile(0);
    // Copying the array has to copy the profiles too. If both arrays shared them, the two changes
    // below would show in the original.
    KeyProfileArrayClass copy(profiles);
    copy.GetSelProfile()->GetCmdById(100)->RemoveAllShortcuts();
    copy.GetSelProfile()->SetName("Changed");
    EXPECT_EQ("Mine", profiles.GetSelProfile()->GetName());
    EXPECT_EQ(1u, profiles.GetSelProfile()->GetCmdById(100)->GetShortcuts().size());
    EXPECT_EQ(0, copy.GetSelProfileIdx());
}

TEST(Binder, RemovingProfilesKeepsTheSelectionOnAProfile) {
    KeyProfileArrayClass profiles;
    for (const char* name : {"a", "b", "c"}) {
        profiles.Add(std::make_unique<KeyProfileClass>(name, name));
    }
    profiles.SetSelProfile(2);
    // The selected "c" moves from index 2 to 1, and the selection must move with it.
    profiles.Remove(0);
    EXPECT_EQ("c", profiles.GetSelProfile()->GetName());
    // This removes the selected profile itself, so the selection falls back to "b", the one that
    // is left.
    profiles.Remove(1);
    EXPECT_EQ("b", profiles.GetSelProfile()->GetName());
    // With the last profile gone there is nothing to select: the index becomes -1 and the pointer
    // null.
    profiles.Remove(0);
    EXPECT_EQ(nullptr, profiles.GetSelProfile());
    EXPECT_EQ(-1, profiles.GetSelProfileIdx());
}

TEST(ProfileIni, OnlyUnreadableGroupsGiveTheDefaultProfile) {
    IniFileClass ini;
    // The first group has an empty name and the second has none, so neither loads, and the
    // selected index 1 points at a group that was dropped.
    ini.SetText("ProfileSelected=1\n[keyprof0]\nProfileName=\nProfileDescription=d\nShortcut-File-Save=CTRL+Q\n"
                "[keyprof1]\nProfileDescription=no name\n");
    KeyProfileArrayClass profiles;
    LoadKeyProfiles(*ini, SampleCommands(), profiles);
    ASSERT_EQ(1u, profiles.GetCount());
    ASSERT_NE(nullptr, profiles.GetSelProfile());
    EXPECT_EQ(DEFAULT_KEY_PROFILE_NAME, profiles.GetSelProfile()->GetName());
    EXPECT_EQ(DEFAULT_KEY_PROFILE_NAME, profiles.GetSelProfile()->GetDescription());
    // Ctrl+S is the command's own shortcut. CTRL+Q from the nameless group must not leak into the
    // default profile.
    EXPECT_EQ(std::vector<wxString>({"Ctrl+S"}), ShortcutTexts(*profiles.GetSelProfile(), 100));
    EXPECT_EQ(std::vector<wxString>({"Ctrl+F", "F3"}), ShortcutTexts(*profiles.GetSelProfile(), 102));
}

// Profiles written by a version with other commands: each one with a name
// loads (unknown names ignored, unnamed commands on their defaults), an
// unreadable group is skipped, and a save keeps every loaded profile.
TEST(ProfileIni, ProfilesOfAnotherVersionLoadAndSurviveASave) {
    struct Case {
        const char* Group;
        const char* Text;  // the group's entries
        const char* Name;  // the profile loaded from it; empty when skipped
        // The expected shortcut texts of commands 100, 101 and 102, in that order.
        std::vector<wxString> Save, Preferences, Find;
    };
    // An entry that is present but empty clears a command, as Search-Find in keyprof0, while a
    // missing entry leaves the command's defaults, as in keyprof2. The jump from keyprof2 to
    // keyprof5 checks that a gap in the numbers does not end the reading.
    const Case cases[] = {
        {"keyprof0", "ProfileName=Renamed\nProfileDescription=d\nShortcut-File-Save=CTRL+W\n"
                     "Shortcut-Tools-Dropped=CTRL+D\nShortcut-Search-Find=\n",
         "Renamed", {"Ctrl+W"}, {}, {}},
        {"keyprof1", "ProfileName=\nProfileDescription=unreadable\nShortcut-File-Save=CTRL+E\n", "", {}, {}, {}},
        {"keyprof2", "ProfileName=Unknown only\nProfileDescription=d\nShortcut-Old-One=CTRL+1\n"
                     "Shortcut-Old-Two=CTRL+2\n",
         "Unknown only", {"Ctrl+S"}, {}, {"Ctrl+F", "F3"}},
        {"keyprof5", "ProfileName=After a gap\nProfileDescription=d\nShortcut-Edit-Preferences=ALT+P\n",
         "After a gap", {"Ctrl+S"}, {"Alt+P"}, {"Ctrl+F", "F3"}},
    };
    // The 5 is the number of the group, not a position among the loaded profiles: keyprof5 becomes
    // the third profile, index 2.
    std::string text = "ProfileSelected=5\n";
    for (const Case& c : cases) {
        text += std::string("[") + c.Group + "]\n" + c.Text;
    }
    IniFileClass ini;
    ini.SetText(text);
    std::vector<DynamicCmdClass> commands = SampleCommands();

    // Both passes expect the same profiles. The first reads the groups 0, 1, 2 and 5, and the
    // second reads what the save made of them.
    for (int pass = 0; pass < 2; ++pass) {  // as stored, then after a save
        SCOPED_TRACE(pass == 0 ? "loaded" : "saved and loaded again");
        KeyProfileArrayClass profiles;
        LoadKeyProfiles(*ini, commands, profiles);
        // Counts loaded profiles only. The skipped case does not advance it, so the cases and the
        // loaded profiles stay in step.
        size_t index = 0;
        for (const Case& c : cases) {
            if (std::string(c.Name).empty()) {
                continue;
            }
            SCOPED_TRACE(c.Group);
            ASSERT_LT(index, profiles.GetCount());
            const KeyProfileClass& profile = *profiles.Item(index++);
            EXPECT_EQ(c.Name, profile.GetName());
            EXPECT_EQ(c.Save, ShortcutTexts(profile, 100));
            EXPECT_EQ(c.Preferences, ShortcutTexts(profile, 101));
            EXPECT_EQ(c.Find, ShortcutTexts(profile, 102));
        }
        // No further profile may appear, such as a default one added beside those that were read.
        EXPECT_EQ(index, profiles.GetCount());
        // The group the selection named, though groups before it were skipped.
        EXPECT_EQ("After a gap", profiles.GetSelProfile()->GetName());
        ASSERT_TRUE(SaveKeyProfiles(*ini, commands, profiles));
        ini.Reopen();
    }
    // The save numbers the groups afresh without gaps, so the old groups 0, 2 and 5 are now 0, 1
    // and 2.
    EXPECT_EQ("Renamed", (*ini).Read("/keyprof0/ProfileName", ""));
    EXPECT_EQ("Unknown only", (*ini).Read("/keyprof1/ProfileName", ""));
    EXPECT_EQ("After a gap", (*ini).Read("/keyprof2/ProfileName", ""));
    // The entry of an unknown command is passed over on loading, so the save does not write it
    // back.
    EXPECT_FALSE((*ini).HasEntry("/keyprof0/Shortcut-Tools-Dropped"));
}

TEST(ProfileIni, SelectedIndexOutOfRangeSelectsTheFirst) {
    // With two profiles the valid indexes are 0 and 1. The values lie well past the end, just past
    // it and below zero.
    for (const char* selected : {"5", "2", "-1"}) {
        IniFileClass ini;
        ini.SetText(std::string("ProfileSelected=") + selected +
                    "\n[keyprof0]\nProfileName=One\nProfileDescription=d\nShortcut-File-Save=CTRL+1\n"
                    "[keyprof1]\nProfileName=Two\nProfileDescription=d\nShortcut-File-Save=CTRL+2\n");
        KeyProfileArrayClass profiles;
        LoadKeyProfiles(*ini, SampleCommands(), profiles);
        ASSERT_EQ(2u, profiles.GetCount());
        EXPECT_EQ(0, profiles.GetSelProfileIdx()) << selected;
        EXPECT_EQ("One", profiles.GetSelProfile()->GetName());
    }
}

TEST(ProfileIni, SaveAndLoadKeepSeveralShortcutsPerCommand) {
    IniFileClass ini;
    std::vector<DynamicCmdClass> commands = SampleCommands();
    KeyProfileArrayClass profiles;
    auto first = std::make_unique<KeyProfileClass>("First", "The first");
    auto second = std::make_unique<KeyProfileClass>("Second", "The second");
    for (const DynamicCmdClass& command : commands) {
        first->AddCmd(command.GetCmd());
        second->AddCmd(command.GetCmd());
    }
    second->GetCmdById(100)->AddShortcut(ShortcutFromString("Ctrl+Shift+F1"));
    // The key here is "+", the same character that joins the parts, so this checks that the text
    // survives being written and parsed.
    second->GetCmdById(100)->AddShortcut(ShortcutFromString("Ctrl++"));
    second->GetCmdById(101)->AddShortcut(ShortcutFromString("Alt+,"));
    profiles.Add(std::move(first));
    profiles.Add(std::move(second));
    profiles.SetSelProfile(1);
    ASSERT_TRUE(SaveKeyProfiles(*ini, commands, profiles));
    ini.Reopen();

    EXPECT_EQ("Ctrl+S|Ctrl+Shift+F1|Ctrl++", (*ini).Read("/keyprof1/Shortcut-File-Save", ""));
    // A command without shortcuts is written as an empty entry. Were the entry left out, Read
    // would return "absent", and a later load would give the command its defaults back.
    EXPECT_EQ("", (*ini).Read("/keyprof0/Shortcut-Edit-Preferences", "absent"));

    KeyProfileArrayClass loaded;
    LoadKeyProfiles(*ini, commands, loaded);
    ASSERT_EQ(2u, loaded.GetCount());
    EXPECT_EQ(1, loaded.GetSelProfileIdx());
    EXPECT_EQ("Second", loaded.GetSelProfile()->GetName());
    EXPECT_EQ("The second", loaded.GetSelProfile()->GetDescription());
    EXPECT_EQ(std::vector<wxString>({"Ctrl+S", "Ctrl+Shift+F1", "Ctrl++"}), ShortcutTexts(*loaded.Item(1), 100));
    EXPECT_EQ(std::vector<wxString>({"Alt+,"}), ShortcutTexts(*loaded.Item(1), 101));
    EXPECT_EQ(std::vector<wxString>({"Ctrl+F", "F3"}), ShortcutTexts(*loaded.Item(1), 102));
    EXPECT_EQ(std::vector<wxString>({"Ctrl+S"}), ShortcutTexts(*loaded.Item(0), 100));
    EXPECT_TRUE(ShortcutTexts(*loaded.Item(0), 101).empty());
}

TEST(ProfileIni, ProfileWithEveryShortcutClearedStillLoads) {
    IniFileClass ini;
    std::vector<DynamicCmdClass> commands = SampleCommands();
    KeyProfileArrayClass profiles;
    auto cleared = std::make_unique<KeyProfileClass>("Bare", "No keys at all");
    for (const DynamicCmdClass& command : commands) {
        cleared->AddCmd(command.GetCmd());
        // The shortcuts are cleared in the profile's own copy. The commands keep theirs, so a
        // cleared command that was not stored as such would come back with its defaults.
        cleared->GetCmdById(command.GetCommandId())->RemoveAllShortcuts();
    }
    profiles.Add(std::move(cleared));
    profiles.SetSelProfile(0);
    ASSERT_TRUE(SaveKeyProfiles(*ini, commands, profiles));
    ini.Reopen();

    KeyProfileArrayClass loaded;
    LoadKeyProfiles(*ini, commands, loaded);
    ASSERT_EQ(1u, loaded.GetCount());
    EXPECT_EQ("Bare", loaded.GetSelProfile()->GetName());
    for (const DynamicCmdClass& command : commands) {
        EXPECT_TRUE(ShortcutTexts(*loaded.GetSelProfile(), command.GetCommandId()).empty());
    }
    EXPECT_EQ(nullptr, loaded.GetSelProfile()->FindCmdBoundTo(KEY_MOD_CONTROL, 'S'));
}

TEST(ProfileIni, ManyProfilesKeepTheirOrderAndRemovedOnesStayRemoved) {
    IniFileClass ini;
    std::vector<DynamicCmdClass> commands = SampleCommands();
    KeyProfileArrayClass profiles;
    // Twelve profiles take the group numbers past 9, where an order by text would put keyprof10
    // before keyprof2.
    for (int i = 0; i < 12; ++i) {
        auto profile = std::make_unique<KeyProfileClass>(wxString::Format("P%d", i), "d");
        for (const DynamicCmdClass& command : commands) {
            profile->AddCmd(command.GetCmd());
        }
        profiles.Add(std::move(profile));
    }
    profiles.SetSelProfile(10);
    ASSERT_TRUE(SaveKeyProfiles(*ini, commands, profiles));
    ini.Reopen();
    KeyProfileArrayClass loaded;
    LoadKeyProfiles(*ini, commands, loaded);
    ASSERT_EQ(12u, loaded.GetCount());
    for (int i = 0; i < 12; ++i) {
        EXPECT_EQ(wxString::Format("P%d", i), loaded.Item(i)->GetName());
    }
    EXPECT_EQ("P10", loaded.GetSelProfile()->GetName());

    // The higher index goes first, so that index 5 still means P5 when its turn comes.
    loaded.Remove(11);
    loaded.Remove(5);
    ASSERT_TRUE(SaveKeyProfiles(*ini, commands, loaded));
    ini.Reopen();
    KeyProfileArrayClass again;
    LoadKeyProfiles(*ini, commands, again);
    EXPECT_EQ(10u, again.GetCount());
    // Ten profiles remain and fill keyprof0 to keyprof9. The groups of the earlier, longer save
    // have to be deleted, or they would load again.
    EXPECT_FALSE((*ini).HasGroup("keyprof10"));
    // Removing P5 moved P10 from index 10 to 9, and the stored selection must follow it.
    EXPECT_EQ("P10", again.GetSelProfile()->GetName());
}
