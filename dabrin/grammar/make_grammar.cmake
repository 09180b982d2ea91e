# Composes one grammar file for bison from a kind's template, the shared token
# list and a version's productions.
#   cmake -DKIND=lint -DVERSION=53|54 -DOUTPUT=file.y -P make_grammar.cmake
# For the lint kind every action block is dropped from the productions, the
# empty mid-rule blocks included, so the rules keep only their symbols. The
# symbols kind takes its own productions with their declarations and actions
# from php${VERSION}_symbols_rules.yi.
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
if(KIND STREQUAL "lint")
  set(rules_file php${VERSION}_rules.yi)
  set(name Lint)
elseif(KIND STREQUAL "symbols")
  set(rules_file php${VERSION}_symbols_rules.yi)
  set(name Symbol)
else()
  message(FATAL_ERROR "make_grammar: unknown KIND '${KIND}'")
endif()

file(READ ${dir}/php_tokens.yi tokens)
file(READ ${dir}/${rules_file} rules)
file(READ ${dir}/${KIND}.y.in text)
if(KIND STREQUAL "lint")

# Drop the action blocks. The brace tokens are masked first so that only
# blocks match; repeating the pass removes nested blocks from the inside out.
string(REPLACE "'{'" "@LBRACE_TOKEN@" rules "${rules}")
string(REPLACE "'}'" "@RBRACE_TOKEN@" rules "${rules}")
set(previous "")
while(NOT rules STREQUAL previous)
  set(previous "${rules}")
  string(REGEX REPLACE " *{[^{}]*}" "" rules "${rules}")
endwhile()
string(REPLACE "@LBRACE_TOKEN@" "'{'" rules "${rules}")
string(REPLACE "@RBRACE_TOKEN@" "'}'" rules "${rules}")
endif()

string(REPLACE "@PREFIX@" "Php${VERSION}${name}" text "${text}")
string(REPLACE "@ENTRY@" "Php${VERSION}${name}Parse" text "${text}")
string(REPLACE "@SIZES@" "Php${VERSION}${name}Sizes" text "${text}")
string(REPLACE "@EXPECT@" "${expect}" text "${text}")
string(REPLACE "@VERSION_NAME@" "${version_name}" text "${text}")
string(REPLACE "@RULES_FILE@" "${rules_file}" text "${text}")
string(REPLACE "@TOKENS@" "${tokens}" text "${text}")
string(REPLACE "@RULES@" "${rules}" text "${text}")
file(WRITE ${OUTPUT} "${text}")
