// Named patterns shared by both PHP scanners. Code units are UTF-16; every unit
// from 0x7F up counts as an identifier character.

NUL        = "\x00";
WS         = [ \t\v\f];
NEWLINE    = "\n" | "\r\n" | "\r";
SKIPPABLE  = [\x01-\x20];
LABEL      = [a-zA-Z_\x7F-\uFFFF] [a-zA-Z0-9_\x7F-\uFFFF]*;
LNUM       = [0-9]+;
DNUM       = ([0-9]* "." [0-9]+) | ([0-9]+ "." [0-9]*);
EXPONENT   = (LNUM | DNUM) [eE] [+-]? LNUM;
HNUM       = "0x" [0-9a-fA-F]+;
CAST_OPEN  = "(" WS*;
CAST_CLOSE = WS* ")";
