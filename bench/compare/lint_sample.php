<?php
// Judges the project lint's findings on WordPress against the whole tree and
// the PHP running this script: a finding is false when what it says is missing
// or wrong is in fact there (a declaration anywhere in the tree, files beyond
// PHP 5.4 syntax included, or a native of this PHP).
//
// Usage: php lint_sample.php FINDINGS WORDPRESS_DIR COVERED_LIST SEED...
//   FINDINGS      the lines "FILE:LINE: MESSAGE" (tests/data/lint)
//   COVERED_LIST  the files within PHP 5.4 syntax (the corpus list)
// Prints every unknown function and class name with its verdict and reason,
// then for each other checker a sample of 50 findings per seed drawn with
// mt_srand(SEED), and the lines
//   figure lint-false-positives CHECKER FINDINGS SAMPLED FALSE RATE
// (sampled checkers: the median rate over the seeds, then each seed's count).

if ($argc < 5) {
    fwrite(STDERR, "usage: php lint_sample.php FINDINGS WORDPRESS_DIR COVERED_LIST SEED...\n");
    exit(2);
}
$findingsFile = $argv[1];
$root = rtrim($argv[2], '/');
$covered = array_flip(array_map(function ($p) use ($root) {
    return substr($p, strlen($root) + 1);
}, file($argv[3], FILE_IGNORE_NEW_LINES | FILE_SKIP_EMPTY_LINES)));
$seeds = array_map('intval', array_slice($argv, 4));
const SAMPLE = 50;

// Declarations of the whole tree, names in lower case (constants as written).
$functions = [];   // name => [[file, required, total, variadic], ...]
$methods = [];     // name => [[file, class, static, required, total, variadic], ...]
$classes = [];     // name => [file, ...]
$statics = [];     // "$name" or "CONST" => [file, ...]

// The parameter list starting at $i (its "("): [required, total, variadic, index after ")"].
function parameters(array $t, int $i): array {
    $depth = 0;
    $total = 0;
    $required = 0;
    $variadic = false;
    $hasDefault = false;
    $hasAny = false;
    for ($n = count($t); $i < $n; $i++) {
        $tok = $t[$i];
        $s = is_array($tok) ? $tok[1] : $tok;
        if ($s === '(' || $s === '[') {
            $depth++;
            if ($depth === 1) {
                continue;
            }
        } elseif ($s === ')' || $s === ']') {
            $depth--;
            if ($depth === 0) {
                if ($hasAny) {
                    $total++;
                    $required += $hasDefault || $variadic ? 0 : 1;
                }
                return [$required, $total, $variadic, $i + 1];
            }
        }
        if ($depth === 1 && $s === ',') {
            $total++;
            $required += $hasDefault ? 0 : 1;
            $hasDefault = false;
            $hasAny = false;
            continue;
        }
        if ($depth === 1 && is_array($tok) && $tok[0] === T_ELLIPSIS) {
            $variadic = true;
        }
        if ($depth === 1 && $s === '=') {
            $hasDefault = true;
        }
        if (!is_array($tok) || ($tok[0] !== T_WHITESPACE && $tok[0] !== T_COMMENT && $tok[0] !== T_DOC_COMMENT)) {
            $hasAny = true;
        }
    }
    return [$required, $total, $variadic, $i];
}

// Whether the body starting at $i reads its arguments with func_get_args and kin; and where it ends.
function bodyReadsArguments(array $t, int $i): array {
    $n = count($t);
    while ($i < $n && $t[$i] !== '{' && $t[$i] !== ';') {
        $i++;
    }
    if ($i >= $n || $t[$i] === ';') {
        return [false, $i];
    }
    $depth = 0;
    $reads = false;
    for (; $i < $n; $i++) {
        $tok = $t[$i];
        if ($tok === '{' || (is_array($tok) && ($tok[0] === T_CURLY_OPEN || $tok[0] === T_DOLLAR_OPEN_CURLY_BRACES))) {
            $depth++;
        } elseif ($tok === '}') {
            if (--$depth === 0) {
                return [$reads, $i];
            }
        } elseif (is_array($tok) && $tok[0] === T_STRING &&
                  in_array(strtolower($tok[1]), ['func_get_args', 'func_num_args', 'func_get_arg'], true)) {
            $reads = true;
        }
    }
    return [$reads, $i];
}

