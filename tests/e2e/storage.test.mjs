// The program stores nothing: a run leaves the user's home and XDG folders as it found them.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, relative } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { settled, watchPanel } from './page.mjs';
import { Session, isRunning, waitFor } from './webdriver.mjs';

const binary = process.env.TESSARO_BINARY;
assert.ok(binary, 'TESSARO_BINARY names the program');

const FOLDERS = { HOME: 'home', XDG_DATA_HOME: 'data', XDG_CACHE_HOME: 'cache', XDG_CONFIG_HOME: 'config' };
// A desktop session's runtime folder lives in memory and goes with the session: the settings
// client GTK reads through keeps a file there, or in the cache folder when there is none. The
// session has its own bus too: without one, GLib would start a bus of its own and note its
// address under the home folder.

describe('a run in fresh, empty home and XDG folders', () => {
  let root;
  let session;
  let busPid;
  const env = { TESSARO_FRONTPANEL_SIM: undefined };

  before(() => {
    root = mkdtempSync(join(tmpdir(), 'tessaro-home-'));
    env.XDG_RUNTIME_DIR = mkdtempSync(join(tmpdir(), 'tessaro-runtime-'));
    const [address, pid] = execFileSync('dbus-daemon', ['--session', '--fork', '--print-address=1', '--print-pid=1'],
      { encoding: 'utf8' }).trim().split('\n');
    env.DBUS_SESSION_BUS_ADDRESS = address;
    busPid = Number(pid);
    for (const [variable, name] of Object.entries(FOLDERS)) {
      env[variable] = join(root, name);
      mkdirSync(env[variable]);
    }
  });
  after(async () => {
    await session?.close();
    if (busPid) process.kill(busPid);
    rmSync(root, { recursive: true, force: true });
    rmSync(env.XDG_RUNTIME_DIR, { recursive: true, force: true });
  });

  test('shows the list, closes, and leaves every folder empty', async () => {
    session = await Session.start({ binary, env });
    const { panel } = await watchPanel(session, settled);
    assert.equal(panel.view, 'list');

    const pid = session.programPid;
    await session.command('DELETE', '/window');
    await waitFor(() => !isRunning(pid), 30000, 'the program to end');

    // Every file and folder counts, the graphics driver's shader cache too: it is written for us.
    const left = readdirSync(root, { recursive: true }).map((entry) => relative(root, join(root, entry))).sort();
    assert.deepEqual(left, Object.values(FOLDERS).sort());
  });
});
