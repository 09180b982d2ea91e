#include <dabrin/phpdoc.h>

#include <dabrin/symbols.h>

#include <unicode/uchar.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <memory>
#include <string>

namespace dabrin {

namespace {

const icu::UnicodeString kCommentEnd = UNICODE_STRING_SIMPLE("*/");

bool IsSeparator(UChar c) {
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

bool StartsWith(const icu::UnicodeString& text, UChar c) { return text.length() > 0 && text.charAt(0) == c; }

// u_isWhitespace, with ASCII (U+0009-000D, U+001C-0020) settled inline: the
// words of doc comments are ASCII almost always.
inline bool IsWhitespace(UChar c) {
    if (c < 0x80) return c == 0x20 || (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x1F);
    return u_isWhitespace(c);
}

// The word that starts at or after from (white space skipped), without a "*/"
// glued to its end ("Foo*/"); from moves past it.
icu::UnicodeString WordAt(const icu::UnicodeString& text, int32_t& from) {
    const UChar* units = text.getBuffer();
    const int32_t length = units ? text.length() : 0;
    while (from < length && IsWhitespace(units[from])) {
        ++from;
    }
    const int32_t start = from;
    while (from < length && !IsWhitespace(units[from])) {
        ++from;
    }
    int32_t end = from;
    if (end - start >= 2 && units[end - 2] == u'*' && units[end - 1] == u'/') end -= 2;
    return icu::UnicodeString(units + start, end - start);
}

// Where the first whole occurrence of tag ends ("@var" does not match inside
// "@variable"); -1 when there is none.
// The tag starts with "@": the comment's units are searched for that one
// first, which is quicker than ICU's general search on the long comments of
// documented code.
int32_t FindTag(const icu::UnicodeString& comment, const char16_t* word, int32_t tagLength) {
    const UChar* text = comment.getBuffer();
    const int32_t length = comment.length();
    if (!text || tagLength == 0) return -1;
    for (int32_t at = 0; at + tagLength <= length; ++at) {
#if defined(__SSE2__)
        // Eight units at a time up to the next one that may start the tag.
        const __m128i first = _mm_set1_epi16(static_cast<short>(word[0]));
        while (at + 8 <= length) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
            const int mask = _mm_movemask_epi8(_mm_cmpeq_epi16(v, first));
            if (mask != 0) {
                at += __builtin_ctz(static_cast<unsigned>(mask)) / 2;
                break;
            }
            at += 8;
        }
        if (at + tagLength > length) break;
#endif
        if (text[at] != word[0]) continue;
        int32_t i = 1;
        while (i < tagLength && text[at + i] == word[i]) ++i;
        if (i < tagLength) continue;
        int32_t end = at + tagLength;
        if (end >= length || IsWhitespace(text[end]) || comment.compare(end, kCommentEnd.length(), kCommentEnd) == 0) {
            return end;
        }
        at = end - 1;
    }
    return -1;
}

// Whether comment may hold a "@property", "@property-read",
// "@property-write" or "@method" tag (compared under Unicode case folding):
// an "@" before "prop" or "meth" in either case, or before text past ASCII
// within those four units, which only ICU's folding can settle. Most class
// comments hold none, and a comment without one adds no member.
bool MayHoldMagicTags(const icu::UnicodeString& comment) {
    const UChar* text = comment.getBuffer();
    const int32_t length = comment.length();
    if (!text) return true;
    for (int32_t at = 0; at < length; ++at) {
        if (text[at] != u'@') continue;
        char16_t folded[4] = {};
        int32_t n = 0;
        for (; n < 4 && at + 1 + n < length; ++n) {
            char16_t c = text[at + 1 + n];
            if (c >= 0x80) return true;
            folded[n] = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
        }
        if (n == 4 && (std::char_traits<char16_t>::compare(folded, u"prop", 4) == 0 ||
                       std::char_traits<char16_t>::compare(folded, u"meth", 4) == 0)) {
            return true;
        }
    }
    return false;
}

// A word that ends the words of a tag: the comment's end, the star that opens
// the comment's next line, or the next tag.
bool EndsTag(const icu::UnicodeString& word) {
    const UChar* units = word.getBuffer();
    const int32_t length = units ? word.length() : 0;
    return (length == 2 && units[0] == u'*' && units[1] == u'/') || (length == 1 && units[0] == u'*') ||
           (length > 0 && units[0] == u'@');
}

// The next word that belongs to the current tag.
bool NextTagWord(PhpDocTokenizerClass& tokenizer, icu::UnicodeString& word) {
    if (!tokenizer.Peek(word) || EndsTag(word)) {
        return false;
    }
    return tokenizer.Next(word);
}

// The next word of a parameter list, which may go on over the comment's lines.
bool NextParameterWord(PhpDocTokenizerClass& tokenizer, icu::UnicodeString& word) {
    while (tokenizer.Peek(word) && word == UNICODE_STRING_SIMPLE("*")) {
        tokenizer.Next(word);
    }
    return NextTagWord(tokenizer, word);
}

// Adds the text of word that lies inside the parentheses to text, tracking the
// depth; returns true once the parenthesis that opened the list is closed.
bool CollectParenthesized(const icu::UnicodeString& word, int& depth, icu::UnicodeString& text) {
    if (!text.isEmpty()) {
        text.append(u' ');
    }
    for (int32_t i = 0; i < word.length(); ++i) {
        UChar c = word.charAt(i);
        if (c == u'(') {
            ++depth;
        } else if (c == u')' && --depth == 0) {
            return true;
        }
        text.append(c);
    }
    return false;
}

// Splits text at the commas that are not inside parentheses.
std::vector<icu::UnicodeString> SplitTopLevel(const icu::UnicodeString& text) {
    std::vector<icu::UnicodeString> pieces(1);
    int depth = 0;
    for (int32_t i = 0; i < text.length(); ++i) {
        UChar c = text.charAt(i);
        if (c == u'(') {
            ++depth;
        } else if (c == u')' && depth > 0) {
            --depth;
        } else if (c == u',' && depth == 0) {
            pieces.emplace_back();
            continue;
        }
        pieces.back().append(c);
    }
    return pieces;
}

// One "[Type] [&]$name [= default]" entry of a "@method" parameter list.
void AddMethodParameter(const icu::UnicodeString& piece, const ScopeClass& scope,
                        const QualifiedNameClass& declaredNamespace, ParametersListClass& parameters) {
    int32_t equals = piece.indexOf(u'=');
    bool hasDefault = equals >= 0;
    icu::UnicodeString declaration = hasDefault ? icu::UnicodeString(piece, 0, equals) : piece;
    PhpDocTokenizerClass words(declaration);
    icu::UnicodeString word, type, name;
    bool isReference = false;
    while (words.Next(word) && name.isEmpty()) {
        if (word == UNICODE_STRING_SIMPLE("&")) {
            isReference = true;
        } else if (StartsWith(word, u'&') && word.length() > 1 && word.charAt(1) == u'$') {
            isReference = true;
            name = icu::UnicodeString(word, 1);
        } else if (StartsWith(word, u'$')) {
            name = word;
        } else {
            type = word;
        }
    }
    if (name.isEmpty()) {
        return;
    }
    SemanticValueClass nameValue;
    nameValue.Lexeme = name;
    parameters.CreateWithOptionalType(PhpDocNormalizeType(type, scope, declaredNamespace));
    parameters.SetName(&nameValue, isReference, hasDefault);
}

// Whether type is one of PHPDOC_BUILT_IN_TYPES under Unicode case folding.
// The table is lower-case ASCII and ASCII folds by A-Z alone, which keeps the
// length, so an ASCII type is compared by hand; ICU folds any other.
bool IsBuiltInType(const icu::UnicodeString& type) {
    const UChar* text = type.getBuffer();
    const int32_t length = type.length();
    bool ascii = text != nullptr;
    for (int32_t i = 0; ascii && i < length; ++i) ascii = text[i] < 0x80;
    for (const char16_t* word : PHPDOC_BUILT_IN_TYPES) {
        if (!ascii) {
            // A read-only alias of the table's word: no copy for each comparison.
            if (type.caseCompare(icu::UnicodeString(true, word, -1), U_FOLD_CASE_DEFAULT) == 0) return true;
            continue;
        }
        int32_t i = 0;
        for (; i < length && word[i] != 0; ++i) {
            UChar c = text[i];
            if (c >= u'A' && c <= u'Z') c = static_cast<UChar>(c - u'A' + u'a');
            if (c != word[i]) break;
        }
        if (i == length && word[i] == 0) return true;
    }
    return false;
}

}  // namespace

// ---------------------------------------------------------------- types

icu::UnicodeString PhpDocTypeFromComment(const icu::UnicodeString& comment, bool isVar, const ScopeClass& scope,
                                         const QualifiedNameClass& declaredNamespace) {
    int32_t from = isVar ? FindTag(comment, u"@var", 4) : FindTag(comment, u"@return", 7);
    if (from < 0) {
        return icu::UnicodeString();
    }
    icu::UnicodeString word = WordAt(comment, from);
    // "@var $name Type" names the variable first.
    if (isVar && StartsWith(word, u'$')) {
        word = WordAt(comment, from);
    }
    // No type: a name alone, the next tag, or the star of the next line.
    if (StartsWith(word, u'$') || EndsTag(word)) {
        return icu::UnicodeString();
    }
    return PhpDocNormalizeType(word, scope, declaredNamespace);
}

icu::UnicodeString PhpDocNormalizeType(const icu::UnicodeString& type, const ScopeClass& scope,
                                       const QualifiedNameClass& declaredNamespace) {
    if (type.isEmpty()) {
        return type;
    }
    if (IsBuiltInType(type)) {
        return type;
    }
    // "Item[]" is resolved as "Item" (a use alias among others), the array
    // suffix kept.
    int32_t baseLength = type.length();
    while (baseLength >= 2 && type.charAt(baseLength - 1) == u']' && type.charAt(baseLength - 2) == u'[') {
        baseLength -= 2;
    }
    const icu::UnicodeString base(type, 0, baseLength);
    if (base.isEmpty() || IsBuiltInType(base)) {
        return type;
    }
    // As QualifiedNameClass::AppendName of the type as one segment.
    QualifiedNameClass name;
    icu::UnicodeString& segment = name.Names.emplace_back(base);
    if (segment.length() > 0 && segment.charAt(0) == u'\\') {
        name.IsAbsolute = true;
        segment.remove(0, 1);
    }
    icu::UnicodeString qualified = scope.FullyQualify(name, declaredNamespace);
    qualified.append(type, baseLength, type.length() - baseLength);
    return qualified;
}

// ---------------------------------------------------------------- words

PhpDocTokenizerClass::PhpDocTokenizerClass(const icu::UnicodeString& text) {
    int32_t i = 0;
    while (i < text.length()) {
        while (i < text.length() && IsSeparator(text.charAt(i))) {
            ++i;
        }
        int32_t start = i;
        while (i < text.length() && !IsSeparator(text.charAt(i))) {
            ++i;
        }
        if (i > start) {
            Words.emplace_back(text, start, i - start);
        }
    }
}

bool PhpDocTokenizerClass::Next(icu::UnicodeString& word) {
    if (!Peek(word)) {
        return false;
    }
    ++Index;
    return true;
}

bool PhpDocTokenizerClass::Peek(icu::UnicodeString& word) const {
    if (Index >= Words.size()) {
        return false;
    }
    word = Words[Index];
    return true;
}

void PhpDocSplitNameOrType(const icu::UnicodeString& word, icu::UnicodeString& name, icu::UnicodeString& type) {
    if (StartsWith(word, u'$')) {
        name = word;
    } else {
        type = word;
    }
}

// ---------------------------------------------------------------- magic members

void PhpDocPropertyTag(const ScopeClass& scope, const QualifiedNameClass& declaredNamespace,
                       PhpDocTokenizerClass& tokenizer, ClassMemberSymbolClass& member) {
    // The name goes to Lexeme, the type to Comment (rewritten below).
    SemanticValueClass value;
    icu::UnicodeString word;
    for (int i = 0; i < 2 && NextTagWord(tokenizer, word); ++i) {
        PhpDocSplitNameOrType(word, value.Lexeme, value.Comment);
    }
    if (value.Lexeme.isEmpty()) {
        return;
    }
    icu::UnicodeString type = PhpDocNormalizeType(value.Comment, scope, declaredNamespace);
    value.Comment.remove();
    if (!type.isEmpty()) {
        value.Comment = UNICODE_STRING_SIMPLE("/** @var ") + type + UNICODE_STRING_SIMPLE(" */");
    }
    member.MakeVariable(&value, &value, false, 0, scope, declaredNamespace);
}

void PhpDocMethodTag(const ScopeClass& scope, const QualifiedNameClass& declaredNamespace,
                     PhpDocTokenizerClass& tokenizer, ClassMemberSymbolClass& member) {
    SemanticValueClass name, returnType;
    ParametersListClass parameters;
    ClassMemberSymbolClass modifiers, body;
    modifiers.SetAsPublic();
    icu::UnicodeString word;
    if (!NextTagWord(tokenizer, word)) {
        return;
    }
    // "@method name()" without a return type names the method first.
    if (word.indexOf(u'(') < 0) {
        icu::UnicodeString type = PhpDocNormalizeType(word, scope, declaredNamespace);
        returnType.Comment = UNICODE_STRING_SIMPLE("/** @return ") + type + UNICODE_STRING_SIMPLE(" */");
        if (!NextTagWord(tokenizer, word)) {
            return;
        }
    }
    int32_t open = word.indexOf(u'(');
    icu::UnicodeString rest;
    if (open >= 0) {
        rest = icu::UnicodeString(word, open);
        word.truncate(open);
    } else if (tokenizer.Peek(rest) && StartsWith(rest, u'(')) {
        tokenizer.Next(rest);
    } else {
        rest.remove();
    }
    if (word.isEmpty()) {
        return;
    }
    name.Lexeme = word;
    icu::UnicodeString text;
    int depth = 0;
    bool closed = rest.isEmpty() || CollectParenthesized(rest, depth, text);
    while (!closed && NextParameterWord(tokenizer, rest)) {
        closed = CollectParenthesized(rest, depth, text);
    }
    // The opening parenthesis itself is not part of the parameter text.
    if (StartsWith(text, u'(')) {
        text.remove(0, 1);
    }
    PhpDocMethodParameters(scope, declaredNamespace, text, parameters);
    member.MakeMethod(&name, &modifiers, false, &returnType, &parameters, &body, scope, declaredNamespace, false);
}

void PhpDocMethodParameters(const ScopeClass& scope, const QualifiedNameClass& declaredNamespace,
                            const icu::UnicodeString& text, ParametersListClass& parameters) {
    for (const icu::UnicodeString& piece : SplitTopLevel(text)) {
        AddMethodParameter(piece, scope, declaredNamespace, parameters);
    }
}

void PhpDocAddMagicMembers(std::vector<AstItemClass*>& items, StatementListClass* members, const ScopeClass& scope,
                           const QualifiedNameClass& declaredNamespace, const icu::UnicodeString& comment) {
    if (comment.isEmpty() || !members || !MayHoldMagicTags(comment)) {
        return;
    }
    PhpDocTokenizerClass tokenizer(comment);
    icu::UnicodeString word;
    while (tokenizer.Next(word)) {
        // Only a tag can be one of these: the other words need no comparison.
        if (!StartsWith(word, u'@')) {
            continue;
        }
        bool isProperty = word.caseCompare(UNICODE_STRING_SIMPLE("@property"), U_FOLD_CASE_DEFAULT) == 0 ||
                          word.caseCompare(UNICODE_STRING_SIMPLE("@property-read"), U_FOLD_CASE_DEFAULT) == 0 ||
                          word.caseCompare(UNICODE_STRING_SIMPLE("@property-write"), U_FOLD_CASE_DEFAULT) == 0;
        bool isMethod = word.caseCompare(UNICODE_STRING_SIMPLE("@method"), U_FOLD_CASE_DEFAULT) == 0;
        if (!isProperty && !isMethod) {
            continue;
        }
        std::unique_ptr<ClassMemberSymbolClass> member(new ClassMemberSymbolClass());
        if (isProperty) {
            PhpDocPropertyTag(scope, declaredNamespace, tokenizer, *member);
        } else {
            PhpDocMethodTag(scope, declaredNamespace, tokenizer, *member);
        }
        // A tag that names no member adds nothing.
        if (member->MemberName.isEmpty()) {
            continue;
        }
        items.push_back(member.get());
        members->Push(member.release());
    }
}

}  // namespace dabrin
