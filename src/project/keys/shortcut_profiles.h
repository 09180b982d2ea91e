// Shortcut texts ("Ctrl+Shift+F") and their key codes, the keyboard-bindable
// commands that the views register, and the INI form of the shortcut
// profiles in the settings file.
//
// INI form, at the root of the configuration:
//   ProfileSelected=<index of the selected profile>
//   [keyprof0]                       one group per profile, numbered from 0
//   ProfileName=<name, not empty>
//   ProfileDescription=<description>
//   Shortcut-<identifier>=<shortcut texts joined by "|", empty for none>
//
// Threads: GUI thread (the configuration object is not locked).
#pragma once

#include <vector>

#include <wx/string.h>

#include "project/keys/key_bind.h"

class wxConfigBase;
class wxMenuItem;

namespace qvn {

// The name and description of the profile made when none can be loaded.
extern const char* const DEFAULT_KEY_PROFILE_NAME;

// Key code of a key text (upper-cased first): "F" and a number is a function
// key, then the names of KEY_NAMES, an empty text is 0, and any other text is
// the code of its first character. "F" followed by anything but a whole
// number counts as F0 (339).
int KeyCodeFromString(const wxString& text);
// Modifier flags found anywhere in the text: "ALT" 1, "CTRL"/"RAWCTRL"/"CMD" 2,
// "SHIFT" 4, combined.
int KeyModifierFromString(const wxString& text);

// A whole shortcut text: modifiers from the whole text, the key from the text
// after the last "+" ("+" alone, or a text ending in "++", has "+" as its key).
KeyBindClass ShortcutFromString(const wxString& text);
// The text of a shortcut: the modifier text and the key text; a printable
// character that has no name of its own is written as itself.
wxString ShortcutToString(int modifiers, int keyCode);
inline wxString ShortcutToString(const KeyBindClass& shortcut) {
    return ShortcutToString(shortcut.GetModifiers(), shortcut.GetKeyCode());
}

// One keyboard-bindable command: a menu command and its identifier, the menu
// name, "-" and the item name (for example "Edit-Preferences").
class DynamicCmdClass {
public:
    // The item (not kept) gives the id, its help text as description and its
    // accelerator, when it has one, as the first shortcut.
    DynamicCmdClass(wxMenuItem* item, const wxString& identifier);
    // A command for a menu id with no item (tests, commands without menus).
    DynamicCmdClass(int id, const wxString& identifier, const wxString& description = wxString());

    // Parses the text and adds the shortcut; an empty text adds nothing.
    void AddShortcut(const wxString& text);
    wxString GetIdentifier() const { return Identifier; }
    int GetCommandId() const { return Cmd.GetId(); }
    MenuCmdClass& GetCmd() { return Cmd; }
    const MenuCmdClass& GetCmd() const { return Cmd; }

private:
    MenuCmdClass Cmd;
    wxString Identifier;
};

// Applies the "Shortcut-" entries of the configuration's current group to the
// commands: each entry that names a command replaces that command's shortcuts
// with the listed ones (an empty value leaves it without any). Entries naming
// no command are ignored. Returns the number of commands named.
int LoadProfileShortcuts(wxConfigBase& config, std::vector<DynamicCmdClass>& commands);

// Reads one profile from the group (a path below the root): the group must
// hold "ProfileName" (not empty) and "ProfileDescription". On success the
// profile takes the name, the description and a clone of every command, with
// the shortcuts the group gives it or else its default ones (entries naming
// no command are ignored), and true is returned; on failure the profile is
// left as it was. The configuration's path is back at the root afterwards.
bool LoadKeyProfile(wxConfigBase& config, const wxString& group, const std::vector<DynamicCmdClass>& commands,
                    KeyProfileClass& profile);

// Replaces the profiles with those of the configuration: the "keyprof" groups
// in numeric order (gaps in the numbering are fine), skipping any that does
// not load. When none loads, the default profile (DEFAULT_KEY_PROFILE_NAME,
// the commands with their default shortcuts) is made. "ProfileSelected"
// selects the profile of the group with that number; when that group is
// missing or was skipped, the first profile is selected. Afterwards at least
// one profile exists and one is selected.
void LoadKeyProfiles(wxConfigBase& config, const std::vector<DynamicCmdClass>& commands,
                     KeyProfileArrayClass& profiles);

// Writes "ProfileSelected" and one group per profile with the shortcuts of
// every command of the list (looked up by id in the profile). "keyprof" groups
// left from an earlier save are removed first, so that a deleted profile does
// not come back. Stops at the first failing write and returns false; does not
// flush. The configuration's path is back at the root afterwards.
bool SaveKeyProfiles(wxConfigBase& config, const std::vector<DynamicCmdClass>& commands,
                     const KeyProfileArrayClass& profiles);

}  // namespace qvn
