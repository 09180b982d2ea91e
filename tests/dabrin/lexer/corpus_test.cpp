// Compares the PHP 5.4 token stream with PHP's own token_get_all on the library
// corpus (php-pear, php-geshi, php-getid3, php-tcpdf), where
// the two languages agree. Differences accepted, because PHP 8 lexes them
// differently or the scanner skips them by design:
//  - white space, inline HTML, "//" and "#" comments are not tokens here;
//  - PHP 8 splits interpolated strings, heredocs and backquoted strings into
//    parts: they are joined into one string token (a backquoted string's text
//    is the closing backquote alone here);
//  - PHP 8 wants white space after "/**" for a doc comment ("/**#@+" is one here);
//  - PHP 8's qualified-name tokens (Foo\Bar, \Foo, namespace\Foo) are split
//    into names and separators, and a keyword inside such a name is accepted;
//  - after "->" followed by white space PHP 8 still gives a name where this
//    scanner gives the keyword;
//  - numbers compare by text only (PHP 8 calls hexadecimals T_LNUMBER and
//    overflowing integers T_DNUMBER);
//  - PHP 8 names "::" T_DOUBLE_COLON and has two tokens for "&";
//  - PHP 8's newer tokens (yield, finally, "...", "**", "??", fn, match, ...)
//    become the names and characters this scanner gives;
//  - "?>" drops the line end PHP 8 includes; "<?xml" in HTML is skipped here
//    while PHP reads it as a short open tag up to the next "?>";
//  - the comparison stops at __halt_compiler, after which PHP reads no code.

#include "dabrin/lexer_support.h"
#include "support/corpus.h"

#include <gtest/gtest.h>

#include <unicode/ucnv.h>
#include <unicode/ucsdet.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

struct Tok {
    std::string kind;
    std::string text;
    bool fromQualifiedName = false;
    bool operator==(const Tok& o) const { return kind == o.kind && text == o.text; }
};

std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// ICU's detector's own verdict, which the editor uses for files without a mark.
std::string IcuDetect(const std::string& bytes) {
    UErrorCode status = U_ZERO_ERROR;
    UCharsetDetector* detector = ucsdet_open(&status);
    ucsdet_setText(detector, bytes.data(), static_cast<int32_t>(bytes.size()), &status);
    const UCharsetMatch* match = ucsdet_detect(detector, &status);
    std::string name = U_SUCCESS(status) && match ? ucsdet_getName(match, &status) : "";
    ucsdet_close(detector);
    return name;
}

bool HasNonAscii(const std::string& bytes) {
    for (unsigned char c : bytes) {
        if (c >= 0x80) return true;
    }
    return false;
}

std::string Decode(const std::string& bytes, const std::string& charset) {
    return qvn_test::Utf8(icu::UnicodeString(bytes.data(), static_cast<int32_t>(bytes.size()),
                                             charset.c_str()));
}

bool IsWord(const std::string& s) {
    return !s.empty() && (isalpha(static_cast<unsigned char>(s[0])) || s[0] == '_');
}

void Push(std::vector<Tok>& out, const std::string& kind, const std::string& text, bool qn = false) {
    out.push_back(Tok{kind, text, qn});
}

void PushChars(std::vector<Tok>& out, const std::string& chars) {
    for (char c : chars) Push(out, "CHAR", std::string(1, c));
}

// Splits Foo\Bar, \Foo and namespace\Foo into names and separators.
void PushQualifiedName(std::vector<Tok>& out, const std::string& name) {
    size_t start = 0;
    for (;;) {
        const size_t sep = name.find('\\', start);
        const std::string part = name.substr(start, sep - start);
        if (!part.empty()) {
            const bool relative = start == 0 && part == "namespace" && sep != std::string::npos;
            Push(out, relative ? "T_NAMESPACE" : "T_STRING", part, !relative);
        }
        if (sep == std::string::npos) return;
        Push(out, "T_NS_SEPARATOR", "\\");
        start = sep + 1;
    }
}

