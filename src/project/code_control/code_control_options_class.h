// Editor options: the per-language style records and the behaviour settings
// that every editor control, the syntax highlighter, the colours page and the
// colour themes share. One instance lives in the preferences for the whole run;
// editors keep a pointer to it and read it whenever they apply a setting.
//
// Threads: GUI thread only; nothing here locks.
#pragma once

#include <vector>

#include <wx/colour.h>
#include <wx/cursor.h>
#include <wx/font.h>
#include <wx/string.h>

class wxConfigBase;

namespace qvn {

// The editor's own style numbers, beyond Scintilla's range. They stand for
// window properties rather than Scintilla styles; the syntax highlighter
// applies them.
enum CodeControlOwnStyle {
    CODE_CONTROL_STYLE_CARET = 512,
    CODE_CONTROL_STYLE_CURRENT_LINE = 513,
    CODE_CONTROL_STYLE_SELECTION = 514,
    CODE_CONTROL_STYLE_CODE_FOLDING = 515,
    CODE_CONTROL_STYLE_RIGHT_MARGIN = 516,
    CODE_CONTROL_STYLE_HIGHLIGHT_MATCHES = 517
};

// One style of one language list. A plain copyable value: copying copies all
// seven fields (the font and colours by value, the name pointer itself).
class StylePreferenceClass {
public:
    // Unset (invalid) until a theme or the settings give one.
    wxFont Font;
    // Foreground colour; unset until a theme or the settings give one.
    wxColour Color;
    wxColour BackgroundColor;
    // Display name, such as "PHP Default": a static text of the style
    // catalogue that lives for the whole run, never copied or freed. It is
    // also the base of the record's settings group. Null until Bind.
    const char* Name;
    // Scintilla style number, or one of the own numbers 512-517.
    int StcStyle;
    bool IsBold;
    bool IsItalic;

    // Unset font and colours, no name, style 0, both flags false.
    StylePreferenceClass();

    // Sets the style number and the name; changes nothing else, checks nothing.
    void Bind(int stcStyle, const char* name);

    // The settings group: "EditorBehavior/Style_" and the name with every
    // blank turned into "_" (all other characters kept). Empty without a name.
    wxString SettingsGroup() const;

    // Reads the five keys of the group. A missing key, or a colour text the
    // colour parser rejects, leaves that field as it was. True only when all
    // five keys were read and applied; false (and nothing read) without a name.
    // The config stays the caller's.
    bool Read(wxConfigBase* config);

    // Writes the five keys of the group: the font's native description, both
    // colours as "#RRGGBB", both flags. An unset font or colour is not written.
    // True only when all five keys were written.
    bool Write(wxConfigBase* config) const;
};

// The first record of the list whose style number equals stcStyle; when none
// has it, the list's first record. The reference is writable and stays valid
// until the list changes. The lists are always filled before any lookup; for an
// empty list the result is a scratch record, reset on every such call, whose
// writes are lost (and a debug assertion fires).
StylePreferenceClass& FindByStcStyle(std::vector<StylePreferenceClass>& list, int stcStyle);
const StylePreferenceClass& FindByStcStyle(const std::vector<StylePreferenceClass>& list, int stcStyle);

// The editor options. The style lists are empty after construction; the style
// catalogue of the colour themes fills them at start-up and applies the first
// theme, then Load overlays what the settings file holds.
class CodeControlOptionsClass {
public:
    // The thirteen style lists, in member order.
    std::vector<StylePreferenceClass> PhpStyles;
    std::vector<StylePreferenceClass> SqlStyles;
    std::vector<StylePreferenceClass> CssStyles;
    std::vector<StylePreferenceClass> JsStyles;
    std::vector<StylePreferenceClass> ConfigStyles;
    std::vector<StylePreferenceClass> CrontabStyles;
    std::vector<StylePreferenceClass> CppStyles;
    std::vector<StylePreferenceClass> YamlStyles;
    std::vector<StylePreferenceClass> RubyStyles;
    std::vector<StylePreferenceClass> LuaStyles;
    std::vector<StylePreferenceClass> MarkdownStyles;
    std::vector<StylePreferenceClass> BashStyles;
    std::vector<StylePreferenceClass> DiffStyles;

    // Mouse cursor over the text area of every editor; built by Load.
    wxCursor TextCursor;

    int SpacesPerIndent;
    int TabWidth;
    int RightMargin;
    // Scintilla end-of-line mode: 0 CR LF, 1 CR, 2 LF.
    int LineEndingMode;
    bool IndentUsingTabs;
    bool EnableCodeFolding;
    bool EnableAutomaticLineIndentation;
    bool EnableLineNumbers;
    bool EnableIndentationGuides;
    bool EnableLineEndings;
    bool EnableAutoCompletion;
    bool EnableDynamicAutoCompletion;
    bool EnableWordWrap;
    bool TrimTrailingSpaceBeforeSave;
    bool RemoveTrailingBlankLinesBeforeSave;
    bool EnableCallTipsOnMouseHover;
    bool EnableMultipleSelection;
    bool EnableVirtualSpace;
    bool EnableRectangularSelection;
    // Stored under "EditorBehavior/Showhitespace" (sic): stored settings hold it.
    bool ShowWhitespace;
    int Zoom;

    // The defaults of every option; empty style lists; an unset cursor.
    CodeControlOptionsClass();

    // Reads every option key (a missing key leaves the field), then every
    // record of every list in member order, then builds TextCursor from the
    // "white_TIbeamCursor" image among the icon assets (hot spot at its
    // centre). The cursor needs a running GUI; without one the old cursor
    // stays. An image that does not load logs ERR_FILE_LOAD once and leaves
    // the old cursor.
    void Load(wxConfigBase* config);

    // Writes every option key (Zoom last), then every record of AllStyles in
    // order. Records that share a settings group: the later one wins.
    void Save(wxConfigBase* config) const;

    // Copies of the records of the thirteen lists, concatenated in member order.
    std::vector<StylePreferenceClass> AllStyles() const;

    // Assigns the thirteen style lists from other; every other field stays.
    void CopyStyles(const CodeControlOptionsClass& other);
};

}  // namespace qvn
