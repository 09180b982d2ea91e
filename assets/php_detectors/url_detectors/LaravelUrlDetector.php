<?php
/**
 * URL routes of a Laravel 4 project: the Route::get/post/put/patch/delete/any
 * calls of app/routes.php whose action is 'Controller@method' or
 * array('uses' => 'Controller@method'); closures are skipped.
 *
 * Options: --sourceDir, --resourceDbFileName, --host, --outputDbFileName.
 * Table: url_tags (url, full_path, class_name, method_name).
 */
require_once 'lib/Detector.php';
require_once 'lib/Laravel.php';

$opts = detector_options(array('sourceDir', 'resourceDbFileName', 'host', 'outputDbFileName'));
$app = laravel_app_dir($opts['sourceDir']);
$out = new DetectorOutput($opts['outputDbFileName'], $opts['sourceDir']);
if ($app !== '') {
    $controllers = array();
    foreach (detector_php_files($app . '/controllers') as $file) {
        foreach (detector_classes($file) as $class) {
            $controllers[strtolower($class['name'])] = array($class['name'], $file);
        }
    }
    $file = $app . '/routes.php';
    $tokens = detector_tokens($file);
    $count = count($tokens);
    $verbs = array('get', 'post', 'put', 'patch', 'delete', 'any');
    for ($i = 0; $i + 4 < $count; $i++) {
        if (!detector_is($tokens[$i], T_STRING) || $tokens[$i][1] !== 'Route'
            || !detector_is($tokens[$i + 1], T_DOUBLE_COLON) || !detector_is($tokens[$i + 2], T_STRING)
            || !in_array(strtolower($tokens[$i + 2][1]), $verbs, true) || $tokens[$i + 3] !== '(') {
            continue;
        }
        $j = $i + 4;
        $path = detector_literal($tokens, $j, $file);
        if (!is_string($path) || !isset($tokens[$j]) || $tokens[$j] !== ',') {
            continue;
        }
        $j++;
        $action = detector_literal($tokens, $j, $file);
        if (is_array($action)) {
            $action = isset($action['uses']) ? $action['uses'] : null;
        }
        if (!is_string($action) || strpos($action, '@') === false) {
            continue;
        }
        list($class, $method) = explode('@', $action, 2);
        $key = strtolower(ltrim($class, '\\'));
        $fullPath = isset($controllers[$key]) ? $controllers[$key][1] : '';
        $out->add('url_tags', array('url' => rtrim($opts['host'], '/') . '/' . ltrim($path, '/'),
            'full_path' => $fullPath, 'class_name' => ltrim($class, '\\'), 'method_name' => $method));
        $i = $j;
    }
}
$out->finish();
