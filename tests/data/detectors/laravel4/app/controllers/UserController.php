<?php
class UserController extends BaseController {
    public function show($id) {
        $user = User::find($id);
        return View::make('users.show')->with('user', $user);
    }
    public function store() {
        return View::make('hello', array('name' => Input::get('name')));
    }
}
