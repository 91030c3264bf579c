// Closing the window or a stop signal ends the program and its WebKit processes at once, even
// while an inventory is stuck inside the FrontPanel library.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';

import { Session, isRunning, processTree, waitFor } from './webdriver.mjs';

const binary = process.env.TESSARO_BINARY;
assert.ok(binary, 'TESSARO_BINARY names the program');

// The FPGA load takes ten minutes: once the first inventory reaches it, a worker sits in the
// library for far longer than any test waits.
const scenario = { modules: [{ serial: '1740000JOK', model: 43, configure_ms: 600000 }] };
// Far above the one second the program may take, far below the stuck load.
const GONE_WITHIN_MS = 15000;

// Waits until the page has loaded in a web process and the first inventory is inside the load.
async function inventoryUnderWay(pid) {
  await waitFor(() => processTree(pid).some((child) => {
    try {
      return readFileSync(`/proc/${child}/comm`, 'utf8').startsWith('WebKitWebProces');
    } catch {
      return false;
    }
  }), 30000, 'the web process');
  await sleep(3000);
  assert.ok(isRunning(pid), 'the program runs');
}

async function allGone(pids) {
  await waitFor(() => pids.every((pid) => !isRunning(pid)), GONE_WITHIN_MS,
    `processes ${pids.filter(isRunning).join(' ')} to end`);
}

describe('stopping during an inventory', () => {
  let folder;
  let scenarioFile;

  before(() => {
    folder = mkdtempSync(join(tmpdir(), 'tessaro-stop-'));
    scenarioFile = join(folder, 'scenario.json');
    writeFileSync(scenarioFile, JSON.stringify(scenario));
  });

  after(() => rmSync(folder, { recursive: true, force: true }));

  for (const signal of ['SIGTERM', 'SIGINT']) {
    test(`${signal} ends the program and its WebKit processes, cleanly`, async () => {
      // A session of its own (runtime folder, and no bus but the display's), so that a running
      // instance elsewhere does not take this start.
      const env = { ...process.env, TESSARO_FRONTPANEL_SIM: scenarioFile, XDG_RUNTIME_DIR: folder };
      delete env.DBUS_SESSION_BUS_ADDRESS;
      const program = spawn(binary, [], {
        env,
        stdio: ['ignore', 'ignore', 'pipe'],
      });
      let stderr = '';
      program.stderr.on('data', (chunk) => { stderr += chunk; });
      const exited = new Promise((resolve) => program.on('exit', (code, by) => resolve({ code, by })));
      try {
        await inventoryUnderWay(program.pid);
        const tree = processTree(program.pid);
        assert.ok(tree.length > 1, 'WebKit processes run beside the program');
        program.kill(signal);
        await allGone(tree);
        const { code, by } = await exited;
        // Ending by the stop request itself is clean; a crash would show another signal.
        assert.ok(code === 0 || by === signal, `exit code ${code}, signal ${by}; stderr: ${stderr}`);
        assert.doesNotMatch(stderr, /core dumped|Segmentation|Aborted|terminate called/);
      } finally {
        if (isRunning(program.pid)) program.kill('SIGKILL');
      }
    });
  }

  test('closing the window ends the program and its WebKit processes', async () => {
    const session = await Session.start({ binary, env: { TESSARO_FRONTPANEL_SIM: scenarioFile } });
    try {
      const pid = session.programPid;
      await inventoryUnderWay(pid);
      const tree = processTree(pid);
      assert.ok(tree.length > 1, 'WebKit processes run beside the program');
      // The driver answers once the program is gone; the wait below is what counts.
      const closing = session.command('DELETE', '/window').catch(() => null);
      await allGone(tree);
      await closing;
    } finally {
      for (const pid of processTree(session.driver.pid).slice(1)) if (isRunning(pid)) process.kill(pid, 'SIGKILL');
      session.driver.kill();
    }
  });
});
