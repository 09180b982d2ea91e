<?php
function assignments() {
    $x = 'a';
    $y = $x;
    $z = $w;
    $a['k'] = 5;
    $a['k'] = 6;
}
