<?php
// Which PHP files PHP 5.4 syntax covers, decided by PHP's own tokenizer and
// parser, so that the choice is the same on every machine. Run as
//   php -n -d extension=tokenizer -d memory_limit=1G corpus_filter.php LIST_FILE
// LIST_FILE names one PHP file per line; the files that pass are printed in
// the same order. A file passes when it has no token newer than PHP 5.4, no
// return type, no scalar or other newer type hint, no `::class`, no `catch`
// without a variable and none of the other newer forms newerSyntax() names,
// and when PHP parses it. Other scripts load the functions with require_once.

// Token ids by name; names this PHP does not know get -1.
function id(string $name): int {
    return defined($name) ? constant($name) : -1;
}

// The tokens without white space and comments: [id, text, byte offset], with
// single characters as their string.
function significantTokens(string $code): array {
    $skip = [T_WHITESPACE => true, T_COMMENT => true, T_DOC_COMMENT => true];
    $tokens = [];
    $offset = 0;
    foreach (token_get_all($code) as $t) {
        if (is_array($t)) {
            if (!isset($skip[$t[0]])) $tokens[] = [$t[0], $t[1], $offset];
            $offset += strlen($t[1]);
        } else {
            $tokens[] = [$t, $t, $offset];
            $offset += strlen($t);
        }
    }
    return $tokens;
}

// Type names that PHP 5.4 reads as class names, newer PHP as built-in types.
const NEWER_TYPE_NAMES = ['int' => true, 'float' => true, 'string' => true, 'bool' => true,
                          'iterable' => true, 'object' => true, 'mixed' => true, 'void' => true,
                          'never' => true, 'false' => true, 'null' => true, 'true' => true];

// What newer-than-5.4 syntax the tokens show, or '' for none.
function newerSyntax(array $sig): string {
    $newIds = [];
    foreach (['T_YIELD', 'T_YIELD_FROM', 'T_FINALLY', 'T_ELLIPSIS', 'T_POW', 'T_POW_EQUAL',
              'T_COALESCE', 'T_COALESCE_EQUAL', 'T_SPACESHIP', 'T_FN', 'T_MATCH', 'T_ATTRIBUTE',
              'T_NULLSAFE_OBJECT_OPERATOR', 'T_ENUM', 'T_READONLY'] as $name) {
        $newIds[id($name)] = $name;
    }
    unset($newIds[-1]);
    $visibility = [T_PUBLIC => true, T_PROTECTED => true, T_PRIVATE => true];
    $typeNames = [T_STRING => true, T_ARRAY => true, id('T_NAME_QUALIFIED') => true,
                  id('T_NAME_FULLY_QUALIFIED') => true];
    $parameterStart = [T_VARIABLE => true, '&' => true, id('T_AMPERSAND_FOLLOWED_BY_VAR_OR_VARARG') => true,
                       id('T_AMPERSAND_NOT_FOLLOWED_BY_VAR_OR_VARARG') => true];
    $paren = 0;
    $parameters = -1;   // parenthesis depth of a function's parameter list
    $uses = -1;         // parenthesis depth of a closure's use list
    $n = count($sig);
    for ($i = 0; $i < $n; $i++) {
        [$id, $text] = $sig[$i];
        $next = $sig[$i + 1][0] ?? '';
        if (isset($newIds[$id])) return $newIds[$id];
        switch ($id) {
            case T_DOUBLE_COLON: if ($next === T_CLASS) return '::class'; break;
            case T_USE: if ($next === T_FUNCTION || $next === T_CONST) return 'use function/const'; break;
            case T_NEW: if ($next === T_CLASS) return 'anonymous class'; break;
            case T_NS_SEPARATOR: if ($next === '{') return 'group use'; break;
            case T_LNUMBER: case T_DNUMBER: if (strpos($text, '_') !== false) return 'digit separator'; break;
            case T_END_HEREDOC: if (preg_match('/^\s/', $text)) return 'indented heredoc end'; break;
            case T_CATCH:
                for ($j = $i + 2; $j < $n && $sig[$j][0] !== ')'; $j++) {
                    if ($sig[$j][0] === T_VARIABLE) break;
                }
                if ($j < $n && $sig[$j][0] === ')') return 'catch without a variable';
                break;
        }
        if (isset($visibility[$id]) || $id === T_VAR) {
            if ($next === T_CONST) return 'constant visibility';
            if ($next === '?' || (isset($typeNames[$next]) && ($sig[$i + 2][0] ?? '') === T_VARIABLE)) {
                return 'typed property';
            }
        }
        if ($id === '(') {
            $paren++;
            $before = $sig[$i - 1][0] ?? '';
            $name = $sig[$i - 2][0] ?? '';
            if ($before === T_FUNCTION || (isset($newIds[$before]) === false && ($before === T_STRING || $before === '&')
                && ($name === T_FUNCTION || ($name === '&' && ($sig[$i - 3][0] ?? '') === T_FUNCTION)))) {
                $parameters = $paren;
            } elseif ($before === T_USE) {
                $uses = $paren;
            }
        } elseif ($id === ')') {
            if ($paren === $parameters || $paren === $uses) {
                $parameters = $uses = -1;
                if ($next === ':') return 'return type';
            }
            $paren--;
        } elseif ($paren === $parameters) {
            if ($id === '?') return 'nullable type';
            if ($id === '|') return 'union type';
            if (isset($visibility[$id])) return 'constructor promotion';
            $previous = $sig[$i - 1][0] ?? '';
            if ($id === T_STRING && ($previous === '(' || $previous === ',') && isset($parameterStart[$next])
                && isset(NEWER_TYPE_NAMES[strtolower($text)])) {
                return 'scalar type hint';
            }
        }
    }
    return '';
}

// Whether PHP parses the code.
function phpParses(string $code): bool {
    try {
        token_get_all($code, TOKEN_PARSE);
        return true;
    } catch (ParseError $e) {
        return false;
    }
}

if (realpath($_SERVER['SCRIPT_FILENAME'] ?? '') === __FILE__) {
    if ($argc !== 2) {
        fwrite(STDERR, "usage: corpus_filter.php LIST_FILE\n");
        exit(2);
    }
    foreach (array_filter(array_map('trim', file($argv[1]))) as $path) {
        $code = file_get_contents($path);
        if ($code !== false && newerSyntax(significantTokens($code)) === '' && phpParses($code)) echo $path, "\n";
    }
}
