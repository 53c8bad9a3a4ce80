// Drives the scripted server (argv[2]) with the protocol's own client library and
// checks every answer; exits non-zero with the failed check on standard error.
'use strict';
const assert = require('assert');
const { spawn } = require('child_process');
const rpc = require('vscode-jsonrpc/node');
const protocol = require('vscode-languageserver-protocol/node');

const server = process.argv[2];

function start() {
  const child = spawn(server, [], { stdio: ['pipe', 'pipe', 'inherit'] });
  const exited = new Promise((resolve) => child.on('exit', (code) => resolve(code)));
  return { child, exited };
}

function within(promise, ms, what) {
  return Promise.race([promise, new Promise((_, reject) => setTimeout(() => reject(new Error(what + ' timed out')), ms).unref())]);
}

async function withConnection() {
  const { child, exited } = start();
  const connection = protocol.createProtocolConnection(
    new rpc.StreamMessageReader(child.stdout), new rpc.StreamMessageWriter(child.stdin));
  const asked = [];
  let told = 0;
  let notes = 0;
  connection.onRequest('client/ask', (params) => {
    asked.push(params);
    return { answer: params };
  });
  connection.onRequest('client/tell', () => {
    told++;
    return null;
  });
  connection.onNotification('client/note', () => notes++);
  connection.listen();

  assert.deepStrictEqual(await connection.sendRequest('echo', { text: 'é€😀' }), { text: 'é€😀' });
  assert.deepStrictEqual(await connection.sendRequest('ask', { q: 1 }), { answer: { q: 1 } });
  assert.deepStrictEqual(asked, [{ q: 1 }]);
  assert.strictEqual(await connection.sendRequest('tell'), 'told');
  await within(new Promise((resolve) => {
    const poll = () => (told === 1 && notes === 1 ? resolve() : setTimeout(poll, 10));
    poll();
  }), 5000, 'the unawaited request and the notification');
  connection.sendNotification('anything', { ignored: true });

  const codes = {
    '-32001': 'JSON RPC unknown error', '-32700': 'JSON RPC parse error', '-32600': 'JSON RPC invalid request',
    '-32601': 'JSON RPC method not found', '-32602': 'JSON RPC invalid params', '-32603': 'JSON RPC internal error',
    '-32000': 'JSON RPC overloaded',
  };
  for (const [code, message] of Object.entries(codes)) {
    await assert.rejects(connection.sendRequest('fail', Number(code)), (err) => {
      assert.strictEqual(err.code, Number(code));
      assert.strictEqual(err.message, message + '\ndetails');
      return true;
    });
  }
  assert.strictEqual(await connection.sendRequest('unknown/method'), null);

  child.stdin.end();
  assert.strictEqual(await within(exited, 10000, 'the end after closing standard input'), 0);
  connection.dispose();
}

async function withTextIdentifiers() {
  const { child, exited } = start();
  const reader = new rpc.StreamMessageReader(child.stdout);
  const writer = new rpc.StreamMessageWriter(child.stdin);
  const answers = [];
  reader.listen((message) => answers.push(message));
  await writer.write({ jsonrpc: '2.0', id: 'text id', method: 'echo', params: [1] });
  await writer.write({ jsonrpc: '2.0', id: 7, method: 'echo', params: [2] });
  await writer.write({ jsonrpc: '2.0', id: 'x', method: 'stop' });
  // Standard input stays open: the program's cancelled context ends its blocked read.
  assert.strictEqual(await within(exited, 10000, 'the end after the context was cancelled'), 0);
  assert.deepStrictEqual(answers, [
    { jsonrpc: '2.0', id: 'text id', result: [1] },
    { jsonrpc: '2.0', id: 7, result: [2] },
    { jsonrpc: '2.0', id: 'x', result: 'stopping' },
  ]);
  child.stdin.destroy();
}

(async () => {
  await withConnection();
  await withTextIdentifiers();
  console.log('ok');
})().catch((err) => {
  console.error(err.stack || String(err));
  process.exit(1);
});
