<?php
// What php-cli's own Reflection and class functions say about the loaded
// extensions, for comparison with php.db. Lines, tab-separated:
//   count TYPE N         declarations per tag type (0 classes and interfaces,
//                        1 methods, 2 functions, 3 properties, 4 constants,
//                        5 class constants), members only where declared
//   parent CLASS NAME    get_parent_class of a class (empty for none)
//   extends INTERFACE N1,N2,...  the interfaces an interface extends, sorted
$counts = array_fill(0, 6, 0);
$counts[2] = count(get_defined_functions()['internal']);
foreach (get_defined_constants(true) as $extension => $constants) {
    if ($extension !== 'user') {
        $counts[4] += count($constants);
    }
}
$names = array_merge(get_declared_classes(), get_declared_interfaces(), get_declared_traits());
sort($names);
foreach ($names as $name) {
    $class = new ReflectionClass($name);
    if (!$class->isInternal()) {
        continue;
    }
    $counts[0]++;
    $own = function ($member) use ($name) { return $member->getDeclaringClass()->getName() === $name; };
    $counts[1] += count(array_filter($class->getMethods(), $own));
    $counts[3] += count(array_filter($class->getProperties(), $own));
    $counts[5] += count(array_filter($class->getReflectionConstants(), $own));
    if (interface_exists($name, false)) {
        $extended = array_keys(class_implements($name, false));
        sort($extended);
        echo "extends\t$name\t", implode(',', $extended), "\n";
    } else {
        echo "parent\t$name\t", (string)get_parent_class($name), "\n";
    }
}
foreach ($counts as $type => $count) {
    echo "count\t$type\t$count\n";
}
