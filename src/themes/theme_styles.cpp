#include "themes/theme_styles.h"

namespace qvn {

namespace {

template <std::size_t N>
constexpr ThemeStepListClass View(const ThemeStepClass (&steps)[N]) {
    return ThemeStepListClass{steps, N};
}

// Every list in member order, the order in which an applier styles them.
constexpr StyleListId MemberOrder[] = {
    StyleListId::Php,  StyleListId::Sql,  StyleListId::Css,      StyleListId::Js,   StyleListId::Config,
    StyleListId::Crontab, StyleListId::Cpp, StyleListId::Yaml,   StyleListId::Ruby, StyleListId::Lua,
    StyleListId::Markdown, StyleListId::Bash, StyleListId::Diff,
};

void RunStep(std::vector<StylePreferenceClass>& list, const ThemeStepClass& step, const ThemeColorSetClass& colors) {
    StylePreferenceClass& record = FindByStcStyle(list, step.StcStyle);
    switch (step.Attribute) {
        case StyleAttribute::Foreground:
            record.Color = colors[static_cast<std::size_t>(step.Source)];
            break;
        case StyleAttribute::Background:
            record.BackgroundColor = colors[static_cast<std::size_t>(step.Source)];
            break;
        case StyleAttribute::Bold:
            record.IsBold = true;
            break;
        case StyleAttribute::Italic:
            record.IsItalic = true;
            break;
    }
}

}  // namespace

ThemeStepListClass ThemeStepTable(StyleListId list) {
    switch (list) {
        case StyleListId::Php: return View(PhpThemeSteps);
        case StyleListId::Sql: return View(SqlThemeSteps);
        case StyleListId::Css: return View(CssThemeSteps);
        case StyleListId::Js: return View(JsThemeSteps);
        case StyleListId::Config: return View(ConfigThemeSteps);
        case StyleListId::Crontab: return View(CrontabThemeSteps);
        case StyleListId::Cpp: return View(CppThemeSteps);
        case StyleListId::Yaml: return View(YamlThemeSteps);
        case StyleListId::Ruby: return View(RubyThemeSteps);
        case StyleListId::Lua: return View(LuaThemeSteps);
        case StyleListId::Markdown: return View(MarkdownThemeSteps);
        case StyleListId::Bash: return View(BashThemeSteps);
        case StyleListId::Diff: return View(DiffThemeSteps);
    }
    return View(PhpThemeSteps);
}

void CodeControlStylesSetList(CodeControlOptionsClass& options, StyleListId list, const ThemeColorSetClass& colors) {
    std::vector<StylePreferenceClass>& records = CodeControlStyleList(options, list);
    if (records.empty()) {
        return;
    }
    ThemeStepListClass table = ThemeStepTable(list);
    for (std::size_t i = 0; i < table.Count; ++i) {
        RunStep(records, table.Steps[i], colors);
    }
}

void CodeControlStylesReset(CodeControlOptionsClass& options, const wxFont& font, const wxColour& foreground,
                            const wxColour& background) {
    for (StyleListId id : MemberOrder) {
        for (StylePreferenceClass& record : CodeControlStyleList(options, id)) {
            record.Font = font;
            record.Color = foreground;
            record.BackgroundColor = background;
            record.IsBold = false;
            record.IsItalic = false;
        }
    }
}

void CodeControlStylesApply(CodeControlOptionsClass& options, const ThemeColorSetClass& colors, const wxFont& font) {
    CodeControlStylesReset(options, font, colors[static_cast<std::size_t>(ThemeColorSource::Foreground)],
                           colors[static_cast<std::size_t>(ThemeColorSource::Background)]);
    for (StyleListId id : MemberOrder) {
        CodeControlStylesSetList(options, id, colors);
    }
}

}  // namespace qvn
