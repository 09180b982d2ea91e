// PHP completion on a real tags.db and php.db: what each kind of expression
// offers, the syntax regions, the messages for empty results, the SQL names
// of enabled connections and the template variables of the detector
// database.
#include <gtest/gtest.h>

#include "support/completion_fixture.h"
#include "project/db/sqlite.h"
#include "support/sqlite_script.h"

using namespace qvn;

namespace {

class PhpCompletionTest : public qvn_test::CompletionFixtureClass {
protected:
    PhpCompletionTest() { BuildWorkingCache(qvn_test::ShopSource); }

    // The shop file up to the inside of save's body, then typed.
    static std::string InSave(const std::string& typed) {
        const std::string source = qvn_test::ShopSource;
        const std::string mark = "$tax = 2; ";
        return source.substr(0, source.find(mark) + mark.size()) + typed;
    }

    // Two SQL connections with names in tags.db; the second is disabled.
    void AddConnections() {
        DatabaseTagClass first;
        first.Label = UNICODE_STRING_SIMPLE("first");
        first.FileName.Assign(Dir.Join("first.sqlite"));
        DatabaseTagClass second;
        second.Label = UNICODE_STRING_SIMPLE("second");
        second.FileName.Assign(Dir.Join("second.sqlite"));
        second.IsEnabled = false;
        SqlGlobals.DatabaseTags = {first, second};
        const std::string a = IcuToChar(first.ConnectionHash());
        const std::string b = IcuToChar(second.ConnectionHash());
        qvn_test::Sqlite3(DbFile.GetFullPath(),
                          "INSERT INTO db_tables VALUES('" + a + "', 'zq_users'), ('" + a + "', 'zq_orders'), ('" +
                              a + "', 'other'), ('" + b + "', 'zq_secret');\n"
                              "INSERT INTO db_columns VALUES('zq_name', '" + a + "'), ('zq_\xC3\xA4', '" + a +
                              "'), ('zq_id', '" + a + "'), ('zq_hidden', '" + b + "');\n");
        ASSERT_TRUE(SqliteOpen(SqlGlobals.ResourceSession, DbFile.GetFullPath()));
    }
};

TEST_F(PhpCompletionTest, ExpressionsBeforeTheCaret) {
    struct Case {
        std::string typed;
        std::string expected;
    } cases[] = {
        // Members of $this with their visibility images; a method without
        // parameters gets "()", one with parameters "(".
        {"$this->", "load|load()|5; make|make(|6; name|name|7; open|open|9; save|save(|6"},
        {"$this->sa", "save|save(|6"},
        {"$this->zz", " / status: No public, protected, or private member matches for \"zz\" in class: \\Shop"},
        {"$shop->zz", " / status: No public member matches for \"zz\" in class: \\Shop"},
        {"$shop->", "make|make(|6; open|open|9; save|save(|6"},
        {"Shop::", "LIMIT|LIMIT|10; make|make(|6"},
        {"self::LI", "LIMIT|LIMIT|10"},
        // The scope's variables.
        {"$t", "$this|$this|0; $total|$total|0; $tax|$tax|0"},
        {"$q", " / status: No matching variables for: $q in scope: Shop::save"},
        // Functions, classes, defines, PHP's own, then keywords.
        {"strl", "strlen|strlen(|2"},
        {"shop_", "shop_close|shop_close()|2; SHOP_MAX|SHOP_MAX|11; shop_open|shop_open(|2"},
        {"SHOP_M", "SHOP_MAX|SHOP_MAX|11"},
        {"ShopI", "ShopItem|ShopItem|3"},
        {"forea", "foreach|foreach|1"},
        {"FOREA", "foreach|foreach|1"},
        {"zqx", " / status: No matching class, function, define, or keyword for: \"zqx\""},
        {"$tax->x", " / status: Cannot use object operator for primitive variable $tax"},
        {"1 + ", " / status: Nothing to complete"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, Complete(InSave(c.typed))) << c.typed;
    }
}

// The working cache is of the file as it was opened; what the user typed
// since (not yet built in the background) completes all the same.
TEST_F(PhpCompletionTest, TextTypedSinceTheLastBuildCompletes) {
    struct Case {
        std::string typed;
        std::string expected;
    } cases[] = {
        {"$d = new Shop();\n$d->", "make|make(|6; open|open|9; save|save(|6"},
        {"$d = new Shop();\n$d->sa", "save|save(|6"},
        {"$fresh = 1; $late = 2;\n$fr", "$fresh|$fresh|0"},
        // Each status names the part that failed, or the class.
        {"$shop->open->", " / status: Could not resolve type for \"open\""},
        {"$d = new Shop();\n$d->", "make|make(|6; open|open|9; save|save(|6"},
        {"$d = new ShopItem();\n$d->", " / status: No public member matches for \"$d->\" in class: \\ShopItem"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, Complete(InSave(c.typed))) << c.typed;
    }
    // A method added after the last build.
    const std::string source = qvn_test::ShopSource;
    const std::string added = source.substr(0, source.find("    public static")) +
                              "    function added() { $s = new Shop(); $s->";
    EXPECT_EQ("make|make(|6; open|open|9; save|save(|6", Complete(added));
}

TEST_F(PhpCompletionTest, KeywordsFollowThePhpVersion) {
    Globals.Environment.Php.Version = dabrin::PHP_54;
    EXPECT_NE(std::string::npos, Complete(InSave("trai")).find("trait|trait|1"));
    Globals.Environment.Php.Version = dabrin::PHP_53;
    EXPECT_EQ(std::string::npos, Complete(InSave("trai")).find("trait|trait|1"));
}

TEST_F(PhpCompletionTest, WithoutWorkingCacheOnlyKeywords) {
    Globals.TagCache.RemoveWorking("File_1_1");
    EXPECT_EQ(" / status: No matching variables for: $t in scope: Shop::save", Complete(InSave("$t")));
    EXPECT_EQ(" / status: No matching class, function, define, or keyword for: \"strl\"", Complete(InSave("strl")));
    EXPECT_EQ("foreach|foreach|1", Complete(InSave("forea")));
    EXPECT_EQ(" / status: Could not resolve type for \"$this\"", Complete(InSave("$this->")));
}

TEST_F(PhpCompletionTest, EachSyntaxRegion) {
    AddConnections();
    const std::string sql = "zq_orders|zq_orders|-1; zq_users|zq_users|-1; zq_id|zq_id|-1; zq_name|zq_name|-1; "
                            "zq_\xC3\xA4|zq_\xC3\xA4|-1";
    const std::string noPhp = " / status: No matching class, function, define, or keyword for: \"zq_\"";
    struct Case {
        std::string text;
        std::string expected;
    } cases[] = {
        {"<p>zq_", ""},                                              // 0 HTML text
        {"<zq_", " / status: Unknown HTML Tag: zq_"},                // 1 tag name
        {"<div zq_", " / status: Unknown HTML Attribute: zq_"},      // 2 attribute
        {"<a href='zq_", ""},                                        // 3
        {"<a href=\"zq_", ""},                                       // 4
        {"<p>&zq_", ""},                                             // 5 entity
        {"<!-- zq_", ""},                                            // 6 HTML comment
        {"<?php zq_", noPhp},                                        // 7 PHP code
        {"<?php // zq_", sql},                                       // 8
        {"<?php /* zq_", sql},                                       // 9
        {"<?php 'zq_", sql},                                         // 10
        {"<?php \"zq_", sql},                                        // 11 PHP, then SQL
        {"<?php $x = <<<EOT\nzq_", noPhp},                           // 12 heredoc
        {"<?php $x = <<<'EOT'\nzq_", sql},                           // 13 nowdoc
        {"<?php `zq_", noPhp},                                       // 14 backtick
        {"<blockq", "blockquote|blockquote|-1"},
        {"<div onclic", "onclick|onclick|-1"},
        {"<?php 'nothing_here", ""},
        // Inside the open tag nothing is offered.
        {"<?php", ""},
        {"<?ph", ""},
        {"<?PHP", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, Complete(c.text)) << c.text;
    }
}

TEST_F(PhpCompletionTest, DoubleQuotedStringVariablesTemplatesAndSql) {
    AddConnections();
    // A detector database beside the settings, made from the schema script.
    Globals.DetectorCacheDbFileName.Assign(Dir.Join("detectors.db"));
    qvn_test::Sqlite3(Globals.DetectorCacheDbFileName.GetFullPath(),
                      ".read " QVN_SOURCE_DIR "/assets/sql/detectors.sql\n"
                      "INSERT INTO template_file_tags VALUES('" + std::string(ShopFile.utf8_str()) +
                          "', '$title,,$tall,', 1);\n"
                          "INSERT INTO template_file_tags VALUES('/elsewhere.php', '$tiny', 1);\n");
    EXPECT_EQ("$this|$this|0; $total|$total|0; $tax|$tax|0; $title|$title|0; $tall|$tall|0",
              Complete(InSave("$q = \"$t"), ShopFile));
    // Region 11 adds the SQL names of the word at the caret.
    EXPECT_EQ("zq_orders|zq_orders|-1; zq_users|zq_users|-1; zq_id|zq_id|-1; zq_name|zq_name|-1; "
              "zq_\xC3\xA4|zq_\xC3\xA4|-1",
              Complete(InSave("$q = \"zq_"), ShopFile));
}

TEST_F(PhpCompletionTest, TemplateVariablesNeverMakeADatabase) {
    Globals.DetectorCacheDbFileName.Assign(Dir.Join("missing/detectors.db"));
    EXPECT_EQ("$this|$this|0; $total|$total|0; $tax|$tax|0", Complete(InSave("$t"), ShopFile));
    EXPECT_FALSE(Globals.DetectorCacheDbFileName.FileExists());
    // A file that is no detector database: no rows, no exception.
    Globals.DetectorCacheDbFileName.Assign(Dir.Write("broken.db", "not a database"));
    EXPECT_TRUE(Globals.AllTemplateFileTags().empty());
}

// A page whose text has never parsed (opened with an unfinished statement at
// its end) completes at file level: the variable's class comes from the text
// before the error, the bare names from the rows of tags.db. For a file
// outside every project (none defined) and for one in the project's source.
class NeverParsedCompletionTest : public qvn_test::CompletionFixtureClass {
protected:
    const std::string Greeter = "<?php\nclass Greeter { public function hello() {} public $name; }\n"
                                "function GreetAll() {}\n$g = new Greeter();\n";
    const std::string Typed = Greeter + "$g->";

