// The rules both PHP scanners share, per start condition. Within a condition
// the longest match wins and, at equal length, the earlier rule. Actions end
// in one of: return (a token), SKIP (drop the text, next token starts after
// it), CONTINUE (stay inside the same token, maybe in a new condition),
// COMMENT (CONTINUE into a comment's condition past its text, read by hand) or
// RESCAN (read the same text again in a new condition).

// ---- PHP code -------------------------------------------------------------
<SCRIPT> NUL               { return TokenClass::T_END; }
<SCRIPT> SKIPPABLE+        { CountLineEnds(b, b.TokenStart, b.Current); SKIP(SCRIPT); }
<SCRIPT> "<?="             { return TokenClass::T_OPEN_TAG_WITH_ECHO; }
<SCRIPT> '<?php' WS        { return TokenClass::T_OPEN_TAG; }
<SCRIPT> '<?php' NEWLINE   { b.IncrementLine(); return TokenClass::T_OPEN_TAG; }
<SCRIPT> "<?" WS           { return TokenClass::T_OPEN_TAG; }
<SCRIPT> "<?" NEWLINE      { b.IncrementLine(); return TokenClass::T_OPEN_TAG; }
<SCRIPT> "<?"              { return TokenClass::T_OPEN_TAG; }
<SCRIPT> "?>"              { condition = CONDITION_INLINE_HTML; return TokenClass::T_CLOSE_TAG; }
<SCRIPT> "//" | "#"        { b.MarkTokenStart(); COMMENT(LINE_COMMENT, SkipLineCommentText); }
<SCRIPT> "/**/"            { return TokenClass::T_COMMENT; }
<SCRIPT> "/**" NUL         { UNCONSUME_END(); return TokenClass::T_ERROR_UNTERMINATED_COMMENT; }
<SCRIPT> "/**" NEWLINE     { b.IncrementLine(); COMMENT(DOC_COMMENT, SkipCommentBody); }
<SCRIPT> "/**" [^]         { COMMENT(DOC_COMMENT, SkipCommentBody); }
<SCRIPT> "/*"              { COMMENT(BLOCK_COMMENT, SkipCommentBody); }
<SCRIPT> "'"               { CONTINUE(SINGLE_QUOTES); }
<SCRIPT> "\""              { CONTINUE(DOUBLE_QUOTES); }
<SCRIPT> "`"               { SKIP(BACKQUOTES); }
<SCRIPT> "<<<" WS* (LABEL | "\"" LABEL "\"") NEWLINE { b.IncrementLine(); CONTINUE(HEREDOC); }
<SCRIPT> "<<<" WS* "'" LABEL "'" NEWLINE             { b.IncrementLine(); CONTINUE(NOWDOC); }
<SCRIPT> "$" LABEL         { return TokenClass::T_VARIABLE; }

<SCRIPT> CAST_OPEN ('int' | 'integer') CAST_CLOSE    { return TokenClass::T_INT_CAST; }
<SCRIPT> CAST_OPEN ('bool' | 'boolean') CAST_CLOSE   { return TokenClass::T_BOOL_CAST; }
<SCRIPT> CAST_OPEN ('float' | 'double' | 'real') CAST_CLOSE { return TokenClass::T_DOUBLE_CAST; }
<SCRIPT> CAST_OPEN ('string' | 'binary') CAST_CLOSE  { return TokenClass::T_STRING_CAST; }
<SCRIPT> CAST_OPEN 'array' CAST_CLOSE                { return TokenClass::T_ARRAY_CAST; }
<SCRIPT> CAST_OPEN 'object' CAST_CLOSE               { return TokenClass::T_OBJECT_CAST; }
<SCRIPT> CAST_OPEN 'unset' CAST_CLOSE                { return TokenClass::T_UNSET_CAST; }

