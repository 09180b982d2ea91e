#ifndef DABRIN_PHPDOC_H
#define DABRIN_PHPDOC_H

// Reading doc comments: the type after "@var" or "@return", the normal form of
// a type name, and the magic members ("@property", "@property-read",
// "@property-write", "@method") that a class's doc comment declares.
//
// Used by the library's builders and member symbols; the program does not call
// these. They keep no state, report no errors (malformed tags leave a member as
// far as it was filled) and may run on any thread.

#include <dabrin/ast.h>
#include <dabrin/scope.h>

#include <unicode/unistr.h>

#include <vector>

namespace dabrin {

class ClassMemberSymbolClass;
class ParametersListClass;

// PHP's built-in type words: a doc type equal to one of them (ignoring case) is
// kept as written instead of being read as a class name.
constexpr const char16_t* PHPDOC_BUILT_IN_TYPES[] = {
    u"string", u"integer", u"int",  u"boolean", u"bool",     u"float", u"double", u"object", u"mixed",
    u"array",  u"resource", u"void", u"null",   u"callback", u"false", u"true",   u"self",
};
constexpr int PHPDOC_BUILT_IN_TYPE_COUNT = sizeof(PHPDOC_BUILT_IN_TYPES) / sizeof(PHPDOC_BUILT_IN_TYPES[0]);

// The normalised type after the comment's first "@var" tag (isVar) or first
// "@return" tag (case-exact; the tag must stand as a whole word). For "@var"
// both "Type $name" and "$name Type" are read. Empty when the tag is absent or
// names no type.
icu::UnicodeString PhpDocTypeFromComment(const icu::UnicodeString& comment, bool isVar, const ScopeClass& scope,
                                         const QualifiedNameClass& declaredNamespace);

// PHP's built-in type words (string, int, bool, array, mixed, self, ...,
// compared ignoring case) are returned as written; an empty type stays empty;
// anything else is a class name, fully qualified in scope.
icu::UnicodeString PhpDocNormalizeType(const icu::UnicodeString& type, const ScopeClass& scope,
                                       const QualifiedNameClass& declaredNamespace);

// Adds one new member to items (which owns it from then on) and to members for
// each magic-member tag of comment (tags compared ignoring case). members must
// not be null.
void PhpDocAddMagicMembers(std::vector<AstItemClass*>& items, StatementListClass* members, const ScopeClass& scope,
                           const QualifiedNameClass& declaredNamespace, const icu::UnicodeString& comment);

// The words of a doc comment, split at white space (space, tab, line feed,
// carriage return, vertical tab, form feed), read one at a time.
class PhpDocTokenizerClass {
public:
    explicit PhpDocTokenizerClass(const icu::UnicodeString& text);

    // The next word; false when none is left.
    bool Next(icu::UnicodeString& word);

    // The next word without consuming it; false when none is left.
    bool Peek(icu::UnicodeString& word) const;

private:
    std::vector<icu::UnicodeString> Words;
    size_t Index = 0;
};

// A word that begins with "$" is stored in name, any other in type.
void PhpDocSplitNameOrType(const icu::UnicodeString& word, icu::UnicodeString& name, icu::UnicodeString& type);

// Fills member as a public property from the words after a property tag:
// "Type $name" or "$name Type".
void PhpDocPropertyTag(const ScopeClass& scope, const QualifiedNameClass& declaredNamespace,
                       PhpDocTokenizerClass& tokenizer, ClassMemberSymbolClass& member);

// Fills member as a public method from the words after "@method":
// "ReturnType name(Type $a, $b = 1)", the parameters matched by parentheses, so
// that "name(" may be glued to its first parameter and "name ( ... )" spaced.
void PhpDocMethodTag(const ScopeClass& scope, const QualifiedNameClass& declaredNamespace,
                     PhpDocTokenizerClass& tokenizer, ClassMemberSymbolClass& member);

// Reads the parameter text between the parentheses (without them) into
// parameters: entries separated by commas, each "[Type] [&]$name [= default]".
void PhpDocMethodParameters(const ScopeClass& scope, const QualifiedNameClass& declaredNamespace,
                            const icu::UnicodeString& text, ParametersListClass& parameters);

}  // namespace dabrin

#endif
