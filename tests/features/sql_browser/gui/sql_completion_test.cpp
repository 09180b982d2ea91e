// SQL completion and brace matching: the words offered for a tags.db holding
// the names of two connections, the parentheses lit on a real editor styled by
// the SQL lexer, and typing with real keys into a SQL editor.
#include <gtest/gtest.h>

#include "support/completion_editor_fixture.h"
#include "features/sql_browser/sql_code_completion_provider_class.h"
#include "project/code_control/auto_completion_suggestion_list_box_class.h"
#include "project/code_control/keyword_lists.h"
#include "project/db/sqlite.h"
#include "project_sql/sql_globals_class.h"
#include "support/sqlite_script.h"

using namespace qvn;

namespace {

// Two test doors lead to the same code. Some tests ask SqlProvider and SqlStyler directly, others
// register them on the editor and let keys and caret moves reach them. The words come from the
// keyword list and from a resource database whose rows are keyed by a connection hash, so SetDbTag
// must name the connection before its table and column names can turn up. Expected keywords are
// computed from the same list the provider uses, while the names are spelled out.
DatabaseTagClass Connection(const char* label, const char* file) {
    DatabaseTagClass tag;
    tag.Label = UnicodeString::fromUTF8(label);
    tag.FileName.Assign(file);
    return tag;
}

std::string Joined(const std::vector<wxString>& words) {
    std::string out;
    for (const wxString& word : words) {
        out += (out.empty() ? "" : " ") + std::string(word.utf8_str());
    }
    return out;
}

class SqlCompletionTest : public qvn_test::CompletionEditorTest {
protected:
    // The whole script runs through sqlite3 before the session is opened on the file, so the
    // provider finds the schema and the rows complete.
    SqlCompletionTest() : SqlProvider(SqlGlobals) {
        wxString tags = Dir.Join("sql-tags.db");
        // The connection part is the hash of a tag that holds only a label and a file: five
        // dashes, then the path, with no trace of the label. Mind the order of values: db_tables
        // takes the connection first, db_columns the name first. "Selected" is capitalised on
        // purpose for the case-sensitive lookups below.
        qvn_test::Sqlite3(tags, ".read '" QVN_SOURCE_DIR "/assets/sql/resources.sql'\n"
                                "INSERT INTO db_tables VALUES('-----/srv/app.db', 'selections');\n"
                                "INSERT INTO db_tables VALUES('-----/srv/app.db', 'users');\n"
                                "INSERT INTO db_tables VALUES('-----/srv/app.db', 'my table');\n"
                                "INSERT INTO db_tables VALUES('-----/srv/app.db', 'my\"quote');\n"
                                "INSERT INTO db_columns VALUES('myorder', '-----/srv/app.db');\n"
                                "INSERT INTO db_columns VALUES('seller', '-----/srv/app.db');\n"
                                "INSERT INTO db_columns VALUES('Selected', '-----/srv/app.db');\n"
                                "INSERT INTO db_tables VALUES('-----/srv/other.db', 'sel_other');\n");
        EXPECT_TRUE(SqliteOpen(SqlGlobals.ResourceSession, tags));
    }

    // The keywords that start with the lower-case prefix, upper case.
    static std::string Keywords(const char* prefix) {
        // Taking the expectation from SqlKeywordList keeps the cases valid when keywords are added
        // or removed.
        std::vector<wxString> words;
        KeywordPrefixMatches(SqlKeywordList, prefix, words);
        for (wxString& word : words) {
            word.MakeUpper();
        }
        return Joined(words);
    }

    // The file type has to be set first, because ApplySyntaxHighlight is handed the control and no
    // type of its own. The text goes last and may hold a "|", which becomes the caret.
    void SqlEditor(const std::string& text) {
        Control->SetFileType(FileTypeClass::FILE_TYPE_SQL);
        ApplySyntaxHighlight(Control, Options, Bitmaps, 1);
        SetText(text);
    }

