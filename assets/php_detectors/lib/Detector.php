<?php
/**
 * What every detector script shares: its options, the checks of the PHP
 * extensions it needs, reading project files as tokens (never running them)
 * and writing its rows into the detector database.
 *
 * A script starts with
 *   require_once 'lib/Detector.php';
 *   $opts = detector_options(array('sourceDir', 'host', 'outputDbFileName'));
 *   $out = new DetectorOutput($opts['outputDbFileName'], $opts['sourceDir']);
 *   $out->add('url_tags', array('url' => ..., ...));
 *   $out->finish();
 * With an empty outputDbFileName (a test run) the rows are printed instead.
 */

define('DETECTOR_EXTENSION_MESSAGE', 'This detector requires the PDO and pdo_sqlite PHP extensions.');

/**
 * The named long options; an option that is missing (PHP's getopt also drops
 * one given as --name="") is the empty string.
 */
function detector_options(array $names) {
    detector_check_extensions();
    $long = array();
    foreach ($names as $name) {
        $long[] = $name . ':';
    }
    $given = getopt('', $long);
    $options = array();
    foreach ($names as $name) {
        $value = isset($given[$name]) ? $given[$name] : '';
        if (is_array($value)) {
            $value = end($value);
        }
        $options[$name] = (string) $value;
    }
    return $options;
}

/** Ends the script with exit code 255 when PDO, pdo_sqlite or the tokenizer is missing. */
function detector_check_extensions() {
    if (!extension_loaded('PDO') || !extension_loaded('pdo_sqlite') || !extension_loaded('tokenizer')) {
        fwrite(STDOUT, DETECTOR_EXTENSION_MESSAGE . "\n");
        exit(255);
    }
}

/** A directory path without trailing separator. */
function detector_dir($dir) {
    return rtrim($dir, '/\\');
}

/**
 * The .php files below a directory, sorted; symbolic links to directories are
 * skipped, so a link loop cannot make the walk endless.
 */
function detector_php_files($dir) {
    $files = array();
    $entries = @scandir($dir);
    if ($entries === false) {
        return $files;
    }
    foreach ($entries as $entry) {
        if ($entry === '.' || $entry === '..' || $entry[0] === '.') {
            continue;
        }
        $path = $dir . '/' . $entry;
        if (is_link($path) && is_dir($path)) {
            continue;
        }
        if (is_dir($path)) {
            $files = array_merge($files, detector_php_files($path));
        } elseif (substr($entry, -4) === '.php' && is_file($path)) {
            $files[] = $path;
        }
    }
    return $files;
}

/** The file's tokens without whitespace and comments; empty when it cannot be read. */
function detector_tokens($file) {
    $code = @file_get_contents($file);
    if ($code === false) {
        return array();
    }
    $tokens = array();
    foreach (token_get_all($code) as $token) {
        if (is_array($token) && in_array($token[0], array(T_WHITESPACE, T_COMMENT, T_DOC_COMMENT), true)) {
            continue;
        }
        $tokens[] = $token;
    }
    return $tokens;
}

function detector_is($token, $id) {
    return is_array($token) ? $token[0] === $id : $token === $id;
}

/** The value of a quoted string token. */
function detector_unquote($text) {
    if (strlen($text) >= 2 && ($text[0] === "'" || $text[0] === '"')) {
        return stripcslashes(substr($text, 1, -1));
    }
    return $text;
}

/**
 * The classes a file declares: name, parent and methods (name, visibility,
 * static) as token-level facts.
 */
