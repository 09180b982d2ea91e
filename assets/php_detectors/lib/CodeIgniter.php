<?php
/** What the CodeIgniter 2 and 3 detectors share. */

/** The application directory of a CodeIgniter project, or '' when it is none. */
function codeigniter_application_dir($sourceDir) {
    $dir = detector_dir($sourceDir);
    if (is_dir($dir . '/application/controllers') && is_dir($dir . '/system')) {
        return $dir . '/application';
    }
    return '';
}

/**
 * The routable methods of every controller, keyed by their route
 * ("admin/users/login"): public, not static, not a constructor, not starting
 * with "_".
 */
function codeigniter_controller_routes($applicationDir) {
    $routes = array();
    $root = $applicationDir . '/controllers';
    foreach (detector_php_files($root) as $file) {
        $subDir = trim(substr(dirname($file), strlen($root)), '/');
        foreach (detector_classes($file) as $class) {
            foreach ($class['methods'] as $method) {
                $name = $method['name'];
                if ($method['visibility'] !== 'public' || $method['static'] || $name[0] === '_'
                    || strcasecmp($name, $class['name']) === 0) {
                    continue;
                }
                $route = ($subDir === '' ? '' : $subDir . '/') . strtolower($class['name']) . '/' . $name;
                $routes[$route] = array('class_name' => $class['name'], 'method_name' => $name, 'full_path' => $file);
            }
        }
    }
    return $routes;
}
