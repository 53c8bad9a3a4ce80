// Sessions of the protocol's own client library against `kelvatrix language-server` on a
// copy of the Go example. Usage: node go_sessions.js PROGRAM WORKSPACE GOPATH-EXTRA SCENARIO
'use strict';
const assert = require('assert');
const fs = require('fs');
const path = require('path');
const { spawn, execFileSync } = require('child_process');
const rpc = require('vscode-jsonrpc/node');
const protocol = require('vscode-languageserver-protocol/node');

const [program, workspace, testingGopath, scenario] = process.argv.slice(2);
const source = path.join(workspace, 'src/example/calc/calc.go');
const sourceUri = 'file://' + source;
const generated = path.join(workspace, 'src/example/calc/calc_kelvatrix_test.go');

function start(settings) {
  const child = spawn(program, ['language-server'], {
    stdio: ['pipe', 'pipe', 'pipe'],
    env: { HOME: path.join(workspace, '..', 'home'), PATH: process.env.PATH },
  });
  let stderr = '';
  child.stderr.on('data', (d) => { stderr += d; });
  const connection = protocol.createProtocolConnection(
    new rpc.StreamMessageReader(child.stdout), new rpc.StreamMessageWriter(child.stdin));
  const events = [];
  connection.onRequest('window/workDoneProgress/create', (p) => { events.push(['create', p]); return null; });
  connection.onRequest('kelvatrix/refresh-files', (p) => { events.push(['refresh-files', p]); return null; });
  connection.onNotification('$/progress', (p) => events.push(['progress', p.value.kind, p.value.title]));
  connection.onNotification('window/showMessage', (p) => events.push(['message', p.type, p.message]));
  connection.onNotification('textDocument/publishDiagnostics', (p) => events.push(['diagnostics', p.uri, p.diagnostics]));
  connection.listen();
  const session = { child, connection, events, stderr: () => stderr };
  session.initialize = () => connection.sendRequest('initialize', {
    processId: process.pid, clientInfo: { name: 'node session', version: '1' }, rootUri: 'file://' + workspace,
    capabilities: {}, initializationOptions: settings,
    workspaceFolders: [{ uri: 'file://' + workspace, name: 'example' }],
  });
  session.stop = async () => {
    await connection.sendRequest('shutdown');
    connection.sendNotification('exit');
    await new Promise((resolve) => child.on('exit', resolve));
    connection.dispose();
  };
  session.waitFor = (pred, what) => new Promise((resolve, reject) => {
    const deadline = Date.now() + 120000;
    const poll = () => {
      const found = events.find(pred);
      if (found) return resolve(found);
      if (Date.now() > deadline) return reject(new Error('no ' + what + ' in ' + JSON.stringify(events)));
      setTimeout(poll, 20);
    };
    poll();
  });
  return session;
}

function goTestPasses() {
  execFileSync('go', ['test', './...'], {
    cwd: path.join(workspace, 'src/example/calc'),
    env: { ...process.env, GOPATH: workspace + ':' + testingGopath, GO111MODULE: 'off', GOFLAGS: '-mod=mod' },
    stdio: 'pipe',
  });
}

function kinds(events) {
  return events.map((e) => (e[0] === 'progress' ? 'progress ' + e[1] : e[0]));
}

