<?php
class CI_Model {
    public function __construct() {}
}
