// The completion view on real editors: what it registers, which provider
// answers which file type, and completion as the user types "->", "::" and a
// name, with real key presses.
#include <gtest/gtest.h>

#include <wx/uiaction.h>

#include "support/completion_editor_fixture.h"
#include "features/php_auto_completion/php_auto_completion_view_class.h"
#include "project/code_control/auto_completion_suggestion_list_box_class.h"

using namespace qvn;

namespace {

class CompletionViewTest : public qvn_test::CompletionEditorTest {
protected:
    CompletionViewTest() : View(Feature) {
        CodeControlEventClass created(EVENT_APP_FILE_NEW, Control);
        View.ProcessEvent(created);
    }

    void Type(const std::string& text) {
        Control->SetFocus();
        qvn_test::Pump(30);
        qvn_test::TypeKeys(text);
    }

    std::string PopupRows() {
        AutoCompletionSuggestionListBoxClass* popup = Control->GetAutoCompletion().GetPopup();
        if (!popup || !popup->IsShown()) {
            return "no popup";
        }
        return Rows(popup->GetSuggestions());
    }

    PhpAutoCompletionViewClass View;
};

TEST_F(CompletionViewTest, RegistersAllFourOnNewAndOpenedEditors) {
    std::vector<CodeCompletionProviderClass*> providers = Control->GetCodeCompletionProviders();
    ASSERT_EQ(2u, providers.size());
    EXPECT_EQ(&View.PhpAutoCompletionProvider, providers[0]);
    EXPECT_EQ(&View.TokenCompletionProvider, providers[1]);

    auto* opened = new CodeControlClass(Panel, Options, &FileTypes, Sink);
    CodeControlEventClass event(EVENT_APP_FILE_OPENED, opened);
    View.ProcessEvent(event);
    EXPECT_EQ(2u, opened->GetCodeCompletionProviders().size());

    // A PHP page answers through the PHP provider only, a CSS one through the
    // word completion only.
    BuildWorkingCache("<?php\n", Control->GetIdString());
    SetText("<?php\nstrl|");
    std::vector<AutoCompletionSuggestionClass> suggestions;
    wxString status;
    Control->GetAutoCompletion().Start(suggestions, status);
    EXPECT_EQ("strlen|strlen(|2", Rows(suggestions));
    opened->SetFileType(FileTypeClass::FILE_TYPE_CSS);
    opened->SetTextRaw("strl");
    opened->GotoPos(4);
    suggestions.clear();
    opened->GetAutoCompletion().Start(suggestions, status);
    EXPECT_EQ("", Rows(suggestions));
}

TEST_F(CompletionViewTest, TypingMembersAndNames) {
    BuildWorkingCache(qvn_test::ShopSource, Control->GetIdString());
    const std::string source = qvn_test::ShopSource;
    const std::string mark = "$tax = 2; ";
    SetText(source.substr(0, source.find(mark) + mark.size()) + "|" + source.substr(source.find(mark) + mark.size()));
    Type("$this->");
    EXPECT_EQ("load|load()|5; make|make(|6; name|name|7; open|open|9; save|save(|6", PopupRows());
    wxUIActionSimulator simulator;
    Type("sav");
    EXPECT_EQ("save|save(|6", PopupRows());
    simulator.Char(WXK_RETURN);
    qvn_test::Pump(100);
    const int pos = Control->GetCurrentPos();
    EXPECT_EQ("$this->save(", std::string(Control->GetTextRange(pos - 12, pos).utf8_str()));
    // The call tip of the inserted method follows.
    EXPECT_TRUE(Control->CallTipActive());
    EXPECT_EQ("public function save($a, $b)", std::string(View.PhpCallTipProvider.LastTipText.utf8_str()));

    Type("); Shop::");
    EXPECT_EQ("LIMIT|LIMIT|10; make|make(|6", PopupRows());
    Type("LIMIT; strl");
    EXPECT_EQ("strlen|strlen(|2", PopupRows());
    // Outside PHP "->" opens nothing.
    Control->SetFileType(FileTypeClass::FILE_TYPE_CSS);
    Control->GetAutoCompletion().HidePopup();
    Type(" a->");
    EXPECT_EQ("no popup", PopupRows());
}

// Enter after a word that needs no completion makes a new line: inside the
// open tag nothing is offered, and a word that already is the only candidate
// opens no list.
TEST_F(CompletionViewTest, EnterAfterACompleteWordMakesANewLine) {
    BuildWorkingCache(qvn_test::ShopSource, Control->GetIdString());
    SetText("<?|");
    Type("php");
    EXPECT_EQ("no popup", PopupRows());
    wxUIActionSimulator simulator;
    simulator.Char(WXK_RETURN);
    qvn_test::Pump(100);
    Type("forea");
    EXPECT_EQ("foreach|foreach|1", PopupRows());
    Type("ch");
    EXPECT_EQ("no popup", PopupRows());
    simulator.Char(WXK_RETURN);
    qvn_test::Pump(100);
    EXPECT_EQ("<?php\nforeach\n", std::string(Control->GetText().utf8_str()));
}

// Keys typed in one go, without waiting between them: after the last one the
// list holds exactly the members that start with the typed word, its first
// row selected, and Enter takes that row.
TEST_F(CompletionViewTest, TypedAtOnceTheListFollowsEveryKey) {
    BuildWorkingCache(qvn_test::ShopSource, Control->GetIdString());
    const std::string source = qvn_test::ShopSource;
    const std::string mark = "$tax = 2; ";
    const size_t at = source.find(mark) + mark.size();
    const std::string all = "load|load()|5; make|make(|6; name|name|7; open|open|9; save|save(|6";
    struct Case {
        const char* typed;
        std::string rows;
        const char* entered;  // the text after Enter; null when Enter is a line break
    } cases[] = {
        {"$this->", all, "$this->load()"},
        {"$this->l", "load|load()|5", "$this->load()"},
        {"$this->lo", "load|load()|5", "$this->load()"},
        {"$this->na", "name|name|7", "$this->name"},
        {"$this->sa", "save|save(|6", "$this->save("},
        {"$this->o", "open|open|9", "$this->open"},
        {"$this->load", "no popup", nullptr},
        {"$this->x", "no popup", nullptr},
    };
    wxUIActionSimulator simulator;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        SetText(source.substr(0, at) + "|" + source.substr(at));
        Control->SetFocus();
        qvn_test::Pump(30);
        const std::string text = c.typed;
        for (char k : text) {
            simulator.Char(static_cast<unsigned char>(k), strchr("$>", k) ? wxMOD_SHIFT : wxMOD_NONE);
        }
        const auto typedText = [&] {
            const int pos = Control->GetCurrentPos();
            return std::string(Control->GetTextRange(pos - static_cast<int>(text.size()), pos).utf8_str());
        };
        ASSERT_TRUE(qvn_test::PumpUntil([&] { return typedText() == text; }, 10000)) << typedText();
        EXPECT_EQ(c.rows, PopupRows());
        if (c.entered) {
            EXPECT_EQ(0, Control->GetAutoCompletion().GetPopup()->GetSelectedIndex());
            simulator.Char(WXK_RETURN);
            qvn_test::PumpUntil([&] { return !Control->GetAutoCompletion().IsPopupShown(); }, 10000);
            const int pos = Control->GetCurrentPos();
            const int start = Control->FindText(0, pos, "$this->");
            EXPECT_EQ(c.entered, std::string(Control->GetTextRange(start, pos).utf8_str()));
        }
        Control->GetAutoCompletion().HidePopup();
    }
}

