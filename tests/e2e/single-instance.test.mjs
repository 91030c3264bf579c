// The program runs once per user session: a second start, as a double-click on the launcher
// gives, brings the first window to the front and ends, and never touches the units. With a
// session bus the bus tells the starts apart; without one, a lock in the session's runtime folder.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { productName } from './identity.mjs';
import { xWindows } from './page.mjs';
import { isRunning, waitFor } from './webdriver.mjs';

const binary = process.env.TESSARO_BINARY;
assert.ok(binary, 'TESSARO_BINARY names the program');

function start(env) {
  const environment = { ...process.env, ...env };
  delete environment.TESSARO_TEST_AUTOMATION;
  const program = spawn(binary, [], { env: environment, stdio: ['ignore', 'ignore', 'pipe'] });
  program.stderr.setEncoding('utf8');
  program.errors = '';
  program.stderr.on('data', (chunk) => { program.errors += chunk; });
  program.ended = new Promise((resolve) => program.on('exit', (code, signal) => resolve({ code, signal })));
  return program;
}

async function stop(program) {
  if (!isRunning(program.pid)) return;
  program.kill('SIGTERM');
  await program.ended;
}

// The X window that has the keyboard focus, as a number.
const focused = () => Number(execFileSync('xdotool', ['getwindowfocus'], { encoding: 'utf8' }).trim());

// A second start in the session of `env`, once the first shows its window: one window stays,
// the first's, and it gets the focus back.
async function secondStart(env) {
  const first = start(env);
  try {
    const [window] = await waitFor(() => xWindows(productName).length === 1 && xWindows(productName), 30000,
      'the first window');
    const root = execFileSync('xwininfo', ['-root'], { encoding: 'utf8' }).match(/Window id: (0x[0-9a-f]+)/)[1];
    execFileSync('xdotool', ['windowfocus', '--sync', root]);
    assert.notEqual(focused(), Number(window.id));

    const second = start(env);
    const ended = await Promise.race([second.ended,
      new Promise((resolve) => setTimeout(resolve, 30000, null).unref())]);
    if (!ended) second.kill('SIGKILL');
    assert.deepEqual(ended, { code: 0, signal: null }, second.errors);
    assert.ok(isRunning(first.pid), 'the first runs on');
    assert.deepEqual(xWindows(productName).map(({ id }) => id), [window.id]);
    return { first, second, window };
  } catch (error) {
    await stop(first);
    throw error;
  }
}

describe('two starts in one session', () => {
  let runtime;
  let bus;

  before(async () => {
    runtime = mkdtempSync(join(tmpdir(), 'tessaro-runtime-'));
    // The session's own bus, as a desktop session has.
    bus = spawn('dbus-daemon', ['--session', '--nofork', '--print-address=1'], { stdio: ['ignore', 'pipe', 'inherit'] });
    bus.address = await new Promise((resolve) => bus.stdout.once('data', (chunk) => resolve(String(chunk).trim())));
  });
  after(() => {
    bus?.kill();
    rmSync(runtime, { recursive: true, force: true });
  });

  test('with a session bus: the second start brings the first window to the front and ends', async () => {
    const env = { DBUS_SESSION_BUS_ADDRESS: bus.address, XDG_RUNTIME_DIR: runtime };
    const { first, second, window } = await secondStart(env);
    try {
      assert.equal(second.errors, '');
      await waitFor(() => focused() === Number(window.id), 10000, 'the first window to take the focus');
    } finally {
      await stop(first);
    }
  });

  test('without a session bus: the runtime folder\'s lock keeps it to one, until the first ends', async () => {
    const env = { DBUS_SESSION_BUS_ADDRESS: `unix:path=${join(runtime, 'no-bus')}`, XDG_RUNTIME_DIR: runtime };
    const { first, second } = await secondStart(env);
    await stop(first);
    assert.equal(second.errors, 'fenwir-tessaro: already running in this session\n');

    // The lock went with the first; the next start is the session's one instance.
    const next = start(env);
    try {
      await waitFor(() => xWindows(productName).length === 1, 30000, 'the next window');
    } finally {
      await stop(next);
    }
  });
});
