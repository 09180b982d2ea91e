<?php
namespace First\Child;

/** A class. */
class MyClass extends Base implements \Countable {
    const LIMIT = 10;
    public $name;
    protected static $count = 0;
    private $secret;

    /** Runs. */
    public function run($a) {
        return func_get_args();
    }

    protected static function make() {}

    private function hide() {}
}

class Second {
}

interface Shape {
    function area();
}

trait Greeting {
    public function hello() {}
}

class Hello {
    use \Lib\Greeting, Other {
        \Lib\Greeting::hello as howdy;
        \Lib\Greeting::hello as hi;
        Other::hello insteadof \Lib\Greeting;
    }
}

function helper($x) {}

define('MAX', 5);
