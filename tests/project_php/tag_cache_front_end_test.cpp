// The tag cache front end: tags at a position through a registered working
// cache on a real tags.db and php.db, and the messages for empty lookups.
#include "support/php_tag_db_fixture.h"
#include "support/cache_db_log_capture.h"
#include "project/state/app_state.h"
#include "project/files/assets.h"
#include "project/db/sqlite.h"
#include "project_php/globals_class.h"
#include "project_php/tag_cache_class.h"

#include <string>

using namespace qvn;

namespace {

// Runs lookups through the tag cache held by GlobalsClass, with a tags.db filled from one small
// PHP file and the build's php.db behind it. The constructor walks the file and registers the
// finders; At() then puts a working cache in place for one file id and turns the answer into a
// single string, either the identifiers or the status. The other tests go past At(): one breaks
// the database, one asks for a file id that was not registered, one feeds the message function by
// hand and one opens the URL database late. State, Globals and SourceDirs are built afresh for
// each test.
class TagCacheFrontEndTest : public qvn_test::PhpTagFixtureClass {
protected:
    TagCacheFrontEndTest() : Globals(State, DbFile, Session) {
        wxString root = Dir.MakeDir("src");
        WalkFiles(root, {Dir.Write("src/a.php", "<?php\nnamespace Foo;\nclass Bar { static function baz() {} "
                                                "function run() {} }\n")});
        // DirName takes the whole path as a directory; the plain wxFileName constructor would read
        // the last part, src, as a file name.
        SourceDirs.push_back(wxFileName::DirName(root));
        Globals.Environment.Php.Version = dabrin::PHP_54;
        auto* finders = new TagFinderListClass;
        finders->InitGlobalTag(DbFile);
        finders->InitNativeTag(NativeFunctionsAsset());
        Globals.TagCache.RegisterGlobal(finders);
    }
    // The body runs before the members are destroyed, so Globals is closed while State and the
    // base fixture's Session still exist. The URL test has already called Close by then, so a
    // second Close must be harmless.
    ~TagCacheFrontEndTest() override { Globals.Close(); }

    // The identifiers found at the end of code (or "status: ..."), with a
    // working cache built from whole.
    std::string At(const char* whole, const char* code, int pos = -1) {
        auto* cache = new WorkingCacheClass;
        // The cache is handed its own SymbolTable here and again in Update, so whatever is parsed
        // from whole ends up in the object registered below.
        cache->Init("", "File_1_1", true, dabrin::PHP_54, false, cache->SymbolTable);
        // Only the complete source in whole has to parse. The unfinished expression in code goes
        // to the lookup alone, as it would while somebody is typing.
        EXPECT_TRUE(cache->Update(CharToIcu(whole), cache->SymbolTable));
        // The id must be the one given to Init and to GetTagsAtPosition. Calling At() again within
        // a test replaces the entry under that id, so each call sees only its own source.
        Globals.TagCache.ReplaceWorking("File_1_1", cache);
        UnicodeString text = CharToIcu(code);
        // A marker instead of an empty string lets a test tell a status that was not written from
        // one that was set to empty.
        wxString status = "untouched";
        // Only -1 stands for the end of code. Other values, such as -7 or 100000, reach the lookup
        // unchanged.
        std::vector<PhpTagClass> tags = Globals.TagCache.GetTagsAtPosition(
            "File_1_1", text, pos == -1 ? text.length() : pos, SourceDirs, Globals, status);
        std::string out;
        for (const PhpTagClass& tag : tags) {
            out += (out.empty() ? "" : ",") + IcuToChar(tag.Identifier);
        }
        // The status shows up only when no tags came back, so a lookup that both found tags and
        // wrote a status would return the tags alone.
        return out.empty() ? "status: " + std::string(status.utf8_str()) : out;
    }

