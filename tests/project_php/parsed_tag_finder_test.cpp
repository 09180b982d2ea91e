// The finder over one tag database, on a tags.db written by the real indexes
// from small PHP files: files and directories, emptiness, parents and traits,
// class-or-file searches, and the location of declarations in source text.
#include "support/php_tag_db_fixture.h"
#include "project_php/parsed_tag_finder_class.h"

#include <string>
#include <vector>

using namespace qvn;

namespace {

// Each test starts with an empty tag database and fills it through Index. The finder is built on
// the session first and sees the rows written later.
class ParsedTagFinderTest : public qvn_test::PhpTagFixtureClass {
protected:
    // Session belongs to the base class, which is constructed before the members here, so the
    // finder can be given it.
    ParsedTagFinderTest() : Finder(Session) {}

    // Kept out of the constructor so that a test can look at the empty database first. Tests rely
    // on the order of the files: 0 is user.php and 1 is index.php.
    void Index() {
        Root = Dir.MakeDir("src/my_app");
        Files = {Dir.Write("src/my_app/user.php",
                           "<?php\nclass User extends \\Lib\\Base_Model implements I {}\n"
                           "class UserGroup {}\nclass Plain {}\n"
                           "trait T1 {}\ntrait T2 {}\n"
                           "class Both { use T1, T2 { T1::a insteadof T2; } }\n"),
                 Dir.Write("src/my_app/index.php", "<?php\nfunction main() {}\n")};
        WalkFiles(Root, Files);
    }

    // Falls back to the identifier when a tag has no key, so class and file results can be
    // compared as plain names in one list.
    static std::vector<std::string> Keys(const std::vector<PhpTagClass>& tags) {
        std::vector<std::string> keys;
        for (const PhpTagClass& tag : tags) {
            keys.push_back(IcuToChar(tag.Key.isEmpty() ? tag.Identifier : tag.Key));
        }
        return keys;
    }