// PHP 8's stream, normalised as the header comment says.
std::vector<Tok> NormalizePhp(const std::vector<Tok>& raw) {
    static const std::map<std::string, std::string> kExpand = {
        {"T_ELLIPSIS", "..."}, {"T_POW", "**"}, {"T_COALESCE", "??"}, {"T_COALESCE_EQUAL", "?\?="},
    };
    std::vector<Tok> out;
    for (size_t i = 0; i < raw.size(); ++i) {
        const Tok& t = raw[i];
        const std::string& k = t.kind;
        if (k == "T_WHITESPACE" || k == "T_INLINE_HTML" || k == "T_BAD_CHARACTER") continue;
        if (k == "T_COMMENT" && (t.text[0] == '#' || t.text.compare(0, 2, "//") == 0)) continue;
        if (k == "T_OPEN_TAG" && t.text == "<?" && i + 1 < raw.size() && raw[i + 1].kind == "T_STRING" &&
            (raw[i + 1].text == "xml" || raw[i + 1].text == "XML")) {
            while (i < raw.size() && raw[i].kind != "T_CLOSE_TAG") ++i;  // "<?xml ... ?>"
            continue;
        }
        const bool quote = k == "CHAR" && (t.text == "\"" || t.text == "`");
        if (quote || k == "T_START_HEREDOC") {
            const std::string close = quote ? t.text : std::string();
            std::string text = t.text;
            for (++i; i < raw.size(); ++i) {
                text += raw[i].text;
                if (quote ? (raw[i].kind == "CHAR" && raw[i].text == close)
                          : raw[i].kind == "T_END_HEREDOC") break;
            }
            Push(out, "T_CONSTANT_ENCAPSED_STRING", close == "`" ? "`" : text);
        } else if (k == "T_NAME_QUALIFIED" || k == "T_NAME_FULLY_QUALIFIED" || k == "T_NAME_RELATIVE") {
            PushQualifiedName(out, t.text);
        } else if (k == "T_LNUMBER" || k == "T_DNUMBER") {
            Push(out, "NUM", t.text);
        } else if (k == "T_CLOSE_TAG") {
            Push(out, k, "?>");
        } else if (k == "T_OPEN_TAG" && (t.text == "<?php" || t.text == "<?PHP")) {
            Push(out, k, "<?");
            Push(out, "T_STRING", t.text.substr(2));
        } else if (kExpand.count(k)) {
            PushChars(out, kExpand.at(k));
        } else if (k == "T_SPACESHIP") {
            Push(out, "T_IS_SMALLER_OR_EQUAL", "<=");
            PushChars(out, ">");
        } else if (k == "T_POW_EQUAL") {
            PushChars(out, "*");
            Push(out, "T_MUL_EQUAL", "*=");
        } else if (k == "T_DOUBLE_COLON") {
            Push(out, "T_PAAMAYIM_NEKUDOTAYIM", t.text);
        } else if (k == "T_AMPERSAND_FOLLOWED_BY_VAR_OR_VARARG" ||
                   k == "T_AMPERSAND_NOT_FOLLOWED_BY_VAR_OR_VARARG") {
            PushChars(out, "&");
        } else if (k == "T_YIELD" || k == "T_FINALLY" || k == "T_FN" || k == "T_MATCH" ||
                   k == "T_ENUM" || k == "T_READONLY" || k == "T_YIELD_FROM") {
            Push(out, "T_STRING", t.text);
        } else {
            Push(out, k, t.text);
            if (k == "T_HALT_COMPILER") return out;
        }
    }
    return out;
}

// Our stream; also checks that every token's text stands at its position in
// the text as the editor decodes it.
std::vector<Tok> LexOurs(const std::string& path, const icu::UnicodeString& decoded, std::string& problem) {
    dabrin::LexicalAnalyzerClass lexer;
    lexer.SetVersion(dabrin::PHP_54);
    std::vector<Tok> out;
    if (!lexer.OpenFile(path)) {
        problem = "cannot open";
        return out;
    }
    for (int token = lexer.NextToken(); token != 0; token = lexer.NextToken()) {
        icu::UnicodeString text;
        lexer.GetTokenText(text);
        const int pos = lexer.GetCharacterPosition();
        if (problem.empty() && decoded.tempSubString(pos, text.length()) != text) {
            problem = "token text not at its position " + std::to_string(pos);
        }
        if (token < 0) {
            Push(out, "ERROR", std::to_string(token));
            break;
        }
        const std::string name = token < 256 ? "CHAR" : dabrin::TokenName(token);
        Push(out, token == 531 || token == 580 ? "NUM" : name, qvn_test::Utf8(text));
        if (token == dabrin::TokenClass::T_HALT_COMPILER) break;
    }
    return out;
}

