<?php
/**
 * A new detector script. It is run once per source directory with
 *   --sourceDir --resourceDbFileName --host --outputDbFileName
 * (an option given empty is missing: detector_options makes it '').
 * Read project files with detector_tokens / detector_classes (never include
 * them) and write rows into the table url_tags:
 *   url, full_path, class_name, method_name
 * An empty outputDbFileName is a test run: the rows are printed instead.
 */
require_once 'lib/Detector.php';

$opts = detector_options(array('sourceDir', 'resourceDbFileName', 'host', 'outputDbFileName'));
$out = new DetectorOutput($opts['outputDbFileName'], $opts['sourceDir']);
if (is_file(detector_dir($opts['sourceDir']) . '/example.php')) {
    $out->add('url_tags', array('url' => rtrim($opts['host'], '/') . '/example', 'full_path' => '', 'class_name' => 'Example', 'method_name' => 'index'));
}
$out->finish();
