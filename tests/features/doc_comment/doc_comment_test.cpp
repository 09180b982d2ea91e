// The doc-comment texts: the cleaning of PHPDoc comments and the content of
// the popup by tag type.
#include <gtest/gtest.h>

#include "features/doc_comment/doc_comment_feature_class.h"
#include "project_php/php_tag_class.h"

using namespace qvn;

namespace {

std::string Clean(const char* comment) { return std::string(CleanDocComment(CharToIcu(comment)).utf8_str()); }

TEST(CleanDocCommentTest, Lines) {
    struct Case {
        const char* comment;
        const char* expected;
    } cases[] = {
        // Bold tags go, the ampersand entity stays.
        {"/** <b>bold</b> &amp; more */", "bold &amp; more \n"},
        // A one-item list: a line break for each of the four list tags.
        {"/**<ul><li>x</li></ul>*/", "\n\nx\n\n\n"},
        // A line of only " * " stays as an empty line; nothing between two
        // separators is no line at all.
        {"/**\n * first\n * \n\n\r\n * second\n */", "\nfirst\n\nsecond\n\n"},
        {"/** a {@*} b */", "a */ b \n"},
        {"/**\n *\tx\ty\n */", "\nx    y\n\n"},
        {"/** &lt;a&gt;&nbsp;&#039;&quot; */", "<a> '\" \n"},
        {"/** <i>i</i><kbd>k</kbd><samp>s</samp><var>v</var> */", "iksv \n"},
        {"/** <code>c</code><br>d<br />e<ol><p>f</p></ol> */", "\nc\n\nd\ne\n\nf\n\n \n"},
        // Only the exact lower-case tags are known; a closing tag goes alone.
        {"/** <B>kept</B> <b class=\"x\">kept</b> */", "<B>kept</B> <b class=\"x\">kept \n"},
        {"/** x */   \n", "x \n"},
        {"/**/", ""},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, Clean(c.comment)) << c.comment;
    }
}

TEST(DocCommentContentTest, ByTagType) {
    struct Case {
        int type;
        const char* returnType;
        const char* comment;
        bool shown;
        const char* expected;
    } cases[] = {
        {PhpTagClass::FUNCTION, "", "", true, "f\n\nsig"},
        {PhpTagClass::FUNCTION, "", "/** Doc. */", true, "f\n\nsig\n\nDoc. \n"},
        {PhpTagClass::METHOD, "", "", true, "K::f\n\nsig"},
        {PhpTagClass::MEMBER, "string", "", true, "K::f\n\nsig [ string ]"},
        {PhpTagClass::MEMBER, "", "/** Doc. */", false, "K::f\n\nsig\n\nDoc. \n"},
        {PhpTagClass::CLASS_CONSTANT, "int", "", true, "K::f\n\nsig [ int ]"},
        {PhpTagClass::CLASS_CONSTANT, "", "", false, "K::f\n\nsig"},
        {PhpTagClass::CLASS, "", "/** Doc. */", false, "f\n\nsig\n\nDoc. \n"},
        {PhpTagClass::DEFINE, "", "", false, "f\n\nsig"},
        {PhpTagClass::NAMESPACE, "", "", false, "f\n\nsig"},
    };
    for (const Case& c : cases) {
        PhpTagClass tag;
        tag.Type = c.type;
        tag.Identifier = UNICODE_STRING_SIMPLE("f");
        tag.ClassName = UNICODE_STRING_SIMPLE("K");
        tag.Signature = UNICODE_STRING_SIMPLE("sig");
        tag.ReturnType = CharToIcu(c.returnType);
        tag.Comment = CharToIcu(c.comment);
        wxString content;
        EXPECT_EQ(c.shown, DocCommentContent(tag, content)) << c.type << " " << c.returnType;
        EXPECT_EQ(c.expected, std::string(content.utf8_str())) << c.type << " " << c.returnType;
    }
}

}  // namespace
