<?php
class Welcome extends CI_Controller {
    public function index() {
        $data['title'] = 'Welcome';
        $this->load->view('welcome_message', $data);
    }

    public function other() {
        $this->load->view('other');
    }
}
