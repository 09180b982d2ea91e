/*
 * Looks up a token number's name and its scanners value in static tables, so a returned name needs
 * no freeing. Both lookups index one table of named tokens, expanded from token_list.def, whose
 * rows must stand in the order of the token numbers from TOKEN_FIRST_NAMED on. For names, the end
 * and error tokens and the printable characters are tried before that table.
 */
#include <dabrin/token.h>

namespace dabrin {

namespace {

struct NamedTokenRow {
    const char* name;
    TokenClass::Scanners scanners;
};

constexpr NamedTokenRow kNamedTokens[] = {
#define DABRIN_TOKEN(name, scanners) {#name, TokenClass::scanners},
#include <dabrin/token_list.def>
};
// Only the counts are compared: two swapped rows would pass and give each other's names.
static_assert(sizeof(kNamedTokens) / sizeof(kNamedTokens[0]) == TOKEN_NAMED_COUNT,
              "every named token has a row");

// Quoted names of the printable ASCII characters, indexed by code - 32.
constexpr const char* kCharacterNames[] = {
    "' '", "'!'", "'\"'", "'#'", "'$'", "'%'", "'&'", "'''", "'('", "')'", "'*'", "'+'",
    "','", "'-'", "'.'", "'/'", "'0'", "'1'", "'2'", "'3'", "'4'", "'5'", "'6'", "'7'",
    "'8'", "'9'", "':'", "';'", "'<'", "'='", "'>'", "'?'", "'@'", "'A'", "'B'", "'C'",
    "'D'", "'E'", "'F'", "'G'", "'H'", "'I'", "'J'", "'K'", "'L'", "'M'", "'N'", "'O'",
    "'P'", "'Q'", "'R'", "'S'", "'T'", "'U'", "'V'", "'W'", "'X'", "'Y'", "'Z'", "'['",
    "'\\'", "']'", "'^'", "'_'", "'`'", "'a'", "'b'", "'c'", "'d'", "'e'", "'f'", "'g'",
    "'h'", "'i'", "'j'", "'k'", "'l'", "'m'", "'n'", "'o'", "'p'", "'q'", "'r'", "'s'",
    "'t'", "'u'", "'v'", "'w'", "'x'", "'y'", "'z'", "'{'", "'|'", "'}'", "'~'",
};

}  // namespace

const char* TokenName(int token) {
    switch (token) {
    case TokenClass::T_END: return "T_END";
    case TokenClass::T_ERROR_UNTERMINATED_COMMENT: return "T_ERROR_UNTERMINATED_COMMENT";
    case TokenClass::T_ERROR_UNTERMINATED_STRING: return "T_ERROR_UNTERMINATED_STRING";
    case TokenClass::T_ERROR_UNTERMINATED_BACKTICK: return "T_ERROR_UNTERMINATED_BACKTICK";
    default: break;
    }
    // 'A' is 65 and gives entry 33; codes below 32 and 127 have no entry in this table.
    if (token >= 32 && token <= 126) return kCharacterNames[token - 32];
    if (token >= TOKEN_FIRST_NAMED && token <= TOKEN_LAST_NAMED) {
        return kNamedTokens[token - TOKEN_FIRST_NAMED].name;
    }
    // An unknown number gives null, so callers must test the result.
    return nullptr;
}

TokenClass::Scanners TokenScanners(int token) {
    if (token >= TOKEN_FIRST_NAMED && token <= TOKEN_LAST_NAMED) {
        return kNamedTokens[token - TOKEN_FIRST_NAMED].scanners;
    }
    return TokenClass::NEVER;
}

}  // namespace dabrin
