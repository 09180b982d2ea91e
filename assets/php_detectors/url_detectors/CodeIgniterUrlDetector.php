<?php
/**
 * URL routes of a CodeIgniter 2 or 3 project: every routable controller
 * method as host/index.php/[dir/]controller/method, and every $route of
 * application/config/routes.php that leads to one of them.
 *
 * Options: --sourceDir, --resourceDbFileName, --host, --outputDbFileName.
 * Table: url_tags (url, full_path, class_name, method_name).
 */
require_once 'lib/Detector.php';
require_once 'lib/CodeIgniter.php';

$opts = detector_options(array('sourceDir', 'resourceDbFileName', 'host', 'outputDbFileName'));
$application = codeigniter_application_dir($opts['sourceDir']);
$out = new DetectorOutput($opts['outputDbFileName'], $opts['sourceDir']);
if ($application !== '') {
    $base = rtrim($opts['host'], '/') . '/index.php/';
    $routes = codeigniter_controller_routes($application);
    foreach ($routes as $route => $row) {
        $out->add('url_tags', array('url' => $base . $route) + $row);
    }
    $routesFile = $application . '/config/routes.php';
    if (is_file($routesFile)) {
        $configured = detector_config_values($routesFile, 'route');
        foreach (isset($configured['route']) ? $configured['route'] : $configured as $from => $to) {
            if (!is_string($to) || in_array($from, array('default_controller', '404_override',
                    'translate_uri_dashes'), true)) {
                continue;
            }
            $to = trim($to, '/');
            if (!isset($routes[$to]) && isset($routes[$to . '/index'])) {
                $to .= '/index';
            }
            if (isset($routes[$to])) {
                $out->add('url_tags', array('url' => $base . $from) + $routes[$to]);
            }
        }
    }
}
$out->finish();
