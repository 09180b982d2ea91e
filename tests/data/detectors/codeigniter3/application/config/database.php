<?php
$active_group = 'default';
$db['default'] = array(
    'dsn' => '',
    'hostname' => 'localhost',
    'username' => 'ci_user',
    'password' => 'ci-secret',
    'database' => 'ci_app',
    'dbdriver' => 'mysqli',
    'port' => 3306,
);
$db['local']['dbdriver'] = 'sqlite3';
$db['local']['database'] = 'application/data/app.sqlite';
$db['local']['password'] = 'also-secret';
