// The page engine's web process runs confined by bubblewrap: a mount namespace of its own in
// which the user's files are not there. Where bubblewrap cannot run, or cannot bind a path the
// environment names, the program says so in one line and the window still works; what the
// program could not use anyway is left out, and the page stays confined. No start ends by a
// signal: the window comes up, or the program says why and ends with status 101.
import assert from 'node:assert/strict';
import { execFileSync, spawn } from 'node:child_process';
import { once } from 'node:events';
import {
  chownSync, existsSync, mkdirSync, mkdtempSync, readFileSync, readlinkSync, rmSync, writeFileSync,
} from 'node:fs';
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

// Starts `command`, waits for its web process and the list on the screen; gives both. Fails at
// once, with what the program wrote, if it ends first.
async function start(command, args, env) {
  // A session of its own (runtime folder, and no bus but the display's), so that a running
  // instance elsewhere does not take this start.
  const environment = { ...process.env, XDG_RUNTIME_DIR: runtime };
  delete environment.DBUS_SESSION_BUS_ADDRESS;
  Object.assign(environment, env);
  const program = spawn(command, args, { env: environment, stdio: ['ignore', 'ignore', 'pipe'] });
  let stderr = '';
  program.stderr.on('data', (chunk) => { stderr += chunk; });
  let ended = null;
  program.on('exit', (code, signal) => { ended = signal ?? `status ${code}`; });
  const running = (check) => () => {
    if (ended) throw new Error(`the program ended (${ended}) before its window showed the list:\n${stderr}`);
    return check();
  };
  const web = await waitFor(running(() => descendants(program.pid).find((pid) => comm(pid).startsWith('WebKitWebProces'))),
    30000, 'the web process');
  await waitFor(running(() => refreshButtonPixels() > 100), 30000, 'the list on the screen');
  return { program, web, stderr: () => stderr };
}

// The program's own lines on standard error (the engine's libraries may add warnings of theirs).
const ownLines = (stderr) => stderr.split('\n').filter((line) => line.startsWith('fenwir-tessaro: '));

const namespace = (pid) => readlinkSync(`/proc/${pid}/ns/mnt`);

// Whether the web process runs in a mount namespace other than the program's.
function confined(program, web) {
  const tree = [program.pid, ...descendants(program.pid)];
  return namespace(web) !== namespace(tree.find((pid) => comm(pid) === 'fenwir-tessaro'));
}

// Asks the program itself to stop (inside bubblewrap, the child of the outer bwrap).
async function stop(program) {
  const tree = [program.pid, ...descendants(program.pid)];
  process.kill(tree.find((pid) => comm(pid) === 'fenwir-tessaro'), 'SIGTERM');
  await waitFor(() => tree.every((pid) => !isRunning(pid)), 15000, 'the program and its processes to end');
}

let runtime;
before(() => { runtime = mkdtempSync(join(tmpdir(), 'tessaro-runtime-')); });
after(() => rmSync(runtime, { recursive: true, force: true }));

describe('the web process sandbox', () => {
  let folder;

  before(() => {
    // A file of the user's the page engine has no business seeing.
    folder = mkdtempSync(join(tmpdir(), 'tessaro-private-'));
    writeFileSync(join(folder, 'private.txt'), 'the user\'s own');
  });
  after(() => {
    rmSync(folder, { recursive: true, force: true });
  });

  test('confines the web process: its own mount namespace, without the user\'s files', async () => {
    const { program, web, stderr } = await start(binary, [], {});
    try {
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
      assert.equal(confined(program, web), false);
      const lines = ownLines(stderr());
      assert.equal(lines.length, 1, stderr());
      assert.match(lines[0], /^fenwir-tessaro: the page runs without its sandbox: /);
    } finally {
      await stop(program);
    }
  });
});

// The helpers WebKit starts for every page. Without one WebKit cannot start, and says so by
// aborting the program: the program finds out first and ends as any failed start does.
test('a page engine without its helpers: the failure in one line and status 101', async () => {
  const libraries = execFileSync('pkg-config', ['--variable=libdir', 'webkit2gtk-4.1'], { encoding: 'utf8' }).trim();
  const helpers = join(libraries, 'webkit2gtk-4.1');
  assert.ok(existsSync(join(helpers, 'WebKitWebProcess')), helpers);
  const program = spawn('bwrap', ['--dev-bind', '/', '/', '--tmpfs', helpers, '--die-with-parent', '--', binary],
    { env: { ...process.env, XDG_RUNTIME_DIR: runtime }, stdio: ['ignore', 'ignore', 'pipe'] });
  let stderr = '';
  program.stderr.on('data', (chunk) => { stderr += chunk; });
  const [code, signal] = await once(program, 'exit');
  assert.deepEqual({ code, signal }, { code: 101, signal: null }, stderr);
  assert.deepEqual(ownLines(stderr),
    [`fenwir-tessaro: running the application failed: the page engine's helper ${helpers}/WebKitNetworkProcess is missing`]);
});

