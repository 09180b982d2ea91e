<?php
// A DBGp engine that stops twice: the second stop's locals hold one string
// whose reply is about BYTES long. Usage: php -n debug-big-reply-engine.php PORT BYTES FILE_URI
[, $port, $bytes, $uri] = $argv;
$socket = stream_socket_client("tcp://127.0.0.1:$port", $errno, $error, 10);
if (!$socket) {
    fwrite(STDERR, "no listener: $error\n");
    exit(1);
}
$head = '<?xml version="1.0" encoding="iso-8859-1"?>' . "\n";
function send($socket, $xml) {
    fwrite($socket, strlen($xml) . "\0" . $xml . "\0");
}
send($socket, $head . '<init xmlns="urn:debugger_protocol_v1" fileuri="' . $uri
    . '" language="PHP" protocol_version="1.0" appid="1"></init>');
$big = base64_encode(str_repeat('x', intdiv((int) $bytes * 3, 4)));
$stops = 0;
while (($command = stream_get_line($socket, 1 << 20, "\0")) !== false && $command !== '') {
    preg_match('/^(\S+) -i (\S+)/', $command, $m);
    $reply = $head . '<response xmlns="urn:debugger_protocol_v1" command="' . $m[1] . '" transaction_id="' . $m[2] . '"';
    switch ($m[1]) {
        case 'run':
        case 'step_over':
        case 'step_into':
            $stops++;
            $reply .= ' status="' . ($stops > 2 ? 'stopping' : 'break') . '" reason="ok"></response>';
            break;
        case 'stack_get':
            $reply .= '><stack where="{main}" level="0" type="file" filename="' . $uri . '" lineno="' . (1 + $stops)
                . '"></stack></response>';
            break;
        case 'context_get':
            $value = strpos($command, '-c 0') !== false && $stops == 2 ? $big : base64_encode('small');
            $name = $value === $big ? '$big' : '$small';
            $reply .= ' context="0"><property name="' . $name . '" fullname="' . $name . '" type="string" size="'
                . strlen($value) . '" encoding="base64"><![CDATA[' . $value . ']]></property></response>';
            break;
        default:
            $reply .= '></response>';
    }
    send($socket, $reply);
}