    // The working cache as the builder makes it for the page opened on file.
    void ExpectFileLevelCompletes(const wxString& file) {
        auto* cache = new WorkingCacheClass;
        SymbolTableClass none;
        cache->Init(file, "File_1_1", false, dabrin::PHP_54, true, none);
        EXPECT_FALSE(cache->Update(CharToIcu(Typed.c_str()), none));
        Globals.TagCache.ReplaceWorking("File_1_1", cache);
        EXPECT_EQ("hello|hello()|6; name|name|9", Complete(Typed, file));
        EXPECT_EQ("GreetAll|GreetAll()|2; Greeter|Greeter|3", Complete(Greeter + "Gree", file));
        EXPECT_EQ("hello|hello()|6; name|name|9",
                  Complete("<?php\nclass Greeter {\n  public function hello() { $this->", file));
    }
};

TEST_F(NeverParsedCompletionTest, OutsideEveryProject) {
    const wxString file = Dir.Write("x/a.php", Typed);
    // The rows an earlier text of the page left in tags.db, with no source.
    FileTagClass tag;
    tag.FullPath = file;
    ASSERT_TRUE(FileTagPersist(Session, tag, 0));
    ASSERT_TRUE(PhpIndex.UpdateFileContents(0, tag.FileId, CharToIcu(Greeter.c_str())));
    // Beside the shop project, then with no project at all.
    ExpectFileLevelCompletes(file);
    State.Projects.clear();
    ExpectFileLevelCompletes(file);
    // A page of the project stays limited to the project's sources.
    State.Projects.clear();
    qvn::ProjectClass project;
    project.AddSource(Root);
    State.Projects.push_back(project);
    BuildWorkingCache(qvn_test::ShopSource);
    EXPECT_EQ(" / status: No matching class, function, define, or keyword for: \"Greet\"",
              Complete("<?php\nGreet", ShopFile));
}

TEST_F(NeverParsedCompletionTest, InTheProject) {
    const wxString file = Dir.Write("src/greeter.php", Greeter);
    WalkFiles(Root, {ShopFile, file});
    ExpectFileLevelCompletes(file);
}

TEST(TemplateVariablesTest, Split) {
    EXPECT_EQ((std::vector<wxString>{"$a", "", "$c"}), SplitTemplateVariables("$a,,$c,"));
    EXPECT_TRUE(SplitTemplateVariables("").empty());
    EXPECT_EQ((std::vector<wxString>{" $a "}), SplitTemplateVariables(" $a "));
}

TEST(NoMatchesMessageTest, EveryRow) {
    struct Case {
        std::string expression;
        std::vector<std::string> chain;
        int error;
        std::string errorClass;
        bool withTags;
        std::string expected;
    } cases[] = {
        {"", {}, 0, "", false, "Nothing to complete"},
        {"$ab", {"$ab"}, 0, "", false, "No matching variables for: $ab in scope: C::m"},
        {"$", {}, 0, "", false, "No matching variables for: $ in scope: C::m"},
        {"ab", {"ab"}, 0, "", false, "No matching class, function, define, or keyword for: \"ab\""},
        {"$a->b", {"$a", "b"}, 5, "K", true, ""},
        {"$a->b", {"$a", "b"}, 1, "K", false, "Could not resolve type for \"lex\""},
        {"$a->b", {"$a", "b"}, 2, "K", false, "Cannot access protected or private member \"lex\" in class: K"},
        {"A::b", {"A", "b"}, 3, "K", false, "Cannot access protected or private static member \"lex\" in class: K"},
        {"parent::b", {"parent", "b"}, 4, "K", false, "parent not valid for scope: C::m"},
        {"$this->b", {"$this", "b"}, 5, "K", false,
         "No public, protected, or private member matches for \"lex\" in class: K"},
        {"$a->b", {"$a", "b"}, 5, "K", false, "No public member matches for \"lex\" in class: K"},
        {"A::b", {"A", "b"}, 6, "K", false, "No static member matches for \"lex\" in class: K"},
        {"$a->f()->b", {"$a", "f", "b"}, 7, "K", false,
         "Cannot use object operator for primitive returned by K::lex"},
        {"$a->b", {"$a", "b"}, 7, "", false, "Cannot use object operator for primitive variable lex"},
        {"$a->f()->b", {"$a", "f", "b"}, 8, "K", false, "Cannot use object operator for array returned by K::lex"},
        {"$a->b", {"$a", "b"}, 8, "", false, "Cannot use object operator for array variable lex"},
        {"$a->b", {"$a", "b"}, 0, "K", false, ""},
        {"$a->b", {"$a", "b"}, 9, "K", false, "Could not resolve type for \"lex\""},
        {"$a->b", {"$a", "b"}, 10, "K", false, "Could not resolve type for \"$a\""},
        {"$a->b", {"$a", "b"}, 42, "K", false, ""},
    };
    for (const Case& c : cases) {
        dabrin::VariableClass variable{dabrin::SharedScopeClass()};
        for (const std::string& link : c.chain) {
            variable.AppendToChain(CharToIcu(link.c_str()));
        }
        dabrin::ScopeClass scope;
        scope.ClassName = UNICODE_STRING_SIMPLE("C");
        scope.MethodName = UNICODE_STRING_SIMPLE("m");
        SymbolTableMatchErrorClass error;
        error.Type = c.error;
        error.ErrorClass = CharToIcu(c.errorClass.c_str());
        error.ErrorLexeme = UNICODE_STRING_SIMPLE("lex");
        std::vector<PhpTagClass> tags(c.withTags ? 1 : 0);
        const wxString message = NoMatchesMessage(tags, error, CharToIcu(c.expression.c_str()), variable, scope);
        EXPECT_EQ(c.expected, std::string(message.utf8_str())) << c.expression << " " << c.error;
    }
}

}  // namespace
