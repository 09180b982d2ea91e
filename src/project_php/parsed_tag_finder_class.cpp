/*
 * Answers questions about the files, classes and traits in a tag database, and finds where a tag
 * is declared in source text. The lookups fill a result object, execute it on the shared Session
 * and then read its rows, so filters have to be set before Exec. The typed searches pick class or
 * file queries by the kind of search. Locating a declaration uses no database:
 * DeclarationScanClass runs once over the lexer's tokens, testing each token against the state
 * left by the earlier ones before updating that state.
 */
#include "project_php/parsed_tag_finder_class.h"

#include <dabrin/lexical_analyzer.h>
#include <dabrin/token.h>
#include "project/db/sqlite.h"
#include "project/text/string_conversions.h"
#include "project_php/file_tag_result_class.h"
#include "project_php/tag_result_class.h"

#include <unicode/uchar.h>
#include <wx/debug.h>

#include <algorithm>
#include <memory>

namespace qvn {

ParsedTagFinderClass::ParsedTagFinderClass(soci::session& session) : SqliteFinderClass(session) {}

ParsedTagFinderClass::~ParsedTagFinderClass() = default;

bool ParsedTagFinderClass::FindFileTagByFullPathExact(const wxString& fullPath, FileTagClass& fileTag) {
    return FileTagByFullPathExact(Session, fullPath, fileTag);
}

bool ParsedTagFinderClass::HasFullPath(const wxString& fullPath) {
    FileTagClass scratch;
    return FindFileTagByFullPathExact(fullPath, scratch);
}

bool ParsedTagFinderClass::HasDir(const wxString& dir) {
    // The paths that begin with the directory and its separator are those
    // from that text up to, not including, the text whose separator is one
    // byte higher: a range over the path index, no pattern.
    std::string low = WxToChar(FileTagDirectoryForm(wxFileName::DirName(dir)));
    if (low.empty()) {
        return false;
    }
    // With "/a/b/" the range runs from "/a/b/" up to "/a/b0", since "0" is the byte after "/".
    // "/a/b/x.php" falls inside it, "/a/bc/x.php" does not.
    std::string high = low;
    high.back() = static_cast<char>(high.back() + 1);
    try {
        std::string path;
        soci::indicator indicator = soci::i_null;
        Session << "SELECT full_path FROM file_tags WHERE full_path >= ? AND full_path < ? LIMIT 1", soci::use(low),
            soci::use(high), soci::into(path, indicator);
        return Session.got_data() && indicator == soci::i_ok && !path.empty();
    } catch (const std::exception& e) {
        wxFAIL_MSG("qvn::ParsedTagFinderClass::HasDir " + SqliteErrorText(e));
    }
    return false;
}

bool ParsedTagFinderClass::IsFileCacheEmpty() {
    try {
        // Stays 0 when the query yields no row, which is what the test below takes as empty.
        int id = 0;
        Session << "SELECT file_tag_id FROM file_tags LIMIT 1", soci::into(id);
        return id < 1;
    } catch (const std::exception& e) {
        wxFAIL_MSG("qvn::ParsedTagFinderClass::IsFileCacheEmpty " + SqliteErrorText(e));
    }
    return true;
}

bool ParsedTagFinderClass::IsResourceCacheEmpty() {
    try {
        // Stops at the first project tag instead of counting them all.
        int found = 0;
        Session << "SELECT 1 FROM resources WHERE is_native = 0 LIMIT 1", soci::into(found);
        return found < 1;
    } catch (const std::exception& e) {
        wxFAIL_MSG("qvn::ParsedTagFinderClass::IsResourceCacheEmpty " + SqliteErrorText(e));
    }
    return true;
}

bool ParsedTagFinderClass::FindById(int id, PhpTagClass& tag) {
    TagByIdResultClass result;
    result.Id = id;
    if (!Exec(result)) {
        return false;
    }
    result.Next();
    // Assigned only after Exec succeeded, so a failed lookup leaves the caller's tag as it was.
    tag = result.Tag;
    return true;
}

UnicodeString ParsedTagFinderClass::ParentClassName(const UnicodeString& className, int fileItemId) {
    ExactNonMemberTagResultClass result;
    result.Set(className, {});
    result.FileItemId = fileItemId;
    result.SetTypeFilter(PhpTagClass::CLASS);
    if (!Exec(result)) {
        return UnicodeString();
    }
    // Only the first row is read: when several classes share the name and no file is given, the
    // order of the query decides which parent is returned.
    result.Next();
    return ParentClassFromSignature(result.Tag.Signature);
}

UnicodeString ParsedTagFinderClass::ParentClassFromSignature(const UnicodeString& signature) {
    int32_t at = signature.indexOf(UNICODE_STRING_SIMPLE("extends"));
    if (at < 0) {
        return UnicodeString();
    }
    // Steps over the 7 letters of "extends". In "class Foo extends Bar implements Baz" the word is
    // at 10, the blank at 17 is skipped, and the name runs from 18 to the next blank at 21, giving
    // "Bar". Backslashes belong to the name, so a qualified parent comes back whole.
    int32_t i = at + 7;
    while (i < signature.length() && u_isspace(signature.charAt(i))) {
        ++i;
    }
    int32_t start = i;
    for (; i < signature.length(); ++i) {
        UChar c = signature.charAt(i);
        if (!(u_isalnum(c) || c == '_' || (c >= 127 && c <= 255) || c == '\\')) {
            break;
        }
    }
    return UnicodeString(signature, start, i - start);
}

std::vector<UnicodeString> ParsedTagFinderClass::ClassUsedTraits(const UnicodeString& className,
                                                                 const std::vector<wxFileName>& sourceDirs) {
    std::vector<UnicodeString> traits;
    TraitTagResultClass result;
    result.Set({className}, UnicodeString(), false, sourceDirs);
    if (!result.Exec(Session, false)) {
        return traits;
    }
    while (result.More()) {
        result.Next();
        const TraitTagClass& use = result.TraitTag;
        UnicodeString qualified = QualifyName(use.TraitNamespaceName, use.TraitClassName);
        // InsteadOfs is compared with the qualified name, but the list returned holds the bare
        // class name. Traits of the same name from two namespaces therefore end up as one entry.
        bool replaced = std::any_of(use.InsteadOfs.begin(), use.InsteadOfs.end(), [&](const UnicodeString& name) {
            return name.caseCompare(qualified, U_FOLD_CASE_DEFAULT) == 0;
        });
        if (!replaced) {
            traits.push_back(use.TraitClassName);
        }
    }
    // unique drops only neighbouring duplicates, so the sort has to come first.
    std::sort(traits.begin(), traits.end());
    traits.erase(std::unique(traits.begin(), traits.end()), traits.end());
    return traits;
}

std::vector<PhpTagClass> ParsedTagFinderClass::NearMatchClassesOrFiles(const TagSearchClass& search) {
    std::vector<PhpTagClass> tags;
    int type = search.GetSearchType();
    if (type != TagSearchClass::FILE_NAME && type != TagSearchClass::FILE_NAME_LINE_NUMBER) {
        NearMatchNonMemberTagResultClass classes;
        classes.Set(type == TagSearchClass::NAMESPACE_NAME
                        ? QualifyName(search.GetNamespaceName(), search.GetClassName())
                        : search.GetClassName(),
                    search.GetSourceDirs());
        classes.SetTypeFilter(PhpTagClass::CLASS);
        if (classes.Exec(Session, true)) {
            tags = classes.Matches();
        }
    }
    // Reached with no tags both for file searches, which skip the class query, and for class
    // searches without a match. Files are never mixed into a list that already has classes.
    if (tags.empty()) {
        std::unique_ptr<FileTagResultClass> files(search.CreateNearMatchFileResults());
        if (files->Exec(Session, true)) {
            tags = files->MatchesAsTags();
        }
    }
    // Stable, so tags that compare equal keep the order in which the query gave them.
    std::stable_sort(tags.begin(), tags.end());
    return tags;
}

std::vector<PhpTagClass> ParsedTagFinderClass::ExactClassOrFile(const TagSearchClass& search) {
    int type = search.GetSearchType();
    if (type == TagSearchClass::FILE_NAME || type == TagSearchClass::FILE_NAME_LINE_NUMBER) {
        FileTagResultClass files;
        files.Set(search.GetFileName(), search.GetLineNumber(), true, search.GetSourceDirs());
        return files.Exec(Session, true) ? files.MatchesAsTags() : std::vector<PhpTagClass>();
    }
    ExactNonMemberTagResultClass classes;
    classes.SetTypeFilter(PhpTagClass::CLASS);
    classes.Set(search.GetClassName(), search.GetSourceDirs());
    return classes.Exec(Session, true) ? classes.Matches() : std::vector<PhpTagClass>();
}

std::vector<PhpTagClass> ParsedTagFinderClass::AllClassesFunctionsDefines(const wxString& fullPath) {
    TopLevelTagInFileResultClass result;
    result.Set(fullPath);
    return result.Exec(Session, false) ? result.Matches() : std::vector<PhpTagClass>();
}

void PhpTagsRemoveNative(std::vector<PhpTagClass>& tags) {
    tags.erase(std::remove_if(tags.begin(), tags.end(), [](const PhpTagClass& tag) { return tag.IsNative; }),
               tags.end());
}

void PhpTagsKeepInProjects(std::vector<PhpTagClass>& tags, const std::vector<ProjectClass*>& projects,
                           const FileTypeClass& fileTypes) {
    // With an empty project list none_of is true for every tag, and the whole vector is cleared.
    auto outside = [&](const PhpTagClass& tag) {
        return std::none_of(projects.begin(), projects.end(), [&](const ProjectClass* project) {
            return project->IsASourceFile(tag.FullPath, fileTypes);
        });
    };
    tags.erase(std::remove_if(tags.begin(), tags.end(), outside), tags.end());
}

namespace {

bool SameNoCase(const UnicodeString& a, const UnicodeString& b) { return a.caseCompare(b, U_FOLD_CASE_DEFAULT) == 0; }

// Walks the tokens of a text for the declaration of one tag. Comments and
// strings are single tokens, so a mention in them never counts; a member is
// looked for only directly in its class's body, a function outside every
// class body.
class DeclarationScanClass {
public:
    // Keeps a reference to the tag, which must outlive the scan. Name is held without "$" so that
    // members stored with or without it compare alike. A class tag with no ClassName is looked for
    // by its Identifier.
    explicit DeclarationScanClass(const PhpTagClass& tag) : Tag(tag) {
        Name = tag.Identifier;
        if (Name.startsWith(UNICODE_STRING_SIMPLE("$"))) {
            Name.remove(0, 1);
        }
        ClassName = tag.ClassName.isEmpty() && tag.Type == PhpTagClass::CLASS ? tag.Identifier : tag.ClassName;
    }

