// A --list started while the window's inventory runs waits for it: no module is open in both
// processes. Neither has a session bus or a session's runtime folder, as under sudo or in a
// container, where the window's single-instance guard has nothing to stand on.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { join } from 'node:path';
import { after, before, test } from 'node:test';

import { binary, brisa, folder, openings, openLogEnv, start, terminalEnv, tivra, waitFor } from './command-line.mjs';

let scenarios;
before(() => { scenarios = folder(); });
after(() => scenarios.remove());

test('a --list started during the window\'s inventory waits for it', async () => {
  const log = join(scenarios.path, 'window-and-list.log');
  const slow = [{ ...brisa, configure_ms: 300, mcu_busy_ms: 1200 }, { ...tivra, configure_ms: 300, mcu_busy_ms: 1200 }];
  const env = { TESSARO_FRONTPANEL_SIM: scenarios.scenario(slow), ...openLogEnv(log) };
  const windowEnv = { ...terminalEnv(env), DISPLAY: process.env.DISPLAY };
  delete windowEnv.TESSARO_TEST_AUTOMATION;
  const window = spawn(binary, [], { env: windowEnv, stdio: ['ignore', 'ignore', 'inherit'] });
  try {
    // The window's inventory begins once its page asks for the list.
    await waitFor(() => {
      try {
        return openings(log).some(({ pid }) => pid === window.pid);
      } catch (error) {
        if (error.code === 'ENOENT') return false;
        throw error;
      }
    }, 60000, 'the window to open a module');
    const listing = start(['--list'], env);
    const result = await listing.ended;
    assert.equal(result.status, 0, result.stderr);
    assert.match(result.stdout, /^NAVRO Brisa +1A2B3C4D /m);
    assert.match(result.stdout, /^NAVRO Tivra +BEEF /m);

    // openings() fails on a module open in two processes at once; the window's inventory
    // brought both modules up before the listing brought up any.
    const order = openings(log).map(({ pid, serial }) => `${pid === window.pid ? 'window' : 'list'} ${serial}`);
    assert.deepEqual(order.slice(0, 4), ['window 1740000JOK', 'window 2040000ABC', 'list 1740000JOK', 'list 2040000ABC']);
  } finally {
    window.kill('SIGTERM');
    await new Promise((resolve) => (window.exitCode !== null ? resolve() : window.on('exit', resolve)));
  }
});
