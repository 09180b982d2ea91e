/*
 * Maps a list id to its fixed records and to the matching vector of the editor options, and uses
 * both mappings to fill empty options. CodeControlStylesAddCatalogue walks the ids, takes the view
 * from StyleCatalogue and the target from CodeControlStyleList, and appends row by row through
 * CodeControlStylesAdd. The two switches must agree on every id, or one language's styles would
 * land in another's list.
 */
#include "themes/style_catalogue.h"

namespace qvn {

namespace {

// N is deduced from the array, so the count follows the table by itself: 85 for PHP, 18 for Diff.
template <std::size_t N>
constexpr StyleCatalogueListClass View(const StyleCatalogueRowClass (&rows)[N]) {
    // The arrays have static storage, so the view stays valid for the whole run.
    return StyleCatalogueListClass{rows, N};
}

}  // namespace

StyleCatalogueListClass StyleCatalogue(StyleListId list) {
    switch (list) {
        case StyleListId::Php: return View(PhpStyleCatalogue);
        case StyleListId::Sql: return View(SqlStyleCatalogue);
        case StyleListId::Css: return View(CssStyleCatalogue);
        case StyleListId::Js: return View(JsStyleCatalogue);
        case StyleListId::Config: return View(ConfigStyleCatalogue);
        case StyleListId::Crontab: return View(CrontabStyleCatalogue);
        case StyleListId::Cpp: return View(CppStyleCatalogue);
        case StyleListId::Yaml: return View(YamlStyleCatalogue);
        case StyleListId::Ruby: return View(RubyStyleCatalogue);
        case StyleListId::Lua: return View(LuaStyleCatalogue);
        case StyleListId::Markdown: return View(MarkdownStyleCatalogue);
        case StyleListId::Bash: return View(BashStyleCatalogue);
        case StyleListId::Diff: return View(DiffStyleCatalogue);
    }
    // Reached only by a value outside the enumeration, such as a cast integer; it gets the PHP
    // records, and CodeControlStyleList falls back to the PHP list likewise.
    return View(PhpStyleCatalogue);
}

std::vector<StylePreferenceClass>& CodeControlStyleList(CodeControlOptionsClass& options, StyleListId list) {
    switch (list) {
        case StyleListId::Php: return options.PhpStyles;
        case StyleListId::Sql: return options.SqlStyles;
        case StyleListId::Css: return options.CssStyles;
        case StyleListId::Js: return options.JsStyles;
        case StyleListId::Config: return options.ConfigStyles;
        case StyleListId::Crontab: return options.CrontabStyles;
        case StyleListId::Cpp: return options.CppStyles;
        case StyleListId::Yaml: return options.YamlStyles;
        case StyleListId::Ruby: return options.RubyStyles;
        case StyleListId::Lua: return options.LuaStyles;
        case StyleListId::Markdown: return options.MarkdownStyles;
        case StyleListId::Bash: return options.BashStyles;
        case StyleListId::Diff: return options.DiffStyles;
    }
    return options.PhpStyles;
}

const std::vector<StylePreferenceClass>& CodeControlStyleList(const CodeControlOptionsClass& options,
                                                              StyleListId list) {
    // Casts const away only to reuse the switch above: the non-const argument selects the other
    // overload, nothing is written, and the result is const again for the caller.
    return CodeControlStyleList(const_cast<CodeControlOptionsClass&>(options), list);
}

void CodeControlStylesAdd(std::vector<StylePreferenceClass>& list, int stcStyle, const char* name) {
    StylePreferenceClass record;
    record.Bind(stcStyle, name);
    // May reallocate the vector, which invalidates pointers to its records such as those the
    // styles page keeps.
    list.push_back(record);
}

void CodeControlStylesAddCatalogue(CodeControlOptionsClass& options) {
    // Fill order: JavaScript second; only the order within a list shows.
    static const StyleListId FillOrder[] = {
        StyleListId::Php,     StyleListId::Js,   StyleListId::Sql,  StyleListId::Css,      StyleListId::Config,
        StyleListId::Crontab, StyleListId::Cpp,  StyleListId::Yaml, StyleListId::Ruby,     StyleListId::Lua,
        StyleListId::Markdown, StyleListId::Bash, StyleListId::Diff,
    };
    for (StyleListId id : FillOrder) {
        StyleCatalogueListClass catalogue = StyleCatalogue(id);
        std::vector<StylePreferenceClass>& list = CodeControlStyleList(options, id);
        // Makes room for the whole catalogue at once, on top of whatever the list already holds,
        // so the appends below do not reallocate: an empty PHP list reserves 0 + 85.
        list.reserve(list.size() + catalogue.Count);
        for (std::size_t i = 0; i < catalogue.Count; ++i) {
            CodeControlStylesAdd(list, catalogue.Rows[i].StcStyle, catalogue.Rows[i].Name);
        }
    }
}

}  // namespace qvn
