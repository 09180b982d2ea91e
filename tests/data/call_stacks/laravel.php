<?php
class HomeController extends BaseController {
    public function showWelcome() {
        return View::make('hello', array('name' => 'World'));
    }

    public function showUser() {
        $user = User::find(1);
        return View::make('users.show')->with('user', $user);
    }
}
