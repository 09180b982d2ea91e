// The fixed tables of the editor keyboard commands: the default commands
// (51 common rows, then 28 rows of the Mac OS X variant or of the variant for
// every other system), the wx / Scintilla key-code pairs and the line commands
// of the editor's context menu. Every command number is checked against the
// wxSTC_CMD_* constant in editor_keyboard_commands.cpp.
#pragma once

#include <cstddef>

namespace qvn {

// One row of the default tables: name (untranslated), Scintilla command,
// Scintilla modifiers and key code (0, 0 for no key).
struct EditorKeyboardCommandRowClass {
    // Also the lookup key for the translation, so editing the English text detaches it from an
    // existing catalogue entry.
    const char* Name;
    // Also forms the settings key, so it must be unique within the common rows plus one variant.
    // Command 2337 is stored under "KeyboardCommands/Cmd-2337".
    int CmdId;
    // A sum of the STC_MOD bits: 3 is Shift with Ctrl (1 + 2) and 5 is Shift with Alt (1 + 4).
    int Modifiers;
    // Letters use their upper-case character code, such as 76 for L, while codes from 300 on are
    // Scintilla's named keys. A value of 0 leaves the command unbound but still in the list, where
    // a shortcut can be given to it later.
    int KeyCode;
};

// A pair of a wx key code and a Scintilla key code.
struct StcKeyPairClass {
    // Both translation loops stop at the first 0 here, so a real pair must never use 0 and a new
    // pair must go before the terminator.
    int WxKeyCode;
    // Must not repeat among the pairs, or the reverse translation would return the wx code of the
    // last match and a key would not survive the round trip.
    int StcKeyCode;
};

// A pair of a context-menu id and the Scintilla command it executes.
struct StcMenuPairClass {
    // The lookups end at 0. The ids run without gaps from 18019, so the pair at index i has id
    // 18019 + i and lies within the range ID_EDITOR_COMMAND_FIRST to ID_EDITOR_COMMAND_LAST.
    int MenuId;
    // Each command appears in one pair only, so the lookups in the two directions undo each other.
    int CmdId;
};

// SCI_SELECTIONDUPLICATE, which wx 3.2 has no constant for.
constexpr int STC_CMD_SELECTIONDUPLICATE = 2469;

// Adding a common row means raising this count and extending the matching wxSTC list in the same
// position. A count larger than the number of rows would leave zeroed rows, which the comparison
// with that list rejects.
constexpr int EDITOR_COMMON_COMMAND_COUNT = 51;
// Shared by both variants, because the defaults are appended with one count whichever table is
// chosen. A command added for one system therefore needs a row in the other table too, possibly
// without a key.
constexpr int EDITOR_VARIANT_COMMAND_COUNT = 28;
// The length of a full default list, 51 + 28 = 79. It also sizes the arrays in which the
// compile-time checks join the common rows with one variant.
constexpr int EDITOR_COMMAND_COUNT = EDITOR_COMMON_COMMAND_COUNT + EDITOR_VARIANT_COMMAND_COUNT;

// These rows come first in every default list, so a variant row with the same key overrides them
// when keys are assigned. Rows with 0, 0 offer a command without a default key. For example, 2338
// with 3 and 76 is Ctrl+Shift+L, next to 2337 on plain Ctrl+L.
inline constexpr EditorKeyboardCommandRowClass EDITOR_COMMON_COMMANDS[EDITOR_COMMON_COMMAND_COUNT] = {
    {"Cut line", 2337, 2, 76},
    {"Duplicate line", 2404, 2, 68},
    {"Delete line", 2338, 3, 76},
    {"Transpose line", 2339, 2, 84},
    {"Copy line", 2455, 3, 84},
    {"Convert to lower case", 2340, 2, 85},
    {"Convert to upper case", 2341, 3, 85},
    {"Delete to start of word", 2335, 2, 8},
    {"Delete to end of word", 2336, 2, 308},
    {"Delete Line up to cursor", 2395, 3, 8},
    {"Delete Line after cursor", 2396, 3, 308},
    {"Duplicate selection", 2469, 0, 0},
    {"Delete character", 2180, 0, 308},
    {"Delete previous character", 2326, 0, 8},
    {"Cut selection to clipboard", 2177, 0, 0},
    {"Toggle overwrite mode", 2324, 0, 309},
    {"Paste from clipboard", 2179, 0, 0},
    {"Copy selection to clipboard", 2178, 0, 0},
    {"Cancel multiple selections", 2325, 0, 7},
    {"Select the entire document", 2013, 2, 65},
    {"Undo previous action", 2176, 0, 0},
    {"Redo previous action", 2011, 0, 0},
    {"Indent line", 2327, 0, 9},
    {"Unindent line", 2328, 1, 9},
    {"Insert newline", 2329, 0, 13},
    {"Zoom in", 2333, 2, 310},
    {"Zoom out", 2334, 2, 311},
    {"Move to the next character", 2306, 0, 303},
    {"Move to the previous character", 2304, 0, 302},
    {"Expand selection to the next character", 2307, 1, 303},
    {"Expand selection to the previous character", 2305, 1, 302},
    {"Expand rectangular selection to the next character", 2429, 5, 303},
    {"Expand rectangular selection to the previous character", 2428, 5, 302},
    {"Move to the next line", 2300, 0, 300},
    {"Expand selection to the next line", 2301, 1, 300},
    {"Scroll one line down", 2342, 0, 0},
    {"Expand rectangular selection to the next line", 2426, 5, 300},
    {"Move to the previous line", 2302, 0, 301},
    {"Expand selection to the previous line", 2303, 1, 301},
    {"Scroll to the previous line", 2343, 0, 0},
    {"Expand rectangular selection to the previous line", 2427, 5, 301},
    {"Move to next paragraph", 2413, 2, 93},
    {"Expand selection to the end of paragraph", 2414, 3, 93},
    {"Move to previous paragraph", 2415, 2, 91},
    {"Expand selection to the beginning of paragraph", 2416, 3, 91},
    {"Move to next word segment", 2392, 2, 92},
    {"Expand selection to the end of next word", 2442, 0, 0},
    {"Expand selection to the end of next word segment", 2393, 3, 92},
    {"Move to previous word segment", 2390, 2, 47},
    {"Expand selection to the end of previous word", 2440, 0, 0},
    {"Expand selection to the previous word segment", 2391, 3, 47},
};

// Word moves use Alt with an arrow and line ends use Ctrl with an arrow, while Home and End alone
// scroll the document. The two word extensions on 5 with 303 and 302 take the keys of the common
// rows 2429 and 2428. Being assigned later they win, so those two rectangular selections have no
// working default key here.
inline constexpr EditorKeyboardCommandRowClass EDITOR_MAC_COMMANDS[EDITOR_VARIANT_COMMAND_COUNT] = {
    {"Move to next word", 2310, 4, 303},
    {"Expand selection to the beginning of next word", 2311, 5, 303},
    {"Move to previous word", 2308, 4, 302},
    {"Expand selection to the beginning of previous word", 2309, 5, 302},
    {"Move to beginning of line", 2312, 2, 302},
    {"Move to first non-blank character of line", 2331, 0, 0},
    {"Move to beginning of displayed line", 2345, 0, 0},
    {"Expand selection to beginning of line", 2313, 3, 302},
    {"Expand selection to first non-blank character of line", 2332, 0, 0},
    {"Expand rectangular selection to beginning of displayed line", 2431, 0, 0},
    {"Move to end of line", 2314, 2, 303},
    {"Move to end of displayed line", 2347, 0, 0},
    {"Expand selection to end of line", 2315, 3, 303},
    {"Expand rectangular selection to end of line", 2432, 0, 0},
    {"Move to next page", 2322, 0, 307},
    {"Expand selection to next page", 2323, 1, 307},
    {"Expand rectangular selection to next page", 2434, 0, 0},
    {"Move to previous page", 2320, 0, 306},
    {"Expand selection to previous page", 2321, 1, 306},
    {"Expand rectangular selection to previous page", 2433, 0, 0},
    {"Scroll to beginning of document", 2628, 0, 304},
    {"Move to beginning of document", 2316, 2, 301},
    {"Expand selection to beginning of document", 2317, 3, 301},
    {"Scroll to end of document", 2629, 0, 305},
    {"Move to end of document", 2318, 2, 300},
    {"Expand selection to end of document", 2319, 3, 300},
    {"Move selected lines down", 2621, 0, 0},
    {"Move selected lines up", 2620, 0, 0},
};

// Covers the same command numbers as the Mac table, so the settings keys are the same on every
// system and only the default keys differ. Here Ctrl with an arrow moves by word, Home and End act
// on the line, and adding Ctrl makes them act on the document. A new key must also be free in the
// common rows, because the compile-time check allows no doubled key in this variant.
inline constexpr EditorKeyboardCommandRowClass EDITOR_OTHER_COMMANDS[EDITOR_VARIANT_COMMAND_COUNT] = {
    {"Move to next word", 2310, 2, 303},
    {"Move to previous word", 2308, 2, 302},
    {"Expand selection to next word", 2311, 3, 303},
    {"Expand selection to previous word", 2309, 3, 302},
    {"Move to beginning of line", 2312, 0, 304},
    {"Move to first non-blank character of line", 2331, 0, 0},
    {"Move to beginning of displayed line", 2345, 0, 0},
    {"Expand selection to beginning of line", 2313, 1, 304},
    {"Expand selection to first non-blank character of line", 2332, 0, 0},
    {"Expand rectangular selection to beginning of displayed line", 2431, 0, 0},
    {"Move to end of line", 2314, 0, 305},
    {"Move to end of displayed line", 2347, 0, 0},
    {"Expand selection to end of line", 2315, 1, 305},
    {"Expand rectangular selection to end of line", 2432, 0, 0},
    {"Move to next page", 2322, 0, 307},
    {"Expand selection to next page", 2323, 1, 307},
    {"Expand rectangular election to next page", 2434, 0, 0},
    {"Move to previous page", 2320, 0, 306},
    {"Expand selection to previous page", 2321, 1, 306},
    {"Expand rectangular selection to previous page", 2433, 0, 0},
    {"Scroll to beginning of document", 2628, 4, 306},
    {"Move to beginning of document", 2316, 2, 304},
    {"Expand selection to beginning of document", 2317, 3, 304},
    {"Scroll to end of document", 2629, 4, 307},
    {"Move to end of document", 2318, 2, 305},
    {"Expand selection to end of document", 2319, 3, 305},
    {"Move selected lines down", 2621, 3, 300},
    {"Move selected lines up", 2620, 3, 301},
};

// The twenty key pairs, then the terminating pair. WXK_WINDOWS_MENU (395),
// not WXK_WINDOWS_LEFT, maps to SCK_WIN.
inline constexpr StcKeyPairClass STC_KEY_PAIRS[] = {
    {317, 300}, {315, 301}, {314, 302}, {316, 303}, {313, 304}, {312, 305}, {366, 306},
    {367, 307}, {127, 308}, {322, 309}, {27, 7},    {8, 8},     {9, 9},     {13, 13},
    {335, 310}, {337, 311}, {339, 312}, {395, 313}, {394, 314}, {309, 315}, {0, 0},
};
// The terminating pair is left out of the count: 21 entries give 20. Loops over the table rely on
// the terminator, not on this number.
constexpr std::size_t STC_KEY_PAIR_COUNT = sizeof(STC_KEY_PAIRS) / sizeof(STC_KEY_PAIRS[0]) - 1;

// The thirty line commands, then the terminating pair; the last two have no
// menu item.
inline constexpr StcMenuPairClass STC_MENU_PAIRS[] = {
    {18019, 2337},
    {18020, 2404},
    {18021, 2338},
    {18022, 2339},
    {18023, 2455},
    {18024, 2340},
    {18025, 2341},
    {18026, 2335},
    {18027, 2336},
    {18028, 2395},
    {18029, 2396},
    {18030, 2469},
    {18031, 2620},
    {18032, 2621},
    {18033, 2414},
    {18034, 2416},
    {18035, 2309},
    {18036, 2311},
    {18037, 2440},
    {18038, 2442},
    {18039, 2391},
    {18040, 2393},
    {18041, 2413},
    {18042, 2415},
    {18043, 2308},
    {18044, 2310},
    {18045, 2390},
    {18046, 2392},
    {18047, 2628},
    {18048, 2629},
    {0, 0},
};
// Counts 31 entries less the terminator, giving 30. That is two more than the item texts, so this
// count must not be used to index STC_MENU_TEXTS.
constexpr std::size_t STC_MENU_PAIR_COUNT = sizeof(STC_MENU_PAIRS) / sizeof(STC_MENU_PAIRS[0]) - 1;

// The item texts of the 28 line commands that have a menu item, in the
// order of STC_MENU_PAIRS (untranslated; "\t" separates the accelerator).
inline constexpr const char* STC_MENU_TEXTS[] = {
    "Cut Line",
    "Duplicate Line",
    "Delete Line",
    "Transpose Line",
    "Copy Line",
    "Convert To Lower Case",
    "Convert To Upper Case",
    "Delete to start of Word",
    "Delete to end of Word",
    "Delete Line up to cursor",
    "Delete Line after cursor",
    "Duplicate selection",
    "Move selected lines up",
    "Move selected lines down",
    "Expand selection to the end of paragraph",
    "Expand selection to the beginning of paragraph",
    "Expand selection to the beginning of previous word\tCTRL+SHIFT+LEFT",
    "Expand selection to the beginning of next word\tCTRL+SHIFT+RIGHT",
    "Expand selection to the end of previous word",
    "Expand selection to the end of next word",
    "Expand selection to the previous word segment",
    "Expand selection to the end of next word segment",
    "Move to next paragraph",
    "Move to previous paragraph",
    "Move to previous word\tCTRL+LEFT",
    "Move to next word\tCTRL+RIGHT",
    "Move to previous word segment",
    "Move to next word segment",
};

// The three context submenus: the first and last line-command index of each.
constexpr int STC_MENU_TRANSFORM_FIRST = 0;
// An index into both STC_MENU_PAIRS and STC_MENU_TEXTS, which run in parallel. Index 14 is id
// 18033 with command 2414, the first paragraph extension; indexes 0 to 13 before it change or move
// text.
constexpr int STC_MENU_SELECTION_FIRST = 14;
// Index 22 is id 18041 with command 2413. Inserting a line command before this point shifts every
// later index, so the starts that follow it and the item count must be raised together.
constexpr int STC_MENU_MOVE_FIRST = 22;
// One past the last index that has a text, so the caret moves occupy 22 to 27. The scroll commands
// sit at indexes 28 and 29, outside all three submenus, and can still be found by the lookups.
constexpr int STC_MENU_ITEM_COUNT = 28;

}  // namespace qvn
