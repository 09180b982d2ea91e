// The style catalogue: the fixed inventory of named styles of the thirteen
// language lists of the editor options, 408 records in all. A display name is
// a label and also the base of the record's settings group, so every name is
// kept exactly as stored settings know it, misspellings included.
//
// The JavaScript list carries the C++ lexer's numbering and shares the names
// (and so the settings groups) of styles 9, 23 and 24 with the C++ list.
#pragma once

#include <cstddef>
#include <vector>

#include "project/code_control/code_control_options_class.h"

namespace qvn {

// The thirteen lists in the member order of CodeControlOptionsClass.
enum class StyleListId { Php, Sql, Css, Js, Config, Crontab, Cpp, Yaml, Ruby, Lua, Markdown, Bash, Diff };

// Kept by hand, since nothing derives it from the enumeration: Php is 0 and Diff is 12, so a list
// index is valid below 13. A new list needs its enumerator and this count changed together, plus a
// catalogue array, a case in both switches of the source file and an entry in the fill order
// there; an id left out of the fill order would simply get no records.
inline constexpr std::size_t StyleListCount = 13;

// One catalogue record: a style number of the list's lexer (or 33-37, 512-517)
// and its display name.
struct StyleCatalogueRowClass {
    // Identifies a style only together with its list, because the lists reuse the same numbers: 9
    // is "HTML Comment" in the PHP list, "CSS Comment" in the CSS list and "Config Directive" in
    // the Config list, while 0 and 34 occur in all thirteen. The rows are not sorted by this
    // number (Ruby begins 0, 18, 7), so a lookup has to scan the list and cannot search it by
    // halves or use the number as an index.
    int StcStyle;
    const char* Name;
};

// The records of each list in catalogue order.
// PHP: 85 records.
inline constexpr StyleCatalogueRowClass PhpStyleCatalogue[] = {
    {118, "PHP Default"},
    {119, "PHP Double Quoted String"},
    {120, "PHP Single Quoted String"},
    {121, "PHP Keyword"},
    {122, "PHP Number Constant"},
    {123, "PHP Variable"},
    {124, "PHP Multi Line Comment"},
    {125, "PHP Line Comment"},
    {126, "PHP Variable Inside Double Quoted String"},
    {104, "PHP Complex Variable"},
    {127, "PHP Operator"},
    {34, "PHP Matching Brace"},
    {35, "PHP Mismatched Brace"},
    {33, "PHP Line Number Margin"},
    {37, "PHP Indentation Guides"},
    {512, "PHP Caret"},
    {513, "PHP Current Line"},
    {514, "PHP Selection"},
    {515, "PHP Code Fold Margin"},
    {516, "PHP Right Margin"},
    {517, "PHP Highlight Matches"},
    {0, "HTML Default"},
    {1, "HTML Known Tag"},
    {2, "HTML Unknown Tag"},
    {3, "HTML Attribute"},
    {4, "HTML Unknown Attribute"},
    {5, "HTML Number"},
    {6, "HTML Double Quoted String"},
    {7, "HTML Single Quoted String"},
    {8, "HTML Other"},
    {9, "HTML Comment"},
    {10, "HTML Entity"},
    {19, "HTML Value"},
    {18, "HTML Embedded Script Start"},
    {11, "HTML Embedded Script End"},
    {41, "Embedded Javascript Default"},
    {42, "Embedded Javascript Multi Line Comment"},
    {44, "Embedded Javascript Doc Comment"},
    {43, "Embedded Javascript Line Comment"},
    {48, "Embedded Javascript Double Quoted String"},
    {47, "Embedded Javascript Keyword"},
    {45, "Embedded Javascript Number"},
    {52, "Embedded Javascript Regular Expression"},
    {49, "Embedded Javascript Single Quoted String"},
    {40, "Embedded Javascript Start"},
    {51, "Embedded Javascript End-Of-Line"},
    {50, "Embedded Javascript Symbols"},
    {46, "Embedded Javascript Variable"},
    {21, "XML Default"},
    {23, "XML First Parameter"},
    {30, "XML First Parameter Comment"},
    {31, "XML Block"},
    {22, "XML Command"},
    {29, "XML Comment"},
    {24, "XML Double Quoted String"},
    {28, "XML Entity"},
    {26, "XML Error"},
    {25, "XML String"},
    {27, "XML Special"},
    {20, "XML C Comment"},
    {13, "XML End"},
    {12, "XML Start"},
    {55, "ERB Script Start"},
    {56, "ERB Script Default"},
    {57, "ERB Comment"},
    {58, "ERB Line Comment"},
    {59, "ERB Doc Comment"},
    {60, "ERB Number"},
    {61, "ERB Identifier"},
    {62, "ERB Keyword"},
    {63, "ERB Double Quoted String"},
    {64, "ERB Single Quoted String"},
    {65, "ERB Operator"},
    {67, "ERB Regular Expression"},
    {66, "ERB End-Of-Line"},
    {80, "Other Embedded Script Start"},
    {81, "Other Embedded Script Default"},
    {82, "Other Embedded Script Line Comment"},
    {83, "Other Embedded Script Number"},
    {84, "Other Embedded Script Variable"},
    {85, "Other Embedded Script String"},
    {86, "Other Embedded Identifier"},
    {87, "Other Embedded Script End-Of-Line"},
    {15, "ERB Start"},
    {16, "ERB At Start"},
};

// SQL: 29 records.
inline constexpr StyleCatalogueRowClass SqlStyleCatalogue[] = {
    {0, "SQL Default"},
    {1, "SQL Comment"},
    {2, "SQL Single Line Comment"},
    {3, "SQL Doc Comment"},
    {4, "SQL Number"},
    {5, "SQL Keyword"},
    {6, "SQL String"},
    {7, "SQL Character"},
    {10, "SQL Operator"},
    {11, "SQL Identifier"},
    {15, "SQL Single Line Doc Comment"},
    {16, "SQL Database Objects"},
    {17, "SQL Stored Procedure Keyword"},
    {18, "SQL Doxygen Comment Error"},
    {19, "SQL User Keywords 1"},
    {20, "SQL User Keywords 2"},
    {21, "SQL User Keywords 3"},
    {22, "SQL User Keywords 4"},
    {23, "SQL Quoted Identifier"},
    {34, "SQL Matching Brace"},
    {35, "SQL Mismatched Brace"},
    {33, "SQL Line Number Margin"},
    {37, "SQL Indentation Guides"},
    {512, "SQL Caret"},
    {513, "SQL Current Line"},
    {514, "SQL Selection"},
    {515, "SQL Code Fold Margin"},
    {516, "SQL Right Margin"},
    {517, "SQL Highlight Matches"},
};

// CSS: 27 records.
inline constexpr StyleCatalogueRowClass CssStyleCatalogue[] = {
    {0, "CSS Default"},
    {1, "CSS Tag Selector"},
    {2, "CSS Class Selector"},
    {3, "CSS Pseudo Class Selector"},
    {4, "CSS Unknown Pseudo Class Selector"},
    {5, "CSS Operator"},
    {6, "CSS Property"},
    {7, "CSS Unknown Property"},
    {8, "CSS Value"},
    {9, "CSS Comment"},
    {10, "CSS ID Selector"},
    {11, "CSS Important"},
    {12, "CSS Directive"},
    {13, "CSS Double Quoted String"},
    {14, "CSS Single Quoted String"},
    {15, "CSS 2 Property"},
    {16, "CSS Attribute Selector"},
    {34, "CSS Matching Brace"},
    {35, "CSS Mismatched Brace"},
    {33, "CSS Line Number Margin"},
    {37, "CSS Indentation Guides"},
    {512, "CSS Caret"},
    {513, "CSS Current Line"},
    {514, "CSS Selection"},
    {515, "CSS Code Fold Margin"},
    {516, "CSS Right Margin"},
    {517, "CSS Highlight Matches"},
};

// JavaScript: 29 records.
inline constexpr StyleCatalogueRowClass JsStyleCatalogue[] = {
    {0, "Javascript Start"},
    {1, "Javascript Multi Line Comment"},
    {2, "Javascript Line Comment"},
    {3, "Javascript Doc Comment"},
    {17, "Javascript Doc Comment Keyword"},
    {18, "Javascript Doc Comment Keyword Error"},
    {4, "Javascript Number"},
    {5, "Javascript Keyword"},
    {11, "Javascript Identifier"},
    {6, "Javascript Double Quoted String"},
    {7, "Javascript Single Quoted String"},
    {10, "Javascript Operators"},
    {12, "Javascript End-Of-Line"},
    {14, "Javascript Regular Expression"},
    {15, "Javascript Singe Line Doc Comment"},
    {16, "Javascript Keyword 2"},
    {9, "C++ Preprocessor"},
    {23, "C++ Preprocessor Comments"},
    {24, "C++ Preprocessor Doc Comments"},
    {34, "Javascript Matching Brace"},
    {35, "Javascript Mismatched Brace"},
    {33, "Javascript Line Number Margin"},
    {37, "Javascript Indentation Guides"},
    {512, "Javascript Caret"},
    {513, "Javascript Current Line"},
    {514, "Javascript Selection"},
    {515, "Javascript Code Fold Margin"},
    {516, "Javascript Right Margin"},
    {517, "Javascript Highlight Matches"},
};

// Config: 20 records.
inline constexpr StyleCatalogueRowClass ConfigStyleCatalogue[] = {
    {0, "Config Default"},
    {1, "Config Comment"},
    {9, "Config Directive"},
    {4, "Config Extension"},
    {3, "Config Identifier"},
    {8, "Config IP Address"},
    {2, "Config Number"},
    {7, "Config Operator"},
    {5, "Config Parameter"},
    {6, "Config String"},
    {34, "Matching Brace"},
    {35, "Mismatched Brace"},
    {33, "Line Number Margin"},
    {37, "Indentation Guides"},
    {512, "Config Caret"},
    {513, "Config Current Line"},
    {514, "Config Selection"},
    {515, "Config Code Fold Margin"},
    {516, "Config Right Margin"},
    {517, "Config Highlight Matches"},
};

// Crontab: 21 records.
inline constexpr StyleCatalogueRowClass CrontabStyleCatalogue[] = {
    {0, "Crontab Default"},
    {6, "Crontab Asterisk"},
    {1, "Crontab Comment"},
    {9, "Crontab Environment"},
    {10, "Crontab Identifier"},
    {4, "Crontab Keyword"},
    {5, "Crontab Modifier"},
    {7, "Crontab Number"},
    {3, "Crontab Section"},
    {8, "Crontab String"},
    {2, "Crontab Task"},
    {34, "Crontab Matching Brace"},
    {35, "Crontab Mismatched Brace"},
    {33, "Crontab Line Number Margin"},
    {37, "Crontab Indentation Guides"},
    {512, "Crontab Caret"},
    {513, "Crontab Current Line"},
    {514, "Crontab Selection"},
    {515, "Crontab Code Fold Margin"},
    {516, "Crontab Right Margin"},
    {517, "Crontab Highlight Matches"},
};

// C++: 29 records.
inline constexpr StyleCatalogueRowClass CppStyleCatalogue[] = {
    {0, "C++ Start"},
    {1, "C++ Multi Line Comment"},
    {2, "C++ Line Comment"},
    {3, "C++ Doc Comment"},
    {17, "C++ Doc Comment Keyword"},
    {18, "C++ Doc Comment Keyword Error"},
    {4, "C++ Number"},
    {5, "C++ Keyword"},
    {11, "C++ Identifier"},
    {6, "C++ Double Quoted String"},
    {7, "C++ Single Quoted String"},
    {10, "C++ Operators"},
    {12, "C++ End-Of-Line"},
    {14, "C++ Regular Expression"},
    {15, "C++ Singe Line Doc Comment"},
    {16, "C++ Keyword 2"},
    {9, "C++ Preprocessor"},
    {23, "C++ Preprocessor Comments"},
    {24, "C++ Preprocessor Doc Comments"},
    {34, "C++ Matching Brace"},
    {35, "C++ Mismatched Brace"},
    {33, "C++ Line Number Margin"},
    {37, "C++ Indentation Guides"},
    {512, "C++ Caret"},
    {513, "C++ Current Line"},
    {514, "C++ Selection"},
    {515, "C++ Code Fold Margin"},
    {516, "C++ Right Margin"},
    {517, "C++ Highlight Matches"},
};

// YAML: 20 records.
inline constexpr StyleCatalogueRowClass YamlStyleCatalogue[] = {
    {0, "YAML Default"},
    {1, "YAML Comment"},
    {6, "YAML Document"},
    {8, "YAML Error"},
    {2, "YAML Identifier"},
    {3, "YAML Keyword"},
    {4, "YAML Number"},
    {9, "YAML Ooerator"},
    {5, "YAML Reference"},
    {7, "YAML Text"},
    {34, "YAML Matching Brace"},
    {35, "YAML Mismatched Brace"},
    {33, "YAML Line Number Margin"},
    {37, "YAML Indentation Guides"},
    {512, "YAML Caret"},
    {513, "YAML Current Line"},
    {514, "YAML Selection"},
    {515, "YAML Code Fold Margin"},
    {516, "YAML Right Margin"},
    {517, "YAML Highlight Matches"},
};

// Ruby: 44 records.
inline constexpr StyleCatalogueRowClass RubyStyleCatalogue[] = {
    {0, "Ruby Default"},
    {18, "Ruby Backticks"},
    {7, "Ruby Character"},
    {8, "Ruby ClassName"},
    {17, "Ruby Class Variable"},
    {2, "Ruby Single Line Comment"},
    {19, "Ruby Data Section"},
    {9, "Ruby Defined Name"},
    {1, "Ruby Error"},
    {13, "Ruby Global"},
    {20, "Ruby Heredoc Delimiter"},
    {21, "Ruby Here Q"},
    {22, "Ruby Here QQ"},
    {23, "Ruby Here QX"},
    {11, "Ruby Identifier"},
    {16, "Ruby Instance Variable"},
    {15, "Ruby Module Name"},
    {4, "Ruby Number"},
    {10, "Ruby Operator"},
    {3, "Ruby POD"},
    {12, "Ruby Regular Expression"},
    {40, "Ruby STD Error"},
    {30, "Ruby STD In"},
    {31, "Ruby STD Out"},
    {6, "Ruby String"},
    {24, "Ruby String Q"},
    {25, "Ruby String QQ"},
    {27, "Ruby String QR"},
    {28, "Ruby String QW"},
    {26, "Ruby String QX"},
    {14, "Ruby Symbol"},
    {41, "Ruby Upper bound"},
    {5, "Ruby Keyword"},
    {29, "Ruby Keyword Demoted"},
    {34, "Ruby Matching Brace"},
    {35, "Ruby Mismatched Brace"},
    {33, "Ruby Line Number Margin"},
    {37, "Ruby Indentation Guides"},
    {512, "Ruby Caret"},
    {513, "Ruby Current Line"},
    {514, "Ruby Selection"},
    {515, "Ruby Code Fold Margin"},
    {516, "Ruby Right Margin"},
    {517, "Ruby Highlight Matches"},
};

// Lua: 31 records.
inline constexpr StyleCatalogueRowClass LuaStyleCatalogue[] = {
    {0, "Lua Default"},
    {7, "Lua Character"},
    {1, "Lua Multi line Comment"},
    {3, "Lua Doc Comment"},
    {2, "Lua Single Line Comment"},
    {11, "Lua Identifier"},
    {20, "Lua Label"},
    {8, "Lua String Literal"},
    {4, "Lua Number"},
    {10, "Lua Operator"},
    {9, "Lua Preprocessor"},
    {6, "Lua String"},
    {12, "Lua String EOL"},
    {5, "Lua Keywords"},
    {13, "Lua Keywords 2"},
    {14, "Lua Keywords 3"},
    {15, "Lua Keywords 4"},
    {16, "Lua Keywords 5"},
    {17, "Lua Keywords 6"},
    {18, "Lua Keywords 7"},
    {19, "Lua Keywords 8"},
    {34, "Lua Matching Brace"},
    {35, "Lua Mismatched Brace"},
    {33, "Lua Line Number Margin"},
    {37, "Lua Indentation Guides"},
    {512, "Lua Caret"},
    {513, "Lua Current Line"},
    {514, "Lua Selection"},
    {515, "Lua Code Fold Margin"},
    {516, "Lua Right Margin"},
    {517, "Lua Highlight Matches"},
};

// Markdown: 32 records.
inline constexpr StyleCatalogueRowClass MarkdownStyleCatalogue[] = {
    {0, "Markdown Default"},
    {15, "Markdown Block quote"},
    {19, "Markdown Code"},
    {20, "Markdown Code 2"},
    {21, "Markdown Code BK"},
    {4, "Markdown Em1"},
    {5, "Markdown Em2"},
    {6, "Markdown Header 1"},
    {7, "Markdown Header 2"},
    {8, "Markdown Header 3"},
    {9, "Markdown Header 4"},
    {10, "Markdown Header 5"},
    {11, "Markdown Header 6"},
    {17, "Markdown HRule"},
    {1, "Markdown Line Begin"},
    {18, "Markdown Link"},
    {14, "Markdown Ordered List Item"},
    {12, "Markdown Prechar"},
    {16, "Markdown Strikeout"},
    {2, "Markdown Strong 1"},
    {3, "Markdown Strong 2"},
    {13, "Markdown Unordered List Item"},
    {34, "Markdown Matching Brace"},
    {35, "Markdown Mismatched Brace"},
    {33, "Markdown Line Number Margin"},
    {37, "Markdown Indentation Guides"},
    {512, "Markdown Caret"},
    {513, "Markdown Current Line"},
    {514, "Markdown Selection"},
    {515, "Markdown Code Fold Margin"},
    {516, "Markdown Right Margin"},
    {517, "Markdown Highlight Matches"},
};

// Bash: 23 records.
inline constexpr StyleCatalogueRowClass BashStyleCatalogue[] = {
    {0, "Bash Default"},
    {11, "Bash Backticks"},
    {6, "Bash Character"},
    {2, "Bash Single line Comment"},
    {1, "Bash Error"},
    {12, "Bash Heredoc Delimiter"},
    {8, "Bash Identifier"},
    {3, "Bash Number"},
    {7, "Bash Operator"},
    {10, "Bash Parameter"},
    {9, "Bash Scalar"},
    {5, "Bash String"},
    {4, "Bash Keyword"},
    {34, "Bash Matching Brace"},
    {35, "Bash Mismatched Brace"},
    {33, "Bash Line Number Margin"},
    {37, "Bash Indentation Guides"},
    {512, "Bash Caret"},
    {513, "Bash Current Line"},
    {514, "Bash Selection"},
    {515, "Bash Code Fold Margin"},
    {516, "Bash Right Margin"},
    {517, "Bash Highlight Matches"},
};

// Diff: 18 records.
inline constexpr StyleCatalogueRowClass DiffStyleCatalogue[] = {
    {0, "Diff Default"},
    {6, "Diff Added"},
    {7, "Diff Changed"},
    {2, "Diff Command"},
    {1, "Diff Comment"},
    {5, "Diff Deleted"},
    {3, "Diff Header"},
    {4, "Diff Position"},
    {34, "Diff Matching Brace"},
    {35, "Diff Mismatched Brace"},
    {33, "Diff Line Number Margin"},
    {37, "Diff Indentation Guides"},
    {512, "Diff Caret"},
    {513, "Diff Current Line"},
    {514, "Diff Selection"},
    {515, "Diff Code Fold Margin"},
    {516, "Diff Right Margin"},
    {517, "Diff Highlight Matches"},
};
// A view of one list's records.
struct StyleCatalogueListClass {
    // Points at the first row of one of the constant arrays above and owns nothing. Copying the
    // view is cheap and no one frees the rows; their names are string literals, so they meet the
    // lifetime that CodeControlStylesAdd asks for.
    const StyleCatalogueRowClass* Rows;
    // No closing row marks the end of an array, so loops must stop by this count. For Diff it is
    // 18: the valid indexes run from 0 to 17, and Rows[17] is the "Diff Highlight Matches" record
    // with number 517.
    std::size_t Count;
};

// The catalogue of one list. Never fails.
StyleCatalogueListClass StyleCatalogue(StyleListId list);

// The list of the options that id names. The reference is the options'.
std::vector<StylePreferenceClass>& CodeControlStyleList(CodeControlOptionsClass& options, StyleListId list);
// The same choice for options that may only be read; the vector is returned by reference and not
// copied, so it must not be used after the options are gone. References to single records are more
// fragile than the one to the list, as appending to the vector can move them.
const std::vector<StylePreferenceClass>& CodeControlStyleList(const CodeControlOptionsClass& options, StyleListId list);

// Appends a fresh record bound to the number and the name (which must outlive
// the list). Checks nothing: a number or name already present is appended again.
void CodeControlStylesAdd(std::vector<StylePreferenceClass>& list, int stcStyle, const char* name);

// Appends the catalogue's records to the thirteen lists of the options, each
// list in catalogue order. Expects empty lists; does not clear them.
void CodeControlStylesAddCatalogue(CodeControlOptionsClass& options);

}  // namespace qvn
