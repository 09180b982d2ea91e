// Brace matching of the light languages on real controls styled by their real
// lexers: what the shared step set (pair, bad brace, nothing).
#include "support/highlight_fixture.h"

#include "features/cpp/cpp_brace_match_styler_class.h"
#include "features/html/css_brace_match_styler_class.h"
#include "features/js/js_brace_match_styler_class.h"
#include "features/lua/lua_brace_match_styler_class.h"
#include "features/ruby/ruby_brace_match_styler_class.h"

using qvn::BraceHighlightKind;
using qvn::FileTypeClass;

namespace {

using BraceMatchTest = qvn_test::HighlightTest;

// The stylers are shared by the tests of this file and keep their LastKind between runs, so a test
// that expects a value to stay unchanged has to set it first.
qvn::CssBraceMatchStylerClass CssStyler;
qvn::CppBraceMatchStylerClass CppStyler;
qvn::JsBraceMatchStylerClass JsStyler;
qvn::LuaBraceMatchStylerClass LuaStyler;
qvn::RubyBraceMatchStylerClass RubyStyler;

}  // namespace

// The caret stands after the first occurrence of the marked brace.
TEST_F(BraceMatchTest, BracesLightUpUnlessTheCaretIsInACommentStringOrHereDocument) {
    // Each row names a styler, the text for its file type and the fragment behind which the caret
    // is placed. Kind is the result expected in LastKind.
    struct Case {
        const char* Name;
        qvn::StyleAwareBraceMatchStylerClass* Styler;
        int FileType;
        std::string Text;
        std::string After;
        BraceHighlightKind Kind;
    };
    const Case cases[] = {
        {"css pair", &CssStyler, FileTypeClass::FILE_TYPE_CSS, "a { color: red; }\n", "{", BraceHighlightKind::Pair},
        {"css bad", &CssStyler, FileTypeClass::FILE_TYPE_CSS, "a { color: red;\n", "{", BraceHighlightKind::Bad},
        {"css comment", &CssStyler, FileTypeClass::FILE_TYPE_CSS, "/* a { b } */\n", "{", BraceHighlightKind::None},
        {"css no brace", &CssStyler, FileTypeClass::FILE_TYPE_CSS, "a { color: red; }\n", "a", BraceHighlightKind::None},
        {"cpp pair", &CppStyler, FileTypeClass::FILE_TYPE_CPP, "int f() { return (1); }\n", "(", BraceHighlightKind::Pair},
        {"cpp comment", &CppStyler, FileTypeClass::FILE_TYPE_CPP, "int f; /* ( */ int g;\n", "(", BraceHighlightKind::None},
        {"cpp string", &CppStyler, FileTypeClass::FILE_TYPE_CPP, "char* s = \"[x]\";\n", "[", BraceHighlightKind::None},
        {"js pair", &JsStyler, FileTypeClass::FILE_TYPE_JS, "var a = [1, 2];\n", "[", BraceHighlightKind::Pair},
        {"js bad", &JsStyler, FileTypeClass::FILE_TYPE_JS, "var a = [1, 2;\n", "[", BraceHighlightKind::Bad},
        {"js comment", &JsStyler, FileTypeClass::FILE_TYPE_JS, "/* f(x) */\nvar a;\n", "(", BraceHighlightKind::None},
        // Line comments (style 2) are not among the suppressing styles.
        {"js line comment", &JsStyler, FileTypeClass::FILE_TYPE_JS, "// f(x)\nvar a;\n", "(", BraceHighlightKind::Pair},
        {"lua pair", &LuaStyler, FileTypeClass::FILE_TYPE_LUA, "local t = {1, 2}\n", "{", BraceHighlightKind::Pair},
        {"lua string", &LuaStyler, FileTypeClass::FILE_TYPE_LUA, "local s = \"{x}\"\n", "{", BraceHighlightKind::None},
        {"ruby pair", &RubyStyler, FileTypeClass::FILE_TYPE_RUBY, "x = [1, 2]\n", "[", BraceHighlightKind::Pair},
        {"ruby here-document", &RubyStyler, FileTypeClass::FILE_TYPE_RUBY, "x = <<EOS\na { b }\nEOS\n", "{",
         BraceHighlightKind::None},
        {"ruby comment", &RubyStyler, FileTypeClass::FILE_TYPE_RUBY, "# f(x)\ny = 1\n", "(", BraceHighlightKind::None},
    };
    for (const Case& c : cases) {
        // The text must be styled before the styler runs, because the styles under the brace tell
        // code from comments, strings and here-documents.
        ApplyText(c.FileType, c.Text);
        ASSERT_TRUE(c.Styler->DoesSupport(c.FileType)) << c.Name;
        // For "a { color: red; }" and "{" the brace is at 2 and the caret goes to 3. In the "css
        // no brace" row the caret goes to 1, with no brace on either side.
        const int caret = static_cast<int>(c.Text.find(c.After) + c.After.size());
        // The styler is called directly here, without being registered, so the result does not
        // depend on update events.
        c.Styler->Style(Control, caret);
        EXPECT_EQ(c.Kind, c.Styler->LastKind) << c.Name;
    }
}

// Registered on editors, the stylers run on the control's updates, each only
// in its own file type: a C++ styler on a PHP editor does nothing.
TEST_F(BraceMatchTest, StylersServeOnlyTheirFileTypeOnTheControlsUpdates) {
    Control->AddBraceMatchStyler(&CppStyler);
    Control->AddBraceMatchStyler(&CssStyler);
    // These start values differ from what a run would store. The PHP text below has a matched pair
    // at the caret, so a styler that wrongly ran would leave Pair in place of Bad or None.
    CppStyler.LastKind = BraceHighlightKind::Bad;
    CssStyler.LastKind = BraceHighlightKind::None;
    ApplyText(FileTypeClass::FILE_TYPE_PHP, "<?php f(1);\n");
    // In "<?php f(1);" the opening parenthesis is at 7, so position 8 puts the caret right behind
    // it.
    Control->GotoPos(8);
    // The stylers run when the control reports its update, which needs the event loop to turn.
    qvn_test::Pump(100);
    EXPECT_EQ(BraceHighlightKind::Bad, CppStyler.LastKind);
    EXPECT_EQ(BraceHighlightKind::None, CssStyler.LastKind);

    ApplyText(FileTypeClass::FILE_TYPE_CSS, "a { b: c; }\n");
    // The brace is at 2 and the caret behind it at 3. Now the CSS styler must change from None to
    // Pair, while the C++ styler still holds the Bad set at the start.
    Control->GotoPos(3);
    qvn_test::Pump(100);
    EXPECT_EQ(BraceHighlightKind::Pair, CssStyler.LastKind);
    EXPECT_EQ(BraceHighlightKind::Bad, CppStyler.LastKind);
}