function nextMeaningful(array $t, int $i): int {
    for ($n = count($t); $i < $n; $i++) {
        if (!is_array($t[$i]) || !in_array($t[$i][0], [T_WHITESPACE, T_COMMENT, T_DOC_COMMENT], true)) {
            return $i;
        }
    }
    return $i;
}

function prevMeaningful(array $t, int $i): int {
    for ($i--; $i >= 0; $i--) {
        if (!is_array($t[$i]) || !in_array($t[$i][0], [T_WHITESPACE, T_COMMENT, T_DOC_COMMENT], true)) {
            return $i;
        }
    }
    return -1;
}

$it = new RecursiveIteratorIterator(new RecursiveDirectoryIterator($root, FilesystemIterator::SKIP_DOTS));
foreach ($it as $info) {
    if ($info->isLink() || !$info->isFile() || substr($info->getFilename(), -4) !== '.php') {
        continue;
    }
    $file = substr($info->getPathname(), strlen($root) + 1);
    $t = @token_get_all(file_get_contents($info->getPathname()));
    $depth = 0;
    $classStack = [];  // [name, depth of its body]
    $pendingClass = null;
    for ($i = 0, $n = count($t); $i < $n; $i++) {
        $tok = $t[$i];
        if ($tok === '{' || (is_array($tok) && ($tok[0] === T_CURLY_OPEN || $tok[0] === T_DOLLAR_OPEN_CURLY_BRACES))) {
            $depth++;
            if ($pendingClass !== null && $tok === '{') {
                $classStack[] = [$pendingClass, $depth];
                $pendingClass = null;
            }
            continue;
        }
        if ($tok === '}') {
            if ($classStack && end($classStack)[1] === $depth) {
                array_pop($classStack);
            }
            $depth--;
            continue;
        }
        if (!is_array($tok)) {
            continue;
        }
        $inClassBody = $classStack && end($classStack)[1] === $depth;
        switch ($tok[0]) {
            case T_CLASS:
            case T_INTERFACE:
            case T_TRAIT:
                $p = prevMeaningful($t, $i);
                if ($p >= 0 && is_array($t[$p]) && in_array($t[$p][0], [T_DOUBLE_COLON, T_NEW], true)) {
                    break;  // Foo::class, new class
                }
                $j = nextMeaningful($t, $i + 1);
                if (isset($t[$j]) && is_array($t[$j]) && $t[$j][0] === T_STRING) {
                    $pendingClass = $t[$j][1];
                    $classes[strtolower($t[$j][1])][] = $file;
                }
                break;
            case T_FUNCTION:
                $j = nextMeaningful($t, $i + 1);
                if (isset($t[$j]) && $t[$j] === '&') {
                    $j = nextMeaningful($t, $j + 1);
                }
                if (!isset($t[$j]) || !is_array($t[$j])) {
                    break;  // a closure
                }
                $name = $t[$j][1];
                $open = nextMeaningful($t, $j + 1);
                [$required, $total, $variadic, $after] = parameters($t, $open);
                [$reads, $end] = bodyReadsArguments($t, $after);
                $variadic = $variadic || $reads;
                if ($inClassBody) {
                    $static = false;
                    for ($k = prevMeaningful($t, $i); $k >= 0 && is_array($t[$k]) &&
                         in_array($t[$k][0], [T_STATIC, T_PUBLIC, T_PRIVATE, T_PROTECTED, T_ABSTRACT, T_FINAL], true);
                         $k = prevMeaningful($t, $k)) {
                        $static = $static || $t[$k][0] === T_STATIC;
                    }
                    $methods[strtolower($name)][] = [$file, end($classStack)[0], $static, $required, $total, $variadic];
                } else {
                    $functions[strtolower($name)][] = [$file, $required, $total, $variadic];
                }
                // The body is walked on by the main loop (nested declarations count too).
                break;
            case T_CONST:
                if ($inClassBody) {
                    for ($k = $i + 1; $k < $n && $t[$k] !== ';'; $k++) {
                        if (is_array($t[$k]) && $t[$k][0] === T_STRING && $t[nextMeaningful($t, $k + 1)] === '=') {
                            $statics[$t[$k][1]][] = $file;
                        }
                    }
                }
                break;
            case T_VARIABLE:
                if ($inClassBody) {
                    for ($k = prevMeaningful($t, $i); $k >= 0 && (is_array($t[$k]) || $t[$k] === '?'); $k = prevMeaningful($t, $k)) {
                        if (is_array($t[$k]) && $t[$k][0] === T_STATIC) {
                            $statics[$tok[1]][] = $file;
                            break;
                        }
                        if (is_array($t[$k]) && !in_array($t[$k][0], [T_PUBLIC, T_PRIVATE, T_PROTECTED, T_STRING, T_VAR,
                                                                       T_NAME_QUALIFIED, T_NAME_FULLY_QUALIFIED, T_ARRAY], true)) {
                            break;
                        }
                    }
                }
                break;
        }
    }
}

