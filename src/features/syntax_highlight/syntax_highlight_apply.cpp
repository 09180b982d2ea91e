/*
 * Sets up an editor control for its file type: lexer, keywords, colours, markers and margins.
 * ApplySyntaxHighlight drives it and picks the style list with StyleListOf; a type without a list
 * is shown as plain text. ApplySpecialStyles handles records for things such as the caret and the
 * selection, then hands the list to ApplyStyles for fonts and colours. Margins follow the styles,
 * because the line number width is measured in a style's font, and recolouring comes last. Nothing
 * is remembered between calls: all input comes from the control, the options and the caller's
 * bitmaps.
 */
#include "features/syntax_highlight/syntax_highlight_apply.h"

#include <wx/settings.h>

#include "project/code_control/code_control_class.h"
#include "project/code_control/keyword_lists.h"
#include "project/files/file_types.h"
#include "project/icons/image_assets.h"

namespace qvn {

namespace {

// What a file type gets beyond the text lexer: its lexer number and keywords.
struct TextLexerRowClass {
    // A type needs a row here and a case in StyleListOf. With the row alone it is shown as plain
    // text, because ApplySyntaxHighlight reads these rows only for types that have a style list.
    int FileType;
    int Lexer;
    // Goes to keyword set 0; null leaves the keyword sets untouched.
    const char* Keywords;
};

// Configuration files use wx 3.2's configuration lexer (17), whose numbers
// the configuration style list holds.
constexpr TextLexerRowClass TextLexerRows[] = {
    {FileTypeClass::FILE_TYPE_CONFIG, wxSTC_LEX_CONF, nullptr},
    {FileTypeClass::FILE_TYPE_CRONTAB, wxSTC_LEX_NNCRONTAB, nullptr},
    {FileTypeClass::FILE_TYPE_YAML, wxSTC_LEX_YAML, nullptr},
    {FileTypeClass::FILE_TYPE_XML, wxSTC_LEX_HTML, nullptr},
    {FileTypeClass::FILE_TYPE_RUBY, wxSTC_LEX_RUBY, RubyKeywordList},
    {FileTypeClass::FILE_TYPE_LUA, wxSTC_LEX_LUA, LuaKeywordList},
    {FileTypeClass::FILE_TYPE_MARKDOWN, wxSTC_LEX_MARKDOWN, nullptr},
    {FileTypeClass::FILE_TYPE_BASH, wxSTC_LEX_BASH, BashKeywordList},
    {FileTypeClass::FILE_TYPE_DIFF, wxSTC_LEX_DIFF, nullptr},
    {FileTypeClass::FILE_TYPE_CPP, wxSTC_LEX_CPP, CppKeywordList},
};

// The fold markers: number and symbol, in the order they are defined.
constexpr int FoldMarkers[][2] = {
    {wxSTC_MARKNUM_FOLDEROPEN, wxSTC_MARK_BOXMINUS},
    {wxSTC_MARKNUM_FOLDER, wxSTC_MARK_BOXPLUS},
    {wxSTC_MARKNUM_FOLDERSUB, wxSTC_MARK_VLINE},
    {wxSTC_MARKNUM_FOLDERTAIL, wxSTC_MARK_LCORNER},
    {wxSTC_MARKNUM_FOLDEREND, wxSTC_MARK_BOXPLUSCONNECTED},
    {wxSTC_MARKNUM_FOLDEROPENMID, wxSTC_MARK_BOXMINUSCONNECTED},
    {wxSTC_MARKNUM_FOLDERMIDTAIL, wxSTC_MARK_TCORNER},
};

// A bitmap that did not load would crash Scintilla's marker definition: the
// marker stays as it was instead.
void DefineBitmapMarker(CodeControlClass* control, int marker, const wxBitmap& bitmap) {
    if (bitmap.IsOk()) {
        control->MarkerDefineBitmap(marker, bitmap);
    }
}

// Scintilla's own completion list, as the code set-ups configure it.
void ApplyAutoCompSettings(CodeControlClass* control, const char* stops, int separator, const char* fillUps) {
    // Typing a stop character closes the list, while a fill-up character accepts the selected
    // entry and is then inserted itself. With ':' as a fill-up, typing it while "color" is
    // selected gives "color:". The separator splits the entries handed to the list, so it must not
    // occur inside one.
    control->AutoCompStops(stops);
    control->AutoCompSetSeparator(separator);
    control->AutoCompSetFillUps(fillUps);
    control->AutoCompSetIgnoreCase(true);
    // A single match is inserted at once, without showing a list.
    control->AutoCompSetChooseSingle(true);
}

// wx's StyleSetFont measures a text in the font before it reads the font's
// attributes, each time it is called (a wxFont of GTK always has its native
// description, so the measure changes nothing). The records of a list mostly
// share one font: its attributes are read once, as StyleSetFont reads them,
// and given to Scintilla directly.
class StyleFontClass {
public:
    void Set(CodeControlClass* control, int style, const wxFont& font) {
        // IsSameAs compares the shared font data, not the attributes, so the test is cheap; an
        // equal font with data of its own is merely read again. Font starts out without data and
        // SetLook passes only valid fonts, so the first call fills the attributes. Keeping a copy
        // also keeps that data alive, so its address cannot pass to another font.
        if (!Font.IsSameAs(font)) {
            Font = font;
            Size = font.GetPointSize();
            FaceName = font.GetFaceName();
            Bold = font.GetWeight() == wxFONTWEIGHT_BOLD;
            Italic = font.GetStyle() != wxFONTSTYLE_NORMAL;
            Underlined = font.GetUnderlined();
            Encoding = font.GetEncoding();
        }
        control->StyleSetFontAttr(style, Size, FaceName, Bold, Italic, Underlined, Encoding);
    }

private:
    wxFont Font;
    int Size = 0;
    wxString FaceName;
    bool Bold = false;
    bool Italic = false;
    bool Underlined = false;
    wxFontEncoding Encoding = wxFONTENCODING_DEFAULT;
};

void SetLook(CodeControlClass* control, StyleFontClass& fonts, int style, const StylePreferenceClass& look) {
    // A record without a valid font changes colours, bold and italic, and the style keeps the font
    // it had.
    if (look.Font.IsOk()) {
        fonts.Set(control, style, look.Font);
    }
    control->StyleSetForeground(style, look.Color);
    control->StyleSetBackground(style, look.BackgroundColor);
    // Must follow the font, which also writes bold and italic: the record's flags win over the
    // font's. A bold font in a record with IsBold false is drawn normal. Underlining still comes
    // from the font.
    control->StyleSetBold(style, look.IsBold);
    control->StyleSetItalic(style, look.IsItalic);
}

void ApplyTextLexerRow(CodeControlClass* control, int fileType) {
    for (const TextLexerRowClass& row : TextLexerRows) {
        if (row.FileType != fileType) {
            continue;
        }
        // YAML does not allow tabs in indentation, so the Tab key has to insert spaces.
        if (fileType == FileTypeClass::FILE_TYPE_YAML) {
            control->SetUseTabs(false);
        }
        control->SetLexer(row.Lexer);
        if (row.Keywords) {
            control->SetKeyWords(0, wxString::FromUTF8(row.Keywords));
        }
    }
}

// Returns a pointer into the options, or null for a type to be shown as plain text. XML shares the
// PHP list because both run the HTML lexer and so produce the same style numbers.
std::vector<StylePreferenceClass>* StyleListOf(CodeControlOptionsClass& options, int fileType) {
    switch (fileType) {
        case FileTypeClass::FILE_TYPE_PHP: return &options.PhpStyles;
        case FileTypeClass::FILE_TYPE_SQL: return &options.SqlStyles;
        case FileTypeClass::FILE_TYPE_CSS: return &options.CssStyles;
        case FileTypeClass::FILE_TYPE_JS: return &options.JsStyles;
        case FileTypeClass::FILE_TYPE_CONFIG: return &options.ConfigStyles;
        case FileTypeClass::FILE_TYPE_CRONTAB: return &options.CrontabStyles;
        case FileTypeClass::FILE_TYPE_YAML: return &options.YamlStyles;
        case FileTypeClass::FILE_TYPE_XML: return &options.PhpStyles;
        case FileTypeClass::FILE_TYPE_RUBY: return &options.RubyStyles;
        case FileTypeClass::FILE_TYPE_LUA: return &options.LuaStyles;
        case FileTypeClass::FILE_TYPE_MARKDOWN: return &options.MarkdownStyles;
        case FileTypeClass::FILE_TYPE_BASH: return &options.BashStyles;
        case FileTypeClass::FILE_TYPE_DIFF: return &options.DiffStyles;
        case FileTypeClass::FILE_TYPE_CPP: return &options.CppStyles;
        default: return nullptr;
    }
}

}  // namespace

// Loads only bitmaps that are not valid yet, so calling it again costs little and gives one that
// failed before another try. It has to run before ApplySyntaxHighlight for the bitmap markers to
// be defined.
void SyntaxHighlightBitmapsClass::Load() {
    struct Entry {
        wxBitmap* Bitmap;
        const char* Name;
    };
    const Entry entries[] = {
        {&MagnifierBitmap, "magnifier"},
        {&MagnifierExclamationBitmap, "magnifier-exclamation"},
        {&BookmarkBitmap, "bookmark"},
        {&BreakpointBitmap, "breakpoint"},
        {&ArrowRightBitmap, "arrow-right"},
    };
    for (const Entry& entry : entries) {
        if (!entry.Bitmap->IsOk()) {
            *entry.Bitmap = AutoCompleteImageAsset(entry.Name);
        }
    }
}

// The PHP version matters only for PHP files, where it chooses the keywords. The default branch
// sets the null lexer and the word characters first, then ApplyTextLexerRow puts the type's lexer
// in its place.
void ApplySyntaxHighlight(CodeControlClass* control, CodeControlOptionsClass& options,
                          const SyntaxHighlightBitmapsClass& bitmaps, int phpVersion) {
    const int fileType = control->GetFileType();
    std::vector<StylePreferenceClass>* styles = StyleListOf(options, fileType);
    if (styles) {
        ApplySpecialStyles(control, *styles, options, bitmaps, fileType);
        switch (fileType) {
            case FileTypeClass::FILE_TYPE_PHP: ApplyPhpLexer(control, phpVersion); break;
            case FileTypeClass::FILE_TYPE_SQL: ApplySqlLexer(control); break;
            case FileTypeClass::FILE_TYPE_CSS: ApplyCssLexer(control); break;
            case FileTypeClass::FILE_TYPE_JS: ApplyJsLexer(control); break;
            default:
                ApplyTextLexer(control);
                ApplyTextLexerRow(control, fileType);
                break;
        }
    } else {
        // Text: every style in the look of "PHP Default", set after the lexer.
        ApplyTextLexer(control);
        // Passes FILE_TYPE_TEXT instead of the control's own type, since ApplyStyles tests for
        // that value to give every style the same look. Another type without a list would
        // otherwise get the separate PHP colours.
        ApplySpecialStyles(control, options.PhpStyles, options, bitmaps, FileTypeClass::FILE_TYPE_TEXT);
    }
    ApplyMarginSettings(control, options);
    // Comes after the margins because the lexer works out the fold levels while it colours, and so
    // needs the fold properties set there.
    control->ColouriseAll();
}

// Can be called alone after a change of options, but the styles must have been set once before.
// Margin 0 holds the symbols, margin 1 the line numbers and CODE_CONTROL_FOLD_MARGIN the fold
// boxes; a width of 0 hides a margin.
void ApplyMarginSettings(CodeControlClass* control, const CodeControlOptionsClass& options) {
    if (options.EnableLineNumbers) {
        control->SetMarginType(1, wxSTC_MARGIN_NUMBER);
        // Measured in the line number style, so the width follows its font: room for five digits,
        // with the underscore as padding.
        control->SetMarginWidth(1, control->TextWidth(wxSTC_STYLE_LINENUMBER, wxT("_99999")));
        control->SetMarginMask(1, 0);
    } else {
        control->SetMarginWidth(1, 0);
    }
    const wxString fold = options.EnableCodeFolding ? wxT("1") : wxT("0");
    control->SetProperty(wxT("fold"), fold);
    control->SetProperty(wxT("fold.comment"), fold);
    control->SetProperty(wxT("fold.html"), fold);
    control->SetMarginType(CODE_CONTROL_FOLD_MARGIN, wxSTC_MARGIN_SYMBOL);
    if (options.EnableCodeFolding) {
        control->SetFoldFlags(wxSTC_FOLDFLAG_LINEBEFORE_CONTRACTED | wxSTC_FOLDFLAG_LINEAFTER_CONTRACTED);
        control->SetMarginWidth(CODE_CONTROL_FOLD_MARGIN, 16);
        control->SetMarginSensitive(CODE_CONTROL_FOLD_MARGIN, true);
        // The mask covers markers 25 to 31, which Scintilla reserves for folding.
        control->SetMarginMask(CODE_CONTROL_FOLD_MARGIN, wxSTC_MASK_FOLDERS);
    } else {
        control->SetFoldFlags(0);
        control->SetMarginWidth(CODE_CONTROL_FOLD_MARGIN, 0);
        control->SetMarginSensitive(CODE_CONTROL_FOLD_MARGIN, false);
    }
    control->SetMarginType(0, wxSTC_MARGIN_SYMBOL);
    control->SetMarginWidth(0, 16);
    control->SetMarginSensitive(0, true);
    // The complement lets margin 0 show markers 0 to 24, such as bookmarks and breakpoints, and
    // keeps the fold boxes out of it. Scintilla colours the whole line for a marker that no margin
    // shows, so a marker number dropped from this mask would tint the text instead.
    control->SetMarginMask(0, ~wxSTC_MASK_FOLDERS);
}

// The HTML lexer also colours the script and PHP parts of a page, each from its own keyword set: 0
// for HTML, 1 for JavaScript and 4 for PHP. The set numbers are fixed by the lexer.
void ApplyPhpLexer(CodeControlClass* control, int phpVersion) {
    control->SetLexer(wxSTC_LEX_HTML);
    control->SetKeyWords(0, HtmlKeywords());
    control->SetKeyWords(1, wxString::FromUTF8(JsKeywordList));
    control->SetKeyWords(4, PhpKeywords(phpVersion));
    // Entries are separated by line breaks here, so an entry may contain spaces; the other
    // languages separate theirs by a space.
    ApplyAutoCompSettings(control, SyntaxHighlightPhpStops, '\n', "([");
    // With the dollar sign and the backslash as word characters, a variable such as $user or a
    // name such as App\User is selected and searched as one word.
    control->SetWordChars(wxString(SyntaxHighlightWordChars) + wxT("$\\"));

    // The lint annotations take the system's tooltip colours. In ApplySyntaxHighlight this runs
    // after the style list, so these values win over a record for the same style.
    const int annotation = CODE_CONTROL_LINT_RESULT_ANNOTATION_STYLE;
    control->StyleSetForeground(annotation, wxSystemSettings::GetColour(wxSYS_COLOUR_INFOTEXT));
    control->StyleSetBackground(annotation, wxSystemSettings::GetColour(wxSYS_COLOUR_INFOBK));
    control->StyleSetBold(annotation, true);
    control->StyleSetItalic(annotation, true);
    control->IndicatorSetStyle(CODE_CONTROL_INDICATOR_PHP_LINT, wxSTC_INDIC_SQUIGGLE);
    control->IndicatorSetForeground(CODE_CONTROL_INDICATOR_PHP_LINT, *wxRED);
}

void ApplySqlLexer(CodeControlClass* control) {
    control->SetLexer(wxSTC_LEX_SQL);
    control->SetKeyWords(0, wxString::FromUTF8(SqlKeywordList));
    // Emptied so that SqlKeywordList alone decides what these sets colour.
    for (int set = 1; set <= 4; ++set) {
        control->SetKeyWords(set, wxEmptyString);
    }
    ApplyAutoCompSettings(control, SyntaxHighlightCodeStops, ' ', "([");
    control->SetWordChars(SyntaxHighlightWordChars);
}

void ApplyCssLexer(CodeControlClass* control) {
    control->SetLexer(wxSTC_LEX_CSS);
    control->SetKeyWords(0, wxString::FromUTF8(CssPropertyKeywordList));
    control->SetKeyWords(1, wxString::FromUTF8(CssPseudoClassKeywordList));
    control->SetKeyWords(2, wxEmptyString);
    ApplyAutoCompSettings(control, SyntaxHighlightCodeStops, ' ', "([:");
    control->SetWordChars(SyntaxHighlightWordChars);
}

// Scintilla's C++ lexer also serves JavaScript, so the records of JsStyles have to use the style
// numbers of that lexer.
void ApplyJsLexer(CodeControlClass* control) {
    control->SetLexer(wxSTC_LEX_CPP);
    control->SetKeyWords(0, wxString::FromUTF8(JsKeywordList));
    control->SetKeyWords(1, wxEmptyString);
    control->SetKeyWords(2, wxEmptyString);
    ApplyAutoCompSettings(control, SyntaxHighlightCodeStops, ' ', "([:");
    control->SetWordChars(SyntaxHighlightWordChars);
}

// The null lexer gives no part of the text a style of its own. The completion settings are left as
// they are, unlike in the four language set-ups.
void ApplyTextLexer(CodeControlClass* control) {
    control->SetLexer(wxSTC_LEX_NULL);
    control->SetWordChars(SyntaxHighlightWordChars);
}

// Which records a list holds decides what changes: without a current line record, for example, the
// caret line is left as it was. The markers below the loop do not depend on the list.
void ApplySpecialStyles(CodeControlClass* control, const std::vector<StylePreferenceClass>& styles,
                        const CodeControlOptionsClass& options, const SyntaxHighlightBitmapsClass& bitmaps,
                        int fileType) {
    for (const StylePreferenceClass& record : styles) {
        switch (record.StcStyle) {
            case CODE_CONTROL_STYLE_CARET: control->SetCaretForeground(record.Color); break;
            case CODE_CONTROL_STYLE_CURRENT_LINE:
                control->SetCaretLineVisible(true);
                control->SetCaretLineBackground(record.BackgroundColor);
                break;
            case CODE_CONTROL_STYLE_SELECTION:
                control->SetSelForeground(true, record.Color);
                control->SetSelBackground(true, record.BackgroundColor);
                break;
            case CODE_CONTROL_STYLE_CODE_FOLDING:
                if (options.EnableCodeFolding) {
                    // Scintilla draws the fold margin as a fine pattern of these two colours;
                    // giving both the same one makes it plain.
                    control->SetFoldMarginColour(true, record.BackgroundColor);
                    control->SetFoldMarginHiColour(true, record.BackgroundColor);
                    for (const auto& marker : FoldMarkers) {
                        // The colours look swapped but are not: Scintilla fills a fold box with
                        // the marker's foreground and draws its outline and sign in the marker's
                        // background.
                        control->MarkerDefine(marker[0], marker[1], record.BackgroundColor, record.Color);
                    }
                }
                break;
            case CODE_CONTROL_STYLE_RIGHT_MARGIN:
                if (options.RightMargin > 0) {
                    control->SetEdgeColour(record.Color);
                }
                break;
            default: break;
        }
    }
    DefineBitmapMarker(control, CODE_CONTROL_SEARCH_HIT_GOOD_MARKER, bitmaps.MagnifierBitmap);
    DefineBitmapMarker(control, CODE_CONTROL_SEARCH_HIT_BAD_MARKER, bitmaps.MagnifierExclamationBitmap);
    DefineBitmapMarker(control, CODE_CONTROL_BOOKMARK_MARKER, bitmaps.BookmarkBitmap);
    // A built-in symbol, so this marker is there even when no bitmap loaded.
    control->MarkerDefine(CODE_CONTROL_LINT_RESULT_MARKER, wxSTC_MARK_ARROW, *wxRED, *wxRED);
    DefineBitmapMarker(control, CODE_CONTROL_EXECUTION_MARKER, bitmaps.ArrowRightBitmap);
    DefineBitmapMarker(control, CODE_CONTROL_BREAKPOINT_MARKER, bitmaps.BreakpointBitmap);
    ApplyStyles(control, styles, options.PhpStyles, fileType);
}

void ApplyStyles(CodeControlClass* control, const std::vector<StylePreferenceClass>& styles,
                 const std::vector<StylePreferenceClass>& phpStyles, int fileType) {
    // This record of the PHP list gives the default style its look for every file type, so the PHP
    // list is needed even when another list is shown.
    const StylePreferenceClass& phpDefault = FindByStcStyle(phpStyles, 118);
    StyleFontClass fonts;
    SetLook(control, fonts, wxSTC_STYLE_DEFAULT, phpDefault);
    // Only styles with a record are set. Scintilla copies the default style to the others on
    // StyleClearAll alone, which is not called here, so a style without a record keeps its look.
    // For text each record supplies just its style number, and the look is phpDefault.
    for (const StylePreferenceClass& record : styles) {
        SetLook(control, fonts, record.StcStyle, fileType == FileTypeClass::FILE_TYPE_TEXT ? phpDefault : record);
    }
    control->IndicatorSetStyle(CODE_CONTROL_INDICATOR_FIND, wxSTC_INDIC_ROUNDBOX);
    control->IndicatorSetForeground(CODE_CONTROL_INDICATOR_FIND,
                                    FindByStcStyle(styles, CODE_CONTROL_STYLE_HIGHLIGHT_MATCHES).Color);
}

}  // namespace qvn
