<?php
// Writes the SQL dump of the native tag database php.db to standard output:
// PHP's own functions, classes, interfaces, methods, properties, class
// constants and global constants as php-cli's Reflection sees them, plus the
// PHP 5.4 functions and constants of a hand-written data file, in the rows
// and key forms that the tag writer stores for project code.
//
// Run it through php_with_extensions.sh so that the set of extensions is the
// fixed one:  php_with_extensions.sh generate.php legacy54.txt > php_natives.sql
//
// The dump is deterministic: rows are sorted by type, key and class, so the
// ids SQLite assigns are stable; it holds no date, no PHP version and no path.

const TYPE_CLASS = 0;
const TYPE_METHOD = 1;
const TYPE_FUNCTION = 2;
const TYPE_MEMBER = 3;
const TYPE_DEFINE = 4;
const TYPE_CLASS_CONSTANT = 5;
const TYPE_NAMESPACE = 6;

// Global constants whose values are paths, versions or facts of the machine
// that built PHP: their rows are kept (lint must know them), their values not.
const MACHINE_CONSTANTS = [
    'DEFAULT_INCLUDE_PATH', 'PEAR_INSTALL_DIR', 'PEAR_EXTENSION_DIR', 'PHP_EXTENSION_DIR',
    'PHP_PREFIX', 'PHP_BINDIR', 'PHP_MANDIR', 'PHP_LIBDIR', 'PHP_DATADIR', 'PHP_SYSCONFDIR',
    'PHP_LOCALSTATEDIR', 'PHP_CONFIG_FILE_PATH', 'PHP_CONFIG_FILE_SCAN_DIR', 'PHP_BINARY',
    'PHP_OS', 'PHP_OS_FAMILY', 'PHP_SHLIB_SUFFIX', 'ICONV_IMPL', 'XML_SAX_IMPL',
    'OPENSSL_DEFAULT_STREAM_CIPHERS',
];

function fail(string $message): void {
    fwrite(STDERR, "generate.php: $message\n");
    exit(1);
}

// A name as the signatures write it: global names bare, namespaced ones
// fully qualified with a leading backslash.
function signatureName(string $name): string {
    $name = ltrim($name, '\\');
    return strpos($name, '\\') === false ? $name : '\\' . $name;
}

// The namespace of a declaration as the parser reports it for a class.
function classNamespace(string $namespace): string {
    return $namespace === '' ? '\\' : '\\' . $namespace;
}

// QualifyName of the tag writer: namespace, a backslash unless the namespace
// already ends with one, then the name.
function qualify(string $namespace, string $name): string {
    return substr($namespace, -1) === '\\' ? $namespace . $name : $namespace . '\\' . $name;
}

function namedTypeText(ReflectionNamedType $type): string {
    return $type->isBuiltin() ? $type->getName() : signatureName($type->getName());
}

// A parameter or property type as written in a signature.
function typeText(?ReflectionType $type): string {
    if ($type === null) {
        return '';
    }
    if ($type instanceof ReflectionNamedType) {
        $text = namedTypeText($type);
        $nullable = $type->allowsNull() && !in_array($text, ['mixed', 'null'], true);
        return ($nullable ? '?' : '') . $text;
    }
    $glue = $type instanceof ReflectionIntersectionType ? '&' : '|';
    return implode($glue, array_map('namedTypeText', $type->getTypes()));
}

// A return or property type made usable for resolution: nullable and
// "|null", "|false" unions give the type itself, self and static the class,
// parent its parent; another union or an intersection its first member.
function resolvedType(?ReflectionType $type, ?ReflectionClass $class): string {
    if ($type === null) {
        return '';
    }
    $members = $type instanceof ReflectionNamedType ? [$type] : $type->getTypes();
    $kept = array_values(array_filter($members, function ($member) {
        return !in_array($member->getName(), ['null', 'false'], true);
    }));
    $first = $kept ? $kept[0] : $members[0];
    $name = $first->getName();
    if ($class !== null && in_array(strtolower($name), ['self', 'static'], true)) {
        return signatureName($class->getName());
    }
    if ($class !== null && strtolower($name) === 'parent' && $class->getParentClass()) {
        return signatureName($class->getParentClass()->getName());
    }
    return namedTypeText($first);
}

