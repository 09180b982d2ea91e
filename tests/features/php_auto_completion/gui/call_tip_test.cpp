// PHP call tips and brace highlights on a real editor with the PHP lexer, so
// that strings and comments carry their real styles.
#include <gtest/gtest.h>

#include "support/completion_editor_fixture.h"
#include "features/php_auto_completion/php_call_tip_provider_class.h"

using namespace qvn;

namespace {

// The tip's prefix for signature n of m.
std::string Arrows(int n, int m) {
    return std::string("\x01 ") + std::to_string(n) + " of " + std::to_string(m) + " \x02 ";
}

class CallTipTest : public qvn_test::CompletionEditorTest {
protected:
    CallTipTest() : Tips(Globals) {
        // A second definition of a function, in another file of the project.
        const wxString other = Dir.Write("src/other.php", "<?php\nfunction shop_open($id, $mode, $log) {}\n");
        WalkFiles(Root, {ShopFile, other});
        // The editor's working cache, as it was built before the typing.
        BuildWorkingCache("<?php\n$s = new Shop();\n", Control->GetIdString());
    }

    // Sets the text and asks for the tip as the editor does after the
    // character was typed; returns the tip text ("" when none was shown).
    std::string Tip(const std::string& text, wxChar typed = wxT('('), bool force = false) {
        SetText(text);
        Tips.LastTipText.clear();
        Control->CallTipCancel();
        wxString status;
        Tips.ProvideTip(Control, typed, force, status);
        Status = std::string(status.utf8_str());
        return std::string(Tips.LastTipText.utf8_str());
    }

    // The highlighted part of the shown tip, or "none".
    std::string Highlighted() {
        if (Tips.LastHighlightStart < 0) {
            return "none";
        }
        const std::string tip(Tips.LastTipText.utf8_str());
        return tip.substr(Tips.LastHighlightStart, Tips.LastHighlightEnd - Tips.LastHighlightStart);
    }

    void Click(int position) {
        wxStyledTextEvent click(wxEVT_STC_CALLTIP_CLICK, Control->GetId());
        click.SetEventObject(Control);
        click.SetPosition(position);
        Tips.OnCallTipClick(click);
    }