    bool Find(const UnicodeString& text, int& position, int& length) {
        dabrin::LexicalAnalyzerClass lexer;
        lexer.SetVersion(dabrin::PHP_54);
        if (!lexer.OpenString(text)) {
            return false;
        }
        for (int token = lexer.NextToken(); !dabrin::IsTerminatingToken(token); token = lexer.NextToken()) {
            // Skipped before the state is updated, so a comment between "function" and the name
            // does not hide the keyword from AfterFunction.
            if (token == dabrin::TokenClass::T_COMMENT || token == dabrin::TokenClass::T_DOC_COMMENT) {
                continue;
            }
            UnicodeString lexeme;
            lexer.GetLexeme(lexeme);
            const int at = lexer.GetCharacterPosition();
            // Tested before Track, so that Previous still means the token before this one and the
            // depths do not yet include it.
            if (Matches(token, lexeme, at, position, length)) {
                return true;
            }
            Track(token);
            BeforePrevious = Previous;
            BeforePreviousLexeme = PreviousLexeme;
            Previous = token;
            PreviousLexeme = lexeme;
        }
        return false;
    }

private:
    // Accepts "function foo" and also "function &foo", which returns by reference.
    bool AfterFunction() const {
        return Previous == dabrin::TokenClass::T_FUNCTION ||
               (Previous == '&' && BeforePrevious == dabrin::TokenClass::T_FUNCTION);
    }