bool Accepted(const std::vector<Tok>& ours, size_t i, const Tok& php) {
    const Tok& mine = ours[i];
    // PHP wants white space after "/**" for a doc comment.
    if (mine.kind == "T_DOC_COMMENT" && php.kind == "T_COMMENT" && mine.text == php.text) {
        return mine.text.size() > 3 && !isspace(static_cast<unsigned char>(mine.text[3]));
    }
    if (mine.text != php.text || php.kind != "T_STRING" || !IsWord(mine.kind.substr(2))) return false;
    if (php.fromQualifiedName) return true;
    return i > 0 && ours[i - 1].kind == "T_OBJECT_OPERATOR";
}

std::string Describe(const std::vector<Tok>& v, size_t i) {
    if (i >= v.size()) return "<end>";
    return v[i].kind + " \"" + qvn_test::Escape(v[i].text.substr(0, 60)) + "\"";
}

// Reads PHP's dump of one file; false at the end of the output.
bool ReadPhpFile(FILE* in, std::string& path, std::vector<Tok>& raw) {
    raw.clear();
    char line[8192];
    if (!fgets(line, sizeof line, in) || line[0] != 'F') return false;
    path = std::string(line + 2);
    path.pop_back();
    while (fgets(line, sizeof line, in) && line[0] != 'E') {
        char name[128];
        size_t length = 0;
        if (sscanf(line, "%127s %zu", name, &length) != 2) return false;
        std::string bytes(length, '\0');
        if (fread(&bytes[0], 1, length, in) != length || fgetc(in) != '\n') return false;
        raw.push_back(Tok{name, bytes});
    }
    return true;
}

TEST(CorpusTest, TokensAgreeWithPhpsOwnTokenizer) {
    const std::vector<std::string> files = qvn_test::CorpusFiles("library");
    ASSERT_GT(files.size(), 300u) << "the php-pear, php-geshi, php-getid3 and php-tcpdf packages";
    const std::string list = fs::temp_directory_path() / ("dabrin_corpus_" + std::to_string(getpid()));
    {
        std::ofstream out(list);
        for (const std::string& f : files) out << f << "\n";
    }
    const std::string command = std::string("php -n -d extension=tokenizer ") + QVN_TEST_DATA_DIR +
                                "/dabrin/lexer/php_tokens.php " + list;
    FILE* php = popen(command.c_str(), "r");
    ASSERT_NE(php, nullptr);
    size_t compared = 0;
    size_t tokens = 0;
    std::string path;
    std::vector<Tok> raw;
    std::vector<std::string> failures;
    while (ReadPhpFile(php, path, raw)) {
        ++compared;
        const std::string bytes = ReadBytes(path);
        bool hasSignature = false;
        const std::string charset = dabrin::DetectCharset(bytes.data(), bytes.size(), hasSignature);
        for (Tok& t : raw) t.text = Decode(t.text, charset);
        if (!hasSignature && HasNonAscii(bytes) && IcuDetect(bytes) != charset) {
            failures.push_back(path + ": charset " + charset + ", ICU's detector says " + IcuDetect(bytes));
        }
        icu::UnicodeString decoded(bytes.data(), static_cast<int32_t>(bytes.size()), charset.c_str());
        if (hasSignature && decoded.charAt(0) == 0xFEFF) decoded.remove(0, 1);
        std::string problem;
        const std::vector<Tok> ours = LexOurs(path, decoded, problem);
        const std::vector<Tok> theirs = NormalizePhp(raw);
        tokens += ours.size();
        size_t i = 0;
        while (i < ours.size() && i < theirs.size() && (ours[i] == theirs[i] || Accepted(ours, i, theirs[i]))) ++i;
        if (i < ours.size() || i < theirs.size()) {
            problem = "token " + std::to_string(i) + ": ours " + Describe(ours, i) + ", PHP " + Describe(theirs, i);
        }
        if (!problem.empty()) failures.push_back(path + ": " + problem);
    }
    pclose(php);
    fs::remove(list);
    EXPECT_EQ(compared, files.size());
    EXPECT_GT(tokens, 500000u);
    std::string report;
    for (size_t k = 0; k < failures.size() && k < 30; ++k) report += failures[k] + "\n";
    EXPECT_TRUE(failures.empty()) << failures.size() << " files differ:\n" << report;
}

}  // namespace
