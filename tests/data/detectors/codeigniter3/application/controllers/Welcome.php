<?php
file_put_contents(sys_get_temp_dir() . '/quorvin-detector-marker', 'ran');
exit(7);

class Welcome extends CI_Controller {
    public function __construct() { parent::__construct(); }
    public function index() {
        $data['title'] = 'Welcome to CodeIgniter';
        $this->load->view('welcome_message', $data);
    }
    public function _render($view) {}
    private function secret() {}
    protected function helper() {}
    public static function factory() {}
}