function returnType(ReflectionFunctionAbstract $function, ?ReflectionClass $class): string {
    $type = $function->getReturnType() ?? $function->getTentativeReturnType();
    return resolvedType($type, $class);
}

// "(string $string, array &$matches=..., mixed ...$values)" as the parser
// writes a parameter list.
function parameterList(ReflectionFunctionAbstract $function): string {
    $parameters = [];
    foreach ($function->getParameters() as $parameter) {
        $type = typeText($parameter->getType());
        $text = $type === '' ? '' : $type . ' ';
        $text .= $parameter->isPassedByReference() ? '&' : '';
        $text .= $parameter->isVariadic() ? '...' : '';
        $text .= '$' . $parameter->getName();
        if ($parameter->isOptional() && !$parameter->isVariadic()) {
            $text .= '=...';
        }
        $parameters[] = $text;
    }
    return '(' . implode(', ', $parameters) . ')';
}

function visibilityFlags($member): array {
    return [$member->isProtected() ? 1 : 0, $member->isPrivate() ? 1 : 0];
}

// One row of resources; the columns the dump's rows hold, in that order.
function row(int $type, string $key, string $identifier, string $className, string $namespace,
             string $signature, string $returnType, int $isProtected = 0, int $isPrivate = 0,
             int $isStatic = 0, int $hasVariableArgs = 0): array {
    return [$type, $key, $identifier, $className, $namespace, $signature, $returnType,
            $isProtected, $isPrivate, $isStatic, $hasVariableArgs];
}

class RowsClass {
    public $Rows = [];
    private $Namespaces = [];

    // The namespace row the writer stores with the first class or function
    // of each namespace name: also "\" (global classes) and "" (global
    // functions), the names the parser reports for code outside namespaces.
    public function AddNamespace(string $namespace): void {
        if (!isset($this->Namespaces[$namespace])) {
            $this->Namespaces[$namespace] = true;
            $this->Rows[] = row(TYPE_NAMESPACE, $namespace, $namespace, '', $namespace, '', '');
        }
    }

    // Short key, the namespace row, qualified key (classes and functions).
    public function AddDeclaration(int $type, string $namespace, string $name, string $className,
                                   string $signature, string $returnType, int $hasVariableArgs): void {
        $this->Rows[] = row($type, $name, $name, $className, $namespace, $signature, $returnType,
                            0, 0, 0, $hasVariableArgs);
        $this->AddNamespace($namespace);
        $qualified = qualify($namespace, $name);
        $this->Rows[] = row($type, $qualified, $qualified, $className, $namespace, $signature, $returnType,
                            0, 0, 0, $hasVariableArgs);
    }

    // Short key, member key and qualified member key, all with the short
    // name as identifier (methods, properties and class constants).
    public function AddMember(int $type, ReflectionClass $class, string $name, string $signature,
                              string $returnType, array $flags): void {
        // flags: is_protected, is_private, is_static, has_variable_args
        $className = $class->getShortName();
        $namespace = classNamespace($class->getNamespaceName());
        $keys = [$name, $className . '::' . $name, qualify($namespace, $className) . '::' . $name];
        foreach ($keys as $key) {
            $this->Rows[] = row($type, $key, $name, $className, $namespace, $signature, $returnType, ...$flags);
        }
    }

    // A global constant: short and qualified key, the value as signature.
    public function AddDefine(string $name, string $value): void {
        $position = strrpos($name, '\\');
        $short = $position === false ? $name : substr($name, $position + 1);
        $namespace = $position === false ? '' : '\\' . substr($name, 0, $position);
        $qualified = qualify($namespace, $short);
        $this->Rows[] = row(TYPE_DEFINE, $short, $short, '', '', $value, '');
        $this->Rows[] = row(TYPE_DEFINE, $qualified, $qualified, '', '', $value, '');
    }
}

function addFunction(RowsClass $rows, ReflectionFunction $function): void {
    $signature = 'function' . ($function->returnsReference() ? '& ' : ' ') . $function->getShortName()
        . parameterList($function);
    // Global functions are reported without a namespace, as the parser does
    // for code outside any namespace declaration.
    $namespace = $function->getNamespaceName() === '' ? '' : '\\' . $function->getNamespaceName();
    $rows->AddDeclaration(TYPE_FUNCTION, $namespace, $function->getShortName(), '', $signature,
                          returnType($function, null), $function->isVariadic() ? 1 : 0);
}

