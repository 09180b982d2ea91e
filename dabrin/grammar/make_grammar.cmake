# Composes one grammar file for bison from a kind's template, the shared token
# list and a version's productions.
#   cmake -DKIND=lint|full -DVERSION=53|54 -DOUTPUT=file.y -P make_grammar.cmake
# For the lint kind every action block is dropped from the productions, the
# mid-rule blocks included, so the rules keep only their symbols. The full kind
# keeps the actions and gives every terminal the token value; its PHP 5.3 form
# declares no PHP 5.4 keywords and names the end of the input "$end".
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
if(NOT KIND STREQUAL "lint" AND NOT KIND STREQUAL "full")
  message(FATAL_ERROR "make_grammar: unknown KIND '${KIND}'")
endif()

file(READ ${dir}/php_tokens.yi tokens)
file(READ ${dir}/php${VERSION}_rules.yi rules)
file(READ ${dir}/${KIND}.y.in text)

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
string(REPLACE "@RULES_FILE@" "php${VERSION}_rules.yi" text "${text}")
string(REPLACE "@TOKENS@" "${tokens}" text "${text}")
string(REPLACE "@RULES@" "${rules}" text "${text}")
file(WRITE ${OUTPUT} "${text}")
