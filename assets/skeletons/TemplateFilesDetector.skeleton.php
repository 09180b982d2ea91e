<?php
/**
 * A new template-file detector. It is run once per source directory with
 *   --sourceDir --detectorDbFileName --outputDbFileName
 * (an option given empty is missing: detector_options makes it '').
 *
 * Just before the run the program stores the call stack of the chosen
 * controller action in the table call_stacks of the detector database;
 * call_stack_read gives it as steps (see lib/CallStack.php): the action's
 * class and method, its method calls, the literals and array keys its
 * variables hold. Write one row per view file the action renders into the
 * table template_file_tags:
 *   full_path, variables (names joined by commas)
 * Read project files with detector_tokens / detector_classes (never include
 * them). An empty outputDbFileName is a test run: the rows are printed instead.
 */
require_once 'lib/Detector.php';
require_once 'lib/CallStack.php';

$opts = detector_options(array('sourceDir', 'detectorDbFileName', 'outputDbFileName'));
$out = new DetectorOutput($opts['outputDbFileName'], $opts['sourceDir']);
$stack = call_stack_read($opts['detectorDbFileName']);
$views = detector_dir($opts['sourceDir']) . '/views';
if (call_stack_declared_in($stack->className, detector_dir($opts['sourceDir']) . '/controllers')) {
    $templates = array();
    // Every $this->render('name', array('key' => ...)) of the action.
    foreach ($stack->calls('render') as $call) {
        $name = isset($call['arguments'][0]) ? $stack->scalar($call['arguments'][0]) : null;
        if ($name !== null) {
            $templates[$views . '/' . $name . '.php'] = isset($call['arguments'][1])
                ? $stack->keys($call['arguments'][1]) : array();
        }
    }
    call_stack_write_templates($out, $templates);
}
$out->finish();
