# Rewrites the table walk of a generated parser (the symbols-only and the
# full ones) so that each step reads fewer tables one after the other; the
# tables themselves, the actions and every decision stay as bison made them.
#   cmake -DPARSER=file.cpp -DPREFIX=PHP54SYMBOL -P fast_parse_loop.cmake
#
# bison's loop finds a reduction's rule (yydefact), then its length and
# left-hand side (yyr2, yyr1), then the goto (yypgoto, then yycheck and
# yytable or yydefgoto), each load waiting for the one before. Here one word
# per state holds its yypact value and its default rule with that rule's
# length, whether it has an action and its left-hand side's yypgoto and
# yydefgoto values, and yycheck and yytable are read as pairs, so that a
# reduction waits for two loads where bison's waits for five. A rule without
# an action skips the action switch, and its $$ (= $1) is already where it
# belongs: bison copies it out, pops the rule's values and pushes it back. A
# rule whose action only sets $$ to null skips the switch too: the walk
# stores the null. A token is translated once, when it is read; the padded
# pairs need no index test; a reduction that cannot deepen the stack pushes
# its state without bison's depth and final-state tests; and in the full
# grammars a default goto passes on at once through a state that only
# reduces by a rule of one symbol without an action.
cmake_minimum_required(VERSION 3.18)

file(READ ${PARSER} text)

# Replaces the text from `first` up to and including `last` (the first of
# each after the start) with `replacement`; fails when either is missing, so
# that a bison whose output differs stops the build instead of going unpatched.
function(replace_span first last replacement)
  string(FIND "${text}" "${first}" begin)
  if(begin LESS 0)
    message(FATAL_ERROR "fast_parse_loop: '${first}' not found in ${PARSER}")
  endif()
  string(SUBSTRING "${text}" ${begin} -1 tail)
  string(FIND "${tail}" "${last}" end)
  if(end LESS 0)
    message(FATAL_ERROR "fast_parse_loop: '${last}' not found in ${PARSER}")
  endif()
  string(LENGTH "${last}" last_length)
  math(EXPR span "${end} + ${last_length}")
  string(SUBSTRING "${text}" 0 ${begin} head)
  string(SUBSTRING "${tail}" ${span} -1 rest)
  set(text "${head}${replacement}${rest}" PARENT_SCOPE)
endfunction()

# A rule's length has 4 bits of its word.
if(NOT text MATCHES "yyr2\\[\\] =\n{([^}]*)}")
  message(FATAL_ERROR "fast_parse_loop: no yyr2 table in ${PARSER}")
endif()
string(REGEX MATCHALL "[0-9]+" lengths "${CMAKE_MATCH_1}")
foreach(length IN LISTS lengths)
  if(length GREATER 15)
    message(FATAL_ERROR "fast_parse_loop: a rule of ${length} symbols is too long for its word")
  endif()
endforeach()

# The walk keeps the lookahead's symbol while the token is unread and never
# counts down bison's error-recovery status on a shift: both hold only while
# no state is entered by the error token (yystos), which a grammar without
# error rules guarantees. One with them stops the build.
if(NOT text MATCHES "yystos\\[\\] =\n{([^}]*)}")
  message(FATAL_ERROR "fast_parse_loop: no yystos table in ${PARSER}")
endif()
string(REGEX MATCHALL "[0-9]+" accessing "${CMAKE_MATCH_1}")
list(FIND accessing 1 error_state)
if(NOT error_state EQUAL -1)
  message(FATAL_ERROR "fast_parse_loop: state ${error_state} of ${PARSER} shifts the error token")
endif()

