<?php
/**
 * A new detector script. It is run once per source directory with
 *   --sourceDir --outputDbFileName
 * (an option given empty is missing: detector_options makes it '').
 * Read project files with detector_tokens / detector_classes (never include
 * them) and write rows into the table database_tags:
 *   label, schema, driver (MYSQL or SQLITE), host, port, user, password (leave it empty)
 * An empty outputDbFileName is a test run: the rows are printed instead.
 */
require_once 'lib/Detector.php';

$opts = detector_options(array('sourceDir', 'outputDbFileName'));
$out = new DetectorOutput($opts['outputDbFileName'], $opts['sourceDir']);
if (is_file(detector_dir($opts['sourceDir']) . '/example.php')) {
    $out->add('database_tags', array('label' => 'example', 'schema' => 'example', 'driver' => 'MYSQL', 'host' => 'localhost', 'port' => 3306, 'user' => '', 'password' => ''));
}
$out->finish();
