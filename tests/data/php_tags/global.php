<?php
class Plain {
    var $old;
    function legacy() {}
}

function free_function() {}

define('GLOBAL_LIMIT', 'limit');

if (true) {
    class Twice {}
} else {
    class Twice {}
}

function spread() {
    return func_get_arg(0);
}

define($app . '_TEMPLATES', 'tpl');
