// Resolution of the expression before the caret, on small projects that the
// real tag writer indexes into a tags.db beside the real php.db: the tags
// offered, in order, or why there are none; member types through the class
// chain and traits, and static as the enclosing class.
#include "support/php_tag_db_fixture.h"
#include "project/files/assets.h"
#include "project_php/scope_finder_class.h"
#include "project_php/symbol_table_class.h"
#include "project_php/tag_finder_list_class.h"

#include <string>

using namespace qvn;

namespace {

// Base of the three fixtures below. A derived constructor calls Index once, and the tests then
// call Resolve, which hands the SourceDirs and Finders filled there to the lookup. GoogleTest
// constructs a new fixture for each test, so no test sees rows indexed by another.
class ResolutionFixtureClass : public qvn_test::PhpTagFixtureClass {
protected:
    // Writes the files under src/, indexes them with the real writer and
    // opens the finders on the result and the real php.db.
    void Index(const std::vector<std::pair<std::string, std::string>>& files) {
        wxString root = Dir.MakeDir("src");
        std::vector<wxString> paths;
        for (const auto& file : files) {
            paths.push_back(Dir.Write("src/" + file.first, file.second));
        }
        // The files have to be on disk before the walk, and the walk has to finish before the
        // finders open DbFile below, because the lookups read the rows it leaves there.
        WalkFiles(root, paths);
        SourceDirs.push_back(wxFileName::DirName(root));
        EXPECT_TRUE(Finders.InitGlobalTag(DbFile));
        EXPECT_TRUE(Finders.InitNativeTag(NativeFunctionsAsset()));
    }

    // code is a text that parses, with "|" at the caret; probe is what the
    // user typed there. Returns the identifiers offered (withClass:
    // "Class::identifier"), joined by ",", or "error N lexeme/class".
    std::string Resolve(const std::string& code, const std::string& probe, bool exact, bool withClass = false) {
        // The first bar in the text is taken as the caret, so PHP code with a bar or "||" before
        // the caret would be cut in the wrong place. A text without one does not fail here: find
        // gives npos, npos + 1 wraps to 0, and the code would be joined to itself.
        size_t caret = code.find('|');
        std::string whole = code.substr(0, caret) + code.substr(caret + 1);
        SymbolTableClass table;
        // Stays empty, so the symbols come from this text alone and not from an earlier build.
        SymbolTableClass previous;
        table.SetVersion(dabrin::PHP_54);
        // The symbols are built from the text without the probe, as an editor would have them from
        // the last moment the code parsed. A failed expectation here is recorded, but the lookup
        // still runs.
        EXPECT_TRUE(table.CreateSymbols(CharToIcu(whole.c_str()), previous)) << whole;
        // The text ends right after the probe and whatever followed the caret is dropped, so the
        // last expression is the one being typed. The scope is found in this unfinished text too,
        // which is how it can name a method that the symbol table does not have, as with later()
        // typed in a probe.
        UnicodeString text = CharToIcu((code.substr(0, caret) + probe).c_str());
        ScopeFinderClass finder;
        finder.SetVersion(dabrin::PHP_54);
        dabrin::ScopeClass scope;
        finder.GetScopeString(text, text.length(), scope);
        dabrin::LexicalAnalyzerClass lexer;
        dabrin::ParserClass parser;
        parser.SetVersion(dabrin::PHP_54);
        dabrin::VariableClass variable{dabrin::SharedScopeClass()};
        parser.ParseExpression(lexer.LastExpression(text), variable);
        std::vector<PhpTagClass> matches;
        std::vector<UnicodeString> variables;
        SymbolTableMatchErrorClass error;
        // The exact lookup stands for a jump to a declaration and fills only matches; the other
        // stands for completion and can also fill variables, as "$it" does with "$item,$items".
        if (exact) {
            table.ResourceMatches(variable, scope, SourceDirs, Finders, matches, true, true, error);
        } else {
            table.VariableMatches(variable, scope, SourceDirs, Finders, variables, matches, true, error);
        }
        // Variables come before tags, and both keep the order the table returned, so the expected
        // strings check the sorting as well as the content.
        std::string out;
        for (const UnicodeString& name : variables) {
            out += (out.empty() ? "" : ",") + IcuToChar(name);
        }
        for (const PhpTagClass& tag : matches) {
            out += (out.empty() ? "" : ",") + (withClass ? IcuToChar(tag.ClassName) + "::" : std::string()) +
                   IcuToChar(tag.Identifier);
        }
        // The number is the plain value of the enumerator, so reordering that enum changes the
        // expected strings. An empty lexeme or class leaves its side of the slash blank, as in
        // "error 7 $n/". The error follows any names without a comma.
        if (error.Type != SymbolTableMatchErrorClass::NONE) {
            out += "error " + std::to_string(error.Type) + " " + IcuToChar(error.ErrorLexeme) + "/" +
                   IcuToChar(error.ErrorClass);
        }
        return out;
    }

