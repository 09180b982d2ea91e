# Rewrites the table walk of a generated symbols-only parser so that each
# step reads fewer tables one after the other; the tables themselves, the
# actions and every decision stay as bison made them.
#   cmake -DPARSER=file.cpp -DPREFIX=PHP54SYMBOL -P fast_parse_loop.cmake
#
# bison's loop finds a reduction's rule (yydefact), then its length and
# left-hand side (yyr2, yyr1), then the goto (yypgoto, yydefgoto), each load
# waiting for the one before. Here each state's entry holds its yypact value
# and its default rule with that rule's length, left-hand side and whether the
# rule has an action, and each left-hand side's entry both goto values, so a
# reduction costs two dependent loads fewer. A rule without an action skips
# the action switch, and its $$ (= $1) is already where it belongs: bison
# copies it out, pops the rule's values and pushes it back.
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

# The rules that have an action: the cases of the action switch.
string(REGEX MATCHALL "\n  case [0-9]+: /\\*" cases "${text}")
set(action_rules "")
foreach(case IN LISTS cases)
  string(REGEX REPLACE "[^0-9]" "" rule "${case}")
  string(APPEND action_rules "${rule}, ")
endforeach()
if(action_rules STREQUAL "")
  message(FATAL_ERROR "fast_parse_loop: no action cases in ${PARSER}")
endif()

