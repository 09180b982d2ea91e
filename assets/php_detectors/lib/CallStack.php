<?php
/**
 * The call stack that the program stores in the detector database just before
 * a template-file run: the body of one controller action as numbered steps
 * (table call_stacks, read by step_number). Each row's expression holds the
 * step's fields joined by ","; inside a field "\" and "," carry a backslash.
 *
 *   $stack = call_stack_read($opts['detectorDbFileName']);
 *   $stack->className, $stack->methodName     the action
 *   $stack->calls('view')                      its METHOD_CALL steps of a name
 *   $stack->scalar($variable)                  the literal a variable holds
 *   $stack->keys($variable)                    the keys of an array variable
 */

/** The fields of one expression, escaping undone. */
function call_stack_fields($expression) {
    $fields = array();
    $field = '';
    $length = strlen($expression);
    for ($i = 0; $i < $length; $i++) {
        $c = $expression[$i];
        if ($c === '\\' && $i + 1 < $length) {
            $field .= $expression[++$i];
        } elseif ($c === ',') {
            $fields[] = $field;
            $field = '';
        } else {
            $field .= $c;
        }
    }
    $fields[] = $field;
    return $fields;
}

/**
 * One step as an array: 'type' and the named fields of its kind; null for a
 * type this library does not know.
 */
function call_stack_step($type, $expression) {
    $names = array(
        'SCALAR' => array('destination', 'value'),
        'ARRAY' => array('destination'),
        'ARRAY_KEY' => array('destination', 'key'),
        'NEW_OBJECT' => array('destination', 'class'),
        'ASSIGN' => array('destination', 'source'),
        'PROPERTY' => array('destination', 'object', 'property'),
        'METHOD_CALL' => array('destination', 'object', 'method'),
        'FUNCTION_CALL' => array('destination', 'object', 'function'),
        'BEGIN_FUNCTION' => array('function'),
        'BEGIN_METHOD' => array('class', 'method'),
    );
    if (!isset($names[$type])) {
        return null;
    }
    $fields = call_stack_fields((string) $expression);
    $step = array('type' => $type, 'destination' => '');
    foreach ($names[$type] as $i => $name) {
        $step[$name] = isset($fields[$i]) ? $fields[$i] : '';
    }
    if ($type === 'METHOD_CALL' || $type === 'FUNCTION_CALL') {
        $step['arguments'] = array_slice($fields, 3);
    }
    return $step;
}

/** The call stack of a detector database; empty when it has none or cannot be read. */
function call_stack_read($detectorDbFileName) {
    $steps = array();
    if ($detectorDbFileName !== '' && is_file($detectorDbFileName)) {
        try {
            $pdo = new PDO('sqlite:' . $detectorDbFileName, null, null,
                array(PDO::ATTR_ERRMODE => PDO::ERRMODE_EXCEPTION, PDO::ATTR_TIMEOUT => 5));
            $rows = $pdo->query('SELECT step_type, expression FROM call_stacks ORDER BY step_number');
            foreach ($rows as $row) {
                $step = call_stack_step($row['step_type'], $row['expression']);
                if ($step !== null) {
                    $steps[] = $step;
                }
            }
        } catch (PDOException $e) {
            fwrite(STDERR, 'Could not read the call stack: ' . $e->getMessage() . "\n");
        }
    }
    return new CallStack($steps);
}

class CallStack {
    public $steps;
    public $className = '';
    public $methodName = '';

    public function __construct(array $steps) {
        $this->steps = $steps;
        foreach ($steps as $step) {
            if ($step['type'] === 'BEGIN_METHOD') {
                $this->className = $step['class'];
                $this->methodName = $step['method'];
            } elseif ($step['type'] === 'BEGIN_FUNCTION') {
                $this->methodName = $step['function'];
            }
        }
    }

    /** The METHOD_CALL steps of a method name (compared ignoring case), in order. */
    public function calls($method) {
        $calls = array();
        foreach ($this->steps as $step) {
            if ($step['type'] === 'METHOD_CALL' && strcasecmp($step['method'], $method) === 0) {
                $calls[] = $step;
            }
        }
        return $calls;
    }

    /** The METHOD_CALL steps of a name made on a variable or on what was assigned from it. */
    public function callsOn($variable, $method) {
        $targets = $this->aliases($variable);
        $calls = array();
        foreach ($this->calls($method) as $call) {
            if (in_array($call['object'], $targets, true)) {
                $calls[] = $call;
            }
        }
        return $calls;
    }

    /** The PROPERTY step whose value the variable is, or null. */
    public function property($variable) {
        foreach ($this->steps as $step) {
            if ($step['type'] === 'PROPERTY' && $step['destination'] === $variable) {
                return $step;
            }
        }
        return null;
    }

    /** The literal text a variable holds (through assignments), or null. */
    public function scalar($variable, array $seen = array()) {
        if ($variable === '' || in_array($variable, $seen, true)) {
            return null;
        }
        $seen[] = $variable;
        $value = null;
        foreach ($this->steps as $step) {
            if ($step['destination'] !== $variable) {
                continue;
            }
            if ($step['type'] === 'SCALAR') {
                $value = $step['value'];
            } elseif ($step['type'] === 'ASSIGN' && $step['source'] !== '') {
                $source = $this->scalar($step['source'], $seen);
                if ($source !== null) {
                    $value = $source;
                }
            }
        }
        return $value;
    }

    /** The keys of an array variable (through assignments), each once, in order. */
    public function keys($variable, array $seen = array()) {
        if ($variable === '' || in_array($variable, $seen, true)) {
            return array();
        }
        $seen[] = $variable;
        $keys = array();
        foreach ($this->steps as $step) {
            if ($step['destination'] !== $variable) {
                continue;
            }
            if ($step['type'] === 'ARRAY_KEY' && $step['key'] !== '') {
                $keys[] = $step['key'];
            } elseif ($step['type'] === 'ASSIGN' && $step['source'] !== '') {
                $keys = array_merge($keys, $this->keys($step['source'], $seen));
            }
        }
        return array_values(array_unique($keys));
    }

    /** The variable and every variable assigned from it, transitively. */
    public function aliases($variable) {
        $aliases = array($variable);
        for ($i = 0; $i < count($aliases); $i++) {
            foreach ($this->steps as $step) {
                if ($step['type'] === 'ASSIGN' && $step['source'] === $aliases[$i]
                    && !in_array($step['destination'], $aliases, true)) {
                    $aliases[] = $step['destination'];
                }
            }
        }
        return $aliases;
    }
}

/** Whether a class of that name (ignoring case) is declared by a PHP file below the directory. */
function call_stack_declared_in($className, $dir) {
    if ($className === '' || !is_dir($dir)) {
        return false;
    }
    foreach (detector_php_files($dir) as $file) {
        foreach (detector_classes($file) as $class) {
            if (strcasecmp($class['name'], $className) === 0) {
                return true;
            }
        }
    }
    return false;
}

/**
 * Adds the templates to the output, one row per file with its variables
 * joined by ","; $templates maps full paths to lists of names.
 */
function call_stack_write_templates(DetectorOutput $out, array $templates) {
    foreach ($templates as $path => $variables) {
        $out->add('template_file_tags', array('full_path' => $path,
            'variables' => implode(',', array_values(array_unique($variables)))));
    }
}
