<?php
class User_model extends CI_Model {
    public function check() { return true; }
}