// Where the tree declares it, the files within PHP 5.4 syntax first.
function where(array $files, array $covered): string {
    $files = array_values(array_unique($files));
    usort($files, function ($a, $b) use ($covered) {
        return [!isset($covered[$a]), $a] <=> [!isset($covered[$b]), $b];
    });
    $first = $files[0];
    return "declared in $first" . (isset($covered[$first]) ? " (within 5.4 syntax, not in tags.db)"
                                                            : " (beyond 5.4 syntax, not indexed)");
}

$nativeClasses = array_merge(get_declared_classes(), get_declared_interfaces(), get_declared_traits());

function judgeFunction(string $name, array $functions, array $covered): array {
    $key = strtolower(ltrim($name, '\\'));
    $short = strpos($key, '\\') !== false ? substr($key, strrpos($key, '\\') + 1) : $key;
    if (isset($functions[$key]) || isset($functions[$short])) {
        return [true, where(array_column($functions[$key] ?? $functions[$short], 0), $covered)];
    }
    if (function_exists($key) || function_exists($short)) {
        return [true, 'native to this PHP ' . PHP_VERSION . ', not in php.db'];
    }
    return [false, 'declared nowhere in the tree nor by this PHP (an extension not here, or removed)'];
}

function judgeClass(string $name, array $classes, array $covered): array {
    $key = strtolower(ltrim($name, '\\'));
    $short = strpos($key, '\\') !== false ? substr($key, strrpos($key, '\\') + 1) : $key;
    if (isset($classes[$key]) || isset($classes[$short])) {
        return [true, where($classes[$key] ?? $classes[$short], $covered)];
    }
    if (class_exists($key) || interface_exists($key) || trait_exists($key)) {
        return [true, 'native to this PHP ' . PHP_VERSION . ', not in php.db'];
    }
    return [false, 'declared nowhere in the tree nor by this PHP'];
}

function judgeMethod(string $name, array $methods, array $nativeClasses, array $covered): array {
    $key = strtolower($name);
    if (isset($methods[$key])) {
        return [true, where(array_column($methods[$key], 0), $covered)];
    }
    foreach ($nativeClasses as $class) {
        if (method_exists($class, $name)) {
            return [true, "native method $class::$name, not in php.db"];
        }
    }
    return [false, 'no class of the tree nor of this PHP declares it'];
}

function judgeProperty(string $name, array $statics, array $nativeClasses, array $covered): array {
    if (isset($statics[$name])) {
        return [true, where($statics[$name], $covered)];
    }
    foreach ($nativeClasses as $class) {
        if ($name[0] === '$' ? property_exists($class, substr($name, 1)) : defined("$class::$name")) {
            return [true, "native $class::$name, not in php.db"];
        }
    }
    return [false, 'no class of the tree nor of this PHP declares it'];
}

