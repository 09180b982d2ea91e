// The palettes of the 27 colour themes, in theme-name order: thirteen colour
// texts each ("#" and six hexadecimal digits, either letter case), indexed by
// ThemeColorRole. A palette's Foreground and Background are also the colours
// its applier resets every record to.
#pragma once

#include "themes/theme_names.h"
#include "themes/theme_steps.h"

namespace qvn {

struct ThemePaletteClass {
    const char* Colors[ThemeColorRoleCount];
};

// Roles in order: Foreground, Background, String, Comment, LineComment,
// Variable, Keyword, Number, Operator, LineNumber, MatchingBrace, CurrentLine,
// Selection.
inline constexpr ThemePaletteClass ThemePalettes[ThemeCount] = {
    // 1 "Oblivion"
    {{"#D8D8D8", "#1E1E1E", "#FFC600", "#C7DD0C", "#C7DD0C", "#79ABFF", "#FFFFFF",
      "#7FB347", "#D8D8D8", "#D0D0D0", "#EFC090", "#2A2A2A", "#000000"}},
    // 2 "Retta"
    {{"#F8E1AA", "#000000", "#D6C248", "#83786E", "#83786E", "#F8E1AA", "#E79E3C",
      "#D6C248", "#D6C248", "#C97138", "#F8E1A3", "#2A2A2A", "#527D5D"}},
    // 3 "Solarized light"
    {{"#657A81", "#FDF6E3", "#2AA198", "#586E75", "#93A1A1", "#657A81", "#B58900",
      "#2AA198", "#657A81", "#586E75", "#657A81", "#FDF6E3", "#ECE7D5"}},
    // 4 "Solarized dark."
    {{"#839496", "#002B36", "#2AA198", "#586E75", "#586E75", "#268BD2", "#B58900",
      "#2AA198", "#B58900", "#657B83", "#678CB1", "#002B36", "#073642"}},
    // 5 "Gedit original oblivion"
    {{"#D3D7CF", "#2E3436", "#EDD400", "#888A85", "#888A85", "#729FCF", "#FFFFFF",
      "#CE5C00", "#D8D8D8", "#555753", "#EFC090", "#555753", "#888A85"}},
    // 6 "Wombat"
    {{"#F6F3E8", "#242424", "#95E454", "#99968B", "#99968B", "#D4C4A9", "#8AC6F2",
      "#F08080", "#F3F6EE", "#656565", "#93A2CC", "#656565", "#898941"}},
    // 7 "Black pastel"
    {{"#C0C0C0", "#000000", "#C78D9B", "#7D8C93", "#7D8C93", "#E0E2E4", "#82677E",
      "#C78D9B", "#E8E2B7", "#81969A", "#678CB1", "#2F393C", "#95BED8"}},
    // 8 "Visual studio"
    {{"#FFFFFF", "#000000", "#990000", "#00CC00", "#00CC00", "#79ABFF", "#3333FF",
      "#7FB347", "#D8D8D8", "#D0D0D0", "#EFC090", "#807575", "#757575"}},
    // 9 "Obsidian"
    {{"#E0E2E4", "#293134", "#EC7600", "#7D8C93", "#7D8C93", "#E0E2E4", "#93C763",
      "#FFCD22", "#E8E2B7", "#81969A", "#678CB1", "#2F393C", "#804000"}},
    // 10 "As visual studio 2010"
    {{"#000000", "#FFFFFF", "#A31515", "#008000", "#008000", "#000000", "#0000FF",
      "#000000", "#000000", "#999999", "#000000", "#EEEEEE", "#3399FF"}},
    // 11 "Havenjark"
    {{"#C0B6A8", "#2D3639", "#CC9393", "#AEAEAE", "#AEAEAE", "#A19A83", "#A38474",
      "#B9A185", "#F0EFD0", "#C0C0C0", "#93A2CC", "#00001F", "#2A4750"}},
    // 12 "Tango"
    {{"#000000", "#FFFFFF", "#92679a", "#17608f", "#17608f", "#5c8198", "#688046",
      "#801f91", "#000000", "#999999", "#885d3b", "#EEEEEE", "#C0C0C0"}},
    // 13 "Schuss"
    {{"#430400", "#FFFFFF", "#585545", "#d5d9e5", "#d7d3cc", "#2b6488", "#606060",
      "#d0321f", "#5f97a9", "#999999", "#464646", "#fff7cd", "#f4fdff"}},
    // 14 "Notepad++ default"
    {{"#000000", "#FEFCF5", "#808080", "#008000", "#008000", "#000080", "#0000FF",
      "#FF8000", "#8000FF", "#808080", "#800040", "#EEEEEE", "#C0C0C0"}},
    // 15 "Vibrant ink"
    {{"#FFFFFF", "#191919", "#477488", "#8C3FC8", "#8146A2", "#3C758D", "#EC691E",
      "#477488", "#FFFFFF", "#666666", "#FFFFFF", "#222220", "#414C3B"}},
    // 16 "Recogneyes"
    {{"#D0D0D0", "#101020", "#DC78DC", "#00E000", "#00E000", "#79ABFF", "#00D0D0",
      "#FFFF00", "#D0D0D0", "#2B91AF", "#EFC090", "#202030", "#0000FF"}},
    // 17 "Mr"
    {{"#333333", "#FFFFFF", "#CC0000", "#FF9900", "#FF9900", "#0066FF", "#0000FF",
      "#0000FF", "#0000FF", "#D8D8D8", "#552200", "#D8D8D8", "#D8D8D8"}},
    // 18 "Sunburst"
    {{"#F9F9F9", "#000000", "#76BA53", "#A8A8A8", "#A8A8A8", "#4B9CE9", "#EA9C77",
      "#F9F9F9", "#F9F9F9", "#F9F9F9", "#4B9CE9", "#2F2F2F", "#DDF0FF"}},
    // 19 "Inkpot"
    {{"#CFBFAD", "#1F1F27", "#FFCD8B", "#CD8B00", "#CD8B00", "#CFBFAD", "#808BED",
      "#FFCD8B", "#CFBFAD", "#2B91AF", "#CFBFAD", "#2D2D44", "#8B8BFF"}},
    // 20 "Minimal"
    {{"#000000", "#ffffff", "#333333", "#334466", "#334466", "#5c8198", "#5c8198",
      "#333333", "#333333", "#666666", "#05314d", "#aaccff", "#C0C0C0"}},
    // 21 "Nightlion aptana theme"
    {{"#E2E2E2", "#1E1E1E", "#CC9393", "#73879B", "#7F9F7F", "#D4C4A9", "#8DCBE2",
      "#EAB882", "#F0EFD0", "#C0C0C0", "#93A2CC", "#505050", "#364656"}},
    // 22 "Monokai"
    {{"#F8F8F2", "#272822", "#E6DB74", "#75715e", "#75715E", "#79ABFF", "#66CCB3",
      "#7FB347", "#D8D8D8", "#F8F8F2", "#EFC090", "#3E3D32", "#757575"}},
    // 23 "Sublime text 2"
    {{"#CFBFAD", "#272822", "#ECE47E", "#FFFFFF", "#FFFFFF", "#CFBFAD", "#FF007F",
      "#C48CFF", "#FF007F", "#999999", "#CFBFAD", "#5B5A4E", "#CC9900"}},
    // 24 "Pastel"
    {{"#E0E2E4", "#1f2223", "#c78d9b", "#7D8C93", "#7D8C93", "#E0E2E4", "#a57b61",
      "#c78d9b", "#E8E2B7", "#81969A", "#678CB1", "#2F393C", "#95bed8"}},
    // 25 "Zenburn high-contrast"
    {{"#DCDCCC", "#1F1F1F", "#CC9393", "#7F9F7F", "#7F9F7F", "#D4C4A9", "#F0DFAF",
      "#8CD0D3", "#F0EFD0", "#9FAFAF", "#93A2CC", "#505050", "#71D3B4"}},
    // 26 "Frontenddev"
    {{"#FFFFFF", "#000000", "#00a40f", "#666666", "#666666", "#F7C527", "#999999",
      "#FF0000", "#FFFFFF", "#999999", "#FFFFFF", "#222220", "#333333"}},
    // 27 "Roboticket"
    {{"#585858", "#F5F5F5", "#317ECC", "#AD95AF", "#AD95AF", "#55aa55", "#295F94",
      "#AF0F91", "#000000", "#AFBFCF", "#885D3B", "#E0E0FF", "#BDD8F2"}},
};

}  // namespace qvn
