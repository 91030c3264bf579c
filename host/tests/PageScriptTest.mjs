// The page script in a JavaScript engine: calls carry ids, replies settle the call they name,
// once, whether the channel answers by itself or the host evaluates settle().
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { test } from 'node:test';
import vm from 'node:vm';

const printer = process.env.TESSARO_PRINT_PAGE_SCRIPT;

function pageWith(post) {
  const script = execFileSync(printer, ['window.channel', post], { encoding: 'utf8' });
  const posted = [];
  const window = { channel: true, posted };
  const context = vm.createContext({ window, console, JSON, Promise, Map, Set, Object, String });
  vm.runInContext(script, context);
  return { window, context };
}

const hostEntries = (text) => execFileSync(printer, [text], { encoding: 'utf8' });

test('a reply-capable channel settles each call with the reply to it', async () => {
  const { window } = pageWith('(text) => { window.posted.push(text); ' +
    'const m = JSON.parse(text); return Promise.resolve(JSON.stringify({ id: m.id, ok: m.cmd + "!" })); }');
  const results = await Promise.all([window.__TESSARO__.invoke('a'), window.__TESSARO__.invoke('b', { x: 1 })]);
  assert.deepEqual(results, ['a!', 'b!']);
  assert.deepEqual(window.posted.map((t) => JSON.parse(t)),
    [{ id: 1, cmd: 'a', args: {} }, { id: 2, cmd: 'b', args: { x: 1 } }]);
});

test('a reply that names another call is refused, one without an id settles its own call', async () => {
  const replies = [JSON.stringify({ id: 99, ok: 1 }), JSON.stringify({ error: 'message is not valid JSON' })];
  const { window } = pageWith('() => Promise.resolve(window.replies.shift())');
  window.replies = replies;
  await assert.rejects(window.__TESSARO__.invoke('a'), (error) => error === 'reply for call 99 given to call 1');
  await assert.rejects(window.__TESSARO__.invoke('b'), (error) => error === 'message is not valid JSON');
});

test('a channel that cannot answer is settled by the host, by id, once', async () => {
  const { window, context } = pageWith('(text) => { window.posted.push(text); }');
  const first = window.__TESSARO__.invoke('a');
  const second = window.__TESSARO__.invoke('b');
  const [a, b] = window.posted.map((t) => JSON.parse(t).id);
  // The host's settle entry, as it evaluates it; later and unknown replies change nothing.
  vm.runInContext(hostEntries(JSON.stringify({ id: b, error: 'no' })), context);
  vm.runInContext(hostEntries(JSON.stringify({ id: a, ok: [1] })), context);
  vm.runInContext(hostEntries(JSON.stringify({ id: a, ok: 'again' })), context);
  vm.runInContext(hostEntries(JSON.stringify({ id: 77, ok: 0 })), context);
  vm.runInContext(hostEntries('not json'), context);
  assert.deepEqual(await first, [1]);
  await assert.rejects(second, (error) => error === 'no');
});

test('values that cannot be sent and posts that throw reject at once', async () => {
  const { window } = pageWith('() => { throw new Error("gone"); }');
  await assert.rejects(window.__TESSARO__.invoke('a'), (error) => error === 'Error: gone');
  const cyclic = {};
  cyclic.self = cyclic;
  await assert.rejects(window.__TESSARO__.invoke('a', cyclic), (error) => typeof error === 'string');
});

test('events raised by the host reach their listeners until removed', () => {
  const { window, context } = pageWith('() => undefined');
  const heard = [];
  const stop = window.__TESSARO__.listen('units-changed', () => heard.push('units'));
  vm.runInContext(hostEntries('units-changed'), context);
  stop();
  vm.runInContext(hostEntries('units-changed'), context);
  assert.deepEqual(heard, ['units']);
});

test('an event raised with a detail hands each listener that detail, text as it was sent', () => {
  const { window, context } = pageWith('() => undefined');
  const heard = [];
  // Copied into this realm, to compare.
  window.__TESSARO__.listen('inventory-progress', (detail) => heard.push(detail && JSON.parse(JSON.stringify(detail))));
  // Quotes, a line separator and a closing script tag must not end the script early.
  const detail = { module: 2, modules: 4, fpga_serial: '17"40\u2028</script>' };
  vm.runInContext(execFileSync(printer, ['--raise', 'inventory-progress', JSON.stringify(detail)], { encoding: 'utf8' }),
    context);
  vm.runInContext(hostEntries('inventory-progress'), context);
  assert.deepEqual(heard, [detail, undefined]);
});

test('without the channel the page gets no __TESSARO__', () => {
  const script = execFileSync(printer, ['window.channel', '() => undefined'], { encoding: 'utf8' });
  const window = { channel: false };
  vm.runInContext(script, vm.createContext({ window, Object }));
  assert.equal(window.__TESSARO__, undefined);
});
