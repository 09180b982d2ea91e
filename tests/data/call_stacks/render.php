<?php
class UserController {
    public function listAction() {
        $this->render('list');
    }

    public function indexAction() {
        $this->render('index', array('user' => $user));
    }
}