<SCRIPT> 'abstract'        { return TokenClass::T_ABSTRACT; }
<SCRIPT> 'and'             { return TokenClass::T_LOGICAL_AND; }
<SCRIPT> 'array'           { return TokenClass::T_ARRAY; }
<SCRIPT> 'as'              { return TokenClass::T_AS; }
<SCRIPT> 'break'           { return TokenClass::T_BREAK; }
<SCRIPT> 'case'            { return TokenClass::T_CASE; }
<SCRIPT> 'catch'           { return TokenClass::T_CATCH; }
<SCRIPT> 'class'           { return TokenClass::T_CLASS; }
<SCRIPT> 'clone'           { return TokenClass::T_CLONE; }
<SCRIPT> 'const'           { return TokenClass::T_CONST; }
<SCRIPT> 'continue'        { return TokenClass::T_CONTINUE; }
<SCRIPT> 'declare'         { return TokenClass::T_DECLARE; }
<SCRIPT> 'default'         { return TokenClass::T_DEFAULT; }
<SCRIPT> 'die'             { return TokenClass::T_EXIT; }
<SCRIPT> 'do'              { return TokenClass::T_DO; }
<SCRIPT> 'echo'            { return TokenClass::T_ECHO; }
<SCRIPT> 'else'            { return TokenClass::T_ELSE; }
<SCRIPT> 'elseif'          { return TokenClass::T_ELSEIF; }
<SCRIPT> 'empty'           { return TokenClass::T_EMPTY; }
<SCRIPT> 'enddeclare'      { return TokenClass::T_ENDDECLARE; }
<SCRIPT> 'endfor'          { return TokenClass::T_ENDFOR; }
<SCRIPT> 'endforeach'      { return TokenClass::T_ENDFOREACH; }
<SCRIPT> 'endif'           { return TokenClass::T_ENDIF; }
<SCRIPT> 'endswitch'       { return TokenClass::T_ENDSWITCH; }
<SCRIPT> 'endwhile'        { return TokenClass::T_ENDWHILE; }
<SCRIPT> 'eval'            { return TokenClass::T_EVAL; }
<SCRIPT> 'exit'            { return TokenClass::T_EXIT; }
<SCRIPT> 'extends'         { return TokenClass::T_EXTENDS; }
<SCRIPT> 'final'           { return TokenClass::T_FINAL; }
<SCRIPT> 'for'             { return TokenClass::T_FOR; }
<SCRIPT> 'foreach'         { return TokenClass::T_FOREACH; }
<SCRIPT> 'function'        { return TokenClass::T_FUNCTION; }
<SCRIPT> 'global'          { return TokenClass::T_GLOBAL; }
<SCRIPT> 'goto'            { return TokenClass::T_GOTO; }
<SCRIPT> 'if'              { return TokenClass::T_IF; }
<SCRIPT> 'implements'      { return TokenClass::T_IMPLEMENTS; }
<SCRIPT> 'include'         { return TokenClass::T_INCLUDE; }
<SCRIPT> 'include_once'    { return TokenClass::T_INCLUDE_ONCE; }
<SCRIPT> 'instanceof'      { return TokenClass::T_INSTANCEOF; }
<SCRIPT> 'interface'       { return TokenClass::T_INTERFACE; }
<SCRIPT> 'isset'           { return TokenClass::T_ISSET; }
<SCRIPT> 'list'            { return TokenClass::T_LIST; }
<SCRIPT> 'namespace'       { return TokenClass::T_NAMESPACE; }
<SCRIPT> 'new'             { return TokenClass::T_NEW; }
<SCRIPT> 'or'              { return TokenClass::T_LOGICAL_OR; }
<SCRIPT> 'print'           { return TokenClass::T_PRINT; }
<SCRIPT> 'private'         { return TokenClass::T_PRIVATE; }
<SCRIPT> 'protected'       { return TokenClass::T_PROTECTED; }
<SCRIPT> 'public'          { return TokenClass::T_PUBLIC; }
<SCRIPT> 'require'         { return TokenClass::T_REQUIRE; }
<SCRIPT> 'require_once'    { return TokenClass::T_REQUIRE_ONCE; }
<SCRIPT> 'return'          { return TokenClass::T_RETURN; }
<SCRIPT> 'static'          { return TokenClass::T_STATIC; }
<SCRIPT> 'switch'          { return TokenClass::T_SWITCH; }
<SCRIPT> 'throw'           { return TokenClass::T_THROW; }
<SCRIPT> 'try'             { return TokenClass::T_TRY; }
<SCRIPT> 'unset'           { return TokenClass::T_UNSET; }
<SCRIPT> 'use'             { return TokenClass::T_USE; }
<SCRIPT> 'var'             { return TokenClass::T_VAR; }
<SCRIPT> 'while'           { return TokenClass::T_WHILE; }
<SCRIPT> 'xor'             { return TokenClass::T_LOGICAL_XOR; }
<SCRIPT> '__halt_compiler' { return TokenClass::T_HALT_COMPILER; }
<SCRIPT> '__CLASS__'       { return TokenClass::T_CLASS_C; }
<SCRIPT> '__DIR__'         { return TokenClass::T_DIR; }
<SCRIPT> '__FILE__'        { return TokenClass::T_FILE; }
<SCRIPT> '__FUNCTION__'    { return TokenClass::T_FUNC_C; }
<SCRIPT> '__LINE__'        { return TokenClass::T_LINE; }
<SCRIPT> '__METHOD__'      { return TokenClass::T_METHOD_C; }
<SCRIPT> '__NAMESPACE__'   { return TokenClass::T_NS_C; }
<SCRIPT> LABEL             { return TokenClass::T_STRING; }