    // Both are filled by Index and must be ready before the first Resolve.
    std::vector<wxFileName> SourceDirs;
    TagFinderListClass Finders;
};

class SymbolResolutionTest : public ResolutionFixtureClass {
protected:
    SymbolResolutionTest() {
        // Base and Item mix visibilities, statics and constants so that each kind of access can be
        // told apart. A and B extend each other to form a cycle, and Lone has no parent, for the
        // case where parent:: has nothing to name.
        Index({{"shop.php",
                "<?php\nnamespace Shop\\Model;\n"
                "class Base { public function baseCall() {} protected function prot() {}\n"
                "  private function priv() {} const BC = 1; }\n"
                "class Item extends Base {\n"
                "  const MAX = 1;\n  public $name;\n  private $secret;\n"
                "  private static $hidden;\n  public static function make() {}\n"
                "  /** @return array */ public function getItems() {}\n"
                "  /** @return Item */ public function next() {}\n"
                "  public function run() {}\n}\n"
                "class User {}\nclass Used {}\n"
                "class A extends B { function fa() {} }\nclass B extends A { function fb() {} }\n"},
               {"lone.php", "<?php\nclass Lone { function solo() {} }\n"}});
    }
};

struct ResolveCase {
    const char* Code;
    const char* Probe;
    bool Exact;
    const char* Expected;
};

// This Item declares only m(), so the members offered come from the indexed shop.php; m itself is
// absent from the expected lists because it was not indexed. The three locals give a class
// instance, a number and an array.
const char* const kInItem = "<?php\nnamespace Shop\\Model;\nclass Item extends Base {\n function m() { $item = new Item(); $n = 5; $items['x'] = 1; | }\n}\n";

TEST_F(SymbolResolutionTest, CompletionFixtures) {
    // Access decides what is offered: $this-> includes private and protected names, $item-> only
    // public ones, even inside Item. self:: adds the private $hidden to what Item:: gives, and
    // parent:: leaves out the private priv.
    const ResolveCase cases[] = {
        {kInItem, "$this->", false, "baseCall,priv,prot,$hidden,getItems,make,name,next,run,secret"},
        {kInItem, "$item->", false, "baseCall,getItems,make,name,next,run"},
        {kInItem, "$n->", false, "error 7 $n/"},
        {kInItem, "$items->", false, "error 8 $items/"},
        {kInItem, "$this->getItems()->count", false, "error 8 getItems/\\Shop\\Model\\Item"},
        {kInItem, "self::", false, "BC,$hidden,make,MAX"},
        {kInItem, "parent::", false, "baseCall,prot"},
        {kInItem, "Item::", false, "BC,make,MAX"},
        {kInItem, "Item::hidden", true, "error 6 hidden/Item"},
        {kInItem, "Item::$hid", false, "error 3 $hid/Item"},
        {kInItem, "$it", false, "$item,$items"},
        {kInItem, "$_S", false, "$_SERVER,$_SESSION"},
        {kInItem, "$this->next()->next()->r", false, "run"},
        {"<?php\nclass Lone {\n function m() { | }\n}\n", "parent::", false, "error 4 Lone/"},
        {"<?php\nuse \\Shop\\Model as M;\n$a = 1; |\n", "M\\Us", false, "M\\Used,M\\User"},
        {"<?php\n$a = 1; |\n", "self::", false, "error 1 self/"},
        {"<?php\nclass Lone {\n function m() { $x = 1; }\n function later() { | }\n}\n", "$x->", false, "error 1 $x/"},
        // A method the last good build did not know.
        {"<?php\nclass Lone {\n function m() { $x = 1; }\n|}\n", " function later() { $x->", false, "error 9 $x/"},
    };
    for (const ResolveCase& c : cases) {
        SCOPED_TRACE(std::string(c.Code) + " ++ " + c.Probe);
        EXPECT_EQ(c.Expected, Resolve(c.Code, c.Probe, c.Exact));
    }
}

TEST_F(SymbolResolutionTest, CyclesEndWithAnEmptyType) {
    // In the first case the type of $node depends on itself, but next is declared in Item with
    // @return Item, so Item's public names result. Nothing in the indexed project declares x or y,
    // so the second ends in an error. With A and B as each other's parent, parent:: from A comes
    // round to A again, and fa and fb are still listed once each.
    const ResolveCase cases[] = {
        {"<?php\nfunction f() { $node = $node->next; | }\n", "$node->", false, "baseCall,getItems,make,name,next,run"},
        {"<?php\nfunction f() { $a = $b->x; $b = $a->y; | }\n", "$a->", false, "error 1 $a/"},
        {"<?php\nnamespace Shop\\Model;\nclass A extends B {\n function m() { | }\n}\n", "$this->", false, "fa,fb"},
        {"<?php\nnamespace Shop\\Model;\nclass A extends B {\n function m() { | }\n}\n", "parent::", false, "fa,fb"},
    };
    for (const ResolveCase& c : cases) {
        SCOPED_TRACE(std::string(c.Code) + " ++ " + c.Probe);
        EXPECT_EQ(c.Expected, Resolve(c.Code, c.Probe, c.Exact));
    }
}

// Member types through the class chain and late static binding: the
// declaration offered is named "Class::identifier".
class MemberTypeResolutionTest : public ResolutionFixtureClass {
protected:
    MemberTypeResolutionTest() {
        // Bee and Wasp have one method each, so the name offered shows which type was chosen. The
        // typed $x is declared in A, two levels above E, while Own declares it again as Wasp and
        // Bare assigns y with no type at all.
        Index({{"types.php", "<?php\nclass Bee { function buzz() {} }\nclass Wasp { function sting() {} }\n"},
               {"chain.php",
                "<?php\n"
                "class A { /** @var Bee */ protected $x; }\n"
                "class C extends A { function g() { $this->x->buzz(); } }\n"
                "class E extends C { function h() { $this->x->buzz(); } }\n"
                "trait T { /** @var Bee */ protected $t; }\n"
                "class D { use T; function g() { $this->t->buzz(); } }\n"
                "class Own extends A { /** @var Wasp */ protected $x; }\n"
                "class Bare { function g() { $this->y = 1; } }\n"
                "class S { const K = 1; public static function make() {} function run() {}\n"
                "  function g() { return static::make(); } }\n"}});
    }
};

TEST_F(MemberTypeResolutionTest, TypedPropertyOfAnAncestorReachesTheSubclass) {
    // These texts leave out A, T and the doc comments, and inOwn also leaves out its own $x, so
    // the types can only come from the indexed files.
    const char* inC = "<?php\nclass C extends A {\n function g() { $this->x->buzz(); | }\n}\n";
    const char* inE = "<?php\nclass E extends C {\n function h() { $this->x->buzz(); | }\n}\n";
    const char* inD = "<?php\nclass D {\n use T;\n function g() { $this->t->buzz(); | }\n}\n";
    const char* inOwn = "<?php\nclass Own extends A {\n function g() { | }\n}\n";
    const char* inBare = "<?php\nclass Bare {\n function g() { $this->y = 1; | }\n}\n";
    const ResolveCase cases[] = {
        {inC, "$this->x->", false, "Bee::buzz"},
        {inC, "$this->x->buzz", true, "Bee::buzz"},
        {inE, "$this->x->", false, "Bee::buzz"},
        {inE, "$this->x->buzz", true, "Bee::buzz"},
        {inD, "$this->t->", false, "Bee::buzz"},
        {inD, "$this->t->buzz", true, "Bee::buzz"},
        // The nearest typed declaration wins over the ancestor's.
        {inOwn, "$this->x->", false, "Wasp::sting"},
        // With no typed row anywhere the typeless one stands: no type.
        {inBare, "$this->y->", false, "error 1 y/\\Bare"},
    };
    // The last argument puts the declaring class before each name, which the expected strings rely
    // on.
    for (const ResolveCase& c : cases) {
        SCOPED_TRACE(std::string(c.Code) + " ++ " + c.Probe);
        EXPECT_EQ(c.Expected, Resolve(c.Code, c.Probe, c.Exact, true));
    }
}

TEST_F(MemberTypeResolutionTest, StaticIsTheEnclosingClass) {
    // $s and $t differ only in static against self and must both resolve to S. After static:: the
    // constant and the static method are offered but not run(), which is reached through an
    // instance.
    const char* inS = "<?php\nclass S {\n function g() { $s = new static(); $t = new self(); | }\n}\n";
    const ResolveCase cases[] = {
        {inS, "static::", false, "S::K,S::make"},
        {inS, "static::ma", false, "S::make"},
        {inS, "static::make", true, "S::make"},
        {inS, "static::K", true, "S::K"},
        {inS, "$s->r", false, "S::run"},
        {inS, "$s->run", true, "S::run"},
        {inS, "$t->r", false, "S::run"},
    };
    for (const ResolveCase& c : cases) {
        SCOPED_TRACE(std::string(c.Code) + " ++ " + c.Probe);
        EXPECT_EQ(c.Expected, Resolve(c.Code, c.Probe, c.Exact, true));
    }
}

// Doc-comment types written through a use alias are stored as the class they
// name, array suffix kept: foreach over them completes the class's members,
// and a jump reaches the members and, from the doc comment, the class.
class AliasedDocTypeTest : public ResolutionFixtureClass {
protected:
    AliasedDocTypeTest() {
        // Cart lives in another namespace than Item, so the name Product leads to the class only
        // through the use line.
        Index({{"item.php", "<?php\nnamespace Acme\\Shop;\nclass Item { public $price; function describe() {} }\n"},
               {"cart.php", Cart("")}});
    }

