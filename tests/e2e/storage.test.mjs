// The program stores nothing: a run leaves the user's home and XDG folders as it found them.
import assert from 'node:assert/strict';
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
// client GTK reads through keeps a file there, or in the cache folder when there is none.

describe('a run in fresh, empty home and XDG folders', () => {
  let root;
  let session;
  const env = { TESSARO_FRONTPANEL_SIM: undefined };

  before(() => {
    root = mkdtempSync(join(tmpdir(), 'tessaro-home-'));
    env.XDG_RUNTIME_DIR = mkdtempSync(join(tmpdir(), 'tessaro-runtime-'));
    for (const [variable, name] of Object.entries(FOLDERS)) {
      env[variable] = join(root, name);
      mkdirSync(env[variable]);
    }
  });
  after(async () => {
    await session?.close();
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

    // Mesa, the system's graphics driver, opens its shader cache for any program that draws with
    // OpenGL; that file is the driver's, not ours.
    const left = readdirSync(root, { recursive: true }).map((entry) => relative(root, join(root, entry)))
      .filter((path) => !/^cache\/mesa_shader_cache(\/|$)/.test(path)).sort();
    assert.deepEqual(left, Object.values(FOLDERS).sort());
  });
});