function classSignature(ReflectionClass $class): string {
    $interfaces = array_map('signatureName', $class->getInterfaceNames());
    if ($class->isInterface()) {
        $text = 'interface ' . $class->getShortName();
        return $interfaces ? $text . ' extends ' . implode(', ', $interfaces) : $text;
    }
    // Traits read "class", as the parser writes them.
    $text = ($class->isAbstract() && !$class->isTrait() ? 'abstract class ' : 'class ') . $class->getShortName();
    if ($class->getParentClass()) {
        $text .= ' extends ' . signatureName($class->getParentClass()->getName());
    }
    return $interfaces ? $text . ' implements ' . implode(', ', $interfaces) : $text;
}

function methodSignature(ReflectionClass $class, ReflectionMethod $method): string {
    $words = [$method->isPrivate() ? 'private' : ($method->isProtected() ? 'protected' : 'public')];
    if ($method->isStatic()) {
        $words[] = 'static';
    }
    // Interface methods are abstract without saying so, as in source code.
    if ($method->isAbstract() && !$class->isInterface()) {
        $words[] = 'abstract';
    }
    if ($method->isFinal()) {
        $words[] = 'final';
    }
    $words[] = $method->returnsReference() ? 'function&' : 'function';
    return implode(' ', $words) . ' ' . $method->getName() . parameterList($method);
}

function addClass(RowsClass $rows, ReflectionClass $class): void {
    $namespace = classNamespace($class->getNamespaceName());
    $rows->AddDeclaration(TYPE_CLASS, $namespace, $class->getShortName(), $class->getShortName(),
                          classSignature($class), '', 0);
    $className = $class->getShortName();
    // Only what the class declares itself: the finders follow the parents.
    foreach ($class->getMethods() as $method) {
        if ($method->getDeclaringClass()->getName() !== $class->getName()) {
            continue;
        }
        $returnType = returnType($method, $class);
        $signature = ($returnType === '' ? '' : $returnType . ' ') . methodSignature($class, $method);
        $rows->AddMember(TYPE_METHOD, $class, $method->getName(), $signature, $returnType,
                         array_merge(visibilityFlags($method),
                                     [$method->isStatic() ? 1 : 0, $method->isVariadic() ? 1 : 0]));
    }
    foreach ($class->getProperties() as $property) {
        if ($property->getDeclaringClass()->getName() !== $class->getName()) {
            continue;
        }
        $name = ($property->isStatic() ? '$' : '') . $property->getName();
        $rows->AddMember(TYPE_MEMBER, $class, $name, $className . '::' . $name,
                         resolvedType($property->getType(), $class),
                         array_merge(visibilityFlags($property), [$property->isStatic() ? 1 : 0, 0]));
    }
    foreach ($class->getReflectionConstants() as $constant) {
        if ($constant->getDeclaringClass()->getName() !== $class->getName()) {
            continue;
        }
        $name = $constant->getName();
        $rows->AddMember(TYPE_CLASS_CONSTANT, $class, $name, $className . '::' . $name, '',
                         array_merge(visibilityFlags($constant), [1, 0]));
    }
}

// The value of a global constant as text, as the parser gives a literal:
// numbers and strings as they read, nothing for other values.
function constantText(string $name, $value): string {
    if (in_array($name, MACHINE_CONSTANTS, true) || strpos($name, 'VERSION') !== false) {
        return '';
    }
    if (is_bool($value)) {
        return $value ? 'true' : 'false';
    }
    if ($value === null) {
        return 'null';
    }
    if (is_int($value)) {
        return (string)$value;
    }
    if (is_float($value)) {
        return var_export($value, true);
    }
    if (is_string($value) && preg_match('//u', $value)) {
        return $value;
    }
    return '';
}