    // Parens keeps out the parameter list of a method, which sits at the same brace depth as the
    // members: in "function set($id)" the "$id" is no declaration of the member. Code inside a
    // method is one level deeper and fails the depth test.
    bool InOwnBody() const { return ClassBody >= 0 && Depth == ClassBody && Parens == 0; }

    // True with the name's characters when the token is the declaration.
    bool Matches(int token, const UnicodeString& lexeme, int at, int& position, int& length) {
        using T = dabrin::TokenClass;
        bool found = false;
        int offset = 0;
        // Comes before the branches by type because a class name has to be noted whatever is
        // looked for: the pending flags tell Track that the next brace opens a class body.
        if (token == T::T_STRING && (Previous == T::T_CLASS || Previous == T::T_INTERFACE || Previous == T::T_TRAIT)) {
            PendingAnyClass = true;
            PendingClass = SameNoCase(lexeme, ClassName);
            found = PendingClass && Tag.Type == PhpTagClass::CLASS;
        } else if (Tag.Type == PhpTagClass::FUNCTION) {
            found = token == T::T_STRING && AnyClassBody < 0 && AfterFunction() && SameNoCase(lexeme, Name);
        } else if (Tag.Type == PhpTagClass::METHOD) {
            found = token == T::T_STRING && InOwnBody() && AfterFunction() && SameNoCase(lexeme, Name);
        } else if (Tag.Type == PhpTagClass::MEMBER) {
            found = token == T::T_VARIABLE && InOwnBody() && lexeme == UNICODE_STRING_SIMPLE("$") + Name;
            // The result covers the name in the form the tag stores it. For "$id" in the text, a
            // tag "$id" gets the token's start and length 3, a tag "id" starts one character later
            // with length 2.
            offset = Tag.Identifier.startsWith(UNICODE_STRING_SIMPLE("$")) ? 0 : 1;
        } else if (Tag.Type == PhpTagClass::CLASS_CONSTANT) {
            // The comma admits the later names of one statement, such as B in "const A = 1, B =
            // 2;". Unlike functions and methods, constants are compared with case.
            found = token == T::T_STRING && InOwnBody() && InConst && (Previous == T::T_CONST || Previous == ',') &&
                    lexeme == Name;
        } else if (Tag.Type == PhpTagClass::DEFINE) {
            found = token == T::T_CONSTANT_ENCAPSED_STRING && Previous == '(' && BeforePrevious == T::T_STRING &&
                    SameNoCase(BeforePreviousLexeme, UNICODE_STRING_SIMPLE("define")) && lexeme == Name;
            // Steps over the opening quote: in "define('FOO', 1)" the string begins at 7, so the
            // position is 8 and the length 3.
            offset = 1;
        }
        if (found) {
            position = at + offset;
            length = Tag.Type == PhpTagClass::MEMBER && offset == 0 ? Name.length() + 1 : Name.length();
        }
        return found;
    }

