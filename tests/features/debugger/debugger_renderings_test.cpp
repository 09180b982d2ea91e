// The texts the debugger pages make of a property: the short line of the
// variables tree, the eval transcript, and the code the eval page sends.
#include <gtest/gtest.h>

#include "features/debugger/debugger_renderings.h"

namespace {

// Builds a property by hand, with the child count and the child flag derived from the list so that
// the three agree. FullName is the bare name, also for a child.
qvn::DbgpPropertyClass Property(const char* name, const char* type,
                                const qvn::DbgpValueClass& value = qvn::DbgpValueClass(),
                                std::vector<qvn::DbgpPropertyClass> children = {}) {
    qvn::DbgpPropertyClass property;
    property.Name = name;
    property.FullName = name;
    property.DataType = type;
    property.Value = value;
    // Count and flag are taken before the list is moved into the property, since its content can't
    // be relied on after the move.
    property.NumChildren = static_cast<int>(children.size());
    property.HasChildren = !children.empty();
    property.ChildProperties = std::move(children);
    return property;
}

// An object is a property of type "object" with an empty value; what the renderings show for it
// comes from the class name and the children.
qvn::DbgpPropertyClass Object(const char* name, const char* className,
                              std::vector<qvn::DbgpPropertyClass> children = {}) {
    qvn::DbgpPropertyClass property = Property(name, "object", qvn::DbgpValueClass(), std::move(children));
    property.ClassName = className;
    return property;
}

TEST(DebuggerRenderings, ShortValueTexts) {
    // One child of each kind: a scalar shows its value, a nested array and a nested object show
    // only placeholders, and the child without a name becomes bare dots without its "x". It still
    // counts, hence array(4).
    qvn::DbgpPropertyClass mixed =
        Property("$a", "array", "",
                 {Property("a", "int", "1"), Property("b", "array", "", {Property("0", "int", "5")}),
                  Object("c", "Foo"), Property("", "string", "x")});
    // MaxLength limits the whole line and does not include the " ..." added after a cut. A text of
    // exactly 80 stays unmarked, and -1 means no limit. With 16, "array(1) [k => y" uses up the
    // limit, so the closing bracket is lost too. Control characters come out as two-character
    // escapes such as \n.
    struct CaseClass {
        qvn::DbgpPropertyClass Value;
        int MaxLength;
        wxString Expected;
    } cases[] = {
        {Property("$s", "string", "0123456789"), 80, "0123456789"},
        {Property("$s", "string", wxString('x', 100)), 80, wxString('x', 80) + " ..."},
        {Property("$s", "string", wxString('x', 80)), 80, wxString('x', 80)},
        {Property("$s", "string", "one\ntwo\tthree\r\v"), 80, "one\\ntwo\\tthree\\r\\v"},
        {mixed, 80, "array(4) [a => 1, b => array[ ... ], c => { ... },  ... ]"},
        {Object("$o", "Foo", {Property("x", "int", "2")}), 80, "Foo {x => 2}"},
        {Object("$o", "Foo"), 80, "Foo {}"},
        {Property("$e", "array"), 80, "array(0) []"},
        // Long values are cut from their bytes: UTF-8 at a character, other
        // bytes as Latin-1, a child's as its parent's line.
        {Property("$u", "string", wxString(wxUniChar(0xE9), 1000)), 80, wxString(wxUniChar(0xE9), 80) + " ..."},
        {Property("$l", "string", qvn::DbgpValueClass::FromBytes(std::string(1000, '\xE9'))), 80,
         wxString(wxUniChar(0xE9), 80) + " ..."},
        {Property("$a", "array", "", {Property("k", "string", wxString('y', 1000))}), 16, "array(1) [k => y ..."},
        {Property("$s", "string", wxString('z', 1000)), -1, wxString('z', 1000)},
    };
    for (const CaseClass& c : cases) {
        EXPECT_EQ(c.Expected, qvn::RenderPropertyShort(c.Value, c.MaxLength)) << c.Expected;
    }
}

TEST(DebuggerRenderings, EvalTranscript) {
    // A scalar gives one line with its type and no line break at the end, whereas the containers
    // below end with an empty line.
    EXPECT_EQ("   => (int) 42", qvn::AppendProperty(Property("", "int", "42")));
    EXPECT_EQ("   => (string) a b", qvn::AppendProperty(Property("", "string", "a b")));
    EXPECT_EQ("   => (array[2]) [\n        0 => x\n      , 1 => y\n   ]\n\n",
              qvn::AppendProperty(Property("", "array", "", {Property("0", "string", "x"),
                                                             Property("1", "string", "y")})));
    // Only the first level is opened. The nested array keeps its type and count of 3 but not its
    // elements, and the nested object shows its class name.
    qvn::DbgpPropertyClass inner = Property("list", "array", "",
                                            {Property("0", "int", "1"), Property("1", "int", "2"),
                                             Property("2", "int", "3")});
    EXPECT_EQ("   => (Foo) {\n        list => (array[3]) [ ... ]\n      , bar => Bar { ... }\n   }\n\n",
              qvn::AppendProperty(Object("", "Foo", {inner, Object("bar", "Bar")})));
    // An empty container keeps its opening and closing lines.
    EXPECT_EQ("   => (array[0]) [\n   ]\n\n", qvn::AppendProperty(Property("", "array")));
    EXPECT_EQ("   => (Foo) {\n   }\n\n", qvn::AppendProperty(Object("", "Foo")));
}

TEST(DebuggerRenderings, EvalCodeDropsTheTemplateAndTrailingSpace) {
    // The template is cut only where the text starts with it exactly. In the second check the
    // newline and indent after it stay, and only the space, newlines and tab at the end go.
    const wxString tmpl = "<?php \n// enter code here\n// Hitting CTRL+ENTER will execute the code.";
    EXPECT_EQ("", qvn::EvalCodeFromEditorText(tmpl, tmpl));
    EXPECT_EQ("\n  $i + 1", qvn::EvalCodeFromEditorText(tmpl + "\n  $i + 1 \n\n\t", tmpl));
    // The second space after "<?php" means the text no longer starts with the template, so all of
    // it counts as code, comment lines included, and just the last newline is dropped.
    wxString edited = "<?php  \n// enter code here\n// Hitting CTRL+ENTER will execute the code.\n$x";
    EXPECT_EQ(edited, qvn::EvalCodeFromEditorText(edited + "\n", tmpl));
}

}  // namespace
