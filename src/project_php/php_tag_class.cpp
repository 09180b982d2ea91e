/*
 * Implements the moves, ordering and derived names of the tag record, and the text forms its names
 * and lists take. FullyQualifiedClassName relies on the ICU form of QualifyName; the UTF-8 form
 * applies the same separator rule, so the two must change together.
 */
#include "project_php/php_tag_class.h"

#include "project/text/string_conversions.h"

#include <unicode/uchar.h>

#include <utility>

namespace qvn {

PhpTagClass::PhpTagClass(PhpTagClass&& other) noexcept {
    *this = std::move(other);
}

// Fields are moved by hand, so a field added to the class must be added here too, or it is
// silently lost when a vector of tags grows.
PhpTagClass& PhpTagClass::operator=(PhpTagClass&& other) noexcept {
    // ICU leaves moving a UnicodeString onto itself undefined, so self-assignment has to return
    // before the first field.
    if (this == &other) {
        return *this;
    }
    Identifier = std::move(other.Identifier);
    ClassName = std::move(other.ClassName);
    NamespaceName = std::move(other.NamespaceName);
    Signature = std::move(other.Signature);
    ReturnType = std::move(other.ReturnType);
    Comment = std::move(other.Comment);
    Id = other.Id;
    FileIsNew = other.FileIsNew;
    Type = other.Type;
    IsProtected = other.IsProtected;
    IsPrivate = other.IsPrivate;
    IsStatic = other.IsStatic;
    IsDynamic = other.IsDynamic;
    IsNative = other.IsNative;
    HasVariableArgs = other.HasVariableArgs;
    Key = std::move(other.Key);
    // wxString has no move of its own; a swap allocates nothing.
    FullPath.swap(other.FullPath);
    FileTagId = other.FileTagId;
    SourceId = other.SourceId;
    return *this;
}

bool PhpTagClass::operator<(const PhpTagClass& other) const {
    return Key.caseCompare(other.Key, U_FOLD_CASE_DEFAULT) < 0;
}

wxFileName PhpTagClass::FileName() const {
    return wxFileName(FullPath);
}

// For Identifier "run", the signature "run()" contains "run()" and gives false; "run($a)" does not
// and gives true, as does an empty signature.
bool PhpTagClass::HasParameters() const {
    UnicodeString empty(Identifier);
    empty += UNICODE_STRING_SIMPLE("()");
    return Signature.indexOf(empty) < 0;
}

UnicodeString PhpTagClass::FullyQualifiedClassName() const {
    return QualifyName(NamespaceName, ClassName);
}

PhpTagClass PhpTagClass::MakeNamespace(const UnicodeString& namespaceName) {
    PhpTagClass tag;
    tag.Type = NAMESPACE;
    tag.Identifier = namespaceName;
    tag.NamespaceName = namespaceName;
    tag.Key = namespaceName;
    return tag;
}

// "\App" and "Foo" give "\App\Foo"; "\" and "Foo" give "\Foo", without a doubled separator.
UnicodeString QualifyName(const UnicodeString& namespaceName, const UnicodeString& name) {
    UnicodeString qualified(namespaceName);
    if (!qualified.endsWith(UNICODE_STRING_SIMPLE("\\"))) {
        qualified += UNICODE_STRING_SIMPLE("\\");
    }
    qualified += name;
    return qualified;
}

std::string QualifyName(const std::string& namespaceName, const std::string& name) {
    std::string qualified;
    qualified.reserve(namespaceName.size() + name.size() + 1);
    qualified = namespaceName;
    // The empty test must come first, because back() on an empty string is undefined.
    if (qualified.empty() || qualified.back() != '\\') {
        qualified += '\\';
    }
    qualified += name;
    return qualified;
}

std::string TraitTagEncodeList(const std::vector<UnicodeString>& list) {
    std::string encoded;
    for (size_t i = 0; i < list.size(); ++i) {
        if (i) {
            encoded += ",";
        }
        encoded += IcuToChar(list[i]);
    }
    return encoded;
}

}  // namespace qvn