<SCRIPT> LNUM              { return TokenClass::T_LNUMBER; }
<SCRIPT> DNUM | EXPONENT | HNUM { return TokenClass::T_DNUMBER; }

<SCRIPT> "->"              { condition = CONDITION_OBJECT_MEMBER; return TokenClass::T_OBJECT_OPERATOR; }
<SCRIPT> "::"              { return TokenClass::T_PAAMAYIM_NEKUDOTAYIM; }
<SCRIPT> "\\"              { return TokenClass::T_NS_SEPARATOR; }
<SCRIPT> "=>"              { return TokenClass::T_DOUBLE_ARROW; }
<SCRIPT> "==="             { return TokenClass::T_IS_IDENTICAL; }
<SCRIPT> "=="              { return TokenClass::T_IS_EQUAL; }
<SCRIPT> "!=="             { return TokenClass::T_IS_NOT_IDENTICAL; }
<SCRIPT> "!=" | "<>"       { return TokenClass::T_IS_NOT_EQUAL; }
<SCRIPT> "<="              { return TokenClass::T_IS_SMALLER_OR_EQUAL; }
<SCRIPT> ">="              { return TokenClass::T_IS_GREATER_OR_EQUAL; }
<SCRIPT> "&&"              { return TokenClass::T_BOOLEAN_AND; }
<SCRIPT> "||"              { return TokenClass::T_BOOLEAN_OR; }
<SCRIPT> "++"              { return TokenClass::T_INC; }
<SCRIPT> "--"              { return TokenClass::T_DEC; }
<SCRIPT> "<<="             { return TokenClass::T_SL_EQUAL; }
<SCRIPT> ">>="             { return TokenClass::T_SR_EQUAL; }
<SCRIPT> "<<"              { return TokenClass::T_SL; }
<SCRIPT> ">>"              { return TokenClass::T_SR; }
<SCRIPT> "+="              { return TokenClass::T_PLUS_EQUAL; }
<SCRIPT> "-="              { return TokenClass::T_MINUS_EQUAL; }
<SCRIPT> "*="              { return TokenClass::T_MUL_EQUAL; }
<SCRIPT> "/="              { return TokenClass::T_DIV_EQUAL; }
<SCRIPT> ".="              { return TokenClass::T_CONCAT_EQUAL; }
<SCRIPT> "%="              { return TokenClass::T_MOD_EQUAL; }
<SCRIPT> "&="              { return TokenClass::T_AND_EQUAL; }
<SCRIPT> "|="              { return TokenClass::T_OR_EQUAL; }
<SCRIPT> "^="              { return TokenClass::T_XOR_EQUAL; }
<SCRIPT> [!$%&()*+,\-./:;<=>?@[\]^{|}~] { return b.TokenStart[0]; }
<SCRIPT> *                 { SKIP(SCRIPT); }

// ---- Heredoc and nowdoc: the first body character, then the body routine --
<HEREDOC> *                { condition = CONDITION_SCRIPT; return ScanHeredoc(&b); }
<NOWDOC> *                 { condition = CONDITION_SCRIPT; return ScanNowdoc(&b); }

// ---- Outside PHP code -----------------------------------------------------
<INLINE_HTML> NUL          { return TokenClass::T_END; }
<INLINE_HTML> NEWLINE      { b.IncrementLine(); SKIP(INLINE_HTML); }
<INLINE_HTML> '<?xml' WS   { SKIP(INLINE_HTML); }
<INLINE_HTML> '<?xml' NEWLINE { b.IncrementLine(); SKIP(INLINE_HTML); }
<INLINE_HTML> "<?"         { RESCAN(SCRIPT); }
<INLINE_HTML> [^\x00\n\r<]+ { SKIP(INLINE_HTML); }
<INLINE_HTML> *            { SKIP(INLINE_HTML); }

