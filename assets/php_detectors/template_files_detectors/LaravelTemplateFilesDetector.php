<?php
/**
 * The views a Laravel 4 controller action renders: every View::make('a.b',
 * $data) of the call stack, as app/views/a/b.blade.php (or a/b.php), with
 * the keys of $data and the names given to ->with() on the view as its
 * variables.
 *
 * Options: --sourceDir, --detectorDbFileName, --outputDbFileName.
 * Table: template_file_tags (full_path, variables).
 */
require_once 'lib/Detector.php';
require_once 'lib/Laravel.php';
require_once 'lib/CallStack.php';

/** The file of a view name: the Blade template when there is one, else the plain one. */
function laravel_view_file($app, $name) {
    $base = $app . '/views/' . str_replace('.', '/', $name);
    if (is_file($base . '.blade.php')) {
        return $base . '.blade.php';
    }
    return $base . '.php';
}

$opts = detector_options(array('sourceDir', 'detectorDbFileName', 'outputDbFileName'));
$app = laravel_app_dir($opts['sourceDir']);
$out = new DetectorOutput($opts['outputDbFileName'], $opts['sourceDir']);
$stack = call_stack_read($opts['detectorDbFileName']);
if ($app !== '' && call_stack_declared_in($stack->className, $app . '/controllers')) {
    $templates = array();
    foreach ($stack->calls('make') as $call) {
        if (strcasecmp(ltrim($call['object'], '\\'), 'View') !== 0 || !isset($call['arguments'][0])) {
            continue;
        }
        $name = $stack->scalar($call['arguments'][0]);
        if ($name === null || $name === '') {
            continue;
        }
        $variables = isset($call['arguments'][1]) ? $stack->keys($call['arguments'][1]) : array();
        // ->with('name', $value) and ->with(array(...)) on the view, also along a chain of them.
        $views = array($call['destination']);
        for ($i = 0; $i < count($views); $i++) {
            foreach ($stack->callsOn($views[$i], 'with') as $with) {
                if (!in_array($with['destination'], $views, true)) {
                    $views[] = $with['destination'];
                }
                if (!isset($with['arguments'][0])) {
                    continue;
                }
                $given = $stack->scalar($with['arguments'][0]);
                $variables = array_merge($variables, $given !== null ? array($given)
                    : $stack->keys($with['arguments'][0]));
            }
        }
        $path = laravel_view_file($app, $name);
        $templates[$path] = array_merge(isset($templates[$path]) ? $templates[$path] : array(), $variables);
    }
    call_stack_write_templates($out, $templates);
}
$out->finish();