// Started from a desktop session with `su otheruser` (no dash), as labs do to run it under a
// shared account: the environment still names the first user's X authority file, runtime
// folder and buses, which this user may not reach, on a display that lets this user in (this
// test's runs with access control off). bubblewrap fails on a path it cannot reach, and WebKit
// then aborts the program.
describe('started as another user, with the first user\'s session in the environment', () => {
  const user = 'tessaro-e2e';
  const root = process.getuid() === 0;
  let home;
  let firstUsers;  // the first user's folder, as /run/user/<uid> is: no one else may enter
  let bus;

  before(async () => {
    if (!root) return;
    home = join(tmpdir(), `tessaro-e2e-home-${process.pid}`);
    try { execFileSync('userdel', ['--remove', user], { stdio: 'ignore' }); } catch { /* not there */ }
    execFileSync('useradd', ['--create-home', '--home-dir', home, '--user-group', user]);
    firstUsers = mkdtempSync(join(tmpdir(), 'tessaro-first-user-'));
    for (const folder of ['runtime', 'runtime/at-spi', 'lib', 'gst']) mkdirSync(join(firstUsers, folder));
    writeFileSync(join(firstUsers, 'Xauthority'), readFileSync(process.env.XAUTHORITY));
    bus = spawn('dbus-daemon', ['--session', '--nofork', `--address=unix:path=${firstUsers}/runtime/bus`],
      { stdio: 'ignore' });
    await waitFor(() => existsSync(join(firstUsers, 'runtime/bus')), 10000, 'the first user\'s session bus');
  });
  after(() => {
    if (!root) return;
    bus.kill();
    rmSync(firstUsers, { recursive: true, force: true });
    execFileSync('userdel', ['--remove', user], { stdio: 'ignore' });
  });

  // The user's own runtime folder, and the display's cookie in the user's home, so that each
  // case below changes one thing.
  function ownSession() {
    const own = mkdtempSync(join(tmpdir(), 'tessaro-own-runtime-'));
    const uid = Number(execFileSync('id', ['-u', user], { encoding: 'utf8' }));
    chownSync(own, uid, uid);
    writeFileSync(join(home, '.Xauthority'), readFileSync(process.env.XAUTHORITY));
    chownSync(join(home, '.Xauthority'), uid, uid);
    return { XDG_RUNTIME_DIR: own, XAUTHORITY: join(home, '.Xauthority') };
  }

  // What the program could not use anyway is left out, and the web process stays confined.
  const leftOut = [
    ['an X authority file it cannot reach', () => ({ XAUTHORITY: join(firstUsers, 'Xauthority') })],
    ['a runtime folder it cannot reach', () => ({ XDG_RUNTIME_DIR: join(firstUsers, 'runtime') })],
    ['a session bus it cannot reach', () => ({ DBUS_SESSION_BUS_ADDRESS: `unix:path=${firstUsers}/runtime/bus` })],
    ['an accessibility bus it cannot reach',
      () => ({ AT_SPI_BUS_ADDRESS: `unix:path=${firstUsers}/runtime/at-spi/bus_0` })],
    ['all of them, as su leaves them', () => ({
      XAUTHORITY: join(firstUsers, 'Xauthority'),
      XDG_RUNTIME_DIR: join(firstUsers, 'runtime'),
      DBUS_SESSION_BUS_ADDRESS: `unix:path=${firstUsers}/runtime/bus`,
      AT_SPI_BUS_ADDRESS: `unix:path=${firstUsers}/runtime/at-spi/bus_0`,
    })],
  ];
  for (const [name, session] of leftOut) {
    test(`${name}: the list, with the page confined`, { skip: !root && 'creating a user needs root' }, async () => {
      const own = ownSession();
      try {
        const { program, web, stderr } = await start('runuser', ['-u', user, '--', binary], { ...own, ...session() });
        try {
          assert.equal(confined(program, web), true);
          assert.deepEqual(ownLines(stderr()), []);
        } finally {
          await stop(program);
        }
      } finally {
        rmSync(own.XDG_RUNTIME_DIR, { recursive: true, force: true });
      }
    });
  }

  // What the program needs itself, or what it cannot tell is unused, is not left out: the page
  // runs unconfined, and one line says which path and why. WebKit binds the folder above
  // GStreamer's registry and the folders of its debug output for the plug-in scanner.
  const kept = [
    ['a library folder', 'lib', 'LD_LIBRARY_PATH', (f) => join(f, 'lib')],
    ['GStreamer\'s registry folder', 'gst', 'GST_REGISTRY', (f) => join(f, 'gst', 'registry.bin')],
    ['the folder of GStreamer\'s debug file', 'gst', 'GST_DEBUG_FILE', (f) => join(f, 'gst', 'debug.log')],
  ];
  for (const [name, folder, variable, value] of kept) {
    test(`${name} it cannot reach: the list, and why the page is not confined`,
      { skip: !root && 'creating a user needs root' }, async () => {
        const own = ownSession();
        try {
          const { program, web, stderr } = await start('runuser', ['-u', user, '--', binary],
            { ...own, [variable]: value(firstUsers) });
          try {
            assert.equal(confined(program, web), false);
            assert.deepEqual(ownLines(stderr()), [
              `fenwir-tessaro: the page runs without its sandbox: cannot bind ${firstUsers}/${folder} (${variable}): Permission denied`,
            ]);
          } finally {
            await stop(program);
          }
        } finally {
          rmSync(own.XDG_RUNTIME_DIR, { recursive: true, force: true });
        }
      });
  }
});

