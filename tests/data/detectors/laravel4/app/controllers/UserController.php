<?php
class UserController extends BaseController {
    public function show($id) {}
    public function store() {}
}