    ParsedTagFinderClass Finder;
    wxString Root;
    std::vector<wxString> Files;
};

TEST_F(ParsedTagFinderTest, EmptinessFilesAndDirectories) {
    EXPECT_TRUE(Finder.IsFileCacheEmpty());
    EXPECT_TRUE(Finder.IsResourceCacheEmpty());
    Index();
    EXPECT_FALSE(Finder.IsFileCacheEmpty());
    EXPECT_FALSE(Finder.IsResourceCacheEmpty());
    EXPECT_TRUE(Finder.HasFullPath(Files[0]));
    // One more letter must fail, which rules out a prefix match on the path.
    EXPECT_FALSE(Finder.HasFullPath(Files[0] + "x"));
    FileTagClass tag;
    ASSERT_TRUE(Finder.FindFileTagByFullPathExact(Files[1], tag));
    EXPECT_EQ(tag.FullPath, Files[1]);

    // An exact prefix: neither the underscore nor the case is a pattern.
    EXPECT_TRUE(Finder.HasDir(Root));
    EXPECT_TRUE(Finder.HasDir(Root + "/"));
    // No file lies directly in this directory; the files further down are enough.
    EXPECT_TRUE(Finder.HasDir(Dir.Join("src")));
    EXPECT_FALSE(Finder.HasDir(Dir.Join("src/myXapp")));
    EXPECT_FALSE(Finder.HasDir(Dir.Join("src/My_app")));
    // The text is a prefix of the stored path but stops inside a directory name, so the match has
    // to end at a separator.
    EXPECT_FALSE(Finder.HasDir(Dir.Join("src/my_ap")));
}

TEST_F(ParsedTagFinderTest, ParentsTraitsAndIds) {
    Index();
    // The class is found whatever the case of its name. The parent comes back as written in the
    // declaration, with its leading backslash and without the implements part.
    EXPECT_EQ(IcuToChar(Finder.ParentClassName(CharToIcu("user"), 0)), "\\Lib\\Base_Model");
    EXPECT_TRUE(Finder.ParentClassName(CharToIcu("Plain"), 0).isEmpty());
    // An unknown class and a class without a parent give the same empty result, so a caller cannot
    // tell them apart by it.
    EXPECT_TRUE(Finder.ParentClassName(CharToIcu("Nowhere"), 0).isEmpty());
    EXPECT_EQ(IcuToChar(ParsedTagFinderClass::ParentClassFromSignature(CharToIcu("class A extends  B_1 {"))),
              "B_1");

    std::vector<UnicodeString> traits = Finder.ClassUsedTraits(CharToIcu("Both"), {});
    // The names come in the order of the use statement, and the insteadof rule that mentions both
    // again adds no duplicates.
    EXPECT_EQ(traits, (std::vector<UnicodeString>{CharToIcu("T1"), CharToIcu("T2")}));
    EXPECT_TRUE(Finder.ClassUsedTraits(CharToIcu("Plain"), {}).empty());

    // The id is read from the table, because it depends on the order in which the rows were
    // written.
    int id = static_cast<int>(Count("SELECT id FROM resources WHERE key = 'main'"));
    PhpTagClass tag;
    ASSERT_TRUE(Finder.FindById(id, tag));
    EXPECT_EQ(IcuToChar(tag.Identifier), "main");
    EXPECT_FALSE(Finder.FindById(999999, tag));
}

TEST_F(ParsedTagFinderTest, ClassesOrFiles) {
    Index();
    // Although the path of user.php holds "use" too, it is not listed: files are searched only
    // when no class matches.
    EXPECT_EQ(Keys(Finder.NearMatchClassesOrFiles(TagSearchClass(CharToIcu("use")))),
              (std::vector<std::string>{"User", "UserGroup"}));
    // No class begins with the text: the files whose path holds it.
    EXPECT_EQ(Keys(Finder.NearMatchClassesOrFiles(TagSearchClass(CharToIcu("my_app")))),
              (std::vector<std::string>{"index.php", "user.php"}));
    EXPECT_EQ(Keys(Finder.NearMatchClassesOrFiles(TagSearchClass(CharToIcu("index.php")))),
              (std::vector<std::string>{"index.php"}));
    EXPECT_EQ(Keys(Finder.ExactClassOrFile(TagSearchClass(CharToIcu("User")))), (std::vector<std::string>{"User"}));
    // The number after the colon is a line that the file must have. The text of user.php has seven
    // lines, so 7 finds it and 8 does not.
    EXPECT_EQ(Keys(Finder.ExactClassOrFile(TagSearchClass(CharToIcu("user.php:7")))),
              (std::vector<std::string>{"user.php"}));
    EXPECT_TRUE(Finder.ExactClassOrFile(TagSearchClass(CharToIcu("user.php:8"))).empty());
    EXPECT_EQ(Keys(Finder.AllClassesFunctionsDefines(Files[1])), (std::vector<std::string>{"main"}));
}

TEST(PhpTagFindPositionTest, DeclarationsByType) {
    // The text is full of decoys: a class inside a comment, a function inside a string, a variable
    // in a doc comment, and a global function with the name of a method. The 19 lines matter,
    // since the table below expects line numbers.
    UnicodeString text = CharToIcu(
        "<?php\n/* class Shop { function run() {} } */\n$s = 'function run() {}';\n"
        "function run() {}\nclass Shop {\n  const MAX = 3, MIN = 1;\n  /** the $name */\n"
        "  public $name = array(\n    'a' => 1,\n  );\n  public static $hidden;\n"
        "  function &run($limit) { static $inner; }\n  function _connect() {}\n}\n"
        "interface Store { function save(); }\ntrait Tidy { protected $mess; }\n"
        "define('LIMIT', 1);\ndefine($app . '_X', 2);\nclass Later { public $limit; }\n");
    // A null found means that nothing may be located. The static variable "inner" sits in a method
    // body and is no member, and the dot in "Sh.p" must not act as a pattern that matches "Shop".
    // For members, the span includes the "$" only if the identifier does.
    struct {
        int type;
        const char* className;
        const char* identifier;
        const char* found;
        int line;
    } cases[] = {
        {PhpTagClass::CLASS, "", "Shop", "Shop", 5},
        {PhpTagClass::FUNCTION, "", "run", "run", 4},
        {PhpTagClass::METHOD, "Shop", "run", "run", 12},
        {PhpTagClass::METHOD, "Shop", "_connect", "_connect", 13},
        {PhpTagClass::MEMBER, "Shop", "name", "name", 8},
        {PhpTagClass::MEMBER, "Shop", "$hidden", "$hidden", 11},
        {PhpTagClass::MEMBER, "Shop", "inner", nullptr, 0},
        {PhpTagClass::MEMBER, "Later", "limit", "limit", 19},
        {PhpTagClass::CLASS_CONSTANT, "Shop", "MAX", "MAX", 6},
        {PhpTagClass::CLASS_CONSTANT, "Shop", "MIN", "MIN", 6},
        {PhpTagClass::CLASS, "", "Store", "Store", 15},
        {PhpTagClass::METHOD, "Store", "save", "save", 15},
        {PhpTagClass::CLASS, "", "Tidy", "Tidy", 16},
        {PhpTagClass::MEMBER, "Tidy", "mess", "mess", 16},
        {PhpTagClass::DEFINE, "", "LIMIT", "LIMIT", 17},
        {PhpTagClass::NAMESPACE, "", "Shop", nullptr, 0},
        {PhpTagClass::CLASS, "", "Sh.p", nullptr, 0},
    };
    for (const auto& c : cases) {
        PhpTagClass tag;
        tag.Type = c.type;
        tag.ClassName = CharToIcu(c.className);
        tag.Identifier = CharToIcu(c.identifier);
        int position = 0;
        int length = 0;
        bool found = PhpTagFindPosition(tag, text, position, length);
        EXPECT_EQ(found, c.found != nullptr) << c.identifier << " " << c.type;
        if (found && c.found) {
            // Cutting the span back out of the text checks position and length together.
            EXPECT_EQ(IcuToChar(UnicodeString(text, position, length)), c.found) << c.identifier;
            int line = 1;
            for (int i = 0; i < position; ++i) {
                line += text.charAt(i) == u'\n';
            }
            EXPECT_EQ(line, c.line) << c.identifier;
        }
    }
}

TEST(PhpTagListsTest, RemoveNativeAndKeepInProjects) {
    std::vector<PhpTagClass> tags(3);
    tags[0].FullPath = "/p/a.php";
    tags[1].IsNative = true;
    tags[2].FullPath = "/q/b.php";
    std::vector<PhpTagClass> copy = tags;
    PhpTagsRemoveNative(copy);
    // The native tag in the middle is gone and the other two keep their order, so the third has
    // moved to index 1.
    ASSERT_EQ(copy.size(), 2u);
    EXPECT_EQ(copy[1].FullPath, "/q/b.php");
    // With an empty project list no tag belongs to a project, so all of them are dropped.
    PhpTagsKeepInProjects(copy, {}, FileTypeClass());
    EXPECT_TRUE(copy.empty());
}

}  // namespace