    // The cart's file with the body of its method g().
    static std::string Cart(const std::string& body) {
        // The indexed file and the edited texts share this source and differ only in the body of
        // g(). An empty body has no caret, so such a text needs one inserted before it goes to
        // Resolve.
        return "<?php\nnamespace Acme\\Web;\nuse Acme\\Shop\\Item as Product;\n"
               "class Cart {\n"
               "  /** @var Product[] */\n  protected $items;\n"
               "  /** @var Product */\n  protected $first;\n"
               "  /** @return Product[] */\n  function all() {}\n"
               "  function g() { " + body + " }\n}\n";
    }
};

TEST_F(AliasedDocTypeTest, ForeachAndJumpReachTheAliasedClass) {
    // Checks the stored types before any lookup depends on them. Columns are joined by a bar, so
    // "g|" is a method without a type; grouping folds repeated rows of a name into one, and
    // MIN(id) keeps the order of first insertion.
    EXPECT_EQ(Rows("SELECT identifier, return_type FROM resources WHERE class_name = 'Cart' AND type != 0 "
                   "GROUP BY identifier ORDER BY MIN(id)"),
              (std::vector<std::string>{"items|\\Acme\\Shop\\Item[]", "first|\\Acme\\Shop\\Item",
                                        "all|\\Acme\\Shop\\Item[]", "g|"}));
    // ResolveCase keeps bare pointers, so these strings are named locals that outlive the table;
    // c_str() on a temporary would dangle.
    const std::string overItems = Cart("foreach ($this->items as $p) { | }");
    const std::string overAll = Cart("foreach ($this->all() as $q) { | }");
    const std::string withKey = Cart("foreach ($this->items as $k => $v) { | }");
    // The array type has to pass through a local variable here, and is then taken apart both by
    // foreach and by an index.
    const std::string overLocal = Cart("$list = $this->all(); foreach ($list as $e) { $one = $list[0]; | }");
    const std::string overSingle = Cart("foreach ($this->first as $s) { | }");
    std::string inDoc = Cart("");
    // The use line has "Product;" without brackets, so the first match is the doc comment of
    // $items. Adding 7, the length of "Product", puts the caret before "[]", and the text Resolve
    // cuts there ends inside an open comment.
    inDoc.insert(inDoc.find("Product[]") + 7, "|");
    // A foreach value gets the element type, Item from Item[], while the key $k gets none. In the
    // last case the probe is empty because the alias already stands before the caret.
    const ResolveCase cases[] = {
        {overItems.c_str(), "$p->", false, "Item::describe,Item::price"},
        {overItems.c_str(), "$p->desc", false, "Item::describe"},
        {overItems.c_str(), "$p->describe", true, "Item::describe"},
        {overAll.c_str(), "$q->", false, "Item::describe,Item::price"},
        {overAll.c_str(), "$q->price", true, "Item::price"},
        {overItems.c_str(), "$this->first->", false, "Item::describe,Item::price"},
        {withKey.c_str(), "$v->", false, "Item::describe,Item::price"},
        {withKey.c_str(), "$k->", false, "error 1 $k/"},
        {overLocal.c_str(), "$e->", false, "Item::describe,Item::price"},
        {overLocal.c_str(), "$one->", false, "Item::describe,Item::price"},
        // Not an array of a class: the elements have no type.
        {overSingle.c_str(), "$s->", false, "error 1 $s/"},
        // F12 on the alias in the doc comment: the class it names.
        {inDoc.c_str(), "", true, "Item::\\Acme\\Shop\\Item"},
    };
    for (const ResolveCase& c : cases) {
        SCOPED_TRACE(std::string(c.Code) + " ++ " + c.Probe);
        EXPECT_EQ(c.Expected, Resolve(c.Code, c.Probe, c.Exact, true));
    }
}

}  // namespace
