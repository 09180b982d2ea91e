<?php
$route['default_controller'] = 'welcome';
$route['404_override'] = '';
$route['login'] = 'admin/users/login';
$route['translate_uri_dashes'] = FALSE;