# The cases of the action switch, each with the first line of its action and
# the two after it: an action of one line that is empty ("{}") is none, and so
# is one that only sets $$ to $1 through the same member (bison's own
# default); one that only sets $$ to null is done by the walk itself, the
# others stay the switch's. The list items must not hold the list's separator
# or brackets.
string(REPLACE ";" "@SEMICOLON@" cases_text "${text}")
string(REPLACE "[" "@LBRACKET@" cases_text "${cases_text}")
string(REPLACE "]" "@RBRACKET@" cases_text "${cases_text}")
string(REGEX MATCHALL "\n  case [0-9]+: /\\*[^\n]*\n#line [^\n]*\n[^\n]*\n[^\n]*\n[^\n]*\n" cases "${cases_text}")
set(action_rules "")
set(null_rules "")
set(null_member "")
# The action rules whose action may read $$ before it sets it (bison's $$ = $1
# comes first there); the others set $$ in their first statement, from
# values of the stack alone.
set(default_rules "")
foreach(case IN LISTS cases)
  if(NOT case MATCHES "^\n  case ([0-9]+): /\\*[^\n]*\n#line [^\n]*\n([^\n]*)\n([^\n]*\n[^\n]*)\n$")
    message(FATAL_ERROR "fast_parse_loop: unexpected case '${case}' in ${PARSER}")
  endif()
  set(rule ${CMAKE_MATCH_1})
  set(action "${CMAKE_MATCH_2}")
  set(after "${CMAKE_MATCH_3}")
  set(sets_first FALSE)
  if(action MATCHES "^ *{ \\(yyval\\.[A-Za-z]+\\) = (.*)$")
    set(rest "${CMAKE_MATCH_1}")
    string(FIND "${rest}" "@SEMICOLON@" statement_end)
    if(statement_end GREATER 0)
      string(SUBSTRING "${rest}" 0 ${statement_end} value)
      if(NOT value MATCHES "yyval")
        set(sets_first TRUE)
      endif()
    endif()
  endif()
  if(NOT after MATCHES "^#line [^\n]*\n    break@SEMICOLON@$")
    # An action of several lines.
    set(sets_first FALSE)
    string(APPEND action_rules "${rule}, ")
  elseif(action MATCHES "^ *{}$")
  elseif(action MATCHES "^ *{ \\(yyval\\.([A-Za-z]+)\\) = \\(yyvsp@LBRACKET@(-?[0-9]+)@RBRACKET@\\.([A-Za-z]+)\\)@SEMICOLON@ }$"
         AND CMAKE_MATCH_1 STREQUAL CMAKE_MATCH_3)
    # $1 of a rule of n symbols is yyvsp[1 - n].
    math(EXPR first "1 - ${CMAKE_MATCH_2}")
    list(GET lengths ${rule} length)
    if(NOT first EQUAL length)
      string(APPEND action_rules "${rule}, ")
    endif()
  elseif(action MATCHES "^ *{ \\(yyval\\.([A-Za-z]+)\\) = nullptr@SEMICOLON@ }$")
    string(APPEND null_rules "${rule}, ")
    # Every member is a pointer as wide as the value: any one nulls it.
    if(null_member STREQUAL "")
      set(null_member ${CMAKE_MATCH_1})
    endif()
  else()
    string(APPEND action_rules "${rule}, ")
  endif()
  if(NOT sets_first)
    list(APPEND default_rules ${rule})
  endif()
endforeach()
string(REGEX MATCHALL "\n  case [0-9]+: " case_heads "${cases_text}")
list(LENGTH cases found)
list(LENGTH case_heads expected)
if(found EQUAL 0 OR NOT found EQUAL expected)
  message(FATAL_ERROR "fast_parse_loop: ${found} of ${expected} action cases read in ${PARSER}")
endif()