// An uninitialised-variable finding is false when the enclosing function
// gives the variable a value somewhere (the read then comes before it only in
// the text, as in a loop whose earlier pass assigns it); true when nothing in
// the function does.
function judgeVariable(string $root, string $line, string $name): array {
    [$file, $number] = explode(':', $line);
    $t = token_get_all(file_get_contents("$root/$file"));
    // The innermost function whose body holds the line.
    $best = null;
    for ($i = 0, $n = count($t); $i < $n; $i++) {
        if (!is_array($t[$i]) || $t[$i][0] !== T_FUNCTION) {
            continue;
        }
        $start = $t[$i][2];
        [, $end] = bodyReadsArguments($t, $i);
        $last = $start;
        for ($k = $end; $k > $i; $k--) {
            if (is_array($t[$k])) {
                $last = $t[$k][2];
                break;
            }
        }
        if ($start <= $number && $number <= $last + 1) {
            $best = [$i, $end];
        }
    }
    if ($best === null) {
        return [null, 'not inside a function'];
    }
    [$from, $to] = $best;
    for ($i = $from; $i < $to; $i++) {
        if (!is_array($t[$i]) || $t[$i][0] !== T_VARIABLE || $t[$i][1] !== $name) {
            continue;
        }
        $next = $t[nextMeaningful($t, $i + 1)];
        $prev = $t[prevMeaningful($t, $i)];
        $assigning = is_array($next) ? in_array($next[0], [T_PLUS_EQUAL, T_MINUS_EQUAL, T_CONCAT_EQUAL, T_MUL_EQUAL,
                                                           T_DIV_EQUAL, T_OR_EQUAL, T_AND_EQUAL], true)
                                     : $next === '=';
        $binding = is_array($prev) && in_array($prev[0], [T_AS, T_DOUBLE_ARROW, T_GLOBAL, T_STATIC], true);
        if ($assigning || $binding) {
            return [true, "given a value on line {$t[$i][2]} of its function, after the read in the text"];
        }
    }
    return [false, 'nothing in its function gives it a value'];
}

// A count finding is false when a declaration of that name in the tree, or
// the native one, accepts the call's number of arguments.
function judgeCount(string $name, int $actual, array $functions, array $methods, array $covered): array {
    $key = strtolower($name);
    $all = [];
    foreach ($functions[$key] ?? [] as $f) {
        $all[] = [$f[0], "function $name", $f[1], $f[2], $f[3]];
    }
    foreach ($methods[$key] ?? [] as $m) {
        $all[] = [$m[0], "$m[1]::$name", $m[3], $m[4], $m[5]];
    }
    foreach ($all as [$file, $what, $required, $total, $variadic]) {
        if ($actual >= $required && ($variadic || $actual <= $total)) {
            return [true, "$what in $file accepts $actual" . (isset($covered[$file]) ? '' : ' (beyond 5.4 syntax, not indexed)')];
        }
    }
    if (function_exists($key)) {
        $r = new ReflectionFunction($key);
        if ($actual >= $r->getNumberOfRequiredParameters() && ($r->isVariadic() || $actual <= $r->getNumberOfParameters())) {
            return [true, "native $name accepts $actual"];
        }
    }
    return [false, count($all) . ' declaration(s) in the tree, none accepts ' . $actual];
}

// The findings by checker.
$groups = ['unknown-function' => [], 'unknown-class' => [], 'unknown-method' => [], 'unknown-property' => [],
           'uninitialized-variable' => [], 'argument-count' => [], 'syntax' => []];