    PhpCallTipProviderClass Tips;
    std::string Status;
};

TEST_F(CallTipTest, SignaturesAndArrows) {
    const std::string code = "<?php\nshop_open(|";
    const std::string tip = Tip(code);
    ASSERT_EQ(2u, Tips.Signatures.size());
    const std::string first(IcuToChar(Tips.Signatures[0].Signature));
    const std::string second(IcuToChar(Tips.Signatures[1].Signature));
    EXPECT_NE(first, second);
    EXPECT_EQ(Arrows(1, 2) + first, tip);
    EXPECT_TRUE(Control->CallTipActive());
    Click(2);
    EXPECT_EQ(Arrows(2, 2) + second, std::string(Tips.LastTipText.utf8_str()));
    Click(2);
    EXPECT_EQ(Arrows(1, 2) + first, std::string(Tips.LastTipText.utf8_str()));
    Click(1);
    EXPECT_EQ(Arrows(2, 2) + second, std::string(Tips.LastTipText.utf8_str()));
    Click(1);
    EXPECT_EQ(Arrows(1, 2) + first, std::string(Tips.LastTipText.utf8_str()));
    // Another part of the tip changes nothing.
    Tips.LastTipText = "untouched";
    Click(0);
    EXPECT_EQ("untouched", std::string(Tips.LastTipText.utf8_str()));
    EXPECT_EQ(0u, Tips.Current);
}

TEST_F(CallTipTest, OneSignatureAndItsArguments) {
    EXPECT_EQ("public function save($a, $b)", Tip("<?php\n$s = new Shop();\n$s->save(|"));
    EXPECT_NE(std::string::npos, Tip("<?php\nstrlen(|").find("strlen("));

    struct Case {
        std::string text;
        std::string highlighted;
    } cases[] = {
        {"<?php\n$s = new Shop();\n$s->save(|", "($a"},
        {"<?php\n$s = new Shop();\n$s->save(1, |", ", $b"},
        // A comma in a string argument and a nested call's commas do not count.
        {"<?php\n$s = new Shop();\n$s->save('a,b', |", ", $b"},
        {"<?php\n$s = new Shop();\n$s->save(strlen(1, 2), |", ", $b"},
        {"<?php\n$s = new Shop();\n$s->save(\"(\", |", ", $b"},
        {"<?php\n$s = new Shop();\n$s->save(1, 2, |", "none"},
    };
    for (const Case& c : cases) {
        Tip("<?php\n$s = new Shop();\n$s->save(|");
        SetText(c.text);
        Tips.LastHighlightStart = -1;
        wxString status;
        Tips.ProvideTip(Control, 0, false, status);
        EXPECT_EQ(c.highlighted, Highlighted()) << c.text;
    }
    // Three arguments: after the second comma the third is highlighted.
    Tip("<?php\nshop_open(|");
    Click(2);
    SetText("<?php\nshop_open(1, 'x,y', |");
    wxString status;
    Tips.ProvideTip(Control, wxT(','), false, status);
    EXPECT_EQ(", $log", Highlighted());
}

TEST_F(CallTipTest, StringsCommentsAndConstructors) {
    // A "(" in a string or a comment starts no tip.
    EXPECT_EQ("", Tip("<?php\n$x = 'strlen(|"));
    EXPECT_EQ("", Tip("<?php\n// strlen(|"));
    // A ")" in a comment does not end the call early.
    EXPECT_EQ("public function save($a, $b)", Tip("<?php\n$s = new Shop();\n$s->save(/* ) */|", 0, true));
    // No "(" before ";": nothing.
    EXPECT_EQ("", Tip("<?php\nstrlen(1); |", 0, true));
    // new with a class name shows its constructor: the project's first, then
    // PHP's own.
    EXPECT_EQ("", Tip("<?php\n$s = new ShopItem(|"));
    const std::string native = Tip("<?php\n$s = new ArrayObject(|");
    EXPECT_NE(std::string::npos, native.find("__construct")) << native;
    // A name that resolves to nothing leaves the tag cache's message.
    EXPECT_EQ("", Tip("<?php\nzzz_nothing(|"));
    EXPECT_FALSE(Status.empty());
    // A ")" typed in a string cancels the tip.
    Tip("<?php\nstrlen(|");
    ASSERT_TRUE(Control->CallTipActive());
    SetText("<?php\nstrlen(')|');");
    wxString status;
    Tips.ProvideTip(Control, wxT(')'), false, status);
    EXPECT_FALSE(Control->CallTipActive());
}

TEST_F(CallTipTest, TipClosesWhenTheCaretLeavesTheCall) {
    struct Case {
        std::string text;
        bool active;
    } cases[] = {
        {"<?php\n$s = new Shop();\n$s->save(1, |", true},
        {"<?php\n$s = new Shop();\n$s->save(1, 2|)", true},
        {"<?php\n$s = new Shop();\n$s->save(1, 2)|", false},
        {"<?php\n$s = new Shop();\n$s->save(1, 2);|", false},
        // The call's text was undone: the caret stands on an empty line.
        {"<?php\n$s = new Shop();\n|\n", false},
    };
    for (const Case& c : cases) {
        ASSERT_EQ("public function save($a, $b)", Tip("<?php\n$s = new Shop();\n$s->save(|"));
        SetText(c.text);
        wxString status;
        Tips.ProvideTip(Control, 0, false, status);
        EXPECT_EQ(c.active, Control->CallTipActive()) << c.text;
    }
}

TEST_F(CallTipTest, PositionsAfterCharactersOutsideAscii) {
    // Two bytes and four bytes (a surrogate pair) before the call: the tag
    // cache must get UTF-16 offsets, not bytes.
    EXPECT_EQ("public function save($a, $b)",
              Tip("<?php\n$u = 'caf\xC3\xA9 \xF0\x9D\x84\x9E';\n$s = new Shop();\n$s->save(|);\n$t = 1;\n"));
}

TEST_F(CallTipTest, Braces) {
    PhpBraceMatchStylerClass braces;
    EXPECT_TRUE(braces.DoesSupport(FileTypeClass::FILE_TYPE_PHP));
    EXPECT_FALSE(braces.DoesSupport(FileTypeClass::FILE_TYPE_CSS));
    struct Case {
        std::string text;
        BraceHighlightKind kind;
    } cases[] = {
        {"<?php\nif (1) { $a = 1; }|\n", BraceHighlightKind::Pair},
        {"<?php\n$a = 1);|\n", BraceHighlightKind::None},
        {"<?php\n$a = 1)|;\n", BraceHighlightKind::Bad},
        {"<?php\n$a = '{}|';\n", BraceHighlightKind::None},
        {"<?php\n// {}|\n", BraceHighlightKind::None},
        {"<?php\n$a = 1;|\n", BraceHighlightKind::None},
    };
    for (const Case& c : cases) {
        SetText(c.text);
        braces.Style(Control, Control->GetCurrentPos());
        EXPECT_EQ(static_cast<int>(c.kind), static_cast<int>(braces.LastKind)) << c.text;
    }
}

}  // namespace
