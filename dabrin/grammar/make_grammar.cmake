# Composes one grammar file for bison from a kind's template, the shared token
# list and a version's productions.
#   cmake -DKIND=lint|full|symbols -DVERSION=53|54 -DOUTPUT=file.y -P make_grammar.cmake
# For the lint kind every action block is dropped from the productions, the
# mid-rule blocks included, so the rules keep only their symbols. The full kind
# keeps the actions and gives every terminal the token value; its PHP 5.3 form
# declares no PHP 5.4 keywords and names the end of the input "$end". The
# symbols kind takes its own productions, with their declarations and
# actions, from php${VERSION}_symbols_rules.yi.
cmake_minimum_required(VERSION 3.18)

set(dir ${CMAKE_CURRENT_LIST_DIR})
if(VERSION STREQUAL "53")
  set(version_name "PHP 5.3")
  set(expect 2)
elseif(VERSION STREQUAL "54")
  set(version_name "PHP 5.4")
  set(expect 3)
else()
  message(FATAL_ERROR "make_grammar: unknown VERSION '${VERSION}'")
endif()
if(NOT KIND STREQUAL "lint" AND NOT KIND STREQUAL "full" AND NOT KIND STREQUAL "symbols")
  message(FATAL_ERROR "make_grammar: unknown KIND '${KIND}'")
endif()

file(READ ${dir}/php_tokens.yi tokens)
set(rules_file php${VERSION}_rules.yi)
if(KIND STREQUAL "symbols")
  set(rules_file php${VERSION}_symbols_rules.yi)
endif()
file(READ ${dir}/${rules_file} rules)
file(READ ${dir}/${KIND}.y.in text)
if(KIND STREQUAL "symbols")
  string(REPLACE "@PREFIX@" "Php${VERSION}Symbol" text "${text}")
  string(REPLACE "@ENTRY@" "Php${VERSION}SymbolParse" text "${text}")
  string(REPLACE "@SIZES@" "Php${VERSION}SymbolSizes" text "${text}")
endif()

if(KIND STREQUAL "full")
  string(REPLACE "%token " "%token <token> " tokens "${tokens}")
  set(types "")
  set(end_name "T_END")
  if(VERSION STREQUAL "53")
    string(REGEX REPLACE "%token <token> (T_CALLABLE|T_INSTEADOF|T_TRAIT|T_TRAIT_C) +[0-9]+\n" "" tokens "${tokens}")
    set(end_name "$end")
  else()
    file(READ ${dir}/php54_types.yi types)
  endif()
  string(REPLACE "@PREFIX@" "Php${VERSION}Full" text "${text}")
  string(REPLACE "@ENTRY@" "Php${VERSION}FullParse" text "${text}")
  string(REPLACE "@SIZES@" "Php${VERSION}FullSizes" text "${text}")
  string(REPLACE "@END_NAME@" "${end_name}" text "${text}")
  string(REPLACE "@TYPES@" "${types}" text "${text}")
endif()

# The lint kind reads the lexer's tokens alone: the alternatives for the full
# token feed's runs of literal array elements go.
if(KIND STREQUAL "lint")
  string(REGEX REPLACE "\n[^\n]*T_LITERAL_PAIRS[^\n]*" "" rules "${rules}")
endif()

# Drop the action blocks. The brace tokens are masked first so that only
# blocks match; repeating the pass removes nested blocks from the inside out.
string(REPLACE "'{'" "@LBRACE_TOKEN@" rules "${rules}")
string(REPLACE "'}'" "@RBRACE_TOKEN@" rules "${rules}")
set(previous "")
while(KIND STREQUAL "lint" AND NOT rules STREQUAL previous)
  set(previous "${rules}")
  string(REGEX REPLACE " *{[^{}]*}" "" rules "${rules}")
endwhile()
string(REPLACE "@LBRACE_TOKEN@" "'{'" rules "${rules}")
string(REPLACE "@RBRACE_TOKEN@" "'}'" rules "${rules}")

string(REPLACE "@PREFIX@" "Php${VERSION}Lint" text "${text}")
string(REPLACE "@ENTRY@" "Php${VERSION}LintParse" text "${text}")
string(REPLACE "@SIZES@" "Php${VERSION}LintSizes" text "${text}")
string(REPLACE "@EXPECT@" "${expect}" text "${text}")
string(REPLACE "@VERSION_NAME@" "${version_name}" text "${text}")
string(REPLACE "@RULES_FILE@" "${rules_file}" text "${text}")
string(REPLACE "@TOKENS@" "${tokens}" text "${text}")
string(REPLACE "@RULES@" "${rules}" text "${text}")
file(WRITE ${OUTPUT} "${text}")