// A parenthesis typed right after a completion that ended in it is that one,
// once: "(" after "name(", "(" and then ")" after "name()"; anything else
// typed in between ends it.
TEST_F(CompletionViewTest, ParenthesesAfterACompletionAreAbsorbedOnce) {
    BuildWorkingCache(qvn_test::ShopSource, Control->GetIdString());
    const std::string source = qvn_test::ShopSource;
    const std::string mark = "$tax = 2; ";
    const size_t at = source.find(mark) + mark.size();
    struct Case {
        const char* word;
        const char* offered;  // the first row
        const char* typed;
        const char* expected;
    } cases[] = {
        {"$this->sav", "save|save(|6", "(1, (2", "$this->save(1, (2"},
        {"$this->lo", "load|load()|5", "();", "$this->load();"},
        {"$this->lo", "load|load()|5", "()()", "$this->load()()"},
        {"$this->lo", "load|load()|5", ");", "$this->load());"},
        {"$this->lo", "load|load()|5", "(;)", "$this->load();)"},
        {"$this->lo", "load|load()|5", " ()", "$this->load() ()"},
    };
    wxUIActionSimulator simulator;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.word) + " then " + c.typed);
        SetText(source.substr(0, at) + "|" + source.substr(at));
        Type(c.word);
        // Enter takes the first row.
        EXPECT_EQ(c.offered, PopupRows().substr(0, std::strlen(c.offered)));
        simulator.Char(WXK_RETURN);
        qvn_test::Pump(100);
        Type(c.typed);
        const int pos = Control->GetCurrentPos();
        const int start = Control->FindText(0, pos, "$this->");
        EXPECT_EQ(c.expected, std::string(Control->GetTextRange(start, pos).utf8_str()));
        Control->GetAutoCompletion().HidePopup();
    }
}

}  // namespace