    AppStateClass State;
    GlobalsClass Globals;
    std::vector<wxFileName> SourceDirs;
};

TEST_F(TagCacheFrontEndTest, TagsAtPosition) {
    const char* fileLevel = "<?php\nnamespace Other;\n$a = 1;\n";
    EXPECT_EQ("status: untouched", At(fileLevel, "<?php\n$a->", 0));
    // A negative position behaves like position 0: no tags and no status. The value cannot be -1,
    // since At() would turn that into the end of the text.
    EXPECT_EQ("status: untouched", At(fileLevel, "<?php\n$a->", -7));
    EXPECT_EQ("baz", At(fileLevel, "<?php\nnamespace Other;\nFoo\\Bar::baz"));
    // A position far past the end gives the same answer as the end itself.
    EXPECT_EQ("baz", At(fileLevel, "<?php\nnamespace Other;\nFoo\\Bar::baz", 100000));
    // The class in this working cache has only the method m, so the run found below has to come
    // from the walked src/a.php, by way of $this being Foo\Bar.
    const char* inClass = "<?php\nnamespace Foo;\nclass Bar {\n function m() { $b = new Bar(); }\n}\n";
    EXPECT_EQ("run", At(inClass, "<?php\nnamespace Foo;\nclass Bar {\n function m() { $b = new Bar(); $this->run"));
    // The working cache knows $a as the number 1, so the lookup stops at $a and b is not searched
    // for.
    EXPECT_EQ("status: Cannot use object operator for primitive variable \"$a\"",
              At(fileLevel, "<?php\nnamespace Other;\n$a = 1;\n$a->b"));
}

// A lookup on a tags.db that lost its tables finds nothing and says so in the
// error log, by the query's name and SQLite's message.
TEST_F(TagCacheFrontEndTest, BrokenDatabaseLookupIsLogged) {
    // The finders were opened from DbFile and not from Session, so the drop is made on one
    // connection and met by another.
    Session << "DROP TABLE resources";
    CacheDbLogCaptureClass log;
    // ExactTags returns a raw pointer that the caller has to delete, hence the unique_ptr.
    std::unique_ptr<TagResultClass> result(Globals.TagCache.ExactTags(UNICODE_STRING_SIMPLE("Bar"), SourceDirs));
    EXPECT_TRUE(result->Matches().empty());
    const std::vector<wxString> errors = log.Errors();
    // One failed lookup leaves exactly one log entry and does not throw. The ASSERT also guards
    // the errors[0] reads that follow.
    ASSERT_EQ(1u, errors.size());
    EXPECT_TRUE(errors[0].StartsWith("Could not read tag sqlite file:")) << errors[0];
    EXPECT_NE(wxNOT_FOUND, errors[0].Find("ExactNonMemberTagResultClass::DoPrepare")) << errors[0];
    EXPECT_NE(wxNOT_FOUND, errors[0].Find("no such table: resources")) << errors[0];
}

TEST_F(TagCacheFrontEndTest, NoWorkingCache) {
    dabrin::VariableClass variable{dabrin::SharedScopeClass()};
    // The chain holds one entry for each part of $a->b, with the operator left out.
    variable.AppendToChain(UNICODE_STRING_SIMPLE("$a"));
    variable.AppendToChain(UNICODE_STRING_SIMPLE("b"));
    dabrin::ScopeClass scope;
    std::vector<UnicodeString> names;
    std::vector<PhpTagClass> tags;
    SymbolTableMatchErrorClass error;
    // No working cache was registered as File_9_9. The lookup reports that through error.Type and
    // leaves both result lists empty.
    Globals.TagCache.VariableMatches("File_9_9", variable, scope, SourceDirs, names, tags, true, error);
    EXPECT_EQ(SymbolTableMatchErrorClass::NO_WORKING_CACHE, error.Type);
    EXPECT_TRUE(names.empty() && tags.empty());
    // The status names the part that could not be resolved.
    wxString message = "kept";
    // The error goes on exactly as VariableMatches filled it in, so this checks the two functions
    // together, while the Rules test sets the fields by hand.
    CompletionErrorMessage(message, error, UNICODE_STRING_SIMPLE("$a->b"), variable, scope, tags);
    EXPECT_EQ("Could not resolve type for \"$a\"", std::string(message.utf8_str()));
}

TEST(CompletionErrorMessageTest, Rules) {
    // One row is one call of CompletionErrorMessage. Type, Lexeme and ClassName are copied into
    // the error, HasMatch decides whether the match list is empty, and Expected is "kept" where
    // the message must stay as it was.
    struct Case {
        const char* Expression;
        std::vector<const char*> Links;
        int Type;
        const char* Lexeme;
        const char* ClassName;
        bool HasMatch;
        const char* Expected;
    };
    // Several rows differ in one input only. Type 5 on b in Foo speaks of public, protected or
    // private members when the chain starts with $this, but of public members when it starts with
    // $a. Type 7 names the variable when ClassName is empty and Foo::b when it is Foo. An empty
    // expression gives "Nothing to complete" even though its type is 5.
    const Case cases[] = {
        {"", {}, 5, "", "", false, "Nothing to complete"},
        {"$us", {"$us"}, 0, "", "", false, "No matching variables for: $us in scope: Shop::run"},
        {"strl", {"strl"}, 0, "", "", false, "No matching class, function, define, or keyword for: \"strl\""},
        {"$a->b", {"$a", "b"}, 5, "b", "Foo", true, "kept"},
        {"$a->b->c", {"$a", "b", "c"}, 1, "b", "Foo", false, "Could not resolve type for \"b\""},
        {"$a->b", {"$a", "b"}, 2, "b", "Foo", false, "Cannot access protected or private member \"b\" in class: Foo"},
        {"Foo::b", {"Foo", "b"}, 3, "b", "Foo", false,
         "Cannot access protected or private static member \"b\" in class: Foo"},
        {"parent::b", {"parent", "b"}, 4, "Shop", "", false, "parent not valid for scope: Shop::run"},
        {"$this->b", {"$this", "b"}, 5, "b", "Foo", false,
         "No public, protected, or private member matches for \"b\" in class: Foo"},
        {"$a->b", {"$a", "b"}, 5, "b", "Foo", false, "No public member matches for \"b\" in class: Foo"},
        {"Foo::b", {"Foo", "b"}, 6, "b", "Foo", false, "No static member matches for \"b\" in class: Foo"},
        {"$a->b", {"$a", "b"}, 7, "$a", "", false, "Cannot use object operator for primitive variable \"$a\""},
        {"$a->b->c", {"$a", "b", "c"}, 7, "b", "Foo", false,
         "Cannot use object operator for primitive returned by \"Foo::b\""},
        {"$a->b", {"$a", "b"}, 8, "$a", "", false, "Cannot use object operator for array variable $a"},
        {"$a->b->c", {"$a", "b", "c"}, 8, "b", "Foo", false,
         "Cannot use object operator for array returned by \"Foo::b\""},
        {"$a->b", {"$a", "b"}, 0, "", "", false, "kept"},
        {"$a->b", {"$a", "b"}, 9, "$a", "", false, "Could not resolve type for \"$a\""},
        {"$a->b", {"$a", "b"}, 10, "", "", false, "Could not resolve type for \"$a\""},
    };
    // This scope supplies the Shop::run in the messages. The parent::b row shows it: its lexeme is
    // Shop, yet the text carries the class and the method.
    dabrin::ScopeClass scope;
    scope.ClassName = UNICODE_STRING_SIMPLE("Shop");
    scope.MethodName = UNICODE_STRING_SIMPLE("run");
    for (const Case& c : cases) {
        // A failure inside the loop would otherwise report the same source line for every row; the
        // expected text tells which one it was.
        SCOPED_TRACE(c.Expected);
        dabrin::VariableClass variable{dabrin::SharedScopeClass()};
        for (const char* link : c.Links) {
            variable.AppendToChain(CharToIcu(link));
        }
        SymbolTableMatchErrorClass error;
        error.Type = c.Type;
        error.ErrorLexeme = CharToIcu(c.Lexeme);
        error.ErrorClass = CharToIcu(c.ClassName);
        std::vector<PhpTagClass> matches;
        // The tag is default constructed, so the presence of a match is what counts here and not
        // its contents.
        if (c.HasMatch) {
            matches.emplace_back();
        }
        wxString message = "kept";
        CompletionErrorMessage(message, error, CharToIcu(c.Expression), variable, scope, matches);
        EXPECT_EQ(c.Expected, std::string(message.utf8_str()));
    }
}

}  // namespace

