<?php
// PHP's side of the lint corpus comparison. Run as
//   php -n -d extension=tokenizer -d memory_limit=1G php_corpus_check.php LIST_FILE WORK_DIR
// LIST_FILE names one PHP file per line. For each file it prints one line
//   FILE <tab> path <tab> verdict <tab> detail
// where verdict is
//   newer     the file uses syntax newer than PHP 5.4 (detail: what)
//   rejected  php -l rejects it (detail: PHP's message)
//   accepted  php -l accepts it
//   accepted-known  php -l accepts it once the known differences between
//             PHP 8 and PHP 5.x are rewritten (detail: which)
// and, for most accepted files, one line
//   CUT <tab> path <tab> byte offset <tab> PHP's error line
// naming a ';' or '}' whose removal PHP reports as a syntax error.
//
// Known differences, which PHP 5.x accepted and PHP 8 rejects: they are
// rewritten, keeping every byte offset and line, before PHP checks a file.
//   "&new"     assigning a new object by reference: `$a = &new A;`
//   "offset{}" string offsets in braces: `$s{0}`
// `$a < $b > $c` (comparisons of one level in a row for PHP 8) is the third;
// no rewrite keeps its meaning, so such a file stays "rejected".

if ($argc !== 3) {
    fwrite(STDERR, "usage: php_corpus_check.php LIST_FILE WORK_DIR\n");
    exit(2);
}

// id(), significantTokens() and newerSyntax(): the corpus filter's own.
require_once __DIR__ . '/../../../../scripts/corpus_filter.php';

// The text with the known differences rewritten (same length and lines); the
// names of the rewrites used are added to `used`.
function withoutKnownDifferences(string $code, array $sig, array &$used): string {
    $m = count($sig);
    $closed = [];   // offsets of the '}' already turned into ']'
    // PHP 8.1 gives '&' one of two token ids, by what follows it.
    $ampersands = ['&' => true, id('T_AMPERSAND_NOT_FOLLOWED_BY_VAR_OR_VARARG') => true,
                   id('T_AMPERSAND_FOLLOWED_BY_VAR_OR_VARARG') => true];
    for ($k = 1; $k < $m; $k++) {
        [$id, , $offset] = $sig[$k];
        $prev = $sig[$k - 1];
        if (isset($ampersands[$id]) && $prev[0] === '=' && ($sig[$k + 1][0] ?? '') === T_NEW) {
            $code[$offset] = ' ';
            $used['&new'] = true;
            continue;
        }
        if ($id !== '{') continue;
        $property = $prev[0] === T_STRING && $k > 1 && $sig[$k - 2][0] === T_OBJECT_OPERATOR;
        if (!($prev[0] === T_VARIABLE || $prev[0] === ']' || $property || isset($closed[$prev[2]]))) continue;
        $depth = 0;
        for ($j = $k; $j < $m; $j++) {
            $inner = $sig[$j][0];
            if ($inner === '{' || $inner === T_CURLY_OPEN || $inner === T_DOLLAR_OPEN_CURLY_BRACES) $depth++;
            if ($inner === '}' && --$depth === 0) break;
        }
        if ($j < $m) {
            $code[$offset] = '[';
            $code[$sig[$j][2]] = ']';
            $closed[$sig[$j][2]] = true;
            $used['offset{}'] = true;
        }
    }
    return $code;
}

// The line of PHP's syntax error in `code`, or 0 when PHP parses it.
function parseErrorLine(string $code): int {
    try {
        token_get_all($code, TOKEN_PARSE);
        return 0;
    } catch (ParseError $e) {
        return $e->getLine();
    }
}

// A ';' or '}' whose removal is a syntax error for PHP, tried from the middle
// of the file outwards: [byte offset, PHP's error line], or null.
function cutCandidate(string $code, array $sig): ?array {
    // A '}' that closes "{$" or "${" inside a string is left alone: without
    // it PHP 8 fails at once where PHP 5.x reads on as code.
    $candidates = [];
    $braces = [];   // per open brace: whether it opened inside a string
    foreach ($sig as $i => [$id, , $offset]) {
        if ($id === '{') $braces[] = false;
        if ($id === T_CURLY_OPEN || $id === T_DOLLAR_OPEN_CURLY_BRACES) $braces[] = true;
        $inString = $id === '}' && array_pop($braces) === true;
        if (($id === ';' || ($id === '}' && !$inString)) && ($sig[$i + 1][0] ?? '') !== T_CLOSE_TAG) {
            $candidates[] = $offset;
        }
    }
    $count = count($candidates);
    for ($try = 0; $try < min($count, 8); $try++) {
        $offset = $candidates[intdiv($count, 2) + ($try % 2 ? -1 : 1) * intdiv($try + 1, 2)] ?? null;
        if ($offset === null) continue;
        $line = parseErrorLine(substr($code, 0, $offset) . substr($code, $offset + 1));
        if ($line > 0) return [$offset, $line];
    }
    return null;
}

// php -l over many files, four processes at a time: path => message ('' = accepted).
function phpLint(array $paths): array {
    $results = [];
    $running = [];
    while ($paths || $running) {
        while ($paths && count($running) < 4) {
            $path = array_shift($paths);
            $proc = proc_open([PHP_BINARY, '-n', '-l', $path], [1 => ['pipe', 'w'], 2 => ['pipe', 'w']], $pipes);
            $running[] = [$proc, $pipes, $path];
        }
        [$proc, $pipes, $path] = array_shift($running);
        $out = stream_get_contents($pipes[1]) . stream_get_contents($pipes[2]);
        fclose($pipes[1]);
        fclose($pipes[2]);
        $results[$path] = proc_close($proc) === 0 ? '' : trim(preg_replace('/\s+/', ' ', $out));
    }
    return $results;
}

$files = array_values(array_filter(array_map('trim', file($argv[1]))));
$workDir = $argv[2];
$verdicts = [];   // path => line for the files settled before php -l
$views = [];      // path => [path PHP checks, rewrites used]
foreach ($files as $index => $path) {
    $code = file_get_contents($path);
    if ($code === false) {
        $verdicts[$path] = "FILE\t$path\trejected\tunreadable";
        continue;
    }
    $sig = significantTokens($code);
    $newer = newerSyntax($sig);
    if ($newer !== '') {
        $verdicts[$path] = "FILE\t$path\tnewer\t$newer";
        continue;
    }
    $used = [];
    $view = withoutKnownDifferences($code, $sig, $used);
    $viewPath = $path;
    if ($view !== $code) {
        $viewPath = "$workDir/view$index.php";
        file_put_contents($viewPath, $view);
    }
    $views[$path] = [$viewPath, implode(',', array_keys($used))];
}
$linted = phpLint(array_column($views, 0));
foreach ($files as $path) {
    if (isset($verdicts[$path])) {
        echo $verdicts[$path], "\n";
        continue;
    }
    [$viewPath, $used] = $views[$path];
    if ($linted[$viewPath] !== '') {
        echo "FILE\t$path\trejected\t", $linted[$viewPath], "\n";
        continue;
    }
    echo "FILE\t$path\t", $used === '' ? "accepted\t" : "accepted-known\t$used", "\n";
    $view = file_get_contents($viewPath);
    $cut = cutCandidate($view, significantTokens($view));
    if ($cut) echo "CUT\t$path\t$cut[0]\t$cut[1]\n";
}