    // Braces, parentheses, class bodies and const statements.
    void Track(int token) {
        using T = dabrin::TokenClass;
        // The two extra tokens are the "{$" and "${" of an interpolated string. Both are closed by
        // a plain "}", so leaving them out would make Depth fall too early and end the class body
        // inside a method.
        if (token == '{' || token == T::T_CURLY_OPEN || token == T::T_DOLLAR_OPEN_CURLY_BRACES) {
            ++Depth;
            // The body's depth is the one after its brace was counted: 1 for a class at the top, 2
            // inside "namespace X { }". A body already open is not replaced by one nested in it.
            if (PendingAnyClass && AnyClassBody < 0) {
                AnyClassBody = Depth;
            }
            if (PendingClass && ClassBody < 0) {
                ClassBody = Depth;
            }
            PendingAnyClass = PendingClass = false;
        } else if (token == '}') {
            // Compared before Depth is lowered, because the body was recorded with its own brace
            // included. The closing brace of a method, one level deeper, therefore leaves
            // ClassBody alone.
            if (Depth == ClassBody) {
                ClassBody = -1;
            }
            if (Depth == AnyClassBody) {
                AnyClassBody = -1;
            }
            // Held at 0 so that a surplus brace in broken source cannot bring Depth to -1, the
            // value that marks "no class body".
            Depth = std::max(0, Depth - 1);
        } else if (token == '(') {
            ++Parens;
        } else if (token == ')') {
            Parens = std::max(0, Parens - 1);
        } else if (token == T::T_CONST) {
            InConst = true;
        } else if (token == ';') {
            InConst = false;
        }
    }

    const PhpTagClass& Tag;
    UnicodeString Name;
    UnicodeString ClassName;
    UnicodeString PreviousLexeme;
    UnicodeString BeforePreviousLexeme;
    // The last two tokens, comments not counted; 0 before the text has that many.
    int Previous = 0;
    int BeforePrevious = 0;
    int Depth = 0;
    int Parens = 0;
    // Brace depth of the open body, -1 outside of one. ClassBody is for the tag's own class,
    // AnyClassBody for whichever class is open.
    int ClassBody = -1;
    int AnyClassBody = -1;
    bool PendingClass = false;
    bool PendingAnyClass = false;
    bool InConst = false;
};

}  // namespace

bool PhpTagFindPosition(const PhpTagClass& tag, const UnicodeString& text, int& position, int& length) {
    // Lets through the types that Matches has a branch for. For the rest, position and length stay
    // untouched.
    switch (tag.Type) {
        case PhpTagClass::CLASS:
        case PhpTagClass::METHOD:
        case PhpTagClass::FUNCTION:
        case PhpTagClass::MEMBER:
        case PhpTagClass::DEFINE:
        case PhpTagClass::CLASS_CONSTANT: break;
        default: return false;
    }
    DeclarationScanClass scan(tag);
    return scan.Find(text, position, length);
}

}  // namespace qvn
