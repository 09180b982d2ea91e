#ifndef DABRIN_TOKEN_H
#define DABRIN_TOKEN_H

// The token numbers shared by the scanners, the grammars and the program.
// A token is an int: 0 ends the input, negative values are lexical errors, a
// single-character token is the character's code, and the named tokens of
// token_list.def run from 502 to 628 without gaps.

namespace dabrin {

class TokenClass {
public:
    enum TokenIds {
        T_ERROR_UNTERMINATED_BACKTICK = -3,  // input ended inside a backquoted string
        T_ERROR_UNTERMINATED_STRING = -2,    // ... inside a quoted string, heredoc or nowdoc
        T_ERROR_UNTERMINATED_COMMENT = -1,   // ... inside a "/*" or "/**" comment
        T_END = 0,                           // end of input, returned on every further call

        // Member visibilities carried in the parser's observer callbacks.
        PUBLIC = 1,
        PROTECTED = 2,
        PRIVATE = 3,

        T_NAMED_BEFORE_FIRST_ = 501,
#define DABRIN_TOKEN(name, scanners) name,
#include <dabrin/token_list.def>
        T_NAMED_AFTER_LAST_
    };

    // Which scanners return a named token (second column of token_list.def).
    enum Scanners { BOTH, PHP54, NEVER };
};

// First and last named token numbers.
constexpr int TOKEN_FIRST_NAMED = TokenClass::T_NAMED_BEFORE_FIRST_ + 1;
constexpr int TOKEN_LAST_NAMED = TokenClass::T_NAMED_AFTER_LAST_ - 1;
constexpr int TOKEN_NAMED_COUNT = TOKEN_LAST_NAMED - TOKEN_FIRST_NAMED + 1;

// True for the values that end a token loop: 0, -1, -2 and -3. Any thread.
inline bool IsTerminatingToken(int token) { return token <= 0 && token >= -3; }

// True for the literals of literal data (array tables): a number, a string without
// variables, a name (a constant). Any thread.
inline bool IsLiteralDataToken(int token) {
    return token == TokenClass::T_LNUMBER || token == TokenClass::T_DNUMBER ||
           token == TokenClass::T_CONSTANT_ENCAPSED_STRING || token == TokenClass::T_STRING;
}

// The name of a token: "T_CLASS" for 516, "T_END" for 0, "T_ERROR_..." for the
// negative values, the character itself in quotes for a single-character
// token ("';'"), and null for any other number. The text is static. Any thread.
const char* TokenName(int token);

// For a named token, which scanners return it; NEVER for other numbers.
TokenClass::Scanners TokenScanners(int token);

}  // namespace dabrin

#endif
