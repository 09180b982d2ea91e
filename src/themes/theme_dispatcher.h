// Applying a colour theme by name, the theme font by platform, and the
// start-up styling of the editor options.
//
// Threads: GUI thread only. Building a font needs a running GUI on GTK;
// the pure functions below (settings, line endings, lookup) do not.
#pragma once

#include <wx/font.h>
#include <wx/string.h>

#include "themes/theme_palettes.h"
#include "themes/theme_styles.h"

namespace qvn {

// Face name and point size of the theme font.
struct ThemeFontSettingsClass {
    wxString FaceName;
    int PointSize;
};

// By operating-system identifier, compared for equality: 8 (Windows NT)
// "Courier New" at 10, 64 (Linux) "Monospace" at 10, 2 (Mac OS X) "Monaco" at
// 12, anything else no face name at 10. Pure.
ThemeFontSettingsClass ThemeFontSettings(int operatingSystemId);

// The theme font for an identifier: those settings, default family and
// encoding, anti-aliasing its only flag. Needs a running GUI on GTK.
wxFont ThemeFont(int operatingSystemId);

// The identifier of the running platform.
int CurrentOperatingSystemId();

// The default end-of-line mode for new text: 0 (CR LF) on the Windows family,
// 1 (CR) on classic Mac OS only, 2 (LF) everywhere else, Darwin included. Pure.
int DefaultLineEndingMode(int operatingSystemId);

// The colours a palette's steps draw on: its 13 roles and the 4 fixed colours.
ThemeColorSetClass ThemeColors(const ThemePaletteClass& palette);

// The position (0-26) of the theme whose name has exactly these characters
// (case, blanks and punctuation count; nothing is trimmed), or -1.
int ThemeIndex(const wxString& theme);

// Applies the theme at that position with the given font: every record reset
// to the font and the palette's Foreground and Background, then the thirteen
// list stylings. An index out of range changes nothing.
void CodeControlStylesApplyTheme(CodeControlOptionsClass& options, int themeIndex, const wxFont& font);

// The dispatcher: applies the named theme with the platform's theme font and
// returns true, or returns false and changes nothing when no theme has that
// name (the empty text included).
bool CodeControlStylesSetTheme(CodeControlOptionsClass& options, const wxString& theme);

// Start-up styling: sets the platform's LineEndingMode, refills the thirteen
// lists with the catalogue (clearing them first, so calling it again never
// doubles the records) and applies the first theme, "Oblivion". Needs a
// running GUI on GTK (the theme font).
void CodeControlStylesInit(CodeControlOptionsClass& options);

}  // namespace qvn
