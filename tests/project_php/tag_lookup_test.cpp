// The lint lookups on a tags.db written by the real indexes and on the real
// php.db: one table of names, each lookup prepared once and re-executed.
#include "support/php_tag_db_fixture.h"
#include "project/files/assets.h"
#include "project_php/tag_lookup_class.h"

#include <string>

using namespace qvn;

namespace {

// Fixture for lookups by name: the constructor writes one PHP file in namespace Lib and walks it
// into tags.db. Its class Foo has a constant, a plain and a static property, and a plain and a
// static method, so the tests can tell kind and staticness apart.
class TagLookupTest : public qvn_test::PhpTagFixtureClass {
protected:
    TagLookupTest() {
        wxString root = Dir.MakeDir("src");
        WalkFiles(root, {Dir.Write("src/a.php",
                                   "<?php\nnamespace Lib;\nfunction helper() {}\n"
                                   "class Foo { const MAX = 1; public $name; public static $count;\n"
                                   "  function Save($a) {} static function make() { return func_get_args(); } }\n")});
    }
};

TEST_F(TagLookupTest, PreparedOnceAndReExecuted) {
    FunctionLookupClass function;
    ClassLookupClass klass;
    NamespaceLookupClass ns;
    MethodLookupClass method;
    PropertyLookupClass property;
    ASSERT_TRUE(function.Init(Session));
    ASSERT_TRUE(klass.Init(Session));
    ASSERT_TRUE(ns.Init(Session));
    ASSERT_TRUE(method.Init(Session));
    ASSERT_TRUE(property.Init(Session));
    wxString error;
    // One loop drives three lookups through their common base. "helper" is found as a function but
    // not as a class, so the kind is part of the match, and "\\lib\\FOO" finds \Lib\Foo, so case
    // is not. The quote text and "%" match nothing because they are compared as plain values.
    struct {
        KeyTypeLookupClass* lookup;
        const char* key;
        bool found;
    } plain[] = {
        {&function, "helper", true}, {&klass, "helper", false},  {&klass, "foo", true},
        {&klass, "\\lib\\FOO", true}, {&ns, "\\lib", true},       {&ns, "\\Other", false},
        {&function, "'; DROP TABLE resources; --", false},         {&function, "%", false},
    };
    for (const auto& c : plain) {
        c.lookup->Set(CharToIcu(c.key));
        // The result is not asserted, as several keys are meant to find nothing. Found() must
        // follow the latest run: the function lookup finds "helper" first and must then report
        // false for "%" on the same object.
        c.lookup->ReExec(error);
        EXPECT_EQ(c.lookup->Found(), c.found) << c.key;
    }
    // The static flag works differently by kind. Foo::make is static and is found with the flag on
    // or off, while Foo::Save is not found with it on. A static property needs its dollar sign:
    // Foo::$count is found, Foo::count is not. The constant MAX is found through the property
    // lookup.
    struct {
        bool isMethod;
        const char* key;
        bool isStatic;
        bool found;
    } members[] = {
        {true, "foo::save", false, true},   {true, "Foo::Save", true, false}, {true, "Foo::make", false, true},
        {true, "Foo::make", true, true},    {true, "Foo::name", false, false}, {false, "Foo::name", false, true},
        {false, "Foo::MAX", false, true},   {false, "Foo::count", true, false}, {false, "Foo::$count", true, true},
        {false, "Foo::name", true, false},
    };
    for (const auto& c : members) {
        if (c.isMethod) {
            method.Set(CharToIcu(c.key), c.isStatic);
            method.ReExec(error);
            EXPECT_EQ(method.Found(), c.found) << c.key << " " << c.isStatic;
        } else {
            property.Set(CharToIcu(c.key), c.isStatic);
            property.ReExec(error);
            EXPECT_EQ(property.Found(), c.found) << c.key << " " << c.isStatic;
        }
    }
    // The rows are still there, so the DROP TABLE text was never run as SQL.
    EXPECT_GT(Count("SELECT COUNT(*) FROM resources"), 5);
}

TEST_F(TagLookupTest, SignaturesAndVariableArguments) {
    MethodSignatureLookupClass method;
    ASSERT_TRUE(method.Init(Session));
    wxString error;
    // make() declares no parameters but calls func_get_args(), which is enough to set
    // HasVariableArgs.
    method.Set(CharToIcu("Foo::make"), true);
    ASSERT_TRUE(method.ReExec(error));
    ASSERT_TRUE(method.Found());
    // Next() loads the row into the public fields, so it comes after a successful ReExec and
    // before they are read.
    method.Next();
    EXPECT_TRUE(method.HasVariableArgs);
    method.Set(CharToIcu("Foo::save"), false);
    ASSERT_TRUE(method.ReExec(error));
    method.Next();
    // The same object reported true for make(), so the flag has to be set anew for each row.
    EXPECT_FALSE(method.HasVariableArgs);
    EXPECT_NE(IcuToChar(method.Signature).find("Save($a)"), std::string::npos);

    // A native function of php.db, by another case.
    soci::session native;
    ASSERT_TRUE(SqliteOpen(native, NativeFunctionsAsset().GetFullPath()));
    FunctionSignatureLookupClass function;
    ASSERT_TRUE(function.Init(native));
    function.Set(CharToIcu("ARRAY_MAP"));
    ASSERT_TRUE(function.ReExec(error));
    function.Next();
    EXPECT_FALSE(function.Signature.isEmpty());
    ClassLookupClass klass;
    ASSERT_TRUE(klass.Init(native));
    klass.Set(CharToIcu("arrayobject"));
    klass.ReExec(error);
    EXPECT_TRUE(klass.Found());
}

TEST_F(TagLookupTest, ALookupThatCannotPrepareFindsNothing) {
    soci::session empty;
    // The database has no tables, so the statement cannot be prepared. Set() may still be called,
    // and ReExec reports the failure by its return value and a fixed message.
    ASSERT_TRUE(SqliteOpen(empty, Dir.Join("empty.db")));
    FunctionLookupClass function;
    EXPECT_FALSE(function.Init(empty));
    function.Set(CharToIcu("helper"));
    wxString error;
    EXPECT_FALSE(function.ReExec(error));
    EXPECT_EQ(error, "Result has not been prepared");
    EXPECT_FALSE(function.Found());
}

}  // namespace
