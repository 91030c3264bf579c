// The end-to-end tests' one set-up: the program started in its window under WebDriver, on
// simulated units described in a scenario file of its own, and everything gone afterwards.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before } from 'node:test';

import { Scenario } from './page.mjs';
import { Session } from './webdriver.mjs';

// The program under test, as ctest names it.
export const binary = process.env.TESSARO_BINARY;
assert.ok(binary, 'TESSARO_BINARY names the program');

// Simulated modules of model 43 and the rows the list shows for them.
export const brisa = { serial: '1740000JOK', wire_outs: { '0x31': '0x08020100', '0x32': '0x1A2B3C4D' } };
export const brisaRow = ['NAVRO Brisa', '1A2B3C4D', ['128', '/', '512'], ['32', '/', '32']];
export const tivra = { serial: '2040000ABC', wire_outs: { '0x31': '0x20080200', '0x32': '0xBEEF' } };
export const tivraRow = ['NAVRO Tivra', 'BEEF', ['1024', '/', '1024'], ['128', '/', '128']];

// Registers, in the calling describe block, hooks that give it a running program: before its
// tests, a fresh temporary folder holding the scenario `modules` (none given: the simulator's
// demonstration set), then the program started on it; after them, the program closed and the
// folder removed. `prepare(folder)` may lay out files first and return another program to start.
// The returned object fills in as the hooks run: { folder, scenario, session }.
export function programSession({ modules, env = {}, prepare, start = true } = {}) {
  const state = { folder: undefined, scenario: undefined, session: undefined, binary };
  before(async () => {
    state.folder = mkdtempSync(join(tmpdir(), 'tessaro-e2e-'));
    if (modules !== undefined) {
      state.scenario = new Scenario(state.folder);
      state.scenario.write(modules);
    }
    state.binary = (await prepare?.(state.folder)) ?? binary;
    if (start) state.session = await state.start();
  });
  // Starts the program on the scenario (for a describe block that starts it itself).
  state.start = (more = {}) => Session.start({ binary: state.binary,
    env: { TESSARO_FRONTPANEL_SIM: state.scenario?.path, ...env, ...more } });
  after(async () => {
    try {
      await state.session?.close();
    } finally {
      if (state.folder) rmSync(state.folder, { recursive: true, force: true });
    }
  });
  return state;
}
