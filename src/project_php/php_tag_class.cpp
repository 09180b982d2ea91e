#include "project_php/php_tag_class.h"

#include "project/string_conversions.h"

#include <unicode/uchar.h>

namespace qvn {

bool PhpTagClass::operator<(const PhpTagClass& other) const {
    return Key.caseCompare(other.Key, U_FOLD_CASE_DEFAULT) < 0;
}

wxFileName PhpTagClass::FileName() const {
    return wxFileName(FullPath);
}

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

UnicodeString QualifyName(const UnicodeString& namespaceName, const UnicodeString& name) {
    UnicodeString qualified(namespaceName);
    if (!qualified.endsWith(UNICODE_STRING_SIMPLE("\\"))) {
        qualified += UNICODE_STRING_SIMPLE("\\");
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
