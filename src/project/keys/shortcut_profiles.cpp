/*
 * Converts shortcuts to and from text and keeps key profiles in a wxConfig store, one numbered
 * group per profile. Loading starts each profile from a copy of the default commands and replaces
 * the shortcuts of those its group names; saving writes an entry for each command in the given
 * list. The same command list should serve both directions, since identifiers name the entries and
 * command ids find the commands in a profile. The functions move the config's current path and
 * leave it at the root, except LoadProfileShortcuts, which reads wherever the path stands.
 */
#include "project/keys/shortcut_profiles.h"

#include <algorithm>
#include <memory>

#include <wx/config.h>
#include <wx/menu.h>
#include <wx/tokenzr.h>

#include "project/state/config_groups.h"

namespace qvn {

const char* const DEFAULT_KEY_PROFILE_NAME = "Quorvin keyboard shortcuts";

namespace {

const wxString PROFILE_GROUP_PREFIX = "keyprof";
const wxString SHORTCUT_PREFIX = "Shortcut-";

// AddCmd stores a clone, so later edits to the profile do not change the defaults in the list.
std::unique_ptr<KeyProfileClass> DefaultProfile(const std::vector<DynamicCmdClass>& commands) {
    auto profile = std::make_unique<KeyProfileClass>(DEFAULT_KEY_PROFILE_NAME, DEFAULT_KEY_PROFILE_NAME);
    for (const DynamicCmdClass& command : commands) {
        profile->AddCmd(command.GetCmd());
    }
    return profile;
}

}  // namespace

int KeyCodeFromString(const wxString& text) {
    wxString upper = text.Upper();
    // "F5" gives 339 + 5 = 344. A lone "F" has length one and falls through to the letter's own
    // code, 70. No name in the table starts with F, so testing this first hides none of them.
    if (upper.length() > 1 && upper[0] == 'F') {
        unsigned long number = 0;
        wxString digits = upper.Mid(1);
        bool whole = !digits.empty() && digits.find_first_not_of("0123456789") == wxString::npos;
        if (!whole || !digits.ToULong(&number) || number > 1000) {
            number = 0;
        }
        return KEY_F_BASE + static_cast<int>(number);
    }
    for (const KeyNameClass& name : KEY_NAMES) {
        if (upper == name.Text) {
            return name.Code;
        }
    }
    if (upper.empty()) {
        return 0;
    }
    // Text that matches no name is taken by its first character, already in upper case: "a" gives
    // 65.
    return static_cast<int>(upper[0].GetValue());
}

int KeyModifierFromString(const wxString& text) {
    wxString upper = text.Upper();
    int modifiers = KEY_MOD_NONE;
    // Searches the whole shortcut text, key part included. That works because no name in the key
    // table contains these words; a new name must keep to this. Order and case do not matter.
    if (upper.Contains("ALT")) {
        modifiers |= KEY_MOD_ALT;
    }
    if (upper.Contains("CTRL") || upper.Contains("CMD")) {
        modifiers |= KEY_MOD_CONTROL;
    }
    if (upper.Contains("SHIFT")) {
        modifiers |= KEY_MOD_SHIFT;
    }
    return modifiers;
}

KeyBindClass ShortcutFromString(const wxString& text) {
    wxString keyText;
    // The plus sign is both separator and key, so it needs its own case: in "Ctrl++" the text
    // after the last plus would be empty. Otherwise the key follows the last plus, so
    // "Ctrl+Shift+A" gives "A".
    if (text == "+" || text.EndsWith("++")) {
        keyText = "+";
    } else {
        int plus = text.Find('+', true);
        keyText = plus == wxNOT_FOUND ? text : text.Mid(plus + 1);
    }
    return KeyBindClass(KeyModifierFromString(text), KeyCodeFromString(keyText));
}

wxString ShortcutToString(int modifiers, int keyCode) {
    wxString key = KeyBindClass::KeyCodeToString(keyCode);
    // Supplies the printable characters that KeyCodeToString leaves empty: code 59 with Ctrl gives
    // "Ctrl+;". Code 43 is written "+" and reads back as 335, which Matches treats as the same
    // key.
    if (key.empty() && keyCode >= 32 && keyCode <= 126) {
        key = wxString(static_cast<wxChar>(keyCode));
    }
    return KeyBindClass::KeyModifierToString(modifiers) + key;
}

// ---------------------------------------------------------------------------
// DynamicCmdClass
// ---------------------------------------------------------------------------

DynamicCmdClass::DynamicCmdClass(wxMenuItem* item, const wxString& identifier)
    : Cmd(item, identifier, item ? item->GetHelp() : wxString()), Identifier(identifier) {}

DynamicCmdClass::DynamicCmdClass(int id, const wxString& identifier, const wxString& description)
    : Cmd(id, identifier, description), Identifier(identifier) {}

void DynamicCmdClass::AddShortcut(const wxString& text) {
    // Empty text would otherwise be stored as a shortcut with key code 0.
    if (text.empty()) {
        return;
    }
    Cmd.AddShortcut(ShortcutFromString(text));
}

// ---------------------------------------------------------------------------
// The INI form
// ---------------------------------------------------------------------------

int LoadProfileShortcuts(wxConfigBase& config, std::vector<DynamicCmdClass>& commands) {
    int count = 0;
    wxString entry;
    long cookie = 0;
    // Reads the entries of the current path, so the caller must have set it to the profile's
    // group.
    for (bool more = config.GetFirstEntry(entry, cookie); more; more = config.GetNextEntry(entry, cookie)) {
        if (!entry.StartsWith(SHORTCUT_PREFIX)) {
            continue;
        }
        wxString identifier = entry.Mid(SHORTCUT_PREFIX.length());
        auto found = std::find_if(commands.begin(), commands.end(),
                                  [&](const DynamicCmdClass& cmd) { return cmd.GetIdentifier() == identifier; });
        if (found == commands.end()) {
            continue;
        }
        // A known command with an empty value was cleared by the user.
        found->GetCmd().RemoveAllShortcuts();
        // The value "Ctrl+S|F5" gives two shortcuts in that order, the first becoming the menu's.
        // This token mode skips empty parts, so an empty value adds none.
        wxStringTokenizer texts(config.Read(entry, wxString()), "|", wxTOKEN_STRTOK);
        while (texts.HasMoreTokens()) {
            found->AddShortcut(texts.GetNextToken());
        }
        ++count;
    }
    return count;
}

bool LoadKeyProfile(wxConfigBase& config, const wxString& group, const std::vector<DynamicCmdClass>& commands,
                    KeyProfileClass& profile) {
    config.SetPath("/" + group);
    wxString name;
    wxString description;
    // Both entries must exist, but only the name must be non-empty; a blank description is
    // accepted.
    bool ok = config.HasEntry("ProfileDescription") && config.HasEntry("ProfileName") &&
              config.Read("ProfileName", &name) && config.Read("ProfileDescription", &description) &&
              !name.empty();
    // Commands the group does not name keep their defaults, and names of
    // commands this version no longer has are ignored: a profile written by
    // another version still loads.
    std::vector<DynamicCmdClass> copy(commands);
    if (ok) {
        LoadProfileShortcuts(config, copy);
    }
    // The path is reset before the failure return, so both outcomes leave it at the root. The
    // caller's profile is not touched until the group has been accepted.
    config.SetPath("/");
    if (!ok) {
        return false;
    }
    profile.SetName(name);
    profile.SetDescription(description);
    profile.RemoveAllCmds();
    for (const DynamicCmdClass& command : copy) {
        profile.AddCmd(command.GetCmd());
    }
    return true;
}

void LoadKeyProfiles(wxConfigBase& config, const std::vector<DynamicCmdClass>& commands,
                     KeyProfileArrayClass& profiles) {
    profiles.Cleanup();
    config.SetPath("/");
    // Saving numbers the groups by profile index, so the selected index names
    // a group; it stays selected when groups before it were skipped.
    const long selectedGroup = config.ReadLong("ProfileSelected", 0);
    int selected = 0;
    for (const wxString& group : ConfigGroupsWithPrefix(config, PROFILE_GROUP_PREFIX)) {
        auto profile = std::make_unique<KeyProfileClass>();
        // A group that cannot be read is skipped; the next one is read.
        if (LoadKeyProfile(config, group, commands, *profile)) {
            // If groups 0, 1 and 2 exist, 1 is unreadable and 2 was selected, the result is index
            // 1, the count before this profile is added. A stored -1 matches no group, which
            // leaves the first profile selected.
            if (ConfigGroupNumber(group, PROFILE_GROUP_PREFIX) == selectedGroup && selectedGroup >= 0) {
                selected = static_cast<int>(profiles.GetCount());
            }
            profiles.Add(std::move(profile));
        }
    }
    // Ensures at least one profile, so the selected index set below is in range even when nothing
    // could be read.
    if (profiles.GetCount() == 0) {
        profiles.Add(DefaultProfile(commands));
    }
    profiles.SetSelProfile(selected);
    config.SetPath("/");
}

bool SaveKeyProfiles(wxConfigBase& config, const std::vector<DynamicCmdClass>& commands,
                     const KeyProfileArrayClass& profiles) {
    config.SetPath("/");
    // Old groups go first; otherwise saving fewer profiles than before would leave the surplus
    // ones to be loaded again.
    for (const wxString& group : ConfigGroupsWithPrefix(config, PROFILE_GROUP_PREFIX)) {
        config.DeleteGroup(group);
    }
    bool ok = config.Write("ProfileSelected", static_cast<long>(profiles.GetSelProfileIdx()));
    for (size_t i = 0; ok && i < profiles.GetCount(); ++i) {
        const KeyProfileClass* profile = profiles.Item(i);
        config.SetPath(wxString::Format("%s%zu", PROFILE_GROUP_PREFIX, i));
        ok = config.Write("ProfileName", profile->GetName()) &&
             config.Write("ProfileDescription", profile->GetDescription());
        for (size_t c = 0; ok && c < commands.size(); ++c) {
            wxString value;
            // A command that is absent from the profile or has no shortcuts is still written, with
            // an empty value. Leaving the entry out would bring its default shortcuts back on the
            // next load.
            if (const KeyCmdClass* cmd = profile->GetCmdById(commands[c].GetCommandId())) {
                for (const KeyBindClass& shortcut : cmd->GetShortcuts()) {
                    value += (value.empty() ? "" : "|") + ShortcutToString(shortcut);
                }
            }
            ok = config.Write(SHORTCUT_PREFIX + commands[c].GetIdentifier(), value);
        }
        // Returns to the root even after a failed write, so the next relative group name does not
        // nest inside this one.
        config.SetPath("..");
    }
    config.SetPath("/");
    return ok;
}

}  // namespace qvn
