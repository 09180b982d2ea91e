<?php
/** What the Laravel 4 detectors share. */

/** The app directory of a Laravel 4 project, or '' when it is none. */
function laravel_app_dir($sourceDir) {
    $dir = detector_dir($sourceDir);
    if (is_file($dir . '/app/routes.php') && is_dir($dir . '/app/config')) {
        return $dir . '/app';
    }
    return '';
}
