<?php
Route::get('/', function () { return View::make('hello'); });
Route::get('users/{id}', 'UserController@show');
Route::post('users', array('as' => 'users.store', 'uses' => 'UserController@store'));
