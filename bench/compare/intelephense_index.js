// Drives Intelephense over LSP stdio from `initialize` until its indexing
// progress ends, and prints the seconds taken.
// Usage: node intelephense_index.js INTELEPHENSE_JS STORAGE_DIR ROOT...
'use strict';
const { spawn } = require('child_process');
const path = require('path');
const url = require('url');

const [js, storage, ...roots] = process.argv.slice(2);
const child = spawn('node', [js, '--stdio'], { stdio: ['pipe', 'pipe', 'ignore'] });
const start = process.hrtime.bigint();
let nextId = 1;
let buffer = Buffer.alloc(0);

function send(message) {
  const body = Buffer.from(JSON.stringify(Object.assign({ jsonrpc: '2.0' }, message)));
  child.stdin.write(`Content-Length: ${body.length}\r\n\r\n`);
  child.stdin.write(body);
}

function done() {
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  process.stdout.write(seconds.toFixed(6) + '\n');
  child.kill();
  process.exit(0);
}

function handle(message) {
  if (message.id !== undefined && message.method) {
    send({ id: message.id, result: null });  // a request of the server
  } else if (message.id === 1) {
    send({ method: 'initialized', params: {} });
  } else if (message.method === '$/progress' && message.params.value && message.params.value.kind === 'end') {
    done();
  }
}

child.stdout.on('data', (chunk) => {
  buffer = Buffer.concat([buffer, chunk]);
  for (;;) {
    const header = buffer.indexOf('\r\n\r\n');
    if (header < 0) return;
    const match = /Content-Length: (\d+)/i.exec(buffer.slice(0, header).toString());
    const length = Number(match[1]);
    if (buffer.length < header + 4 + length) return;
    const body = buffer.slice(header + 4, header + 4 + length).toString();
    buffer = buffer.slice(header + 4 + length);
    handle(JSON.parse(body));
  }
});
child.on('exit', () => process.exit(1));
setTimeout(() => process.exit(1), 280000);

send({
  id: nextId++,
  method: 'initialize',
  params: {
    processId: process.pid,
    rootUri: url.pathToFileURL(roots[0]).href,
    workspaceFolders: roots.map((r) => ({ uri: url.pathToFileURL(r).href, name: path.basename(r) })),
    capabilities: { window: { workDoneProgress: true } },
    initializationOptions: {
      storagePath: path.join(storage, 'storage'),
      globalStoragePath: path.join(storage, 'global'),
      clearCache: true,
    },
  },
});
