<?php
/**
 * A new detector script. It is run once per source directory with
 *   --sourceDir --resourceDbFileName --outputDbFileName
 * (an option given empty is missing: detector_options makes it '').
 * Read project files with detector_tokens / detector_classes (never include
 * them) and write rows into the table detected_tags:
 *   key ("Class::member"), type (1 method, 3 property, 5 constant), class_name, method_name, return_type, namespace_name, signature, comment, is_static
 * An empty outputDbFileName is a test run: the rows are printed instead.
 */
require_once 'lib/Detector.php';

$opts = detector_options(array('sourceDir', 'resourceDbFileName', 'outputDbFileName'));
$out = new DetectorOutput($opts['outputDbFileName'], $opts['sourceDir']);
if (is_file(detector_dir($opts['sourceDir']) . '/example.php')) {
    $out->add('detected_tags', array('key' => 'Example::example', 'type' => 3, 'class_name' => 'Example', 'method_name' => 'example', 'return_type' => '', 'namespace_name' => '\\', 'signature' => '', 'comment' => '', 'is_static' => 0));
}
$out->finish();
