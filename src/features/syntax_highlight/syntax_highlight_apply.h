// The steps that give an editor the look of its language: lexer, keyword
// sets, word characters and Scintilla's own completion settings, the style
// list of the editor options, the markers, the margins and folding.
// SyntaxHighlightViewClass::ApplyPreferences runs them; the colours page runs
// them for its previews. Applying them again gives the same result.
//
// Threads: GUI thread only. Nothing here owns the control or the options.
#pragma once

#include <vector>

#include <wx/bitmap.h>

#include "project/code_control/code_control_options_class.h"

namespace qvn {

class CodeControlClass;

// The five bitmaps of the marker margin; invalid until loaded.
class SyntaxHighlightBitmapsClass {
public:
    wxBitmap MagnifierBitmap;
    wxBitmap MagnifierExclamationBitmap;
    wxBitmap BookmarkBitmap;
    wxBitmap BreakpointBitmap;
    wxBitmap ArrowRightBitmap;

    // Loads each bitmap that is not valid yet from the completion images
    // (magnifier, magnifier-exclamation, bookmark, breakpoint, arrow-right);
    // one that does not load stays invalid.
    void Load();
};

// The whole set-up of a control for its file type (0-14; any other value is
// text) with the PHP keywords of phpVersion (0 PHP 5.3, 1 PHP 5.4). Markers
// whose bitmap is invalid are left undefined. Ends by recolouring the text.
void ApplySyntaxHighlight(CodeControlClass* control, CodeControlOptionsClass& options,
                          const SyntaxHighlightBitmapsClass& bitmaps, int phpVersion);

// ---- the steps, in the order ApplySyntaxHighlight uses them ----------------

// Margin 1 line numbers (or width 0), margin 2 folding with the "fold"
// properties (or width 0 and the properties "0"), margin 0 the markers 0-24.
void ApplyMarginSettings(CodeControlClass* control, const CodeControlOptionsClass& options);
// The HTML lexer with the HTML, JavaScript and PHP keywords; "$" and the
// backslash are word characters; the lint annotation style and indicator.
void ApplyPhpLexer(CodeControlClass* control, int phpVersion);
void ApplySqlLexer(CodeControlClass* control);
void ApplyCssLexer(CodeControlClass* control);
void ApplyJsLexer(CodeControlClass* control);
// The null lexer with the default word characters; no keyword sets.
void ApplyTextLexer(CodeControlClass* control);
// Caret, current line, selection, fold margin and markers, right margin from
// the list's own records, the markers 1-6, then ApplyStyles.
void ApplySpecialStyles(CodeControlClass* control, const std::vector<StylePreferenceClass>& styles,
                        const CodeControlOptionsClass& options, const SyntaxHighlightBitmapsClass& bitmaps,
                        int fileType);
// Style 32 in the look of "PHP Default", then every record of the list in its
// own look (type 0: in the look of "PHP Default"), then the search indicator.
void ApplyStyles(CodeControlClass* control, const std::vector<StylePreferenceClass>& styles,
                 const std::vector<StylePreferenceClass>& phpStyles, int fileType);

// ---- constants ---------------------------------------------------------------

// The 52 ASCII letters, the ten digits and the underscore.
inline constexpr char SyntaxHighlightWordChars[] =
    "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";
// The characters that close Scintilla's own list in PHP editors (27).
inline constexpr char SyntaxHighlightPhpStops[] = "!@#$%^&*()_+-=[]{}|;'\",./<?";
// The same for SQL, CSS and JavaScript editors (27).
inline constexpr char SyntaxHighlightCodeStops[] = "!@#$%^&*()_+-=[]\\{}|;'\",/?`";

}  // namespace qvn