foreach (file($findingsFile, FILE_IGNORE_NEW_LINES | FILE_SKIP_EMPTY_LINES) as $line) {
    if (!preg_match('/^(.*?):(\d+): (.*)$/', $line, $m)) {
        continue;
    }
    $message = $m[3];
    if (preg_match('/^Unknown (function|class|method|property) (.+)$/', $message, $k)) {
        $groups["unknown-$k[1]"][] = [$line, $k[2]];
    } elseif (preg_match('/^Uninitialized variable (.+)$/', $message, $k)) {
        $groups['uninitialized-variable'][] = [$line, $k[1]];
    } elseif (preg_match('/^(?:Too many|Missing) arguments to function `(.+)`: expected \d+ but calling with (\d+)/', $message, $k)) {
        $groups['argument-count'][] = [$line, $k[1], (int)$k[2]];
    } else {
        $groups['syntax'][] = [$line, $message];
    }
}

$judge = function (string $checker, array $finding) use ($root, $functions, $methods, $classes, $statics, $nativeClasses, $covered) {
    switch ($checker) {
        case 'unknown-function': return judgeFunction($finding[1], $functions, $covered);
        case 'unknown-class': return judgeClass($finding[1], $classes, $covered);
        case 'unknown-method': return judgeMethod($finding[1], $methods, $nativeClasses, $covered);
        case 'unknown-property': return judgeProperty($finding[1], $statics, $nativeClasses, $covered);
        case 'argument-count': return judgeCount($finding[1], $finding[2], $functions, $methods, $covered);
        case 'uninitialized-variable': return judgeVariable($root, $finding[0], $finding[1]);
    }
    return [null, 'not judged'];
};

// Unknown functions and classes: every name, with the number of findings.
foreach (['unknown-function', 'unknown-class'] as $checker) {
    $names = [];
    foreach ($groups[$checker] as $finding) {
        $names[$finding[1]] = ($names[$finding[1]] ?? 0) + 1;
    }
    ksort($names);
    $false = 0;
    $falseNames = 0;
    $reasons = [];
    foreach ($names as $name => $count) {
        [$isFalse, $reason] = $judge($checker, [null, $name]);
        echo "$checker $name x$count " . ($isFalse ? 'FALSE' : 'true') . ": $reason\n";
        $false += $isFalse ? $count : 0;
        $falseNames += $isFalse ? 1 : 0;
        $kind = preg_replace('/declared in \S+ /', 'declared in a file ', preg_replace('/ [^ ]+::\S+,/', ',', $reason));
        $reasons[$kind] = ($reasons[$kind] ?? 0) + 1;
    }
    foreach ($reasons as $kind => $count) {
        echo "reasons $checker $count names: $kind\n";
    }
    $total = count($groups[$checker]);
    printf("figure lint-false-positives %s %d names %d false-names %d false %d %.3f\n", $checker, $total,
           count($names), $falseNames, $false, $total ? $false / $total : 0);
}

// The other checkers: a sample of 50 per seed, the median rate.
foreach (['unknown-method', 'unknown-property', 'argument-count', 'uninitialized-variable'] as $checker) {
    $all = $groups[$checker];
    $rates = [];
    foreach ($seeds as $seed) {
        mt_srand($seed);
        $picked = $all;
        if (count($picked) > SAMPLE) {
            $picked = [];
            foreach ((array)array_rand($all, SAMPLE) as $index) {
                $picked[] = $all[$index];
            }
            // array_rand keeps the list's order; the seed decides the draw.
        }
        $false = 0;
        $judged = 0;
        foreach ($picked as $finding) {
            [$isFalse, $reason] = $judge($checker, $finding);
            echo "sample $checker seed $seed " . ($isFalse === null ? '?' : ($isFalse ? 'FALSE' : 'true')) .
                 ": $finding[0]: $reason\n";
            if ($isFalse !== null) {
                $judged++;
                $false += $isFalse ? 1 : 0;
            }
        }
        $rates[] = [$judged ? $false / $judged : 0, $false, count($picked)];
    }
    $perSeed = implode(',', array_column($rates, 1));
    sort($rates);
    $median = $rates[intdiv(count($rates), 2)];
    printf("figure lint-false-positives %s %d sampled %d false %d %.3f seeds %s\n", $checker, count($all),
           $median[2], $median[1], $median[0], $perSeed);
}
