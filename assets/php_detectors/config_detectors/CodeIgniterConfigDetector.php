<?php
/**
 * One row per configuration file of a CodeIgniter 2 or 3 project
 * (application/config/*.php), labelled by its file name.
 *
 * Options: --sourceDir, --outputDbFileName.
 * Table: config_tags (label, full_path).
 */
require_once 'lib/Detector.php';
require_once 'lib/CodeIgniter.php';

$opts = detector_options(array('sourceDir', 'outputDbFileName'));
$application = codeigniter_application_dir($opts['sourceDir']);
$out = new DetectorOutput($opts['outputDbFileName'], $opts['sourceDir']);
if ($application !== '') {
    $files = glob($application . '/config/*.php');
    foreach ($files === false ? array() : $files as $file) {
        $out->add('config_tags', array('label' => basename($file), 'full_path' => $file));
    }
}
$out->finish();
