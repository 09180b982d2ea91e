<?php
/**
 * One row per configuration file of a Laravel 4 project (app/config/*.php),
 * labelled by its file name.
 *
 * Options: --sourceDir, --outputDbFileName.
 * Table: config_tags (label, full_path).
 */
require_once 'lib/Detector.php';
require_once 'lib/Laravel.php';

$opts = detector_options(array('sourceDir', 'outputDbFileName'));
$app = laravel_app_dir($opts['sourceDir']);
$out = new DetectorOutput($opts['outputDbFileName'], $opts['sourceDir']);
if ($app !== '') {
    $files = glob($app . '/config/*.php');
    foreach ($files === false ? array() : $files as $file) {
        $out->add('config_tags', array('label' => basename($file), 'full_path' => $file));
    }
}
$out->finish();