set(tables [=[
/* The packed tables of the table walk (fast_parse_loop.cmake), made once from
   bison's tables when the library loads. A rule is one word: its number in
   the low 16 bits (0 for an error), its left-hand side less YYNTOKENS in the
   next 8, its length in the 7 above and whether it has an action in the top
   bit, so that it stays in one register. */
namespace {
typedef unsigned yyfast_rule_t;
enum { YYFAST_LHS_SHIFT = 16, YYFAST_LEN_SHIFT = 24, YYFAST_ACTION = 1u << 31 };
struct yyfast_tables_t
{
  yyfast_rule_t rules[YYNRULES + 1];
  /* yypact's value in the high half, yydefact's rule in the low one. */
  unsigned long long states[YYNSTATES];
  /* yypgoto's value in the high half, yydefgoto's in the low one. */
  unsigned gotos[YYNNTS];
};
const yytype_int16 yyfast_action_rules[] = { @ACTION_RULES@};
static_assert (YYNNTS <= 256 && YYNRULES < 32768, "the fields of a rule word");
yyfast_tables_t yyfast_make ()
{
  yyfast_tables_t t = {};
  for (int r = 1; r <= YYNRULES; ++r)
    t.rules[r] = YY_CAST (unsigned, r)
                 | YY_CAST (unsigned, yyr1[r] - YYNTOKENS) << YYFAST_LHS_SHIFT
                 | YY_CAST (unsigned, yyr2[r]) << YYFAST_LEN_SHIFT;
  for (yytype_int16 r : yyfast_action_rules)
    t.rules[r] |= YYFAST_ACTION;
  for (int s = 0; s < YYNSTATES; ++s)
    t.states[s] = YY_CAST (unsigned long long, YY_CAST (unsigned, yypact[s])) << 32 | t.rules[yydefact[s]];
  for (int n = 0; n < YYNNTS; ++n)
    t.gotos[n] = YY_CAST (unsigned, YY_CAST (unsigned short, yypgoto[n])) << 16
                 | YY_CAST (unsigned short, yydefgoto[n]);
  return t;
}
const yyfast_tables_t yyfast = yyfast_make ();
}

/* Reduces by the rule word Rule (an error for 0). A rule without an action
   takes $$ = $1 and its goto here, with values of this block alone so that
   they stay in registers; one with an action goes to the action switch. */
#define YYFAST_REDUCE(Rule)                                             \
  do                                                                    \
    {                                                                   \
      const yyfast_rule_t yyr = (Rule);                                 \
      if (yyr == 0)                                                     \
        goto yyerrlab;                                                  \
      const int yyl = YY_CAST (int, yyr >> YYFAST_LEN_SHIFT & 0x7F);    \
      if (yyr & YYFAST_ACTION)                                          \
        {                                                               \
          yyn = YY_CAST (int, yyr & 0xFFFF);                            \
          yylen = yyl;                                                  \
          goto yyfastaction;                                            \
        }                                                               \
      const unsigned yyg = yyfast.gotos[yyr >> YYFAST_LHS_SHIFT & 0xFF]; \
      const YYSTYPE yyv = yyvsp[1-yyl];                                 \
      yyvsp += 1 - yyl;                                                 \
      *yyvsp = yyv;                                                     \
      yyssp -= yyl;                                                     \
      const int yyi = YY_CAST (yytype_int16, yyg >> 16) + *yyssp;       \
      yystate = (0 <= yyi && yyi <= YYLAST && yycheck[yyi] == *yyssp    \
                 ? yytable[yyi]                                         \
                 : YY_CAST (yytype_int16, yyg & 0xFFFF));               \
      goto yynewstate;                                                  \
    }                                                                   \
  while (0)

int
yyparse (]=])
string(REPLACE "@ACTION_RULES@" "${action_rules}" tables "${tables}")
replace_span("int\nyyparse (" "yyparse (" "${tables}")

set(walk [=[
yybackup:
  /* Do appropriate processing given the current state.  Read a
     lookahead token if we need one and don't already have one.  */
  {
    const unsigned long long yyfs = yyfast.states[yystate];
    if (yypact_value_is_default (YY_CAST (int, yyfs >> 32)))
      YYFAST_REDUCE (YY_CAST (yyfast_rule_t, yyfs));
    yyn = YY_CAST (int, yyfs >> 32);
  }

  if (yychar == @PREFIX@EMPTY)
    {
      yychar = yylex (&yylval, lexer, ctx);
    }

  if (yychar <= END)
    {
      yychar = END;
      yytoken = YYSYMBOL_YYEOF;
    }
  else if (yychar == @PREFIX@error)
    {
      yychar = @PREFIX@UNDEF;
      yytoken = YYSYMBOL_YYerror;
      goto yyerrlab1;
    }
  else
    {
      yytoken = YYTRANSLATE (yychar);
    }

  yyn += yytoken;
  if (yyn < 0 || YYLAST < yyn || yycheck[yyn] != yytoken)
    YYFAST_REDUCE (YY_CAST (yyfast_rule_t, yyfast.states[yystate]));
  yyn = yytable[yyn];
  if (yyn <= 0)
    {
      if (yytable_value_is_error (yyn))
        goto yyerrlab;
      YYFAST_REDUCE (yyfast.rules[-yyn]);
    }

  if (yyerrstatus)
    yyerrstatus--;

  yystate = yyn;
  YY_IGNORE_MAYBE_UNINITIALIZED_BEGIN
  *++yyvsp = yylval;
  YY_IGNORE_MAYBE_UNINITIALIZED_END

  yychar = @PREFIX@EMPTY;
  goto yynewstate;


yyfastaction:
  yyval = yyvsp[1-yylen];
]=])
string(REPLACE "@PREFIX@" "${PREFIX}" walk "${walk}")
replace_span("yybackup:\n" "  yyval = yyvsp[1-yylen];\n" "${walk}")

replace_span("  YY_SYMBOL_PRINT (\"-> $$ =\"" "  goto yynewstate;\n" [=[
  YYPOPSTACK (yylen);
  yylen = 0;

  *++yyvsp = yyval;

  {
    const unsigned yyg = yyfast.gotos[yyfast.rules[yyn] >> YYFAST_LHS_SHIFT & 0xFF];
    const int yyi = YY_CAST (yytype_int16, yyg >> 16) + *yyssp;
    yystate = (0 <= yyi && yyi <= YYLAST && yycheck[yyi] == *yyssp
               ? yytable[yyi]
               : YY_CAST (yytype_int16, yyg & 0xFFFF));
  }
  goto yynewstate;
]=])

file(WRITE ${PARSER} "${text}")
