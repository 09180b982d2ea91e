<?php
class CI_Controller {
    public function __construct() {}
}