const scenarios = {
  async generate() {
    const s = start({ 'Editor.DisableTestReviews': true });
    const init = await s.initialize();
    assert.strictEqual(JSON.stringify(init), JSON.stringify({
      capabilities: {
        textDocumentSync: { openClose: true, save: { includeText: true } },
        codeLensProvider: {},
        executeCommandProvider: { commands: ['kelvatrix.test.duplicate', 'kelvatrix.testReview.acceptTest'] },
      },
      serverInfo: { name: 'kelvatrix-language-server', version: init.serverInfo.version },
    }));
    assert.ok(init.serverInfo.version.length > 0);
    const answer = await s.connection.sendRequest('kelvatrix/unit-test', {
      language: '', sourceFile: { uri: sourceUri }, sourceRange: null, forceLLM: false,
    });
    assert.strictEqual(answer.testFiles.length, 1, JSON.stringify(answer));
    const file = answer.testFiles[0];
    assert.deepStrictEqual(Object.keys(file), ['Path', 'Data', 'Tests', 'Problems']);
    assert.strictEqual(file.Data, null);
    assert.strictEqual(file.Problems, null);
    assert.ok(file.Path.endsWith('calc_kelvatrix_test.go'), file.Path);
    assert.ok(file.Tests.length >= 5, JSON.stringify(file.Tests));
    assert.deepStrictEqual(Object.keys(file.Tests[0]), ['Function', 'Cursor', 'Range']);
    const order = kinds(s.events);
    assert.deepStrictEqual(order.slice(0, 2), ['create', 'progress begin'], order.join());
    assert.strictEqual(s.events[1][2], 'Generating tests...');
    assert.ok(order.indexOf('refresh-files') > 1 && order.indexOf('refresh-files') < order.indexOf('progress end'),
      order.join());
    const refreshed = s.events.find((e) => e[0] === 'refresh-files')[1];
    assert.deepStrictEqual(refreshed, { workspace: { uri: 'file://' + workspace + '/', name: '' } });
    goTestPasses();

    // Diagnostics come sorted by message; a closed file is cleared once.
    const published = s.events.filter((e) => e[0] === 'diagnostics' && e[1] === sourceUri);
    assert.strictEqual(published.length, 1, JSON.stringify(s.events));
    const messages = published[0][2].map((d) => d.message);
    assert.ok(messages.length > 0);
    assert.deepStrictEqual(messages, [...messages].sort());
    s.events.length = 0;
    s.connection.sendNotification('kelvatrix/filesClosed', { files: [{ uri: sourceUri }] });
    await s.waitFor((e) => e[0] === 'diagnostics', 'cleared diagnostics');
    s.connection.sendNotification('kelvatrix/filesClosed', { files: [{ uri: sourceUri }] });
    assert.strictEqual(await s.connection.sendRequest('kelvatrix/ping'), 'pong');
    const cleared = s.events.filter((e) => e[0] === 'diagnostics');
    assert.deepStrictEqual(cleared, [['diagnostics', sourceUri, []]]);
    await s.stop();
  },

  async save() {
    fs.rmSync(generated, { force: true });
    let s = start({ 'Editor.DisableOnSave': true });
    await s.initialize();
    s.connection.sendNotification('textDocument/didSave', { textDocument: { uri: sourceUri } });
    assert.strictEqual(await s.connection.sendRequest('kelvatrix/ping'), 'pong');
    assert.deepStrictEqual(kinds(s.events), ['create', 'progress begin', 'progress end']);
    assert.ok(!fs.existsSync(generated));
    await s.stop();

    s = start({});
    await s.initialize();
    s.connection.sendNotification('textDocument/didSave', { textDocument: { uri: sourceUri }, text: 'ignored' });
    await s.waitFor((e) => e[0] === 'refresh-files', 'refresh after the save');
    assert.ok(fs.existsSync(generated));
    goTestPasses();
    await s.stop();
  },

  async skeleton() {
    const s = start({ 'Editor.DisableTestReviews': true });
    await s.initialize();
    const answer = await s.connection.sendRequest('kelvatrix/unit-test-skeleton', {
      language: '', sourceFile: { uri: sourceUri },
      sourceRange: { start: { line: 4, column: 1 }, end: { line: 6, column: 2 } }, forceLLM: false,
    });
    assert.strictEqual(answer.testFiles.length, 1, JSON.stringify(answer));
    assert.ok(answer.testFiles[0].Path.endsWith('calc_test.go'), answer.testFiles[0].Path);
    const written = fs.readFileSync(path.join(workspace, 'src/example/calc/calc_test.go'), 'utf8');
    assert.ok(written.includes('func TestAdd'), written);
    assert.deepStrictEqual(kinds(s.events).slice(0, 2), ['create', 'progress begin']);
    assert.strictEqual(s.events[1][2], 'Generating test templates...');
    await s.stop();
  },

  async messages() {
    const empty = path.join(workspace, 'src/example/calc/doc.go');
    fs.writeFileSync(empty, '// Package calc does arithmetic.\npackage calc\n');
    const s = start({ 'Editor.DisableTestReviews': true });
    await s.initialize();
    const ask = (range) => s.connection.sendRequest('kelvatrix/unit-test', {
      language: 'golang', sourceFile: { uri: 'file://' + empty }, sourceRange: range, forceLLM: false,
    });
    assert.strictEqual(await ask(null), null);
    assert.strictEqual(await ask({ start: { line: 1, column: 1 }, end: { line: 2, column: 1 } }), null);
    const shown = s.events.filter((e) => e[0] === 'message').map((e) => [e[1], e[2]]);
    assert.deepStrictEqual(shown, [[2, 'No function to analyze in this file.'],
      [2, 'No function selected that should be analyzed.']]);
    s.events.length = 0;
    assert.strictEqual(await s.connection.sendRequest('kelvatrix/unit-test', {
      language: 'rb', sourceFile: { uri: 'file://' + workspace + '/x.rb' }, sourceRange: null, forceLLM: false,
    }), null);
    assert.ok(s.events.some((e) => e[0] === 'message' && e[1] === 1), JSON.stringify(s.events));
    await s.stop();
  },
};

(async () => {
  await scenarios[scenario]();
  console.log('ok');
})().catch((err) => {
  console.error(err.stack || String(err));
  process.exit(1);
});
