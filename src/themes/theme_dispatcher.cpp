#include "themes/theme_dispatcher.h"

#include <wx/platinfo.h>
#include <wx/utils.h>

namespace qvn {

namespace {

// wxWidgets' Windows family: 9x, NT, MicroWindows and CE.
constexpr int WindowsFamilyMask = wxOS_WINDOWS_9X | wxOS_WINDOWS_NT | wxOS_WINDOWS_MICRO | wxOS_WINDOWS_CE;

wxColour ColourOf(const char* text) { return wxColour(wxString::FromAscii(text)); }

}  // namespace

ThemeFontSettingsClass ThemeFontSettings(int operatingSystemId) {
    switch (operatingSystemId) {
        case wxOS_WINDOWS_NT: return {wxT("Courier New"), 10};
        case wxOS_UNIX_LINUX: return {wxT("Monospace"), 10};
        case wxOS_MAC_OSX_DARWIN: return {wxT("Monaco"), 12};
        default: return {wxString(), 10};
    }
}

wxFont ThemeFont(int operatingSystemId) {
    ThemeFontSettingsClass settings = ThemeFontSettings(operatingSystemId);
    return wxFont(wxFontInfo(settings.PointSize).FaceName(settings.FaceName).AntiAliased());
}

int CurrentOperatingSystemId() { return wxPlatformInfo::Get().GetOperatingSystemId(); }

int DefaultLineEndingMode(int operatingSystemId) {
    if (operatingSystemId & WindowsFamilyMask) {
        return 0;
    }
    // Classic Mac OS only: Darwin is a Unix and uses LF.
    if (operatingSystemId == wxOS_MAC_OS) {
        return 1;
    }
    return 2;
}

ThemeColorSetClass ThemeColors(const ThemePaletteClass& palette) {
    ThemeColorSetClass colors;
    for (std::size_t role = 0; role < ThemeColorRoleCount; ++role) {
        colors[role] = ColourOf(palette.Colors[role]);
    }
    for (std::size_t fixed = 0; fixed < 4; ++fixed) {
        colors[ThemeColorRoleCount + fixed] = ColourOf(ThemeFixedColors[fixed]);
    }
    return colors;
}

int ThemeIndex(const wxString& theme) {
    for (std::size_t i = 0; i < ThemeCount; ++i) {
        if (theme == wxString::FromUTF8(ThemeNames[i])) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void CodeControlStylesApplyTheme(CodeControlOptionsClass& options, int themeIndex, const wxFont& font) {
    if (themeIndex < 0 || themeIndex >= static_cast<int>(ThemeCount)) {
        return;
    }
    CodeControlStylesApply(options, ThemeColors(ThemePalettes[themeIndex]), font);
}

bool CodeControlStylesSetTheme(CodeControlOptionsClass& options, const wxString& theme) {
    int index = ThemeIndex(theme);
    if (index < 0) {
        return false;
    }
    CodeControlStylesApplyTheme(options, index, ThemeFont(CurrentOperatingSystemId()));
    return true;
}

void CodeControlStylesInit(CodeControlOptionsClass& options) {
    options.LineEndingMode = DefaultLineEndingMode(wxGetOsVersion());
    for (std::size_t list = 0; list < StyleListCount; ++list) {
        CodeControlStyleList(options, static_cast<StyleListId>(list)).clear();
    }
    CodeControlStylesAddCatalogue(options);
    wxArrayString themes = CodeControlStylesGetThemes();
    CodeControlStylesSetTheme(options, themes[0]);
}

}  // namespace qvn