function detector_classes($file) {
    $tokens = detector_tokens($file);
    $classes = array();
    $count = count($tokens);
    $depth = 0;
    $class = null;
    $classDepth = -1;
    $modifiers = array();
    for ($i = 0; $i < $count; $i++) {
        $token = $tokens[$i];
        if ($token === '{' || detector_is($token, T_CURLY_OPEN) || detector_is($token, T_DOLLAR_OPEN_CURLY_BRACES)) {
            $depth++;
            continue;
        }
        if ($token === '}') {
            $depth--;
            if ($class !== null && $depth === $classDepth) {
                $classes[] = $class;
                $class = null;
            }
            continue;
        }
        if (detector_is($token, T_CLASS) && $class === null && isset($tokens[$i + 1])
            && detector_is($tokens[$i + 1], T_STRING)) {
            $class = array('name' => $tokens[$i + 1][1], 'parent' => '', 'methods' => array(), 'file' => $file);
            if (isset($tokens[$i + 3]) && detector_is($tokens[$i + 2], T_EXTENDS)) {
                $class['parent'] = is_array($tokens[$i + 3]) ? ltrim($tokens[$i + 3][1], '\\') : '';
            }
            $classDepth = $depth;
            continue;
        }
        if ($class === null || $depth !== $classDepth + 1) {
            continue;
        }
        if (is_array($token) && in_array($token[0], array(T_PUBLIC, T_PROTECTED, T_PRIVATE, T_STATIC,
                T_ABSTRACT, T_FINAL), true)) {
            $modifiers[] = $token[0];
            continue;
        }
        if (detector_is($token, T_FUNCTION)) {
            $j = $i + 1;
            if (isset($tokens[$j]) && $tokens[$j] === '&') {
                $j++;
            }
            if (isset($tokens[$j]) && detector_is($tokens[$j], T_STRING)) {
                $visibility = 'public';
                if (in_array(T_PRIVATE, $modifiers, true)) {
                    $visibility = 'private';
                } elseif (in_array(T_PROTECTED, $modifiers, true)) {
                    $visibility = 'protected';
                }
                $class['methods'][] = array('name' => $tokens[$j][1], 'visibility' => $visibility,
                    'static' => in_array(T_STATIC, $modifiers, true));
            }
        }
        if ($token === ';' || $token === '{' || detector_is($token, T_FUNCTION) || detector_is($token, T_VARIABLE)) {
            $modifiers = array();
        }
    }
    return $classes;
}

/**
 * Evaluates the literal PHP expression starting at $tokens[$i] (strings,
 * numbers, true/false/null, array(...) and [...], "." joins, __DIR__ and
 * __FILE__ of $file); $i ends after it. Anything else is null.
 */
function detector_literal(array $tokens, &$i, $file) {
    $value = detector_literal_term($tokens, $i, $file);
    while (isset($tokens[$i]) && $tokens[$i] === '.') {
        $i++;
        $right = detector_literal_term($tokens, $i, $file);
        $value = ($value === null || $right === null || is_array($value) || is_array($right))
            ? null : $value . $right;
    }
    return $value;
}

function detector_literal_term(array $tokens, &$i, $file) {
    if (!isset($tokens[$i])) {
        return null;
    }
    $token = $tokens[$i];
    if (detector_is($token, T_CONSTANT_ENCAPSED_STRING)) {
        $i++;
        return detector_unquote($token[1]);
    }
    if (detector_is($token, T_LNUMBER) || detector_is($token, T_DNUMBER)) {
        $i++;
        return $token[1];
    }
    if (detector_is($token, T_DIR)) {
        $i++;
        return dirname($file);
    }
    if (detector_is($token, T_FILE)) {
        $i++;
        return $file;
    }
    if (detector_is($token, T_ARRAY) || $token === '[') {
        $close = $token === '[' ? ']' : ')';
        $i += $token === '[' ? 1 : 2;
        $result = array();
        while (isset($tokens[$i]) && $tokens[$i] !== $close) {
            $key = null;
            $item = detector_literal($tokens, $i, $file);
            if (isset($tokens[$i]) && detector_is($tokens[$i], T_DOUBLE_ARROW)) {
                $i++;
                $key = $item;
                $item = detector_literal($tokens, $i, $file);
            }
            if ($key === null) {
                $result[] = $item;
            } elseif (!is_array($key)) {
                $result[$key] = $item;
            }
            if (!isset($tokens[$i]) || ($tokens[$i] !== ',' && $tokens[$i] !== $close)) {
                detector_skip_expression($tokens, $i, $close);
            }
            if (isset($tokens[$i]) && $tokens[$i] === ',') {
                $i++;
            }
        }
        $i++;
        return $result;
    }
    if (is_array($token) && $token[0] === T_STRING) {
        $word = strtolower($token[1]);
        if ($word === 'true' || $word === 'false' || $word === 'null') {
            $i++;
            return $word === 'true' ? true : ($word === 'false' ? false : null);
        }
    }
    detector_skip_expression($tokens, $i, ',');
    return null;
}

