<?php
// Records the replies of real Xdebug to the conversation of commands.txt.
//
//   php -n tests/data/dbgp/record.php [output directory]
//
// Copies the fixtures into a fresh temporary directory, then for each session
// listens on an ephemeral loopback port, starts PHP with Xdebug on the
// fixture (under a timeout, with an empty environment so that the recorded
// superglobals hold nothing of the machine), and writes every message it
// reads to "<reply name>.xml" in the output directory (replies/ beside this
// script by default). Run with -n so that the recorder itself is not debugged.

error_reporting(E_ALL);

$here = __DIR__;
$out = isset($argv[1]) ? $argv[1] : $here . '/replies';
if (!is_dir($out) && !mkdir($out, 0777, true)) {
    fail("cannot make $out");
}

$work = sys_get_temp_dir() . '/quorvin-dbgp-' . getmypid();
copy_tree($here . '/fixtures', $work);

$sessions = read_sessions($here . '/commands.txt');
$transaction = 0;
foreach ($sessions as $session) {
    record_session($session, $work, $out, $transaction);
}
remove_tree($work);
echo "recorded into $out\n";

// The sessions of the command list: fixture, idekey, and the lines.
function read_sessions($path)
{
    $sessions = array();
    foreach (file($path, FILE_IGNORE_NEW_LINES) as $line) {
        if ($line === '' || $line[0] === '#') {
            continue;
        }
        $fields = explode("\t", $line);
        if ($fields[0] === 'session') {
            $sessions[] = array('fixture' => $fields[1], 'idekey' => $fields[2], 'lines' => array());
            continue;
        }
        $sessions[count($sessions) - 1]['lines'][] = array_pad($fields, 4, '');
    }
    return $sessions;
}

function record_session($session, $work, $out, &$transaction)
{
    $server = stream_socket_server('tcp://127.0.0.1:0', $errno, $errstr);
    if (!$server) {
        fail("cannot listen: $errstr");
    }
    $name = stream_socket_get_name($server, false);
    $port = (int) substr($name, strrpos($name, ':') + 1);
    $script = $work . '/' . $session['fixture'];
    $command = array('timeout', '20', PHP_BINARY,
        '-dxdebug.mode=debug', '-dxdebug.start_with_request=yes',
        '-dxdebug.client_host=127.0.0.1', "-dxdebug.client_port=$port");
    if ($session['idekey'] !== '-') {
        $command[] = '-dxdebug.idekey=' . $session['idekey'];
    }
    $command[] = $script;
    $null = array('file', '/dev/null', 'w');
    $process = proc_open($command, array(0 => array('file', '/dev/null', 'r'), 1 => $null, 2 => $null),
        $pipes, dirname($script), array('PATH' => '/usr/bin:/bin'));
    if (!$process) {
        fail('cannot start ' . implode(' ', $command));
    }
    $peer = stream_socket_accept($server, 10);
    if (!$peer) {
        fail('Xdebug did not connect for ' . $session['fixture']);
    }
    $uri = 'file://' . $script;
    $lines = $session['lines'];
    save($out, $lines[0][0], read_message($peer));
    for ($i = 1; $i < count($lines); $i++) {
        list($reply, $word, $args, $data) = $lines[$i];
        $line = $word . ' -i quorvin-0-' . $transaction++;
        if ($args !== '') {
            $line .= ' ' . str_replace('{file}', $uri, $args);
        }
        if ($data !== '') {
            $line .= ' -- ' . base64_encode($data);
        }
        fwrite($peer, $line . "\0");
        save($out, $reply, read_message($peer));
    }
    fclose($peer);
    fclose($server);
    proc_close($process);
}

// One engine message: a decimal length, NUL, the XML, NUL.
function read_message($peer)
{
    $length = '';
    while (($c = fread($peer, 1)) !== "\0") {
        if ($c === '' || $c === false) {
            fail('Xdebug closed the connection');
        }
        $length .= $c;
    }
    $xml = '';
    while (strlen($xml) < (int) $length + 1) {
        $chunk = fread($peer, (int) $length + 1 - strlen($xml));
        if ($chunk === '' || $chunk === false) {
            fail('Xdebug closed the connection');
        }
        $xml .= $chunk;
    }
    return substr($xml, 0, -1);
}

function save($out, $reply, $xml)
{
    file_put_contents("$out/$reply.xml", $xml);
    echo "$reply\n";
}

function copy_tree($from, $to)
{
    mkdir($to, 0777, true);
    foreach (scandir($from) as $entry) {
        if ($entry === '.' || $entry === '..') {
            continue;
        }
        if (is_dir("$from/$entry")) {
            copy_tree("$from/$entry", "$to/$entry");
        } else {
            copy("$from/$entry", "$to/$entry");
        }
    }
}

function remove_tree($dir)
{
    foreach (scandir($dir) as $entry) {
        if ($entry === '.' || $entry === '..') {
            continue;
        }
        is_dir("$dir/$entry") ? remove_tree("$dir/$entry") : unlink("$dir/$entry");
    }
    rmdir($dir);
}

function fail($message)
{
    fwrite(STDERR, "record.php: $message\n");
    exit(1);
}
