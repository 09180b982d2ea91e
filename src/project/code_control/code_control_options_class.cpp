/*
 * Moves editor options between a CodeControlOptionsClass object and a wxConfigBase. Tables pair
 * config keys with pointers to members, and Load and Save walk the same tables, so a field takes
 * part in both through a single row. The style lists go through a table too, which Load, AllStyles
 * and CopyStyles share; Save reaches the lists through AllStyles. Each style record reads and
 * writes its own group, derived from its name, so the lists must hold named records before Load
 * can restore anything into them.
 */
#include "project/code_control/code_control_options_class.h"

#include <wx/app.h>
#include <wx/config.h>
#include <wx/debug.h>
#include <wx/image.h>

#include "project/icons/image_assets.h"
#include "project/state/errors.h"

namespace qvn {

namespace {

// Field is a pointer to member, not an address: it names a field of the class and gets its object
// only when Load or Save applies it with this->*.
struct IntOptionClass {
    const char* Key;
    int CodeControlOptionsClass::*Field;
};

// Kept apart from the integer table because the pointer's type selects the wxConfigBase::Read
// overload, int* there and bool* here.
struct BoolOptionClass {
    const char* Key;
    bool CodeControlOptionsClass::*Field;
};

// The option keys in settings order: four integers, sixteen flags, then Zoom.
const IntOptionClass IntOptions[] = {
    {"EditorBehavior/SpacesPerIndent", &CodeControlOptionsClass::SpacesPerIndent},
    {"EditorBehavior/TabWidth", &CodeControlOptionsClass::TabWidth},
    {"EditorBehavior/RightMargin", &CodeControlOptionsClass::RightMargin},
    {"EditorBehavior/LineEndingMode", &CodeControlOptionsClass::LineEndingMode},
};

// A new flag needs a row here as well as a default in the constructor; without the row it would
// keep its default on each start and never be stored.
const BoolOptionClass BoolOptions[] = {
    {"EditorBehavior/IndentUsingTabs", &CodeControlOptionsClass::IndentUsingTabs},
    {"EditorBehavior/EnableCodeFolding", &CodeControlOptionsClass::EnableCodeFolding},
    {"EditorBehavior/EnableAutomaticLineIndentation", &CodeControlOptionsClass::EnableAutomaticLineIndentation},
    {"EditorBehavior/EnableLineNumbers", &CodeControlOptionsClass::EnableLineNumbers},
    {"EditorBehavior/EnableIndentationGuides", &CodeControlOptionsClass::EnableIndentationGuides},
    {"EditorBehavior/EnableLineEndings", &CodeControlOptionsClass::EnableLineEndings},
    {"EditorBehavior/EnableAutoCompletion", &CodeControlOptionsClass::EnableAutoCompletion},
    {"EditorBehavior/EnableDynamicAutoCompletion", &CodeControlOptionsClass::EnableDynamicAutoCompletion},
    {"EditorBehavior/EnableWordWrap", &CodeControlOptionsClass::EnableWordWrap},
    {"EditorBehavior/TrimTrailingSpaceBeforeSave", &CodeControlOptionsClass::TrimTrailingSpaceBeforeSave},
    {"EditorBehavior/RemoveTrailingBlankLinesBeforeSave", &CodeControlOptionsClass::RemoveTrailingBlankLinesBeforeSave},
    {"EditorBehavior/EnableCallTipsOnMouseHover", &CodeControlOptionsClass::EnableCallTipsOnMouseHover},
    {"EditorBehavior/EnableMultipleSelection", &CodeControlOptionsClass::EnableMultipleSelection},
    {"EditorBehavior/EnableVirtualSpace", &CodeControlOptionsClass::EnableVirtualSpace},
    {"EditorBehavior/EnableRectangularSelection", &CodeControlOptionsClass::EnableRectangularSelection},
    {"EditorBehavior/Showhitespace", &CodeControlOptionsClass::ShowWhitespace},
};

const char ZoomKey[] = "EditorBehavior/Zoom";

using StyleListMember = std::vector<StylePreferenceClass> CodeControlOptionsClass::*;

// The style lists in member order.
const StyleListMember StyleLists[] = {
    &CodeControlOptionsClass::PhpStyles,     &CodeControlOptionsClass::SqlStyles,
    &CodeControlOptionsClass::CssStyles,     &CodeControlOptionsClass::JsStyles,
    &CodeControlOptionsClass::ConfigStyles,  &CodeControlOptionsClass::CrontabStyles,
    &CodeControlOptionsClass::CppStyles,     &CodeControlOptionsClass::YamlStyles,
    &CodeControlOptionsClass::RubyStyles,    &CodeControlOptionsClass::LuaStyles,
    &CodeControlOptionsClass::MarkdownStyles, &CodeControlOptionsClass::BashStyles,
    &CodeControlOptionsClass::DiffStyles,
};

// Reads one colour key; a missing key or a text the parser rejects leaves the colour.
bool ReadColour(wxConfigBase* config, const wxString& key, wxColour& colour) {
    wxString text;
    if (!config->Read(key, &text)) {
        return false;
    }
    // Parsed into a local first, so that colour is assigned only after the text has proved valid.
    wxColour parsed;
    if (!parsed.Set(text)) {
        return false;
    }
    colour = parsed;
    return true;
}

bool WriteColour(wxConfigBase* config, const wxString& key, const wxColour& colour) {
    // An unset colour has no text form. Returning before the write also leaves a value stored
    // earlier under this key in place.
    if (!colour.IsOk()) {
        return false;
    }
    return config->Write(key, colour.GetAsString(wxC2S_HTML_SYNTAX));
}

// The name of the text cursor's image among the icon assets.
const char* const TEXT_CURSOR_IMAGE = "white_TIbeamCursor";

// Cursors need a display: without a running GUI the old cursor stays. An
// image that does not load is logged, and the old cursor stays too.
void BuildTextCursor(wxCursor& cursor) {
    // The instance is null when no application object exists, so that is tested before IsGUI is
    // asked.
    wxAppConsole* app = wxAppConsole::GetInstance();
    if (!app || !app->IsGUI()) {
        return;
    }
    wxBitmap bitmap = BitmapImageAsset(TEXT_CURSOR_IMAGE);
    if (!bitmap.IsOk()) {
        EditorLogError(ERR_FILE_LOAD, TEXT_CURSOR_IMAGE);
        return;
    }
    // The image's hot spot is its centre, the middle of the I-beam.
    wxImage image = bitmap.ConvertToImage();
    // Both options must be set before the wxCursor is made, since its constructor reads them from
    // the image. The division drops the remainder: an image 17 pixels wide gets its hot spot at x
    // = 8.
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_X, image.GetWidth() / 2);
    image.SetOption(wxIMAGE_OPTION_CUR_HOTSPOT_Y, image.GetHeight() / 2);
    cursor = wxCursor(image);
}

}  // namespace

