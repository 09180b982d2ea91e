<div id="a">
<foo>
<?php
class A {}
$x = "s";
// c
