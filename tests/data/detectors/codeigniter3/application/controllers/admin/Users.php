<?php
class Users extends CI_Controller {
    function Users() { parent::__construct(); }
    function login() { $this->user_model->check(); $this->load->view('missing'); }
}
