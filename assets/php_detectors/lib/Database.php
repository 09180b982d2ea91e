<?php
/** Writes one database_tags row per connection; no password is ever written. */
function detector_add_connection(DetectorOutput $out, $label, $driver, $host, $schema, $port, $user) {
    $driver = strtolower((string) $driver);
    if (strpos($driver, 'sqlite') !== false) {
        $out->add('database_tags', array('label' => $label, 'schema' => (string) $schema, 'driver' => 'SQLITE',
            'host' => 'localhost', 'port' => 0, 'user' => '', 'password' => ''));
    } elseif (strpos($driver, 'mysql') !== false) {
        $out->add('database_tags', array('label' => $label, 'schema' => (string) $schema, 'driver' => 'MYSQL',
            'host' => (string) $host, 'port' => (int) $port, 'user' => (string) $user, 'password' => ''));
    }
}
