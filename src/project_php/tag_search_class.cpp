/*
 * Splits a typed text once, in the constructor, into namespace, class, member, file and line parts
 * plus a search type, and later builds query objects from them. The order of the tests decides the
 * type: a backslash wins over "::", that over a single colon, and that over the other file name
 * characters. The Create methods only read the stored parts, so parents, traits, directories and
 * the file id must be set before they are called.
 */
#include "project_php/tag_search_class.h"

#include <unicode/numfmt.h>
#include <unicode/parsepos.h>

#include <memory>

namespace qvn {

namespace {

// The characters that make a text a file name (a hyphen or an underscore
// does not).
const UChar kFileNameChars[] = u"`!@#$%^&*()+={}|\\:;\"',./?";

// A single hit is enough: the dot makes index.php a file name, while my-file has no listed
// character and is taken for a class name.
bool HasFileNameChar(const UnicodeString& text) {
    for (const UChar* c = kFileNameChars; *c; ++c) {
        if (text.indexOf(*c) >= 0) {
            return true;
        }
    }
    return false;
}

// The integer at the start of the text in the default locale's number
// format; 0 when the text does not begin with one.
int LeadingNumber(const UnicodeString& text) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> format(icu::NumberFormat::createInstance(status));
    if (U_FAILURE(status) || !format) {
        return 0;
    }
    format->setParseIntegerOnly(true);
    icu::Formattable result;
    icu::ParsePosition position(0);
    format->parse(text, result, position);
    // A failed parse is reported only by the position staying at 0, so this catches an empty text
    // as well as one like "abc". For "120abc" the position stops at 3 and the value is 120.
    if (position.getIndex() == 0) {
        return 0;
    }
    status = U_ZERO_ERROR;
    // A number too large for 32 bits sets the status, so it gives 0 and not a clipped line number.
    int32_t value = result.getLong(status);
    return U_SUCCESS(status) ? value : 0;
}

// A copy of the part of text from start on (of length, when given): never an
// alias of text, which the caller may free.
UnicodeString Part(const UnicodeString& text, int32_t start, int32_t length = INT32_MAX) {
    // ICU pins start and length to the text, so a start at its end gives an empty string: "Foo::"
    // has an empty member name.
    return UnicodeString(text, start, length);
}

}  // namespace

TagSearchClass::TagSearchClass(const UnicodeString& text) {
    const UnicodeString colons = UNICODE_STRING_SIMPLE("::");
    // The first "::" is paired with the last backslash. In \Lib\Sub\Foo::bar, b is 8 and a is 12:
    // the namespace is \Lib\Sub, the class the 12 - 8 - 1 = 3 characters from 9 (Foo), the member
    // starts at 14.
    int32_t a = text.indexOf(colons);
    int32_t b = text.lastIndexOf(UChar('\\'));
    int32_t c = text.indexOf(UChar(':'));
    if (b >= 0) {
        // With the only backslash at 0 nothing precedes it, so the backslash itself is stored;
        // otherwise \Foo would have an empty namespace.
        NamespaceName = b == 0 ? UnicodeString(UChar('\\')) : Part(text, 0, b);
        if (a >= 0) {
            // A backslash after the "::" leaves no class part.
            ClassName = a > b ? Part(text, b + 1, a - b - 1) : UnicodeString();
            MethodName = Part(text, a + 2);
            SearchType = CLASS_NAME_METHOD_NAME;
        } else {
            // C:\src\a.php ends up here as namespace C:\src and class a.php; its drive colon is
            // not considered because backslashes are tested first.
            ClassName = Part(text, b + 1);
            SearchType = NAMESPACE_NAME;
        }
    } else if (a >= 0) {
        ClassName = Part(text, 0, a);
        MethodName = Part(text, a + 2);
        SearchType = CLASS_NAME_METHOD_NAME;
    } else if (c >= 0) {
        FileName = Part(text, 0, c);
        LineNumber = LeadingNumber(Part(text, c + 1));
        SearchType = FILE_NAME_LINE_NUMBER;
    } else if (HasFileNameChar(text)) {
        FileName = text;
        SearchType = FILE_NAME;
    } else {
        ClassName = text;
        SearchType = CLASS_NAME;
    }
}

