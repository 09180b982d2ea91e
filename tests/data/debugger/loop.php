<?php
$arr = array('a' => 1, 'b' => array('x' => 10, 'y' => 20), 'c' => 'three');
$s = "first line\nsecond line";
$total = 0;
for ($i = 0; $i < 1000; $i++) {
    $total += $i;
    $arr['a'] = $i;
}
echo "total=$total\n";
