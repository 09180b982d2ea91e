#ifndef QVN_TESTS_DABRIN_LEXER_SUPPORT_H
#define QVN_TESTS_DABRIN_LEXER_SUPPORT_H

// Helpers for the lexer tests: token streams as readable lines.

#include <dabrin/lexical_analyzer.h>

#include <unicode/unistr.h>

#include <cstdio>
#include <string>
#include <vector>

namespace qvn_test {

struct LexedToken {
    int token = 0;
    std::string text;    // raw text, UTF-8
    std::string lexeme;  // GetLexeme, UTF-8 ("<none>" when it returned false)
    int line = 0;
    int position = 0;
};

inline std::string Utf8(const icu::UnicodeString& s) {
    std::string out;
    s.toUTF8String(out);
    return out;
}

inline icu::UnicodeString Unicode(const std::string& s) {
    return icu::UnicodeString::fromUTF8(s);
}

// What the lexer says of the token it just read, whose number is `token`.
inline LexedToken DescribeToken(dabrin::LexicalAnalyzerClass& lexer, int token) {
    LexedToken t;
    t.token = token;
    icu::UnicodeString text;
    lexer.GetTokenText(text);
    t.text = Utf8(text);
    icu::UnicodeString lexeme;
    t.lexeme = lexer.GetLexeme(lexeme) ? Utf8(lexeme) : "<none>";
    t.line = lexer.GetLineNumber();
    t.position = lexer.GetCharacterPosition();
    return t;
}

// Reads tokens up to and including the first terminating one.
inline std::vector<LexedToken> ReadAll(dabrin::LexicalAnalyzerClass& lexer, size_t limit = 100000) {
    std::vector<LexedToken> tokens;
    for (;;) {
        const LexedToken t = DescribeToken(lexer, lexer.NextToken());
        tokens.push_back(t);
        if (dabrin::IsTerminatingToken(t.token) || tokens.size() >= limit) return tokens;
    }
}

inline std::vector<LexedToken> LexString(const std::string& code, dabrin::Versions version) {
    dabrin::LexicalAnalyzerClass lexer;
    lexer.SetVersion(version);
    lexer.OpenString(Unicode(code));
    return ReadAll(lexer);
}

// C-like escapes for a dump line.
inline std::string Escape(const std::string& s) {
    std::string out;
    for (unsigned char c : s) {
        switch (c) {
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        default:
            if (c < 0x20) {
                char buf[8];
                snprintf(buf, sizeof buf, "\\x%02X", c);
                out += buf;
            } else {
                out += static_cast<char>(c);
            }
        }
    }
    return out;
}

// "NAME "text"" per token, joined by single spaces: compact expectations.
inline std::string Brief(const std::vector<LexedToken>& tokens) {
    std::string out;
    for (const LexedToken& t : tokens) {
        if (!out.empty()) out += ' ';
        const char* name = dabrin::TokenName(t.token);
        out += name ? name : std::to_string(t.token);
        if (t.token > 0) out += " \"" + Escape(t.text) + "\"";
    }
    return out;
}

// One line per token: line:position NAME "text".
inline std::string Dump(const std::vector<LexedToken>& tokens) {
    std::string out;
    for (const LexedToken& t : tokens) {
        const char* name = dabrin::TokenName(t.token);
        out += std::to_string(t.line) + ":" + std::to_string(t.position) + " " +
               (name ? name : std::to_string(t.token)) + " \"" + Escape(t.text) + "\"\n";
    }
    return out;
}

}  // namespace qvn_test

#endif