StylePreferenceClass::StylePreferenceClass()
    : Font(), Color(), BackgroundColor(), Name(nullptr), StcStyle(0), IsBold(false), IsItalic(false) {}

void StylePreferenceClass::Bind(int stcStyle, const char* name) {
    StcStyle = stcStyle;
    Name = name;
}

wxString StylePreferenceClass::SettingsGroup() const {
    if (!Name) {
        return wxString();
    }
    wxString name = wxString::FromUTF8(Name);
    // Replaces every blank, so "PHP Default" gives "EditorBehavior/Style_PHP_Default". Names that
    // differ only in blank against underscore end up in the same group. Changing a name also
    // changes its group, and values stored under the old one are no longer found.
    name.Replace(wxT(" "), wxT("_"));
    return wxT("EditorBehavior/Style_") + name;
}

bool StylePreferenceClass::Read(wxConfigBase* config) {
    wxString group = SettingsGroup();
    if (group.empty()) {
        return false;
    }
    // In the lines below the call stands to the left of "&& all", so it runs even after an earlier
    // key has failed. With the operands swapped, the first missing key would stop all later ones
    // from being read.
    bool all = true;
    wxString fontText;
    if (config->Read(group + wxT("/Font"), &fontText)) {
        all = Font.SetNativeFontInfo(fontText) && all;
    } else {
        all = false;
    }
    all = ReadColour(config, group + wxT("/Color"), Color) && all;
    all = ReadColour(config, group + wxT("/BackgroundColor"), BackgroundColor) && all;
    all = config->Read(group + wxT("/IsBold"), &IsBold) && all;
    all = config->Read(group + wxT("/IsItalic"), &IsItalic) && all;
    return all;
}

bool StylePreferenceClass::Write(wxConfigBase* config) const {
    wxString group = SettingsGroup();
    if (group.empty()) {
        return false;
    }
    bool all = true;
    // Only a valid font can be asked for its native description. An unset one makes the result
    // false, yet the colours and flags are still written.
    if (Font.IsOk()) {
        all = config->Write(group + wxT("/Font"), Font.GetNativeFontInfoDesc()) && all;
    } else {
        all = false;
    }
    all = WriteColour(config, group + wxT("/Color"), Color) && all;
    all = WriteColour(config, group + wxT("/BackgroundColor"), BackgroundColor) && all;
    all = config->Write(group + wxT("/IsBold"), IsBold) && all;
    all = config->Write(group + wxT("/IsItalic"), IsItalic) && all;
    return all;
}