    ~SqlCompletionTest() override {
        // The control outlives this fixture's members: it goes first.
        Frame->Destroy();
        // Cleared so that nothing later reaches the destroyed window through this pointer.
        Frame = nullptr;
        // Destroy() on a top-level window only queues the deletion. Pumping lets it happen now,
        // while the provider and styler below still exist.
        qvn_test::Pump(20);
    }

    // The editor is given plain pointers to these two members, which die before the base class
    // does; hence the early end of the frame in the destructor.
    SqlCodeCompletionProviderClass SqlProvider;
    SqlBraceMatchStylerClass SqlStyler;
};

TEST_F(SqlCompletionTest, WordsAreKeywordsThenTablesThenColumnsOfTheChosenConnection) {
    const std::string sel = Keywords("sel");
    // Without this check an empty keyword result would make the cases below pass with no keywords
    // offered.
    ASSERT_NE(sel.find("SELECT"), std::string::npos) << sel;
    struct Case {
        const char* Name;
        const char* Label;
        const char* File;
        const char* Word;
        std::string Words;
    };
    // Keywords match in any case, names only as typed. "SEL" therefore finds the keywords but
    // neither "selections" nor "seller", and "Sel" adds just the column "Selected". A name that is
    // not a plain identifier comes back in double quotes with inner quotes doubled: my"quote turns
    // into "my""quote", while myorder stays bare.
    const Case cases[] = {
        {"sel", "app", "/srv/app.db", "sel", sel + " selections seller"},
        {"SEL matches names as typed", "app", "/srv/app.db", "SEL", sel},
        {"Sel", "app", "/srv/app.db", "Sel", sel + " Selected"},
        {"empty word", "app", "/srv/app.db", "", ""},
        {"no connection chosen", "", "/srv/app.db", "sel", sel},
        {"never discovered", "new", "/srv/new.db", "sel", sel},
        {"other connection", "other", "/srv/other.db", "sel", sel + " sel_other"},
        // Names inserted as SQLite must read them.
        {"quoted where needed", "app", "/srv/app.db", "my", "\"my table\" \"my\"\"quote\" myorder"},
    };
    for (const Case& c : cases) {
        SqlProvider.SetDbTag(Connection(c.Label, c.File));
        EXPECT_EQ(Joined(SqlProvider.CompletionWords(UnicodeString::fromUTF8(c.Word))), c.Words) << c.Name;
    }

    SqlProvider.SetDbTag(Connection("app", "/srv/app.db"));
    CodeCompletionRequestClass request;
    request.Word = "user";
    std::vector<AutoCompletionSuggestionClass> suggestions;
    // A marker value: Provide must leave the status text alone, which an empty string could not
    // show.
    wxString status = "kept";
    SqlProvider.Provide(request, suggestions, status);
    std::vector<wxString> words = SqlProvider.CompletionWords("user");
    // Has to stop the test on a mismatch, since the loop indexes both vectors with the same i.
    ASSERT_EQ(suggestions.size(), words.size());
    ASSERT_EQ(words.back(), "users");
    for (size_t i = 0; i < words.size(); ++i) {
        EXPECT_EQ(suggestions[i].Label, words[i]);
        EXPECT_EQ(suggestions[i].InsertText, words[i]);
        EXPECT_EQ(suggestions[i].ImageIndex, -1);
    }
    EXPECT_EQ(status, "kept");
    EXPECT_TRUE(SqlProvider.DoesSupport(FileTypeClass::FILE_TYPE_SQL));
    EXPECT_FALSE(SqlProvider.DoesSupport(FileTypeClass::FILE_TYPE_PHP));
    EXPECT_TRUE(SqlStyler.DoesSupport(FileTypeClass::FILE_TYPE_SQL));
    EXPECT_FALSE(SqlStyler.DoesSupport(FileTypeClass::FILE_TYPE_CSS));
}

// The caret stands at the "|".
TEST_F(SqlCompletionTest, ParenthesesLightUpOutsideStringsAndComments) {
    struct Case {
        const char* Name;
        const char* Text;
        BraceHighlightKind Kind;
    };
    // The character just before the caret decides. In "pair" the caret is at 15, the ")" at 14 and
    // its partner at 12. "bad" has an opening parenthesis that is never closed. Every other case
    // expecting None, apart from "nothing", does have a bracket there, but a square one or one
    // inside a string or comment.
    const Case cases[] = {
        {"pair", "SELECT count(x)| FROM t", BraceHighlightKind::Pair},
        {"opening", "SELECT count(|x) FROM t", BraceHighlightKind::Pair},
        {"bad", "SELECT count(|x FROM t", BraceHighlightKind::Bad},
        {"nothing", "SELECT 1| FROM t", BraceHighlightKind::None},
        {"square brackets", "SELECT [|a] FROM t", BraceHighlightKind::None},
        {"string", "SELECT 'f(|x)' FROM t", BraceHighlightKind::None},
        {"line comment", "SELECT 1 -- f(x)|", BraceHighlightKind::None},
        {"line comment inside", "-- f(|x)\nSELECT 1", BraceHighlightKind::None},
        {"block comment", "/* f(x)| */ SELECT 1", BraceHighlightKind::None},
    };
    for (const Case& c : cases) {
        SqlEditor(c.Text);
        // Preset to a kind that the None and Bad cases do not expect, so they pass only if Style
        // really sets LastKind.
        SqlStyler.LastKind = BraceHighlightKind::Pair;
        SqlStyler.Style(Control, Control->GetCurrentPos());
        EXPECT_EQ(c.Kind, SqlStyler.LastKind) << c.Name;
    }
}

TEST_F(SqlCompletionTest, APhpEditorGetsNeitherSuggestionsNorHighlight) {
    SqlProvider.SetDbTag(Connection("app", "/srv/app.db"));
    Control->AddCodeCompletionProvider(&SqlProvider);
    Control->AddBraceMatchStyler(&SqlStyler);
    // The caret below follows a matched ")", so a styler that ran would report Pair. Bad still
    // standing after the pump means it was never asked.
    SqlStyler.LastKind = BraceHighlightKind::Bad;
    SetText("<?php sel(1)|;");
    qvn_test::Pump(100);
    EXPECT_EQ(BraceHighlightKind::Bad, SqlStyler.LastKind);
    std::vector<AutoCompletionSuggestionClass> suggestions;
    wxString status;
    SetText("<?php sel|");
    Control->GetAutoCompletion().Start(suggestions, status);
    EXPECT_EQ(Rows(suggestions).find("SELECT"), std::string::npos) << Rows(suggestions);
}

// The full path with real key events: they go to whichever window has the focus, so the editor is
// focused and the loop pumped before typing.
TEST_F(SqlCompletionTest, TypingInASqlEditorOffersKeywordsAndNamesAndEnterInserts) {
    SqlProvider.SetDbTag(Connection("app", "/srv/app.db"));
    Control->AddCodeCompletionProvider(&SqlProvider);
    Control->AddBraceMatchStyler(&SqlStyler);
    SqlEditor("");
    Control->SetFocus();
    qvn_test::Pump(30);
    qvn_test::TypeKeys("sel");
    AutoCompletionSuggestionListBoxClass* popup = Control->GetAutoCompletion().GetPopup();
    // Stops here if there is no popup, because the next line reads through the pointer.
    ASSERT_TRUE(popup && popup->IsShown());
    const std::string rows = Rows(popup->GetSuggestions());
    // Each row reads label, inserted text, image index.
    EXPECT_NE(rows.find("SELECT|SELECT|-1"), std::string::npos) << rows;
    EXPECT_NE(rows.find("selections|selections|-1"), std::string::npos) << rows;
    EXPECT_NE(rows.find("seller|seller|-1"), std::string::npos) << rows;
    // rfind with position 0 is a "starts with" test: SELECT must be the first row, as that is the
    // one Enter accepts below.
    EXPECT_EQ(rows.rfind("SELECT|", 0), 0u) << rows;
    wxUIActionSimulator simulator;
    simulator.Char(WXK_RETURN);
    qvn_test::Pump(100);
    // The exact text shows that the typed "sel" was replaced, not extended, and that Enter added
    // no line break.
    EXPECT_EQ(std::string(Control->GetText().utf8_str()), "SELECT");
}

}  // namespace
