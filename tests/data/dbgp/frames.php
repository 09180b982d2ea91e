<?php
function inner($n) {
    $local = $n * 2;
    return $local + 1;
}
$outer = 'main value';
$result = inner(20);
$after = $result + 1;
echo $after, "\n";