// A linear search, so of two records with the same number the earlier one is found. The fallback
// is a real record of the list: looking up 514 in a list that holds only 0, 1 and 512 returns the
// record for 0, and a write through that reference changes style 0.
StylePreferenceClass& FindByStcStyle(std::vector<StylePreferenceClass>& list, int stcStyle) {
    for (StylePreferenceClass& record : list) {
        if (record.StcStyle == stcStyle) {
            return record;
        }
    }
    if (list.empty()) {
        wxFAIL_MSG(wxT("FindByStcStyle on an empty style list"));
        // The scratch record outlives the call so that a reference to it can be returned. All such
        // calls on one thread share it: a later one resets what an earlier reference still points
        // to.
        static thread_local StylePreferenceClass scratch;
        scratch = StylePreferenceClass();
        return scratch;
    }
    return list.front();
}

const StylePreferenceClass& FindByStcStyle(const std::vector<StylePreferenceClass>& list, int stcStyle) {
    // The cast lets both overloads share one search. The other overload does not modify the list,
    // and its result becomes const again on return.
    return FindByStcStyle(const_cast<std::vector<StylePreferenceClass>&>(list), stcStyle);
}

// These values stand for each key the settings lack, because Load overwrites only what it finds;
// on a first run they are the effective options.
CodeControlOptionsClass::CodeControlOptionsClass()
    : TextCursor(),
      SpacesPerIndent(0),
      TabWidth(4),
      RightMargin(0),
      LineEndingMode(2),
      IndentUsingTabs(true),
      EnableCodeFolding(true),
      EnableAutomaticLineIndentation(true),
      EnableLineNumbers(true),
      EnableIndentationGuides(false),
      EnableLineEndings(false),
      EnableAutoCompletion(true),
      EnableDynamicAutoCompletion(false),
      EnableWordWrap(false),
      TrimTrailingSpaceBeforeSave(false),
      RemoveTrailingBlankLinesBeforeSave(true),
      EnableCallTipsOnMouseHover(true),
      EnableMultipleSelection(true),
      EnableVirtualSpace(false),
      EnableRectangularSelection(false),
      ShowWhitespace(false),
      Zoom(0) {}

// The config is dereferenced unchecked and must not be null. The results of the reads are ignored
// on purpose: a missing key simply means that the present value stays.
void CodeControlOptionsClass::Load(wxConfigBase* config) {
    for (const IntOptionClass& option : IntOptions) {
        config->Read(option.Key, &(this->*option.Field));
    }
    for (const BoolOptionClass& option : BoolOptions) {
        config->Read(option.Key, &(this->*option.Field));
    }
    config->Read(ZoomKey, &Zoom);
    for (StyleListMember member : StyleLists) {
        // The reference matters, as the records are changed in place. Records that share a group
        // all receive the same stored values, so after a Save and a Load they are alike, with the
        // values of the last one written.
        for (StylePreferenceClass& record : this->*member) {
            record.Read(config);
        }
    }
    // Does not depend on the config; coming last, a cursor that cannot be built leaves the options
    // already read untouched.
    BuildTextCursor(TextCursor);
}

// Each write stands alone, so a record with an unset font or colour does not hold up those after
// it. Flush is not called here; when the values reach the disk is up to the config object.
void CodeControlOptionsClass::Save(wxConfigBase* config) const {
    for (const IntOptionClass& option : IntOptions) {
        config->Write(option.Key, this->*option.Field);
    }
    for (const BoolOptionClass& option : BoolOptions) {
        config->Write(option.Key, this->*option.Field);
    }
    config->Write(ZoomKey, Zoom);
    for (const StylePreferenceClass& record : AllStyles()) {
        record.Write(config);
    }
}

// The order of the result follows the StyleLists table, and Save relies on it to settle which
// record of a shared group is written last. Changes to the returned records do not reach the
// lists, though their Name pointers refer to the same texts.
std::vector<StylePreferenceClass> CodeControlOptionsClass::AllStyles() const {
    std::vector<StylePreferenceClass> all;
    for (StyleListMember member : StyleLists) {
        const std::vector<StylePreferenceClass>& list = this->*member;
        all.insert(all.end(), list.begin(), list.end());
    }
    return all;
}

void CodeControlOptionsClass::CopyStyles(const CodeControlOptionsClass& other) {
    for (StyleListMember member : StyleLists) {
        // Replaces the whole list, its length included: 3 records here and 5 in other leave 5.
        // References obtained earlier from FindByStcStyle on this object must not be used
        // afterwards, as the assignment may move or destroy the records.
        this->*member = other.*member;
    }
}

}  // namespace qvn
