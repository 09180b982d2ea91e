// The styling steps of the thirteen language lists. Every theme colours the
// same records the same way and differs only in its palette: a step names a
// style number of its list, the attribute it writes and where its colour
// comes from (a role of the theme's palette or one of four fixed colours).
// Bold and italic steps set their flag to true and carry no colour.
//
// Invariants the tests hold: no (style, attribute) pair twice in one table,
// every style a step names is in its list, and the ten common steps stand as
// one block (after the PHP styles proper in the PHP list, last elsewhere).
#pragma once

#include <cstddef>

#include "themes/style_catalogue.h"

namespace qvn {

// The thirteen colour roles, in palette order.
enum class ThemeColorRole {
    Foreground,
    Background,
    String,
    Comment,
    LineComment,
    Variable,
    Keyword,
    Number,
    Operator,
    LineNumber,
    MatchingBrace,
    CurrentLine,
    Selection
};

inline constexpr std::size_t ThemeColorRoleCount = 13;

// Where a step's colour comes from: a role (same order and values as
// ThemeColorRole) or one of the four colours that are the same in every
// theme. None marks the flag steps.
enum class ThemeColorSource {
    Foreground,
    Background,
    String,
    Comment,
    LineComment,
    Variable,
    Keyword,
    Number,
    Operator,
    LineNumber,
    MatchingBrace,
    CurrentLine,
    Selection,
    FixedRed,     // #FF0000: mismatched braces, deleted diff lines
    FixedYellow,  // #FFFF00: highlight matches
    FixedBlue,    // #0000FF: added diff lines
    FixedGreen,   // #00FF00: changed diff lines
    None
};

// Colour sources that carry a colour: the 13 roles and the 4 fixed colours.
inline constexpr std::size_t ThemeColorSourceCount = 17;

inline constexpr const char* ThemeFixedColors[4] = {"#FF0000", "#FFFF00", "#0000FF", "#00FF00"};

enum class StyleAttribute { Foreground, Background, Bold, Italic };

struct ThemeStepClass {
    int StcStyle;
    StyleAttribute Attribute;
    ThemeColorSource Source;
};

#define QVN_FG(style, source) ThemeStepClass{style, StyleAttribute::Foreground, ThemeColorSource::source}
#define QVN_BG(style, source) ThemeStepClass{style, StyleAttribute::Background, ThemeColorSource::source}
#define QVN_BOLD(style) ThemeStepClass{style, StyleAttribute::Bold, ThemeColorSource::None}
#define QVN_ITALIC(style) ThemeStepClass{style, StyleAttribute::Italic, ThemeColorSource::None}

// The ten steps every list shares: braces, line numbers, caret, current line,
// selection and highlight matches. Indentation guides (37), the fold margin
// (515) and the right margin (516) are left to the reset.
#define QVN_COMMON_THEME_STEPS                                                                   \
    QVN_FG(34, MatchingBrace), QVN_FG(35, FixedRed), QVN_FG(33, LineNumber), QVN_BG(33, Background), \
        QVN_FG(512, LineNumber), QVN_BG(512, Background), QVN_FG(513, Foreground),                 \
        QVN_BG(513, CurrentLine), QVN_BG(514, Selection), QVN_FG(517, FixedYellow)

// PHP list: the PHP styles, the common block, then HTML, embedded JavaScript,
// XML, ERB and other embedded script.
inline constexpr ThemeStepClass PhpThemeSteps[] = {
    QVN_FG(119, String), QVN_FG(120, String), QVN_FG(121, Keyword), QVN_BOLD(121), QVN_FG(122, Number),
    QVN_FG(123, Variable), QVN_FG(104, Variable), QVN_FG(124, Comment), QVN_FG(125, LineComment),
    QVN_FG(126, Variable), QVN_FG(127, Operator), QVN_BOLD(127),
    QVN_COMMON_THEME_STEPS,
    // HTML
    QVN_FG(1, Variable), QVN_BOLD(1), QVN_FG(3, Foreground), QVN_BOLD(3), QVN_FG(6, String), QVN_FG(7, String),
    QVN_FG(9, Comment), QVN_FG(18, Foreground), QVN_FG(11, Foreground),
    // Embedded JavaScript: the keyword style is bold, the variable style is not.
    QVN_FG(40, Foreground), QVN_FG(41, Foreground), QVN_FG(42, Comment), QVN_FG(43, LineComment),
    QVN_FG(44, Comment), QVN_FG(45, Number), QVN_FG(46, Variable), QVN_FG(47, Keyword), QVN_BOLD(47),
    QVN_FG(48, String), QVN_FG(49, String), QVN_FG(50, Operator), QVN_FG(52, Variable), QVN_FG(51, String),
    // XML
    QVN_FG(21, Foreground), QVN_FG(23, Foreground), QVN_FG(30, Comment), QVN_FG(31, Foreground),
    QVN_FG(22, Foreground), QVN_FG(29, Comment), QVN_FG(24, String), QVN_FG(28, Foreground),
    QVN_FG(26, Foreground), QVN_FG(25, String), QVN_FG(27, Foreground), QVN_FG(20, Comment),
    QVN_FG(13, Foreground), QVN_FG(12, Foreground),
    // ERB
    QVN_FG(55, Foreground), QVN_FG(56, Foreground), QVN_FG(57, Comment), QVN_FG(58, Comment),
    QVN_FG(59, Comment), QVN_FG(60, Number), QVN_FG(61, Variable), QVN_FG(62, Keyword), QVN_BOLD(62),
    QVN_FG(63, String), QVN_FG(64, String), QVN_FG(65, Operator), QVN_FG(67, Variable), QVN_FG(66, String),
    // Other embedded script
    QVN_FG(80, Foreground), QVN_FG(81, Foreground), QVN_FG(82, Comment), QVN_FG(83, Number),
    QVN_FG(84, Variable), QVN_FG(85, String), QVN_FG(86, Variable),
    QVN_FG(15, Foreground), QVN_FG(16, Foreground),
};

inline constexpr ThemeStepClass SqlThemeSteps[] = {
    QVN_FG(1, Comment), QVN_FG(2, LineComment), QVN_FG(3, Comment), QVN_FG(5, Keyword), QVN_BOLD(5),
    QVN_FG(6, String), QVN_FG(7, String), QVN_FG(15, Comment), QVN_ITALIC(16),
    QVN_COMMON_THEME_STEPS,
};

inline constexpr ThemeStepClass CssThemeSteps[] = {
    QVN_FG(16, Keyword), QVN_FG(2, Foreground), QVN_FG(9, Comment), QVN_FG(12, Foreground), QVN_FG(13, String),
    QVN_FG(10, Foreground), QVN_FG(6, Variable), QVN_ITALIC(6), QVN_FG(15, Variable), QVN_ITALIC(15),
    QVN_FG(11, Keyword), QVN_BOLD(11), QVN_FG(3, Foreground), QVN_ITALIC(3), QVN_FG(14, String),
    QVN_FG(7, Foreground), QVN_FG(4, Foreground),
    QVN_COMMON_THEME_STEPS,
};

// JavaScript and C++ share the C++ lexer and one table of steps.
#define QVN_C_LEXER_THEME_STEPS                                                                         \
    QVN_FG(0, Foreground), QVN_FG(1, Comment), QVN_FG(2, LineComment), QVN_FG(3, Comment), QVN_FG(17, Comment), \
        QVN_FG(18, Comment), QVN_FG(4, Number), QVN_FG(5, Keyword), QVN_BOLD(5), QVN_FG(11, Variable),       \
        QVN_FG(6, String), QVN_FG(7, String), QVN_FG(10, Operator), QVN_FG(12, String), QVN_FG(14, Variable), \
        QVN_FG(15, Comment), QVN_FG(16, Keyword), QVN_BOLD(16), QVN_FG(9, Foreground), QVN_FG(23, Foreground), \
        QVN_FG(24, Foreground), QVN_COMMON_THEME_STEPS

inline constexpr ThemeStepClass JsThemeSteps[] = {QVN_C_LEXER_THEME_STEPS};

inline constexpr ThemeStepClass ConfigThemeSteps[] = {
    QVN_FG(0, Foreground), QVN_FG(1, Comment), QVN_FG(9, String), QVN_FG(4, String), QVN_FG(3, Variable),
    QVN_FG(8, Variable), QVN_FG(2, Number), QVN_FG(7, Operator), QVN_FG(5, String), QVN_FG(6, String),
    QVN_COMMON_THEME_STEPS,
};

inline constexpr ThemeStepClass CrontabThemeSteps[] = {
    QVN_FG(0, Foreground), QVN_FG(6, Operator), QVN_FG(1, Comment), QVN_FG(9, String), QVN_FG(10, Variable),
    QVN_FG(4, Keyword), QVN_FG(5, Variable), QVN_FG(7, Number), QVN_FG(3, String), QVN_FG(8, String),
    QVN_FG(2, String),
    QVN_COMMON_THEME_STEPS,
};

inline constexpr ThemeStepClass CppThemeSteps[] = {QVN_C_LEXER_THEME_STEPS};

inline constexpr ThemeStepClass YamlThemeSteps[] = {
    QVN_FG(0, Foreground), QVN_FG(1, Comment), QVN_FG(6, String), QVN_FG(8, Foreground), QVN_FG(2, Variable),
    QVN_FG(3, Keyword), QVN_FG(4, Number), QVN_FG(9, Operator), QVN_FG(5, Variable), QVN_FG(7, String),
    QVN_COMMON_THEME_STEPS,
};

inline constexpr ThemeStepClass RubyThemeSteps[] = {
    QVN_FG(0, Foreground), QVN_FG(18, Foreground), QVN_FG(7, String), QVN_FG(8, Variable), QVN_FG(17, Variable),
    QVN_FG(2, Comment), QVN_FG(19, Foreground), QVN_FG(9, Foreground), QVN_FG(1, Foreground),
    QVN_FG(13, Foreground), QVN_FG(20, Foreground), QVN_FG(21, Foreground), QVN_FG(22, Foreground),
    QVN_FG(23, Foreground), QVN_FG(11, Variable), QVN_FG(16, Variable), QVN_FG(15, Foreground),
    QVN_FG(4, Number), QVN_FG(10, Operator), QVN_FG(3, Foreground), QVN_FG(12, Foreground),
    QVN_FG(40, Foreground), QVN_FG(30, Foreground), QVN_FG(31, Foreground), QVN_FG(6, String),
    QVN_FG(24, String), QVN_FG(25, String), QVN_FG(27, String), QVN_FG(28, String), QVN_FG(26, String),
    QVN_FG(14, Keyword), QVN_FG(41, Foreground), QVN_FG(5, Keyword), QVN_FG(29, Keyword),
    QVN_COMMON_THEME_STEPS,
};

inline constexpr ThemeStepClass LuaThemeSteps[] = {
    QVN_FG(0, Foreground), QVN_FG(7, String), QVN_FG(1, Comment), QVN_FG(3, Comment), QVN_FG(2, Comment),
    QVN_FG(11, Variable), QVN_FG(20, Variable), QVN_FG(8, String), QVN_FG(4, Number), QVN_FG(10, Operator),
    QVN_FG(9, Foreground), QVN_FG(6, String), QVN_FG(12, String), QVN_FG(5, Keyword), QVN_FG(13, Keyword),
    QVN_FG(14, Keyword), QVN_FG(15, Keyword), QVN_FG(16, Keyword), QVN_FG(17, Keyword), QVN_FG(18, Keyword),
    QVN_FG(19, Keyword),
    QVN_COMMON_THEME_STEPS,
};

inline constexpr ThemeStepClass MarkdownThemeSteps[] = {
    QVN_FG(0, Foreground), QVN_FG(15, String), QVN_FG(19, String), QVN_FG(20, String), QVN_FG(21, String),
    QVN_FG(4, Foreground), QVN_FG(5, Foreground), QVN_FG(6, String), QVN_FG(7, String), QVN_FG(8, String),
    QVN_FG(9, String), QVN_FG(10, String), QVN_FG(11, String), QVN_FG(17, String), QVN_FG(1, Foreground),
    QVN_FG(18, String), QVN_FG(14, Variable), QVN_FG(12, Foreground), QVN_FG(16, Foreground),
    QVN_FG(2, Keyword), QVN_FG(3, Keyword), QVN_FG(13, Variable),
    QVN_COMMON_THEME_STEPS,
};

inline constexpr ThemeStepClass BashThemeSteps[] = {
    QVN_FG(0, Foreground), QVN_FG(11, String), QVN_FG(6, String), QVN_FG(2, Comment), QVN_FG(1, Foreground),
    QVN_FG(12, Foreground), QVN_FG(8, Variable), QVN_FG(3, Number), QVN_FG(7, Operator), QVN_FG(10, Variable),
    QVN_FG(9, String), QVN_FG(5, String), QVN_FG(4, Keyword),
    QVN_COMMON_THEME_STEPS,
};

// Diff: added lines blue, changed lines green, deleted lines red, in every theme.
inline constexpr ThemeStepClass DiffThemeSteps[] = {
    QVN_FG(0, Foreground), QVN_FG(6, FixedBlue), QVN_FG(7, FixedGreen), QVN_FG(2, Foreground),
    QVN_FG(1, Comment), QVN_FG(5, FixedRed), QVN_FG(3, Foreground), QVN_FG(4, Foreground),
    QVN_COMMON_THEME_STEPS,
};

#undef QVN_C_LEXER_THEME_STEPS
#undef QVN_COMMON_THEME_STEPS
#undef QVN_ITALIC
#undef QVN_BOLD
#undef QVN_BG
#undef QVN_FG

// A view of one list's steps.
struct ThemeStepListClass {
    const ThemeStepClass* Steps;
    std::size_t Count;
};

// The step table of one list. Never fails.
ThemeStepListClass ThemeStepTable(StyleListId list);

}  // namespace qvn
