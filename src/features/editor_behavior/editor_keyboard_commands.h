// The editor keyboard commands: each binds one Scintilla command (by its
// message number) to one key with modifiers. A list of them is the whole key
// map of every editor; the default table has 79 rows in two variants (Mac OS X
// and every other system), overlaid with the shortcuts of the settings.
//
// Key codes and modifiers of a command are Scintilla's (SCMOD_* bits, SCK_*
// codes or characters); shortcut texts are those of shortcut_profiles.h over
// wx modifier flags and wx key codes. The translation between the two key-code
// sets is the pair table of editor_keyboard_tables.h.
//
// Threads: GUI thread only. Everything here is plain data and functions.
#pragma once

#include <vector>

#include <wx/platinfo.h>
#include <wx/string.h>

#include "features/editor_behavior/editor_keyboard_tables.h"

class wxConfigBase;
class wxStyledTextCtrl;

namespace qvn {

// Scintilla's modifier bits.
enum {
    STC_MOD_SHIFT = 1,
    STC_MOD_CTRL = 2,
    STC_MOD_ALT = 4,
    STC_MOD_META = 16,
};

class EditorKeyboardCommandClass {
public:
    EditorKeyboardCommandClass() = default;
    EditorKeyboardCommandClass(const wxString& name, int cmdId, int modifiers, int keyCode)
        : Name(name), CmdId(cmdId), Modifiers(modifiers), KeyCode(keyCode) {}

    // Bound: Modifiers >= 0 and KeyCode > 0.
    bool IsOk() const { return Modifiers >= 0 && KeyCode > 0; }

    // Sets the key from a shortcut text; an empty text unbinds the command.
    // Ctrl becomes Scintilla's Ctrl bit (2), on Mac OS X Ctrl together with
    // Meta (18). A key text that is one of "/", "-", "+", "*", "." is that
    // character of the main keyboard, not the numeric pad's key.
    void SetShortcut(const wxString& shortcut);
    void SetShortcut(const wxString& shortcut, wxOperatingSystemId os);
    // The shortcut text; empty when the command has no key. Ctrl and Meta
    // both give Ctrl.
    wxString GetShortcut() const;

    wxString Name;
    int CmdId = 0;
    int Modifiers = 0;
    int KeyCode = 0;
};

// Appends the 79 default commands of that system (the running one when not
// given); names pass through the translation lookup.
void DefaultEditorKeyboardCommands(std::vector<EditorKeyboardCommandClass>& list);
void DefaultEditorKeyboardCommands(std::vector<EditorKeyboardCommandClass>& list, wxOperatingSystemId os);

// The key-code translation; a code not in the table is itself.
int WxKeyCodeToStcKeyCode(int wxKeyCode);
int StcKeyCodeToWxKeyCode(int stcKeyCode);

// The line-command lookups; 0 when absent.
int StcCommandToMenuId(int cmdId);
int MenuIdToStcCommand(int menuId);

// Makes the list the control's whole key map: Scintilla's defaults are
// cleared, then every bound command is assigned in list order (a later
// command on the same key wins).
void ApplyEditorKeyboardCommands(const std::vector<EditorKeyboardCommandClass>& list, wxStyledTextCtrl* control);

// Rebuilds the list: the defaults of that system overlaid with every
// non-empty "KeyboardCommands/Cmd-<number>" of the config. A stored text equal
// to the default's own text keeps the default key (the numeric-pad keys of
// zoom in and out survive a save and a load).
void LoadEditorKeyboardCommands(wxConfigBase* config, std::vector<EditorKeyboardCommandClass>& list,
                                wxOperatingSystemId os);
// Writes every command's shortcut text (empty for an unbound command); does
// not flush.
void SaveEditorKeyboardCommands(wxConfigBase* config, const std::vector<EditorKeyboardCommandClass>& list);

// The settings key of a command: "KeyboardCommands/Cmd-<number>".
wxString EditorKeyboardCommandKey(int cmdId);

}  // namespace qvn