// ---- Right after "->": a name is always T_STRING ---------------------------
<OBJECT_MEMBER> NUL        { return TokenClass::T_END; }
<OBJECT_MEMBER> LABEL      { condition = CONDITION_SCRIPT; return TokenClass::T_STRING; }
<OBJECT_MEMBER> *          { RESCAN(SCRIPT); }

// ---- Comments ---------------------------------------------------------------
<LINE_COMMENT> NUL         { return TokenClass::T_END; }
<LINE_COMMENT> NEWLINE     { b.IncrementLine(); SKIP(SCRIPT); }
<LINE_COMMENT> "?>"        { condition = CONDITION_INLINE_HTML; return TokenClass::T_CLOSE_TAG; }
<LINE_COMMENT> [^\x00\n\r?]+ { SKIP(LINE_COMMENT); }
<LINE_COMMENT> *           { SKIP(LINE_COMMENT); }

<BLOCK_COMMENT, DOC_COMMENT> NUL { UNCONSUME_END(); return TokenClass::T_ERROR_UNTERMINATED_COMMENT; }
<BLOCK_COMMENT, DOC_COMMENT> NEWLINE { b.IncrementLine(); continue; }
<BLOCK_COMMENT> "*/"       { condition = CONDITION_SCRIPT; return TokenClass::T_COMMENT; }
<DOC_COMMENT> "*/"         { condition = CONDITION_SCRIPT; return TokenClass::T_DOC_COMMENT; }
<BLOCK_COMMENT, DOC_COMMENT> [^\x00\n\r*]+ { continue; }
<BLOCK_COMMENT, DOC_COMMENT> * { continue; }

// ---- Strings ----------------------------------------------------------------
<SINGLE_QUOTES> NUL        { b.Current--; return TokenClass::T_ERROR_UNTERMINATED_STRING; }
<SINGLE_QUOTES> NEWLINE    { b.IncrementLine(); continue; }
<SINGLE_QUOTES> "'"        { condition = CONDITION_SCRIPT; return TokenClass::T_CONSTANT_ENCAPSED_STRING; }
<SINGLE_QUOTES> "\\" ['\\] { continue; }
<SINGLE_QUOTES> [^\x00\n\r'\\]+ { continue; }
<SINGLE_QUOTES> *          { continue; }

<DOUBLE_QUOTES> NUL        { b.Current--; return TokenClass::T_ERROR_UNTERMINATED_STRING; }
<DOUBLE_QUOTES> NEWLINE    { b.IncrementLine(); continue; }
<DOUBLE_QUOTES> "\""       { condition = CONDITION_SCRIPT; return TokenClass::T_CONSTANT_ENCAPSED_STRING; }
<DOUBLE_QUOTES> "{$" | "${" { CONTINUE(DOUBLE_QUOTES_BRACE); }
<DOUBLE_QUOTES> "\\" ["\\] { continue; }
<DOUBLE_QUOTES> [^\x00\n\r"\\{$]+ { continue; }
<DOUBLE_QUOTES> *          { continue; }

<DOUBLE_QUOTES_BRACE> NUL  { b.Current--; return TokenClass::T_ERROR_UNTERMINATED_STRING; }
<DOUBLE_QUOTES_BRACE> NEWLINE { b.IncrementLine(); continue; }
<DOUBLE_QUOTES_BRACE> "}"  { CONTINUE(DOUBLE_QUOTES); }
<DOUBLE_QUOTES_BRACE> [^\x00\n\r}]+ { continue; }
<DOUBLE_QUOTES_BRACE> *    { continue; }

<BACKQUOTES> NUL           { return TokenClass::T_ERROR_UNTERMINATED_BACKTICK; }
<BACKQUOTES> NEWLINE       { b.IncrementLine(); SKIP(BACKQUOTES); }
<BACKQUOTES> "`"           { condition = CONDITION_SCRIPT; return TokenClass::T_CONSTANT_ENCAPSED_STRING; }
<BACKQUOTES> [^\x00\n\r`]+ { SKIP(BACKQUOTES); }
<BACKQUOTES> *             { SKIP(BACKQUOTES); }