// The class goes in as typed without its namespace: \Lib\Foo contributes Foo.
std::vector<UnicodeString> TagSearchClass::GetClassHierarchy() const {
    std::vector<UnicodeString> hierarchy;
    if (!ClassName.isEmpty()) {
        hierarchy.push_back(ClassName);
    }
    hierarchy.insert(hierarchy.end(), ParentClasses.begin(), ParentClasses.end());
    hierarchy.insert(hierarchy.end(), Traits.begin(), Traits.end());
    return hierarchy;
}

UnicodeString TagSearchClass::QualifiedClassName() const {
    return QualifyName(NamespaceName, ClassName);
}

// For a member the class itself is qualified even when no namespace was typed, so Foo::bar is
// looked up under \Foo. Parents and traits are used as the caller gave them.
TagResultClass* TagSearchClass::CreateExactResults() const {
    if (SearchType == CLASS_NAME_METHOD_NAME) {
        auto* result = new ExactMemberTagResultClass;
        std::vector<UnicodeString> classes = ParentClasses;
        classes.insert(classes.end(), Traits.begin(), Traits.end());
        classes.push_back(QualifiedClassName());
        result->Set(classes, MethodName, SourceDirs);
        return result;
    }
    auto* result = new ExactNonMemberTagResultClass;
    if (SearchType == NAMESPACE_NAME) {
        result->Set(QualifiedClassName(), SourceDirs);
    } else {
        result->Set(ClassName.isEmpty() ? FileName : ClassName, SourceDirs);
    }
    return result;
}

TagResultClass* TagSearchClass::CreateNearMatchResults() const {
    if (SearchType == CLASS_NAME_METHOD_NAME && !ClassName.isEmpty()) {
        auto* result = new NearMatchMemberTagResultClass;
        std::vector<UnicodeString> classes = ParentClasses;
        // Unlike in the exact search, a class typed without a namespace stays bare here: Foo::ba
        // searches under Foo, not \Foo.
        classes.push_back(NamespaceName.isEmpty() ? ClassName : QualifiedClassName());
        classes.insert(classes.end(), Traits.begin(), Traits.end());
        result->SetNearMatchArgs(classes, MethodName, FileItemId, SourceDirs);
        return result;
    }
    if (SearchType == CLASS_NAME_METHOD_NAME) {
        // Reached when no class was typed. Namespace, parents and traits play no part, so
        // Lib\::bar searches like ::bar.
        auto* result = new NearMatchMemberOnlyTagResultClass;
        result->Set(MethodName, SourceDirs);
        return result;
    }
    auto* result = new NearMatchNonMemberTagResultClass;
    if (SearchType == NAMESPACE_NAME) {
        // Added to the types the result starts with, so that a typed namespace prefix can also
        // match namespaces; the exact search does not add it.
        result->Types.push_back(PhpTagClass::NAMESPACE);
        result->Set(QualifiedClassName(), SourceDirs);
    } else if (!ClassName.isEmpty()) {
        result->Set(NamespaceName.isEmpty() ? ClassName : QualifiedClassName(), SourceDirs);
    } else {
        result->Set(FileName, SourceDirs);
    }
    return result;
}

FileTagResultClass* TagSearchClass::CreateFileResults(bool exact) const {
    auto* result = new FileTagResultClass;
    if (SearchType == FILE_NAME_LINE_NUMBER) {
        result->Set(FileName, LineNumber, exact, SourceDirs);
    } else if (SearchType == FILE_NAME) {
        result->Set(FileName.isEmpty() ? ClassName : FileName, 0, exact, SourceDirs);
    } else {
        // Rejoins what the constructor split at the last backslash, so C:\src and a.php become
        // C:\src\a.php again. A member name is left out.
        UnicodeString name = ClassName;
        if (!NamespaceName.isEmpty()) {
            name = NamespaceName + UChar('\\') + ClassName;
        }
        result->Set(name, 0, exact, SourceDirs);
    }
    return result;
}

FileTagResultClass* TagSearchClass::CreateExactFileResults() const {
    return CreateFileResults(true);
}

FileTagResultClass* TagSearchClass::CreateNearMatchFileResults() const {
    return CreateFileResults(false);
}

}  // namespace qvn
