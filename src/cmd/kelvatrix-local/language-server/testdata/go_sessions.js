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

function start(settings, env = {}) {
  const child = spawn(program, ['language-server'], {
    stdio: ['pipe', 'pipe', 'pipe'],
    env: { HOME: path.join(workspace, '..', 'home'), PATH: process.env.PATH, ...env },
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
  connection.onRequest('kelvatrix/testReview/updateReviewFile', (p) => { events.push(['update', p]); return null; });
  connection.onRequest('kelvatrix/testReview/finishReview', (p) => { events.push(['finish', p]); return null; });
  connection.onRequest('workspace/codeLens/refresh', () => { events.push(['refresh-lenses']); return null; });
  connection.onRequest('kelvatrix/showTests', (p) => { events.push(['show-tests', p]); return null; });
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

const indexOfRange = { start: { line: 27, column: 1 }, end: { line: 34, column: 2 } };
const addRange = { start: { line: 4, column: 1 }, end: { line: 6, column: 2 } };

async function lenses(s, uri) {
  return s.connection.sendRequest('textDocument/codeLens', { textDocument: { uri } });
}

function execute(s, command, argument) {
  return s.connection.sendRequest('workspace/executeCommand', { command, arguments: [argument] });
}

function shownErrors(s) {
  return s.events.filter((e) => e[0] === 'message' && e[1] === 1).map((e) => e[2]);
}

// A loopback stand-in of a chat-completion service that records what it is asked.
async function standIn(handler) {
  const http = require('http');
  const seen = [];
  const server = http.createServer((req, res) => {
    let body = '';
    req.on('data', (d) => { body += d; });
    req.on('end', () => {
      seen.push({ method: req.method, url: req.url, auth: req.headers.authorization, body });
      const [status, answer] = handler(req, body);
      res.writeHead(status, { 'Content-Type': 'application/json' });
      res.end(JSON.stringify(answer));
    });
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return { url: 'http://127.0.0.1:' + server.address().port, seen, close: () => server.close() };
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

  async review() {
    const s = start({});
    await s.initialize();
    const opened = await s.connection.sendRequest('kelvatrix/unit-test', {
      language: '', sourceFile: { uri: sourceUri }, sourceRange: indexOfRange, forceLLM: false,
    });
    assert.ok(opened.virtualDocumentURI.startsWith('kelvatrix-review:' + workspace), opened.virtualDocumentURI);
    assert.ok(/\?id=[0-9a-f-]{36}$/.test(opened.virtualDocumentURI), opened.virtualDocumentURI);
    assert.ok(opened.virtualDocumentContent.includes('func Test'), opened.virtualDocumentContent);
    const uri = opened.virtualDocumentURI;
    let shown = await lenses(s, uri);
    assert.strictEqual(shown.length, 3, JSON.stringify(shown));
    const lines = opened.virtualDocumentContent.split('\n');
    shown.forEach((lens, i) => {
      assert.strictEqual(lens.command.title, 'add test');
      assert.strictEqual(lens.command.command, 'kelvatrix.testReview.acceptTest');
      assert.deepStrictEqual(lens.command.arguments, [{ reviewDocumentURI: uri, testIndex: i }]);
      assert.strictEqual(lens.range.start.character, 0);
      assert.strictEqual(lens.range.end.character, 999);
      assert.strictEqual(lens.range.start.line, lens.range.end.line);
      assert.ok(lines[lens.range.start.line].includes('validate(t, &testCase{'), lines[lens.range.start.line]);
    });
    // Clients that encode the URI (twice) still find the review.
    const rest = uri.slice('kelvatrix-review:'.length);
    const twice = 'kelvatrix-review:' + encodeURIComponent(encodeURIComponent(rest));
    assert.strictEqual((await lenses(s, twice)).length, 3);

    assert.strictEqual(await execute(s, 'kelvatrix.testReview.acceptTest', { reviewDocumentURI: uri, testIndex: 3 }), null);
    assert.deepStrictEqual(shownErrors(s), ['Test index out of range: 3 (max available: 2)']);
    s.events.length = 0;
    assert.strictEqual(await execute(s, 'kelvatrix.testReview.acceptTest', { reviewDocumentURI: uri, testIndex: 1 }), null);
    assert.deepStrictEqual(kinds(s.events), ['update', 'refresh-lenses'], JSON.stringify(s.events));
    assert.strictEqual(s.events[0][1].virtualDocumentURI, uri);
    assert.strictEqual((s.events[0][1].virtualDocumentContent.match(/validate\(t, &testCase\{/g) || []).length, 2);
    const appended = path.join(workspace, 'src/example/calc/calc_test.go');
    assert.ok(fs.readFileSync(appended, 'utf8').includes('func Test'));
    goTestPasses();
    shown = await lenses(s, uri);
    assert.deepStrictEqual(shown.map((l) => l.command.arguments[0].testIndex), [0, 1]);
    s.events.length = 0;
    await execute(s, 'kelvatrix.testReview.acceptTest', { reviewDocumentURI: uri, testIndex: 0 });
    await execute(s, 'kelvatrix.testReview.acceptTest', { reviewDocumentURI: uri, testIndex: 0 });
    assert.deepStrictEqual(kinds(s.events), ['update', 'refresh-lenses', 'finish'], JSON.stringify(s.events));
    assert.deepStrictEqual(s.events[2][1], { virtualDocumentURI: uri });
    s.events.length = 0;
    await execute(s, 'kelvatrix.testReview.acceptTest', { reviewDocumentURI: uri, testIndex: 0 });
    assert.deepStrictEqual(shownErrors(s), ['Test index out of range: 0 (max available: -1)']);
    goTestPasses();

    s.events.length = 0;
    assert.strictEqual(await lenses(s, 'kelvatrix-review:/nowhere?id=x'), null);
    assert.deepStrictEqual(shownErrors(s), ['No running review for review document URI: kelvatrix-review:/nowhere?id=x']);
    await s.stop();
  },

  async lenses() {
    const two = path.join(workspace, 'src/example/calc/two.go');
    fs.writeFileSync(two, 'package calc\n\nfunc One() int { return 1 }\n\n\n\n\n\n\nfunc Ten(x int) int {\n\treturn x\n}\n');
    let s = start({});
    await s.initialize();
    const got = await lenses(s, 'file://' + two);
    assert.deepStrictEqual(got.map((l) => [l.command.title, l.range.start.line]),
      [['create test', 2], ['create test', 9], ['generate tests (LLM)', 2], ['generate tests (LLM)', 9]]);
    assert.deepStrictEqual(got[1].range, { start: { line: 9, character: 0 }, end: { line: 9, character: 999 } });
    assert.deepStrictEqual(got[1].command.arguments, [{
      language: '', sourceFile: { uri: 'file://' + two },
      sourceRange: { start: { line: 10, column: 1 }, end: { line: 12, column: 1 } }, forceLLM: false,
    }]);
    assert.strictEqual(got[3].command.command, 'kelvatrix.generateUnitTests.llm.selection');
    assert.strictEqual(got[3].command.arguments[0].forceLLM, true);
    assert.strictEqual(await lenses(s, 'kelvatrix-virtual:Tests%20for%20two.go'), null);
    assert.deepStrictEqual(shownErrors(s), []);

    // The Go adapter reports no tests for a filtered test file, so only the lookup's
    // failure shows here; the duplication itself is the server test's.
    const testUri = 'file://' + path.join(workspace, 'src/example/calc/two_test.go');
    s.events.length = 0;
    assert.strictEqual(await execute(s, 'kelvatrix.test.duplicate', { testFile: { uri: testUri }, testIndex: 0 }), null);
    assert.deepStrictEqual(shownErrors(s), ['No test file found for the given document: ' + testUri]);
    await assert.rejects(s.connection.sendRequest('workspace/executeCommand', { command: 'no.such', arguments: [] }),
      (err) => err.code === -32602);
    s.events.length = 0;
    assert.strictEqual(await s.connection.sendRequest('workspace/executeCommand',
      { command: 'kelvatrix.test.duplicate', arguments: ['"x"'] }), null);
    assert.ok(shownErrors(s)[0].startsWith('Failed to unmarshal command arguments: '), shownErrors(s)[0]);
    s.events.length = 0;
    assert.strictEqual(await s.connection.sendRequest('workspace/executeCommand',
      { command: 'kelvatrix.testReview.acceptTest', arguments: [] }), null);
    assert.deepStrictEqual(shownErrors(s), ['the command kelvatrix.testReview.acceptTest needs an argument']);
    await s.stop();

    s = start({ 'Editor.CodeLens.DisableCreateTest': true, 'Editor.CodeLens.DisableDuplicateTest': true,
      'Editor.CodeLens.DisableGenerateTestLLM': true });
    await s.initialize();
    assert.strictEqual(await lenses(s, 'file://' + two), null);
    await s.stop();
  },

  async llm() {
    const reply = '```go\npackage calc\n\n// drafted\n```\n';
    const custom = await standIn(() => [200, { choices: [{ message: { role: 'assistant', content: reply } }] }]);
    const ask = (s, range) => s.connection.sendRequest('kelvatrix/unit-test', {
      language: '', sourceFile: { uri: sourceUri }, sourceRange: range, forceLLM: true,
    });
    let s = start({ 'LLM.Provider.URL': custom.url, 'LLM.Model': 'tiny', 'LLM.Provider.Token': 'tok-1' });
    await s.initialize();
    const drafted = await ask(s, addRange);
    assert.deepStrictEqual(drafted, { virtualDocumentContent: 'package calc\n\n// drafted',
      virtualDocumentURI: 'kelvatrix-virtual:Tests%20for%20calc.go' });
    assert.strictEqual(custom.seen.length, 1);
    assert.strictEqual(custom.seen[0].auth, 'Bearer tok-1');
    const body = JSON.parse(custom.seen[0].body);
    assert.strictEqual(body.model, 'tiny');
    const prompt = JSON.stringify(body.messages);
    assert.ok(prompt.includes('for the functions \\"Add\\" in'), prompt);
    await s.stop();

    for (const [settings, message] of [
      [{ 'LLM.Provider.URL': custom.url, 'LLM.Provider.Token': 't' }, 'model ID missing'],
      [{ 'LLM.Provider.URL': custom.url, 'LLM.Model': 'tiny' }, 'provider API access token missing'],
    ]) {
      s = start(settings);
      await s.initialize();
      assert.strictEqual(await ask(s, null), null);
      assert.deepStrictEqual(shownErrors(s), [message]);
      await s.stop();
    }
    assert.strictEqual(custom.seen.length, 1);

    const failing = await standIn(() => [500, { error: { message: 'down' } }]);
    s = start({ 'LLM.Provider.URL': failing.url, 'LLM.Model': 'tiny', 'LLM.Provider.Token': 't' });
    await s.initialize();
    assert.strictEqual(await ask(s, null), null);
    assert.strictEqual(shownErrors(s).length, 1);
    await s.stop();

    const router = await standIn(() => [200, { data: [{ id: 'other' }] }]);
    s = start({ 'LLM.Model': 'x', 'LLM.Provider.Token': 't' }, { KELVATRIX_OPENROUTER_URL: router.url });
    await s.initialize();
    assert.strictEqual(await ask(s, null), null);
    assert.deepStrictEqual(shownErrors(s), ['no model with ID "openrouter/x" from provider "openrouter" found']);
    await s.stop();
    for (const server of [custom, failing, router]) server.close();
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
