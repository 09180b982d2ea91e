// The styling mechanism shared by every colour theme: a reset of every record
// of the thirteen lists, then one run of each list's step table with the
// theme's colours. Nothing here keeps state; the records belong to the options
// passed in and only their font, colours and flags are overwritten (never
// their names, style numbers, count or order).
//
// Threads: GUI thread only (the records hold wxFont and wxColour values).
#pragma once

#include <array>

#include "themes/theme_steps.h"

namespace qvn {

// The colours a styling draws on, indexed by ThemeColorSource: the 13 roles of
// a palette followed by the 4 fixed colours.
using ThemeColorSetClass = std::array<wxColour, ThemeColorSourceCount>;

// Runs the step table of one list of the options with the given colours: each
// step looks its record up with FindByStcStyle and writes one field (a colour,
// or a flag set to true). Writes only that list. Expects the list filled by
// the catalogue; a missing style would fall back to the list's first record.
void CodeControlStylesSetList(CodeControlOptionsClass& options, StyleListId list, const ThemeColorSetClass& colors);

// Gives every record of the thirteen lists a copy of the font, the two
// colours, and bold and italic off. Empty lists are skipped.
void CodeControlStylesReset(CodeControlOptionsClass& options, const wxFont& font, const wxColour& foreground,
                            const wxColour& background);

// The applier: resets every record to the font and the colour set's
// Foreground and Background, then styles the thirteen lists in member order.
// The result depends only on the colours and the font, never on what the
// records held before.
void CodeControlStylesApply(CodeControlOptionsClass& options, const ThemeColorSetClass& colors, const wxFont& font);

}  // namespace qvn
