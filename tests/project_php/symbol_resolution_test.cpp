// Resolution of the expression before the caret, on a small project that the
// real tag writer indexes into a tags.db beside the real php.db: the tags
// offered, in order, or why there are none.
#include "php_tag_fixture.h"
#include "project/assets.h"
#include "project_php/scope_finder_class.h"
#include "project_php/symbol_table_class.h"
#include "project_php/tag_finder_list_class.h"

#include <string>

using namespace qvn;

namespace {

class SymbolResolutionTest : public qvn_test::PhpTagFixtureClass {
protected:
    SymbolResolutionTest() {
        wxString root = Dir.MakeDir("src");
        WalkFiles(root, {Dir.Write("src/shop.php",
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
                                   "class A extends B { function fa() {} }\nclass B extends A { function fb() {} }\n"),
                          Dir.Write("src/lone.php", "<?php\nclass Lone { function solo() {} }\n")});
        SourceDirs.push_back(wxFileName::DirName(root));
        EXPECT_TRUE(Finders.InitGlobalTag(DbFile));
        EXPECT_TRUE(Finders.InitNativeTag(NativeFunctionsAsset()));
    }

    // code is a text that parses, with "|" at the caret; probe is what the
    // user typed there. Returns the identifiers offered, joined by ",", or
    // "error N lexeme/class".
    std::string Resolve(const std::string& code, const std::string& probe, bool exact) {
        size_t caret = code.find('|');
        std::string whole = code.substr(0, caret) + code.substr(caret + 1);
        SymbolTableClass table;
        SymbolTableClass previous;
        table.SetVersion(dabrin::PHP_54);
        EXPECT_TRUE(table.CreateSymbols(CharToIcu(whole.c_str()), previous)) << whole;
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
        if (exact) {
            table.ResourceMatches(variable, scope, SourceDirs, Finders, matches, true, true, error);
        } else {
            table.VariableMatches(variable, scope, SourceDirs, Finders, variables, matches, true, error);
        }
        std::string out;
        for (const UnicodeString& name : variables) {
            out += (out.empty() ? "" : ",") + IcuToChar(name);
        }
        for (const PhpTagClass& tag : matches) {
            out += (out.empty() ? "" : ",") + IcuToChar(tag.Identifier);
        }
        if (error.Type != SymbolTableMatchErrorClass::NONE) {
            out += "error " + std::to_string(error.Type) + " " + IcuToChar(error.ErrorLexeme) + "/" +
                   IcuToChar(error.ErrorClass);
        }
        return out;
    }

    std::vector<wxFileName> SourceDirs;
    TagFinderListClass Finders;
};

struct ResolveCase {
    const char* Code;
    const char* Probe;
    bool Exact;
    const char* Expected;
};

const char* const kInItem = "<?php\nnamespace Shop\\Model;\nclass Item extends Base {\n function m() { $item = new Item(); $n = 5; $items['x'] = 1; | }\n}\n";

TEST_F(SymbolResolutionTest, CompletionFixtures) {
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
        {"<?php\n$a = 1; |\n", "self::", false, "error 6 /"},
        {"<?php\nclass Lone {\n function m() { $x = 1; }\n function later() { | }\n}\n", "$x->", false, "error 5 /"},
        // A method the last good build did not know.
        {"<?php\nclass Lone {\n function m() { $x = 1; }\n|}\n", " function later() { $x->", false, "error 9 /"},
    };
    for (const ResolveCase& c : cases) {
        SCOPED_TRACE(std::string(c.Code) + " ++ " + c.Probe);
        EXPECT_EQ(c.Expected, Resolve(c.Code, c.Probe, c.Exact));
    }
}

TEST_F(SymbolResolutionTest, CyclesEndWithAnEmptyType) {
    const ResolveCase cases[] = {
        {"<?php\nfunction f() { $node = $node->next; | }\n", "$node->", false, "baseCall,getItems,make,name,next,run"},
        {"<?php\nfunction f() { $a = $b->x; $b = $a->y; | }\n", "$a->", false, "error 5 y/"},
        {"<?php\nnamespace Shop\\Model;\nclass A extends B {\n function m() { | }\n}\n", "$this->", false, "fa,fb"},
        {"<?php\nnamespace Shop\\Model;\nclass A extends B {\n function m() { | }\n}\n", "parent::", false, "fa,fb"},
    };
    for (const ResolveCase& c : cases) {
        SCOPED_TRACE(std::string(c.Code) + " ++ " + c.Probe);
        EXPECT_EQ(c.Expected, Resolve(c.Code, c.Probe, c.Exact));
    }
}

}  // namespace
