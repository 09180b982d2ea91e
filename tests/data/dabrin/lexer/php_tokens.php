<?php
// Prints PHP's own token stream for every file named in the list file given as
// the first argument: "F path", then per token "NAME LENGTH", a line with the
// token's bytes, and "E" after each file. Single characters have the name "CHAR".
$list = file($argv[1], FILE_IGNORE_NEW_LINES | FILE_SKIP_EMPTY_LINES);
$out = fopen('php://stdout', 'wb');
foreach ($list as $path) {
    $code = file_get_contents($path);
    $text = "F $path\n";
    if ($code !== false) {
        foreach (token_get_all($code) as $t) {
            if (is_array($t)) {
                $text .= token_name($t[0]) . ' ' . strlen($t[1]) . "\n" . $t[1] . "\n";
            } else {
                $text .= 'CHAR ' . strlen($t) . "\n" . $t . "\n";
            }
        }
    }
    fwrite($out, $text . "E\n");
}
