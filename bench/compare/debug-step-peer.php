<?php
// The raw DBGp peer of compare/debug-step: plain stream sockets, no IDE.
// Listens on a free loopback port, starts PHP with Xdebug on the loop script
// (fixed small environment), sets the loop's breakpoint, runs to it, then
// sends STEPS times the same four commands the IDE sends per step
// (step_over, stack_get, context_get 0 and 1), each step timed from
// step_over to the stack_get reply. Prints "peer P50_SECONDS P99_SECONDS".
// Usage: php -n debug-step-peer.php LOOP_SCRIPT [STEPS]
$script = realpath($argv[1]);
$steps = isset($argv[2]) ? max(1, (int)$argv[2]) : 1000;
$server = stream_socket_server('tcp://127.0.0.1:0', $errno, $errstr);
if (!$server) {
    fwrite(STDERR, "listen failed: $errstr\n");
    exit(1);
}
$port = (int)substr(strrchr(stream_socket_get_name($server, false), ':'), 1);
$command = array('timeout', '60', 'php', '-dxdebug.mode=debug', '-dxdebug.start_with_request=yes',
                 '-dxdebug.client_port=' . $port, $script);
$php = proc_open($command, array(0 => array('file', '/dev/null', 'r'), 1 => array('file', '/dev/null', 'w'),
                                 2 => array('file', '/dev/null', 'w')), $pipes, null,
                 array('PATH' => '/usr/bin:/bin'));
$conn = stream_socket_accept($server, 20);
if (!$conn) {
    fwrite(STDERR, "no connection\n");
    exit(1);
}
$buffer = '';
// One engine message: length, NUL, XML, NUL.
function read_message($conn, &$buffer) {
    while (true) {
        $first = strpos($buffer, "\0");
        if ($first !== false) {
            $length = (int)substr($buffer, 0, $first);
            if (strlen($buffer) >= $first + 1 + $length + 1) {
                $xml = substr($buffer, $first + 1, $length);
                $buffer = (string)substr($buffer, $first + 1 + $length + 1);
                return $xml;
            }
        }
        $chunk = fread($conn, 65536);
        if ($chunk === false || $chunk === '') {
            if (feof($conn)) {
                return false;
            }
            continue;
        }
        $buffer .= $chunk;
    }
}
$id = 0;
function send($conn, &$buffer, &$id, $line) {
    $id++;
    $parts = explode(' ', $line, 2);
    fwrite($conn, $parts[0] . ' -i ' . $id . (isset($parts[1]) ? ' ' . $parts[1] : '') . "\0");
    return read_message($conn, $buffer);
}
read_message($conn, $buffer);  // init
send($conn, $buffer, $id, 'feature_set -n max_depth -v 1');
send($conn, $buffer, $id, 'feature_set -n max_children -v 100');
send($conn, $buffer, $id, 'breakpoint_set -t line -f file://' . $script . ' -n 6 -s enabled');
send($conn, $buffer, $id, 'run');
send($conn, $buffer, $id, 'stack_get -d 0');
send($conn, $buffer, $id, 'context_get -d 0 -c 0');
send($conn, $buffer, $id, 'context_get -d 0 -c 1');
$times = array();
for ($i = 0; $i < $steps; $i++) {
    $start = hrtime(true);
    send($conn, $buffer, $id, 'step_over');
    $stack = send($conn, $buffer, $id, 'stack_get -d 0');
    $times[] = (hrtime(true) - $start) / 1e9;
    send($conn, $buffer, $id, 'context_get -d 0 -c 0');
    send($conn, $buffer, $id, 'context_get -d 0 -c 1');
    if ($stack === false) {
        fwrite(STDERR, "the engine went away at step $i\n");
        exit(1);
    }
}
fwrite($conn, "stop -i " . (++$id) . "\0");
fclose($conn);
proc_terminate($php);
proc_close($php);
sort($times);
printf("peer %.6f %.6f\n", $times[intdiv(count($times), 2)], $times[intdiv(count($times) * 99, 100)]);
