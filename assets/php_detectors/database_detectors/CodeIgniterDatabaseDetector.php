<?php
/**
 * The connections of application/config/database.php of a CodeIgniter 2 or
 * 3 project ($db['name']['key'] = ... or $db['name'] = array(...)).
 *
 * Options: --sourceDir, --outputDbFileName.
 * Table: database_tags (label, schema, driver, host, port, user, password
 * always empty).
 */
require_once 'lib/Detector.php';
require_once 'lib/CodeIgniter.php';
require_once 'lib/Database.php';

$opts = detector_options(array('sourceDir', 'outputDbFileName'));
$application = codeigniter_application_dir($opts['sourceDir']);
$out = new DetectorOutput($opts['outputDbFileName'], $opts['sourceDir']);
$file = $application . '/config/database.php';
if ($application !== '' && is_file($file)) {
    $values = detector_config_values($file, 'db');
    foreach ($values as $label => $connection) {
        if (!is_array($connection)) {
            continue;
        }
        $get = function ($key) use ($connection) {
            return isset($connection[$key]) && !is_array($connection[$key]) ? (string) $connection[$key] : '';
        };
        $driver = $get('dbdriver');
        $schema = $get('database');
        if (strpos($get('dsn'), 'sqlite:') === 0) {
            $driver = 'sqlite';
            $schema = substr($get('dsn'), 7);
        }
        if (strpos(strtolower($driver), 'sqlite') !== false && $schema !== '' && $schema[0] !== '/') {
            $schema = detector_dir($opts['sourceDir']) . '/' . $schema;
        }
        detector_add_connection($out, $label, $driver, $get('hostname'), $schema, $get('port'), $get('username'));
    }
}
$out->finish();
