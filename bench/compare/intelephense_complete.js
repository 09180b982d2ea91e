// Drives Intelephense over LSP stdio: indexes the roots, opens FILE, then at
// every probe of PROBES ("LINE COLUMN TEXT", the text typed at the start of
// LINE) replaces the document with the probe typed in, asks for completion
// at (LINE, COLUMN) and times the answer. Prints "p50 MS p99 MS".
// Usage: node intelephense_complete.js INTELEPHENSE_JS STORAGE_DIR FILE PROBES ROOT...
'use strict';
const { spawn } = require('child_process');
const fs = require('fs');
const path = require('path');
const url = require('url');

const [js, storage, file, probesFile, ...roots] = process.argv.slice(2);
const original = fs.readFileSync(file, 'utf8');
const lines = original.split('\n');
const probes = fs.readFileSync(probesFile, 'utf8').split('\n').filter((l) => l).map((l) => {
  const [line, column, ...text] = l.split(' ');
  return { line: Number(line), column: Number(column), text: text.join(' ') };
});
const uri = url.pathToFileURL(file).href;
const child = spawn('node', [js, '--stdio'], { stdio: ['pipe', 'pipe', 'ignore'] });
let nextId = 1;
let version = 1;
let buffer = Buffer.alloc(0);
const pending = new Map();
const times = [];

function send(message) {
  const body = Buffer.from(JSON.stringify(Object.assign({ jsonrpc: '2.0' }, message)));
  child.stdin.write(`Content-Length: ${body.length}\r\n\r\n`);
  child.stdin.write(body);
}

function request(method, params) {
  return new Promise((resolve) => {
    const id = nextId++;
    pending.set(id, resolve);
    send({ id, method, params });
  });
}

// The probe's text on a new line after the probe's line (the bench inserts a
// line break and the text at the end of the method's opening line).
function probeText(probe) {
  const copy = lines.slice();
  copy.splice(probe.line, 0, probe.text);
  return copy.join('\n');
}

async function run() {
  send({ method: 'textDocument/didOpen', params: { textDocument: { uri, languageId: 'php', version, text: original } } });
  for (const probe of probes) {
    version += 1;
    send({ method: 'textDocument/didChange',
      params: { textDocument: { uri, version }, contentChanges: [{ text: probeText(probe) }] } });
    const start = process.hrtime.bigint();
    await request('textDocument/completion', { textDocument: { uri }, position: { line: probe.line, character: probe.column } });
    times.push(Number(process.hrtime.bigint() - start) / 1e6);
  }
  times.sort((a, b) => a - b);
  const at = (p) => times[Math.min(times.length - 1, Math.round(p * (times.length - 1)))];
  process.stdout.write(`p50 ${at(0.5).toFixed(3)} p99 ${at(0.99).toFixed(3)}\n`);
  child.kill();
  process.exit(0);
}

function handle(message) {
  if (message.id !== undefined && message.method) {
    send({ id: message.id, result: null });
  } else if (message.id !== undefined && pending.has(message.id)) {
    const resolve = pending.get(message.id);
    pending.delete(message.id);
    resolve(message.result);
  } else if (message.method === '$/progress' && message.params.value && message.params.value.kind === 'end') {
    run();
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
setTimeout(() => process.exit(1), 600000);

request('initialize', {
  processId: process.pid,
  rootUri: url.pathToFileURL(roots[0]).href,
  workspaceFolders: roots.map((r) => ({ uri: url.pathToFileURL(r).href, name: path.basename(r) })),
  capabilities: { window: { workDoneProgress: true } },
  initializationOptions: {
    storagePath: path.join(storage, 'storage'),
    globalStoragePath: path.join(storage, 'global'),
    clearCache: true,
  },
}).then(() => send({ method: 'initialized', params: {} }));