// The hand-written PHP 5.4 functions and constants: lines
// "function RETURN_TYPE|SIGNATURE" and "constant NAME|VALUE"; "#" comments.
function addLegacy(RowsClass $rows, string $path, array $knownFunctions, array $knownConstants): void {
    $lines = @file($path, FILE_IGNORE_NEW_LINES);
    if ($lines === false) {
        fail("cannot read $path");
    }
    foreach ($lines as $number => $line) {
        $line = trim($line);
        if ($line === '' || $line[0] === '#') {
            continue;
        }
        if (!preg_match('/^(function|constant) ([^|]*)\|(.*)$/', $line, $parts)) {
            fail("$path:" . ($number + 1) . ": not a function or constant line");
        }
        if ($parts[1] === 'constant') {
            if (!isset($knownConstants[$parts[2]])) {
                $rows->AddDefine($parts[2], $parts[3]);
            }
            continue;
        }
        if (!preg_match('/^function&? ([A-Za-z_][A-Za-z0-9_]*)\(/', $parts[3], $name)) {
            fail("$path:" . ($number + 1) . ": a signature must read \"function name(...)\"");
        }
        if (!isset($knownFunctions[strtolower($name[1])])) {
            $rows->AddDeclaration(TYPE_FUNCTION, '', $name[1], '', $parts[3], $parts[2],
                                  strpos($parts[3], '...$') !== false ? 1 : 0);
        }
    }
}

function sqlText(string $text): string {
    return "'" . str_replace("'", "''", $text) . "'";
}

function compareRows(array $a, array $b): int {
    // type, key, class, then namespace, identifier and signature for a total order
    foreach ([0, 1, 3, 4, 2, 5] as $column) {
        $order = is_int($a[$column]) ? $a[$column] <=> $b[$column] : strcmp($a[$column], $b[$column]);
        if ($order !== 0) {
            return $order;
        }
    }
    return 0;
}

function writeDump(array $rows): void {
    echo "-- The native tag database php.db: PHP's own functions, classes and constants.\n";
    echo "-- Generated by tools/php_natives/generate.php; do not edit. Loaded after\n";
    echo "-- resources.sql, which creates the tables.\n";
    echo "BEGIN TRANSACTION;\n";
    echo "CREATE TEMP TABLE natives (key TEXT, identifier TEXT, class_name TEXT, type INTEGER, ",
         "namespace_name TEXT, signature TEXT, return_type TEXT, is_protected INTEGER, ",
         "is_private INTEGER, is_static INTEGER, has_variable_args INTEGER);\n";
    foreach ($rows as $row) {
        [$type, $key, $identifier, $className, $namespace, $signature, $returnType] = $row;
        echo 'INSERT INTO natives VALUES(', implode(',', [
            sqlText($key), sqlText($identifier), sqlText($className), $type, sqlText($namespace),
            sqlText($signature), sqlText($returnType), $row[7], $row[8], $row[9], $row[10]]), ");\n";
    }
    echo "INSERT INTO resources (file_tag_id, source_id, key, identifier, class_name, type, namespace_name, ",
         "signature, return_type, comment, is_protected, is_private, is_static, is_dynamic, is_native, ",
         "has_variable_args)\n";
    echo "  SELECT NULL, 0, key, identifier, class_name, type, namespace_name, signature, return_type, '', ",
         "is_protected, is_private, is_static, 0, 1, has_variable_args FROM natives ORDER BY rowid;\n";
    echo "DROP TABLE natives;\n";
    echo "COMMIT;\n";
}

function main(array $argv): void {
    if (count($argv) !== 2) {
        fail('usage: generate.php LEGACY_DATA_FILE');
    }
    $rows = new RowsClass();
    $functions = get_defined_functions()['internal'];
    sort($functions);
    foreach ($functions as $name) {
        addFunction($rows, new ReflectionFunction($name));
    }
    $classes = array_merge(get_declared_classes(), get_declared_interfaces(), get_declared_traits());
    sort($classes);
    foreach ($classes as $name) {
        $class = new ReflectionClass($name);
        if ($class->isInternal()) {
            addClass($rows, $class);
        }
    }
    $constants = [];
    foreach (get_defined_constants(true) as $extension => $list) {
        if ($extension !== 'user') {
            $constants += $list;
        }
    }
    ksort($constants, SORT_STRING);
    foreach ($constants as $name => $value) {
        $rows->AddDefine($name, constantText($name, $value));
    }
    addLegacy($rows, $argv[1], array_flip($functions), $constants);
    usort($rows->Rows, 'compareRows');
    writeDump($rows->Rows);
}

main($argv);
