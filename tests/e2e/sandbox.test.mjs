// The page engine's web process runs confined by bubblewrap: a mount namespace of its own in
// which the user's files are not there. Where bubblewrap cannot run, the program says so in one
// line and the window still works.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readlinkSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { productName } from './identity.mjs';
import { grabWindow, xWindows } from './page.mjs';
import { isRunning, processTree, waitFor } from './webdriver.mjs';

const binary = process.env.TESSARO_BINARY;
assert.ok(binary, 'TESSARO_BINARY names the program');

const descendants = (pid) => processTree(pid).slice(1);

const comm = (pid) => { try { return readFileSync(`/proc/${pid}/comm`, 'utf8').trim(); } catch { return ''; } };

// Pixels of the refresh button's grey (Bootstrap's secondary, #6c757d) in the window: the list
// is on the screen.
function refreshButtonPixels() {
  if (xWindows(productName).length !== 1) return 0;
  const { width, height, pixel } = grabWindow(productName);
  let count = 0;
  for (let y = 0; y < height; y += 2) {
    for (let x = 0; x < width; x += 2) {
      const [r, g, b] = pixel(x, y);
      if (Math.abs(r - 0x6c) < 6 && Math.abs(g - 0x75) < 6 && Math.abs(b - 0x7d) < 6) ++count;
    }
  }
  return count;
}

// Starts `command`, waits for its web process and the list on the screen; gives both.
async function start(command, args, env) {
  // A session of its own (runtime folder, and no bus but the display's), so that a running
  // instance elsewhere does not take this start.
  const environment = { ...process.env, ...env, XDG_RUNTIME_DIR: runtime };
  delete environment.DBUS_SESSION_BUS_ADDRESS;
  const program = spawn(command, args, { env: environment, stdio: ['ignore', 'ignore', 'pipe'] });
  let stderr = '';
  program.stderr.on('data', (chunk) => { stderr += chunk; });
  const web = await waitFor(() => descendants(program.pid).find((pid) => comm(pid).startsWith('WebKitWebProces')),
    30000, 'the web process');
  await waitFor(() => refreshButtonPixels() > 100, 30000, 'the list on the screen');
  return { program, web, stderr: () => stderr };
}

// Asks the program itself to stop (inside bubblewrap, the child of the outer bwrap).
async function stop(program) {
  const tree = [program.pid, ...descendants(program.pid)];
  process.kill(tree.find((pid) => comm(pid) === 'fenwir-tessaro'), 'SIGTERM');
  await waitFor(() => tree.every((pid) => !isRunning(pid)), 15000, 'the program and its processes to end');
}

let runtime;

describe('the web process sandbox', () => {
  let folder;

  before(() => {
    runtime = mkdtempSync(join(tmpdir(), 'tessaro-runtime-'));
    // A file of the user's the page engine has no business seeing.
    folder = mkdtempSync(join(tmpdir(), 'tessaro-private-'));
    writeFileSync(join(folder, 'private.txt'), 'the user\'s own');
  });
  after(() => {
    rmSync(folder, { recursive: true, force: true });
    rmSync(runtime, { recursive: true, force: true });
  });

  test('confines the web process: its own mount namespace, without the user\'s files', async () => {
    const { program, web, stderr } = await start(binary, [], {});
    try {
      const namespace = (pid) => readlinkSync(`/proc/${pid}/ns/mnt`);
      assert.notEqual(namespace(web), namespace(program.pid));
      assert.ok(existsSync(join(folder, 'private.txt')));
      assert.equal(existsSync(`/proc/${web}/root${folder}/private.txt`), false);
      assert.doesNotMatch(stderr(), /sandbox/);
    } finally {
      await stop(program);
    }
  });

  // A container that grants neither namespaces nor the capabilities to make them, as many do:
  // bubblewrap itself puts the program there, and no bubblewrap can start inside.
  test('where bubblewrap cannot run, says so in one line and still shows the list', async () => {
    const { program, web, stderr } = await start('bwrap',
      ['--dev-bind', '/', '/', '--unshare-user', '--disable-userns', '--cap-drop', 'ALL', '--die-with-parent', '--', binary], {});
    try {
      const namespace = (pid) => readlinkSync(`/proc/${pid}/ns/mnt`);
      const programInside = descendants(program.pid).find((pid) => comm(pid) === 'fenwir-tessaro');
      assert.equal(namespace(web), namespace(programInside));
      const lines = stderr().trim().split('\n');
      assert.equal(lines.length, 1, stderr());
      assert.match(lines[0], /^fenwir-tessaro: the page runs without its sandbox: /);
    } finally {
      await stop(program);
    }
  });
});
