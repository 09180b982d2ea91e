<?php
/**
 * The views a CodeIgniter 2 or 3 controller action renders: every
 * $this->load->view('name', $data) of the call stack, as
 * application/views/name.php with the keys of $data as its variables.
 *
 * Options: --sourceDir, --detectorDbFileName, --outputDbFileName.
 * Table: template_file_tags (full_path, variables).
 */
require_once 'lib/Detector.php';
require_once 'lib/CodeIgniter.php';
require_once 'lib/CallStack.php';

$opts = detector_options(array('sourceDir', 'detectorDbFileName', 'outputDbFileName'));
$application = codeigniter_application_dir($opts['sourceDir']);
$out = new DetectorOutput($opts['outputDbFileName'], $opts['sourceDir']);
$stack = call_stack_read($opts['detectorDbFileName']);
if ($application !== '' && call_stack_declared_in($stack->className, $application . '/controllers')) {
    $templates = array();
    foreach ($stack->calls('view') as $call) {
        $loader = $stack->property($call['object']);
        if ($loader === null || $loader['property'] !== 'load' || !isset($call['arguments'][0])) {
            continue;
        }
        $name = $stack->scalar($call['arguments'][0]);
        if ($name === null || $name === '') {
            continue;
        }
        if (pathinfo($name, PATHINFO_EXTENSION) === '') {
            $name .= '.php';
        }
        $path = $application . '/views/' . ltrim($name, '/');
        $variables = isset($call['arguments'][1]) ? $stack->keys($call['arguments'][1]) : array();
        $templates[$path] = array_merge(isset($templates[$path]) ? $templates[$path] : array(), $variables);
    }
    call_stack_write_templates($out, $templates);
}
$out->finish();
