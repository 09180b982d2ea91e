<?php
return array(
    'default' => 'mysql',
    'connections' => array(
        'sqlite' => array(
            'driver' => 'sqlite',
            'database' => __DIR__ . '/../database/production.sqlite',
            'prefix' => '',
        ),
        'mysql' => array(
            'driver' => 'mysql',
            'host' => 'localhost',
            'database' => 'lv_app',
            'username' => 'root',
            'password' => 'lv-secret',
        ),
    ),
);