TEST_F(TagCacheFrontEndTest, UrlTagFinderReadsTheUrlSessionOnceOpened) {
    // The URL session has not been opened yet. The lookup has to answer false in that state
    // instead of throwing.
    EXPECT_TRUE(Globals.CurrentUrl.Url.BuildURI().empty());
    EXPECT_TRUE(Globals.CurrentUrl.ClassName.empty() && Globals.CurrentUrl.MethodName.empty());
    UrlTagClass found;
    EXPECT_FALSE(Globals.UrlTagFinder.FindByUrl(wxURI("http://shop.localhost/cart"), SourceDirs, found));

    wxString error;
    // The session is opened directly on the member of Globals, after UrlTagFinder was built, and
    // the finder must pick it up without being set again. The schema script has to run before the
    // inserts.
    ASSERT_TRUE(SqliteOpen(Globals.UrlTagSession, Dir.Join("detectors.db")));
    ASSERT_TRUE(SqliteSqlScript(wxFileName(QVN_SOURCE_DIR "/assets/sql/detectors.sql"), Globals.UrlTagSession, error))
        << error;
    // The directory keeps its trailing separator, so adding Cart.php gives a path inside
    // SourceDirs[0]. No such file is written to disk; the row alone is enough for the lookup.
    std::string dir = SourceDirs[0].GetPath(wxPATH_GET_SEPARATOR).ToStdString();
    std::string path = dir + "Cart.php";
    // The url_tags row below refers to source 1, which relies on this being the first row of a new
    // sources table.
    Globals.UrlTagSession << "INSERT INTO sources (directory) VALUES (?)", soci::use(dir);
    Globals.UrlTagSession << "INSERT INTO url_tags (url, full_path, class_name, method_name, source_id) "
                             "VALUES ('http://shop.localhost/cart', ?, 'Cart', 'index', 1)",
        soci::use(path);
    ASSERT_TRUE(Globals.UrlTagFinder.FindByUrl(wxURI("http://shop.localhost/cart"), SourceDirs, found));
    EXPECT_EQ("Cart", std::string(found.ClassName.utf8_str()));
    Globals.Close();
    // The row is still in detectors.db, so the false answer comes from the closed session and not
    // from missing data.
    EXPECT_FALSE(Globals.UrlTagFinder.FindByUrl(wxURI("http://shop.localhost/cart"), SourceDirs, found));
}
