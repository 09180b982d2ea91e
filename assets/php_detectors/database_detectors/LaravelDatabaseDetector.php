<?php
/**
 * The connections of app/config/database.php of a Laravel 4 project
 * ('connections' of the returned array; __DIR__ is resolved).
 *
 * Options: --sourceDir, --outputDbFileName.
 * Table: database_tags (label, schema, driver, host, port, user, password
 * always empty).
 */
require_once 'lib/Detector.php';
require_once 'lib/Laravel.php';
require_once 'lib/Database.php';

$opts = detector_options(array('sourceDir', 'outputDbFileName'));
$app = laravel_app_dir($opts['sourceDir']);
$out = new DetectorOutput($opts['outputDbFileName'], $opts['sourceDir']);
$file = $app . '/config/database.php';
if ($app !== '' && is_file($file)) {
    $values = detector_config_values($file, '');
    $connections = isset($values['connections']) && is_array($values['connections']) ? $values['connections'] : array();
    foreach ($connections as $label => $connection) {
        if (!is_array($connection)) {
            continue;
        }
        $get = function ($key) use ($connection) {
            return isset($connection[$key]) && !is_array($connection[$key]) ? (string) $connection[$key] : '';
        };
        $schema = $get('database');
        if ($get('driver') === 'sqlite' && $schema !== '') {
            $real = realpath($schema);
            $schema = $real === false ? $schema : $real;
        }
        detector_add_connection($out, $label, $get('driver'), $get('host'), $schema, $get('port'), $get('username'));
    }
}
$out->finish();
