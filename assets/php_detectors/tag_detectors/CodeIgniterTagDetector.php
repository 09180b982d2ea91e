<?php
/**
 * The properties that CodeIgniter 2 and 3 give a controller at run time: the
 * loader, the database and one per model of application/models (named after
 * the model in lower case, typed by its class).
 *
 * Options: --sourceDir, --resourceDbFileName, --outputDbFileName.
 * Table: detected_tags (key "Class::member", type 3 for a property).
 */
require_once 'lib/Detector.php';
require_once 'lib/CodeIgniter.php';

$opts = detector_options(array('sourceDir', 'resourceDbFileName', 'outputDbFileName'));
$application = codeigniter_application_dir($opts['sourceDir']);
$out = new DetectorOutput($opts['outputDbFileName'], $opts['sourceDir']);
if ($application !== '') {
    $properties = array('load' => 'CI_Loader', 'db' => 'CI_DB_query_builder', 'input' => 'CI_Input',
        'session' => 'CI_Session', 'config' => 'CI_Config', 'uri' => 'CI_URI');
    foreach (detector_php_files($application . '/models') as $file) {
        foreach (detector_classes($file) as $class) {
            $properties[strtolower($class['name'])] = $class['name'];
        }
    }
    foreach (array('CI_Controller', 'CI_Model') as $owner) {
        foreach ($properties as $name => $type) {
            $out->add('detected_tags', array('key' => $owner . '::' . $name, 'type' => 3,
                'class_name' => $owner, 'method_name' => $name, 'return_type' => $type,
                'namespace_name' => '\\', 'signature' => '', 'comment' => '', 'is_static' => 0));
        }
    }
}
$out->finish();
