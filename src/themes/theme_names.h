// The names of the 27 colour themes in their fixed order. A theme's position
// in this list (1 to 27) is its number; the first is applied at start-up.
// Names are compared exactly: case, blanks and punctuation are part of them.
#pragma once

#include <cstddef>

#include <wx/arrstr.h>

namespace qvn {

inline constexpr std::size_t ThemeCount = 27;

inline constexpr const char* ThemeNames[ThemeCount] = {
    "Oblivion",
    "Retta",
    "Solarized light",
    "Solarized dark.",
    "Gedit original oblivion",
    "Wombat",
    "Black pastel",
    "Visual studio",
    "Obsidian",
    "As visual studio 2010",
    "Havenjark",
    "Tango",
    "Schuss",
    "Notepad++ default",
    "Vibrant ink",
    "Recogneyes",
    "Mr",
    "Sunburst",
    "Inkpot",
    "Minimal",
    "Nightlion aptana theme",
    "Monokai",
    "Sublime text 2",
    "Pastel",
    "Zenburn high-contrast",
    "Frontenddev",
    "Roboticket",
};

// A new, unsorted array of the 27 names in list order; the caller owns it.
// Every call builds it afresh. Never fails.
wxArrayString CodeControlStylesGetThemes();

}  // namespace qvn
