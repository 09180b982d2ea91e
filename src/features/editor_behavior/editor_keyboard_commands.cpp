/*
 * Builds the editor's key map in stages: the default rows become a command list, stored shortcut
 * texts overlay it, and the result is assigned to a Scintilla control. Shortcut texts are parsed
 * to wx modifiers and key codes, then translated to Scintilla's, and the reverse path produces the
 * text that is shown or saved. The caller owns the list and no state is kept here, so a changed
 * list reaches a control only when it is applied again. Compile-time checks tie the numeric tables
 * to the wxSTC constants, so a wrong number or a shifted row stops the build.
 */
#include "features/editor_behavior/editor_keyboard_commands.h"

#include <wx/config.h>
#include <wx/intl.h>
#include <wx/stc/stc.h>

#include "project/keys/shortcut_profiles.h"

namespace qvn {

namespace {

// Every command number of the tables is Scintilla's, in table order.
constexpr int EDITOR_COMMON_COMMANDS_WX[] = {
    wxSTC_CMD_LINECUT, wxSTC_CMD_LINEDUPLICATE, wxSTC_CMD_LINEDELETE, wxSTC_CMD_LINETRANSPOSE,
    wxSTC_CMD_LINECOPY, wxSTC_CMD_LOWERCASE, wxSTC_CMD_UPPERCASE, wxSTC_CMD_DELWORDLEFT, wxSTC_CMD_DELWORDRIGHT,
    wxSTC_CMD_DELLINELEFT, wxSTC_CMD_DELLINERIGHT, STC_CMD_SELECTIONDUPLICATE, wxSTC_CMD_CLEAR,
    wxSTC_CMD_DELETEBACK, wxSTC_CMD_CUT, wxSTC_CMD_EDITTOGGLEOVERTYPE, wxSTC_CMD_PASTE, wxSTC_CMD_COPY,
    wxSTC_CMD_CANCEL, wxSTC_CMD_SELECTALL, wxSTC_CMD_UNDO, wxSTC_CMD_REDO, wxSTC_CMD_TAB, wxSTC_CMD_BACKTAB,
    wxSTC_CMD_NEWLINE, wxSTC_CMD_ZOOMIN, wxSTC_CMD_ZOOMOUT, wxSTC_CMD_CHARRIGHT, wxSTC_CMD_CHARLEFT,
    wxSTC_CMD_CHARRIGHTEXTEND, wxSTC_CMD_CHARLEFTEXTEND, wxSTC_CMD_CHARRIGHTRECTEXTEND,
    wxSTC_CMD_CHARLEFTRECTEXTEND, wxSTC_CMD_LINEDOWN, wxSTC_CMD_LINEDOWNEXTEND, wxSTC_CMD_LINESCROLLDOWN,
    wxSTC_CMD_LINEDOWNRECTEXTEND, wxSTC_CMD_LINEUP, wxSTC_CMD_LINEUPEXTEND, wxSTC_CMD_LINESCROLLUP,
    wxSTC_CMD_LINEUPRECTEXTEND, wxSTC_CMD_PARADOWN, wxSTC_CMD_PARADOWNEXTEND, wxSTC_CMD_PARAUP,
    wxSTC_CMD_PARAUPEXTEND, wxSTC_CMD_WORDPARTRIGHT, wxSTC_CMD_WORDRIGHTENDEXTEND,
    wxSTC_CMD_WORDPARTRIGHTEXTEND, wxSTC_CMD_WORDPARTLEFT, wxSTC_CMD_WORDLEFTENDEXTEND,
    wxSTC_CMD_WORDPARTLEFTEXTEND,
};
// Row i here must name the command of row i in EDITOR_MAC_COMMANDS. The first four entries
// alternate move and extend for each direction, unlike the list for other systems, so the two
// lists are not interchangeable.
constexpr int EDITOR_MAC_COMMANDS_WX[] = {
    wxSTC_CMD_WORDRIGHT, wxSTC_CMD_WORDRIGHTEXTEND, wxSTC_CMD_WORDLEFT, wxSTC_CMD_WORDLEFTEXTEND,
    wxSTC_CMD_HOME, wxSTC_CMD_VCHOME, wxSTC_CMD_HOMEDISPLAY, wxSTC_CMD_HOMEEXTEND, wxSTC_CMD_VCHOMEEXTEND,
    wxSTC_CMD_VCHOMERECTEXTEND, wxSTC_CMD_LINEEND, wxSTC_CMD_LINEENDDISPLAY, wxSTC_CMD_LINEENDEXTEND,
    wxSTC_CMD_LINEENDRECTEXTEND, wxSTC_CMD_PAGEDOWN, wxSTC_CMD_PAGEDOWNEXTEND, wxSTC_CMD_PAGEDOWNRECTEXTEND,
    wxSTC_CMD_PAGEUP, wxSTC_CMD_PAGEUPEXTEND, wxSTC_CMD_PAGEUPRECTEXTEND, wxSTC_CMD_SCROLLTOSTART,
    wxSTC_CMD_DOCUMENTSTART, wxSTC_CMD_DOCUMENTSTARTEXTEND, wxSTC_CMD_SCROLLTOEND, wxSTC_CMD_DOCUMENTEND,
    wxSTC_CMD_DOCUMENTENDEXTEND, wxSTC_CMD_MOVESELECTEDLINESDOWN, wxSTC_CMD_MOVESELECTEDLINESUP,
};
// Holds the same 28 commands as the Mac list, with both word moves placed before both word
// extensions. Only the second and third entries trade places.
constexpr int EDITOR_OTHER_COMMANDS_WX[] = {
    wxSTC_CMD_WORDRIGHT, wxSTC_CMD_WORDLEFT, wxSTC_CMD_WORDRIGHTEXTEND, wxSTC_CMD_WORDLEFTEXTEND,
    wxSTC_CMD_HOME, wxSTC_CMD_VCHOME, wxSTC_CMD_HOMEDISPLAY, wxSTC_CMD_HOMEEXTEND, wxSTC_CMD_VCHOMEEXTEND,
    wxSTC_CMD_VCHOMERECTEXTEND, wxSTC_CMD_LINEEND, wxSTC_CMD_LINEENDDISPLAY, wxSTC_CMD_LINEENDEXTEND,
    wxSTC_CMD_LINEENDRECTEXTEND, wxSTC_CMD_PAGEDOWN, wxSTC_CMD_PAGEDOWNEXTEND, wxSTC_CMD_PAGEDOWNRECTEXTEND,
    wxSTC_CMD_PAGEUP, wxSTC_CMD_PAGEUPEXTEND, wxSTC_CMD_PAGEUPRECTEXTEND, wxSTC_CMD_SCROLLTOSTART,
    wxSTC_CMD_DOCUMENTSTART, wxSTC_CMD_DOCUMENTSTARTEXTEND, wxSTC_CMD_SCROLLTOEND, wxSTC_CMD_DOCUMENTEND,
    wxSTC_CMD_DOCUMENTENDEXTEND, wxSTC_CMD_MOVESELECTEDLINESDOWN, wxSTC_CMD_MOVESELECTEDLINESUP,
};
// Follows the menu order rather than the order of the default tables: moving lines up comes before
// moving them down, as in STC_MENU_PAIRS.
constexpr int STC_MENU_PAIRS_WX[] = {
    wxSTC_CMD_LINECUT, wxSTC_CMD_LINEDUPLICATE, wxSTC_CMD_LINEDELETE, wxSTC_CMD_LINETRANSPOSE,
    wxSTC_CMD_LINECOPY, wxSTC_CMD_LOWERCASE, wxSTC_CMD_UPPERCASE, wxSTC_CMD_DELWORDLEFT, wxSTC_CMD_DELWORDRIGHT,
    wxSTC_CMD_DELLINELEFT, wxSTC_CMD_DELLINERIGHT, STC_CMD_SELECTIONDUPLICATE, wxSTC_CMD_MOVESELECTEDLINESUP,
    wxSTC_CMD_MOVESELECTEDLINESDOWN, wxSTC_CMD_PARADOWNEXTEND, wxSTC_CMD_PARAUPEXTEND, wxSTC_CMD_WORDLEFTEXTEND,
    wxSTC_CMD_WORDRIGHTEXTEND, wxSTC_CMD_WORDLEFTENDEXTEND, wxSTC_CMD_WORDRIGHTENDEXTEND,
    wxSTC_CMD_WORDPARTLEFTEXTEND, wxSTC_CMD_WORDPARTRIGHTEXTEND, wxSTC_CMD_PARADOWN, wxSTC_CMD_PARAUP,
    wxSTC_CMD_WORDLEFT, wxSTC_CMD_WORDRIGHT, wxSTC_CMD_WORDPARTLEFT, wxSTC_CMD_WORDPARTRIGHT,
    wxSTC_CMD_SCROLLTOSTART, wxSTC_CMD_SCROLLTOEND,
};

// Row can be any struct with a CmdId, which lets one check serve both the default tables and the
// menu pairs. N comes from the expected array, so a terminating pair in rows is not compared.
template <std::size_t N, typename Row>
constexpr bool SameCommands(const Row* rows, const int (&expected)[N]) {
    for (std::size_t i = 0; i < N; ++i) {
        if (rows[i].CmdId != expected[i]) {
            return false;
        }
    }
    return true;
}

// No command number occurs twice in the common rows and one variant, so the
// settings keys of a list are unique.
template <std::size_t N>
constexpr bool UniqueWithCommon(const EditorKeyboardCommandRowClass (&variant)[N]) {
    // The common rows fill indexes 0 to 50 and the variant fills 51 to 78, the same order in which
    // the run-time list is built.
    int all[EDITOR_COMMAND_COUNT] = {};
    for (int i = 0; i < EDITOR_COMMON_COMMAND_COUNT; ++i) {
        all[i] = EDITOR_COMMON_COMMANDS[i].CmdId;
    }
    for (std::size_t i = 0; i < N; ++i) {
        all[EDITOR_COMMON_COMMAND_COUNT + i] = variant[i].CmdId;
    }
    for (int i = 0; i < EDITOR_COMMAND_COUNT; ++i) {
        for (int j = i + 1; j < EDITOR_COMMAND_COUNT; ++j) {
            if (all[i] == all[j]) {
                return false;
            }
        }
    }
    return true;
}

static_assert(sizeof(EDITOR_COMMON_COMMANDS_WX) / sizeof(int) == EDITOR_COMMON_COMMAND_COUNT);
static_assert(sizeof(EDITOR_MAC_COMMANDS_WX) / sizeof(int) == EDITOR_VARIANT_COMMAND_COUNT);
static_assert(sizeof(EDITOR_OTHER_COMMANDS_WX) / sizeof(int) == EDITOR_VARIANT_COMMAND_COUNT);
static_assert(sizeof(STC_MENU_PAIRS_WX) / sizeof(int) == STC_MENU_PAIR_COUNT);
// The number of bound rows whose key an earlier row of the common rows and
// that variant already has.
template <std::size_t N>
constexpr int DoubledKeys(const EditorKeyboardCommandRowClass (&variant)[N]) {
    // Whole rows are copied here, not just command numbers, because the comparison needs both the
    // key code and the modifiers.
    EditorKeyboardCommandRowClass all[EDITOR_COMMAND_COUNT] = {};
    for (int i = 0; i < EDITOR_COMMON_COMMAND_COUNT; ++i) {
        all[i] = EDITOR_COMMON_COMMANDS[i];
    }
    for (std::size_t i = 0; i < N; ++i) {
        all[EDITOR_COMMON_COMMAND_COUNT + i] = variant[i];
    }
    int doubled = 0;
    for (int i = 0; i < EDITOR_COMMAND_COUNT; ++i) {
        for (int j = 0; j < i; ++j) {
            // Rows without a key are skipped, since they all hold 0, 0 and would match each other.
            // The break counts a row once even when several earlier rows share its key.
            if (all[i].KeyCode > 0 && all[i].KeyCode == all[j].KeyCode && all[i].Modifiers == all[j].Modifiers) {
                ++doubled;
                break;
            }
        }
    }
    return doubled;
}

// The order is compared as well as the numbers, so swapping two rows in a table requires the same
// swap in its wxSTC list.
static_assert(SameCommands(EDITOR_COMMON_COMMANDS, EDITOR_COMMON_COMMANDS_WX));
static_assert(SameCommands(EDITOR_MAC_COMMANDS, EDITOR_MAC_COMMANDS_WX));
static_assert(SameCommands(EDITOR_OTHER_COMMANDS, EDITOR_OTHER_COMMANDS_WX));
static_assert(STC_MENU_PAIR_COUNT == 30);
static_assert(SameCommands(STC_MENU_PAIRS, STC_MENU_PAIRS_WX));
static_assert(UniqueWithCommon(EDITOR_MAC_COMMANDS));
static_assert(UniqueWithCommon(EDITOR_OTHER_COMMANDS));
// Mac OS X gives Shift+Alt+Right and Shift+Alt+Left twice; the other variant
// gives no key twice.
static_assert(DoubledKeys(EDITOR_MAC_COMMANDS) == 2);
static_assert(DoubledKeys(EDITOR_OTHER_COMMANDS) == 0);
static_assert(STC_KEY_PAIR_COUNT == 20);
// A text added without raising STC_MENU_ITEM_COUNT, or the reverse, fails here. The text count is
// smaller than the pair count because the last two pairs have no text.
static_assert(sizeof(STC_MENU_TEXTS) / sizeof(STC_MENU_TEXTS[0]) == STC_MENU_ITEM_COUNT);

// The key part of a shortcut text, as ShortcutFromString splits it.
wxString KeyText(const wxString& text) {
    // A plus sign is both separator and key, so this case comes first: "Ctrl++" gives "+", while
    // splitting at its last plus would give an empty text. "Ctrl+L" takes the path below and gives
    // "L".
    if (text == "+" || text.EndsWith("++")) {
        return "+";
    }
    int plus = text.Find('+', true);
    return plus == wxNOT_FOUND ? text : text.Mid(plus + 1);
}

// Names are translated at this moment and stored, so a list built before the locale is set keeps
// the untranslated names until it is rebuilt.
void AppendRows(std::vector<EditorKeyboardCommandClass>& list, const EditorKeyboardCommandRowClass* rows, int count) {
    for (int i = 0; i < count; ++i) {
        list.emplace_back(wxGetTranslation(rows[i].Name), rows[i].CmdId, rows[i].Modifiers, rows[i].KeyCode);
    }
}

}  // namespace

void EditorKeyboardCommandClass::SetShortcut(const wxString& shortcut) {
    SetShortcut(shortcut, wxPlatformInfo::Get().GetOperatingSystemId());
}

void EditorKeyboardCommandClass::SetShortcut(const wxString& shortcut, wxOperatingSystemId os) {
    // Key code 0 makes IsOk false, so the command stays in the list but is passed over when keys
    // are assigned.
    if (shortcut.empty()) {
        Modifiers = 0;
        KeyCode = 0;
        return;
    }
    KeyBindClass bind = ShortcutFromString(shortcut);
    int wxKey = bind.GetKeyCode();
    // The operator characters are named like the numeric pad's keys; a text
    // means the main keyboard's key, which is the one the editor reports.
    wxString keyText = KeyText(shortcut);
    // The length test must come first: an empty text counts as contained in any string, and
    // reading its first character would then be invalid. "Ctrl+-" leaves "-", so the key code
    // becomes 45.
    if (keyText.length() == 1 && wxString("/-+*.").Contains(keyText)) {
        wxKey = static_cast<int>(keyText[0].GetValue());
    }
    KeyCode = WxKeyCodeToStcKeyCode(wxKey);
    // The editor reports Ctrl alone everywhere but on Mac OS X.
    const int ctrl = os == wxOS_MAC_OSX_DARWIN ? STC_MOD_CTRL | STC_MOD_META : STC_MOD_CTRL;
    // The old modifiers are dropped before the new bits are added. "Ctrl+Shift+L" gives 2 + 1 = 3,
    // or 18 + 1 = 19 on Mac OS X, with key code 76.
    Modifiers = 0;
    if (bind.GetModifiers() & KEY_MOD_SHIFT) {
        Modifiers |= STC_MOD_SHIFT;
    }
    if (bind.GetModifiers() & KEY_MOD_CONTROL) {
        Modifiers |= ctrl;
    }
    if (bind.GetModifiers() & KEY_MOD_ALT) {
        Modifiers |= STC_MOD_ALT;
    }
}

wxString EditorKeyboardCommandClass::GetShortcut() const {
    int wxKey = StcKeyCodeToWxKeyCode(KeyCode);
    int modifiers = 0;
    if (Modifiers & STC_MOD_SHIFT) {
        modifiers |= KEY_MOD_SHIFT;
    }
    // Testing either bit makes 2 and 18 read back as the same single Ctrl, so the text does not
    // depend on which form is stored.
    if (Modifiers & (STC_MOD_META | STC_MOD_CTRL)) {
        modifiers |= KEY_MOD_CONTROL;
    }
    if (Modifiers & STC_MOD_ALT) {
        modifiers |= KEY_MOD_ALT;
    }
    // An unbound command has key code 0, which the translation returns unchanged, so it gives an
    // empty text even if modifier bits are set.
    return wxKey > 0 ? ShortcutToString(modifiers, wxKey) : wxString();
}

void DefaultEditorKeyboardCommands(std::vector<EditorKeyboardCommandClass>& list) {
    DefaultEditorKeyboardCommands(list, wxPlatformInfo::Get().GetOperatingSystemId());
}

// Rows are added behind whatever the list already holds, so a caller that wants only the defaults
// must clear it first, as LoadEditorKeyboardCommands does. The variant goes last and therefore
// wins a key it shares with a common row.
void DefaultEditorKeyboardCommands(std::vector<EditorKeyboardCommandClass>& list, wxOperatingSystemId os) {
    AppendRows(list, EDITOR_COMMON_COMMANDS, EDITOR_COMMON_COMMAND_COUNT);
    AppendRows(list, os == wxOS_MAC_OSX_DARWIN ? EDITOR_MAC_COMMANDS : EDITOR_OTHER_COMMANDS,
               EDITOR_VARIANT_COMMAND_COUNT);
}

// Letters and other characters have no pair and pass through: 317 becomes 300, but 76 stays 76.
// The pairs have no repeated wx code, so scanning on after a match cannot change the result.
int WxKeyCodeToStcKeyCode(int wxKeyCode) {
    int result = wxKeyCode;
    for (const StcKeyPairClass* pair = STC_KEY_PAIRS; pair->WxKeyCode != 0; ++pair) {
        if (pair->WxKeyCode == wxKeyCode) {
            result = pair->StcKeyCode;
        }
    }
    return result;
}

// The loop still ends on the wx side of the pair, although it searches the Scintilla side. Code 7
// becomes 27, and 0 stays 0.
int StcKeyCodeToWxKeyCode(int stcKeyCode) {
    int result = stcKeyCode;
    for (const StcKeyPairClass* pair = STC_KEY_PAIRS; pair->WxKeyCode != 0; ++pair) {
        if (pair->StcKeyCode == stcKeyCode) {
            result = pair->WxKeyCode;
        }
    }
    return result;
}

// A result other than 0 does not prove that an item text exists: 2628 gives 18047, which lies past
// the end of STC_MENU_TEXTS.
int StcCommandToMenuId(int cmdId) {
    for (const StcMenuPairClass* pair = STC_MENU_PAIRS; pair->MenuId != 0; ++pair) {
        if (pair->CmdId == cmdId) {
            return pair->MenuId;
        }
    }
    return 0;
}

// The inverse lookup: 18019 gives 2337. Callers can treat 0 as "not a line command", because no
// pair before the terminator has command 0.
int MenuIdToStcCommand(int menuId) {
    for (const StcMenuPairClass* pair = STC_MENU_PAIRS; pair->MenuId != 0; ++pair) {
        if (pair->MenuId == menuId) {
            return pair->CmdId;
        }
    }
    return 0;
}

// Without the clearing, a command the list leaves unbound could still be reached through one of
// Scintilla's built-in keys.
void ApplyEditorKeyboardCommands(const std::vector<EditorKeyboardCommandClass>& list, wxStyledTextCtrl* control) {
    control->CmdKeyClearAll();
    for (const EditorKeyboardCommandClass& command : list) {
        if (command.CmdId > 0 && command.IsOk()) {
            control->CmdKeyAssign(command.KeyCode, command.Modifiers, command.CmdId);
        }
    }
}

// The slash puts the entry in a config group, and a path without a leading slash is relative to
// the config's current path. Loading and saving must therefore run with the same current path.
wxString EditorKeyboardCommandKey(int cmdId) { return wxString::Format("KeyboardCommands/Cmd-%d", cmdId); }

void LoadEditorKeyboardCommands(wxConfigBase* config, std::vector<EditorKeyboardCommandClass>& list,
                                wxOperatingSystemId os) {
    // The defaults are in place before the config is looked at, so a null config still yields a
    // complete, usable list.
    list.clear();
    DefaultEditorKeyboardCommands(list, os);
    if (!config) {
        return;
    }
    for (EditorKeyboardCommandClass& command : list) {
        wxString text;
        // A missing or empty entry leaves this command's default key alone, so settings that cover
        // only some commands are valid.
        if (!config->Read(EditorKeyboardCommandKey(command.CmdId), &text) || text.empty()) {
            continue;
        }
        // The default's own text keeps the default key: the text of a pad key
        // reads back as the main keyboard's.
        if (text != command.GetShortcut()) {
            command.SetShortcut(text, os);
        }
    }
}

void SaveEditorKeyboardCommands(wxConfigBase* config, const std::vector<EditorKeyboardCommandClass>& list) {
    if (!config) {
        return;
    }
    // Unchanged commands are written too, so the stored entries cover the whole list, not just the
    // differences from the defaults.
    for (const EditorKeyboardCommandClass& command : list) {
        config->Write(EditorKeyboardCommandKey(command.CmdId), command.GetShortcut());
    }
}

}  // namespace qvn