/** Moves $i to the next $stop (or ',' ';' ')' ']') outside brackets. */
function detector_skip_expression(array $tokens, &$i, $stop) {
    $depth = 0;
    $count = count($tokens);
    while ($i < $count) {
        $token = $tokens[$i];
        if ($token === '(' || $token === '[' || $token === '{') {
            $depth++;
        } elseif ($token === ')' || $token === ']' || $token === '}') {
            if ($depth === 0) {
                return;
            }
            $depth--;
        } elseif ($depth === 0 && ($token === ',' || $token === ';' || $token === $stop)) {
            return;
        }
        $i++;
    }
}

/**
 * Assignments of a file to $name[...] = literal (nested keys), and a
 * top-level "return literal;", as one array.
 */
function detector_config_values($file, $name) {
    $tokens = detector_tokens($file);
    $values = array();
    $count = count($tokens);
    for ($i = 0; $i < $count; $i++) {
        if (detector_is($tokens[$i], T_RETURN)) {
            $i++;
            $value = detector_literal($tokens, $i, $file);
            if (is_array($value)) {
                $values = array_replace_recursive($values, $value);
            }
            continue;
        }
        if (!detector_is($tokens[$i], T_VARIABLE) || $tokens[$i][1] !== '$' . $name) {
            continue;
        }
        $j = $i + 1;
        $keys = array();
        while (isset($tokens[$j + 2]) && $tokens[$j] === '[' && $tokens[$j + 2] === ']'
            && detector_is($tokens[$j + 1], T_CONSTANT_ENCAPSED_STRING)) {
            $keys[] = detector_unquote($tokens[$j + 1][1]);
            $j += 3;
        }
        if (!isset($tokens[$j]) || $tokens[$j] !== '=') {
            continue;
        }
        $j++;
        $value = detector_literal($tokens, $j, $file);
        $target = &$values;
        foreach ($keys as $key) {
            if (!isset($target[$key]) || !is_array($target[$key])) {
                $target[$key] = array();
            }
            $target = &$target[$key];
        }
        $target = is_array($value) && is_array($target) ? array_replace_recursive($target, $value) : $value;
        unset($target);
        $i = $j;
    }
    return $values;
}

/**
 * The findings of one run: one transaction on the output database (waiting
 * up to 5 s for a lock), the source directory's sources row, and the rows.
 */
class DetectorOutput {
    private $pdo = null;
    private $sourceId = 0;
    private $rows = 0;

    private $outputDbFileName;
    private $sourceDir;

    /** Nothing is opened until the first row: a run that finds nothing writes nothing. */
    public function __construct($outputDbFileName, $sourceDir) {
        $this->outputDbFileName = $outputDbFileName;
        $this->sourceDir = $sourceDir;
    }

    private function open() {
        // A database the run creates is the user's alone (0600).
        umask(0077);
        $this->pdo = new PDO('sqlite:' . $this->outputDbFileName, null, null,
            array(PDO::ATTR_ERRMODE => PDO::ERRMODE_EXCEPTION, PDO::ATTR_TIMEOUT => 5));
        $this->pdo->exec('PRAGMA busy_timeout = 5000');
        $this->pdo->exec('BEGIN IMMEDIATE');
        $directory = detector_dir($this->sourceDir) . '/';
        $find = $this->pdo->prepare('SELECT source_id FROM sources WHERE directory = ?');
        $find->execute(array($directory));
        $id = $find->fetchColumn();
        if ($id === false) {
            $insert = $this->pdo->prepare('INSERT INTO sources (directory) VALUES (?)');
            $insert->execute(array($directory));
            $id = $this->pdo->lastInsertId();
        }
        $this->sourceId = (int) $id;
    }

    /** Adds one row to a table; on a test run prints it. */
    public function add($table, array $row) {
        $this->rows++;
        if ($this->pdo === null && $this->outputDbFileName !== '') {
            $this->open();
        }
        if ($this->pdo === null) {
            $parts = array();
            foreach ($row as $column => $value) {
                $parts[] = $column . '=' . $value;
            }
            echo $table, ': ', implode(' ', $parts), "\n";
            return;
        }
        $row['source_id'] = $this->sourceId;
        $columns = array_keys($row);
        $statement = $this->pdo->prepare('INSERT INTO ' . $table . ' (' . implode(', ', $columns) . ') VALUES ('
            . implode(', ', array_fill(0, count($columns), '?')) . ')');
        $statement->execute(array_values($row));
    }

    /** Commits the rows. */
    public function finish() {
        if ($this->pdo !== null) {
            $this->pdo->exec('COMMIT');
        } elseif ($this->outputDbFileName === '') {
            echo $this->rows, " rows\n";
        }
    }
}