set(tables [=[
/* The packed tables of the table walk (fast_parse_loop.cmake), made once from
   bison's tables when the library loads. A rule word holds a rule's number
   (0 for an error), its length, whether it has an action for the switch, its
   left-hand side's yydefgoto and yypgoto values, whether its action only
   sets $$ to null and whether that yydefgoto state is one that
   yyfast_unit_rule names; a state's word is its yydefact rule's with the
   state's yypact value above. */
#include <cstdlib>

namespace {
typedef unsigned long long yyfast_word_t;
enum
{
  YYFAST_RULE_MASK = 0x1FF,
  YYFAST_LEN_SHIFT = 9,       /* 4 bits */
  YYFAST_ACTION = 1 << 13,
  YYFAST_DEFGOTO_SHIFT = 14,  /* 10 bits */
  YYFAST_PGOTO_SHIFT = 24,    /* 16 bits */
  YYFAST_PACT_SHIFT = 40,     /* 16 bits */
  /* How far below 0 and above YYLAST a lookup may reach: a yypact or yypgoto
     base lies in [-YYFAST_LOW, YYLAST] (bison places a vector's first entry
     at an index of at least 0), and a symbol or a state is added to it. */
  YYFAST_LOW = YYNSTATES + YYNTOKENS
};
const yyfast_word_t YYFAST_NULL = 1ull << 56;
const yyfast_word_t YYFAST_DEFAULT_UNIT = 1ull << 57;
struct yyfast_tables_t
{
  yyfast_word_t rules[YYNRULES + 1];
  yyfast_word_t states[YYNSTATES];
  /* yycheck's value in the low half, yytable's in the high one, the pair of
     index i at YYFAST_LOW + i; the pairs outside bison's tables hold the
     check -1, which no symbol and no state has, so that no lookup tests its
     index. */
  unsigned pairs[YYFAST_LOW + YYLAST + 1 + YYFAST_LOW];
};
const yytype_int16 yyfast_action_rules[] = { @ACTION_RULES@};
const yytype_int16 yyfast_null_rules[] = { @NULL_RULES@};
/* A null pointer member of a value is the whole value. */
static_assert (sizeof (YYSTYPE) == sizeof (void*), "a value is one pointer");
static_assert (YYNRULES <= YYFAST_RULE_MASK && YYNSTATES <= 1024 && YYLAST < 32768,
               "the fields of a rule word");
yyfast_word_t yyfast_half (int value)
{
  return YY_CAST (unsigned short, value);
}
/* The rule by which state S reduces at once (a default yypact), when that
   rule has one symbol and no action, so that its value is that symbol's;
   else 0. */
int yyfast_unit_rule (const yyfast_tables_t& t, int s)
{
  const int r = yydefact[s];
  return (s != YYFINAL && yypact_value_is_default (yypact[s]) && r != 0 && yyr2[r] == 1
          && !(t.rules[r] & (YYFAST_ACTION | YYFAST_NULL)))
         ? r : 0;
}
yyfast_tables_t yyfast_make ()
{
  yyfast_tables_t t = {};
  for (int r = 1; r <= YYNRULES; ++r)
    {
      const int lhs = yyr1[r] - YYNTOKENS;
      t.rules[r] = YY_CAST (yyfast_word_t, r)
                   | YY_CAST (yyfast_word_t, yyr2[r]) << YYFAST_LEN_SHIFT
                   | YY_CAST (yyfast_word_t, yydefgoto[lhs]) << YYFAST_DEFGOTO_SHIFT
                   | yyfast_half (yypgoto[lhs]) << YYFAST_PGOTO_SHIFT;
    }
  for (yytype_int16 r : yyfast_action_rules)
    t.rules[r] |= YYFAST_ACTION;
  for (yytype_int16 r : yyfast_null_rules)
    t.rules[r] |= YYFAST_NULL;
  for (int r = 1; r <= YYNRULES; ++r)
    if (yyfast_unit_rule (t, yydefgoto[yyr1[r] - YYNTOKENS]) != 0)
      t.rules[r] |= YYFAST_DEFAULT_UNIT;
  for (int s = 0; s < YYNSTATES; ++s)
    t.states[s] = t.rules[yydefact[s]] | yyfast_half (yypact[s]) << YYFAST_PACT_SHIFT;
  for (unsigned& pair : t.pairs)
    pair = 0xFFFFu;
  for (int i = 0; i <= YYLAST; ++i)
    t.pairs[YYFAST_LOW + i] = YY_CAST (unsigned, yyfast_half (yycheck[i]) | yyfast_half (yytable[i]) << 16);
  /* A base outside the padding would read past the table. */
  for (int s = 0; s < YYNSTATES; ++s)
    if (!yypact_value_is_default (yypact[s]) && (yypact[s] < -YYFAST_LOW || YYLAST < yypact[s]))
      std::abort ();
  for (int n = 0; n < YYNNTS; ++n)
    if (yypgoto[n] < -YYFAST_LOW || YYLAST < yypgoto[n])
      std::abort ();
  /* The walk reads the end of the input through yytranslate. */
  if (yytranslate[0] != YYSYMBOL_YYEOF)
    std::abort ();
  return t;
}
const yyfast_tables_t yyfast = yyfast_make ();

/* A signed field of 16 bits of a word. */
inline int yyfast_field (yyfast_word_t word, int shift)
{
  return YY_CAST (yytype_int16, YY_CAST (unsigned short, word >> shift));
}
}

/* The goto of the rule word Word from the state on top of the stack. A
   default goto into a state that reduces at once by a rule of one symbol
   without an action (where the walk takes it) goes on at once with that
   rule's goto: the reduction would pop the state just entered and leave the
   value as it is, so the state below stays the same, and no token is read
   before. The state is never pushed; the stack ends as bison's would. */
#define YYFAST_GOTO(Word)                                               \
  do                                                                    \
    {                                                                   \
      yyfast_word_t yyg = (Word);                                       \
      for (;;)                                                          \
        {                                                               \
          const int yyi = yyfast_field (yyg, YYFAST_PGOTO_SHIFT) + *yyssp; \
          const unsigned yyp = yyfast.pairs[YYFAST_LOW + yyi];          \
          const bool yyentry = yyfast_field (yyp, 0) == *yyssp;         \
          yystate = (yyentry                                            \
                     ? yyfast_field (yyp, 16)                           \
                     : YY_CAST (int, yyg >> YYFAST_DEFGOTO_SHIFT & 0x3FF)); \
          if (yyentry || !(yyg & @DEFAULT_UNITS@))                      \
            break;                                                      \
          yyg = yyfast.states[yystate];                                 \
        }                                                               \
    }                                                                   \
  while (0)

/* Pushes the state after a reduction of Length symbols. One of none deepens
   the stack and takes bison's push with its depth check; any other leaves
   the stack no deeper than it was before, and a goto never enters the final
   state (the state entered by shifting the end of the input), so it pushes
   and goes on at once. */
#define YYFAST_PUSH(Length)                                             \
  do                                                                    \
    {                                                                   \
      if ((Length) == 0)                                                \
        goto yynewstate;                                                \
      *++yyssp = YY_CAST (yy_state_t, yystate);                         \
      goto yybackup;                                                    \
    }                                                                   \
  while (0)

/* Stores a null value in the stack entry Value. */
#define YYFAST_SET_NULL(Value) @SET_NULL@

/* Reduces by the rule word Word (an error for rule 0). A rule without an
   action takes $$ = $1 (or null) and its goto here, with values of this block
   alone so that they stay in registers; one with an action goes to the action
   switch. */
#define YYFAST_REDUCE(Word)                                             \
  do                                                                    \
    {                                                                   \
      const yyfast_word_t yyw = (Word);                                 \
      if ((yyw & YYFAST_RULE_MASK) == 0)                                \
        goto yyerrlab;                                                  \
      const int yyl = YY_CAST (int, yyw >> YYFAST_LEN_SHIFT & 0xF);     \
      if (yyw & YYFAST_ACTION)                                          \
        {                                                               \
          yyn = YY_CAST (int, yyw & YYFAST_RULE_MASK);                  \
          yylen = yyl;                                                  \
          goto yyfastaction;                                            \
        }                                                               \
      yyvsp += 1 - yyl;                                                 \
      if (yyw & YYFAST_NULL)                                            \
        YYFAST_SET_NULL (yyvsp);                                        \
      yyssp -= yyl;                                                     \
      YYFAST_GOTO (yyw);                                                \
      YYFAST_PUSH (yyl);                                                \
    }                                                                   \
  while (0)

int
yyparse (]=])
string(REPLACE "@ACTION_RULES@" "${action_rules}" tables "${tables}")
string(REPLACE "@NULL_RULES@" "${null_rules}" tables "${tables}")
# The full grammars reach many states of a unit rule through a default goto
# (their chains of expression and variable rules without actions); the
# symbols-only ones few, and there the test costs more than the passes save
# (callgrind over the application corpus: -21 M instructions for the full
# scan, +5 M for the symbols scan). Their walk never passes such a state.
if(PREFIX MATCHES "FULL$")
  string(REPLACE "@DEFAULT_UNITS@" "YYFAST_DEFAULT_UNIT" tables "${tables}")
else()
  string(REPLACE "@DEFAULT_UNITS@" "0" tables "${tables}")
endif()
# Without a rule that only nulls its value the walk never stores a null.
set(set_null "((void) (Value))")
if(NOT null_member STREQUAL "")
  set(set_null "((Value)->${null_member} = nullptr)")
endif()
string(REPLACE "@SET_NULL@" "${set_null}" tables "${tables}")
replace_span("int\nyyparse (" "yyparse (" "${tables}")

# The token call stays bison's own, with the parser's lex arguments.
if(NOT text MATCHES "\n      (yychar = yylex \\(&yylval[^\n]*\\);)\n")
  message(FATAL_ERROR "fast_parse_loop: no yylex call in ${PARSER}")
endif()
set(lex_call "${CMAKE_MATCH_1}")

set(walk [=[
yybackup:
  /* Do appropriate processing given the current state.  Read a
     lookahead token if we need one and don't already have one.  */
  {
    const yyfast_word_t yystate_word = yyfast.states[yystate];
    if (yypact_value_is_default (yyfast_field (yystate_word, YYFAST_PACT_SHIFT)))
      YYFAST_REDUCE (yystate_word);
    yyn = yyfast_field (yystate_word, YYFAST_PACT_SHIFT);
  }

  /* A token is read and translated once: its symbol stays in yytoken for
     as long as it is the lookahead. yytranslate maps 0 to the end of the
     input and the error token to YYSYMBOL_YYerror, as bison's tests do. */
  if (yychar == @PREFIX@EMPTY)
    {
      @LEX_CALL@
      if (YY_CAST (unsigned, yychar) <= YYMAXUTOK)
        {
          yytoken = YY_CAST (yysymbol_kind_t, yytranslate[yychar]);
          if (yychar == @PREFIX@error)
            {
              yychar = @PREFIX@UNDEF;
              goto yyerrlab1;
            }
        }
      else if (yychar < END)
        {
          yychar = END;
          yytoken = YYSYMBOL_YYEOF;
        }
      else
        yytoken = YYSYMBOL_YYUNDEF;
    }

  yyn += yytoken;
  {
    const unsigned yyp = yyfast.pairs[YYFAST_LOW + yyn];
    if (yyfast_field (yyp, 0) != yytoken)
      YYFAST_REDUCE (yyfast.states[yystate]);
    yyn = yyfast_field (yyp, 16);
  }
  if (yyn <= 0)
    {
      if (yytable_value_is_error (yyn))
        goto yyerrlab;
      YYFAST_REDUCE (yyfast.rules[-yyn]);
    }

  /* No error-recovery status to count down: the grammar has no error rules. */
  yystate = yyn;
  YY_IGNORE_MAYBE_UNINITIALIZED_BEGIN
  *++yyvsp = yylval;
  YY_IGNORE_MAYBE_UNINITIALIZED_END

  yychar = @PREFIX@EMPTY;
  goto yynewstate;


yyfastaction:
]=])
string(REPLACE "@PREFIX@" "${PREFIX}" walk "${walk}")
string(REPLACE "@LEX_CALL@" "${lex_call}" walk "${walk}")
replace_span("yybackup:\n" "  yyval = yyvsp[1-yylen];\n" "${walk}")
# bison's $$ = $1 goes into the cases that need it.
foreach(rule IN LISTS default_rules)
  string(FIND "${text}" "\n  case ${rule}: " at)
  if(at LESS 0)
    message(FATAL_ERROR "fast_parse_loop: no case ${rule} in ${PARSER}")
  endif()
  string(REPLACE "\n  case ${rule}: " "\n  case ${rule}: yyval = yyvsp[1-yylen]; " text "${text}")
endforeach()

replace_span("  YY_SYMBOL_PRINT (\"-> $$ =\"" "  goto yynewstate;\n" [=[
  {
    const int yyfastlen = yylen;
    YYPOPSTACK (yylen);
    yylen = 0;

    *++yyvsp = yyval;

    YYFAST_GOTO (yyfast.rules[yyn]);
    YYFAST_PUSH (yyfastlen);
  }
]=])

file(WRITE ${PARSER} "${text}")
