// Units that come and go by themselves: the simulator's scenario file is edited while the
// program runs, and the list follows without a click.
import assert from 'node:assert/strict';
import { mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { before, describe, test } from 'node:test';

import { readPanel, saveScreenshot, settled, watchPanel } from './page.mjs';
import { brisa, brisaRow, programSession, tivra, tivraRow } from './session.mjs';

const BADGE = `const badge = document.querySelector('.header .simulated');
  return badge ? { text: badge.textContent.trim(), shown: badge.getBoundingClientRect().width > 0 } : null;`;

// Waits, without touching the window, until the panel settles on `rows` (none: the no-unit view);
// gives the views seen on the way.
async function settlesOn(session, rows) {
  const watched = await watchPanel(session, (panel) =>
    rows.length === 0 ? panel.view === 'none' : panel.view === 'list' && JSON.stringify(panel.rows) === JSON.stringify(rows));
  return watched.views;
}

describe('units attached and detached while the program runs', () => {
  const program = programSession({ modules: [] });
  let scenario;
  let session;

  before(async () => {
    ({ scenario, session } = program);
    const first = await watchPanel(session, settled);
    assert.equal(first.panel.view, 'none', JSON.stringify(first.panel));
  });

  test('the header says the units are simulated', async () => {
    assert.deepEqual(await session.execute(BADGE), { text: 'Simulated units', shown: true });
  });

  test('a unit plugged in appears, through the loading view, without a click', async () => {
    scenario.write([brisa]);
    const views = await settlesOn(session, [brisaRow]);
    assert.ok(views.includes('loading'), `views seen: ${views}`);
  });

  test('a second unit appears and a removed one disappears', async () => {
    scenario.write([brisa, tivra]);
    await settlesOn(session, [brisaRow, tivraRow]);
    await saveScreenshot(session, 'attach-two-units');
    scenario.write([tivra]);
    await settlesOn(session, [tivraRow]);
  });

  test('an editor writing the file in place, in several writes, is seen too', async () => {
    const text = JSON.stringify({ modules: [brisa] });
    writeFileSync(scenario.path, text.slice(0, 10));
    writeFileSync(scenario.path, text);
    await settlesOn(session, [brisaRow]);
    scenario.write([]);
    await settlesOn(session, []);
    assert.equal((await readPanel(session)).view, 'none');
  });

  test('the scenario\'s folder removed and made again: the unit in it appears without a click', async () => {
    rmSync(program.folder, { recursive: true });
    mkdirSync(program.folder);
    scenario.write([tivra]);
    await settlesOn(session, [tivraRow]);
  });
});

describe('with a call recorder preloaded ahead of FrontPanel', () => {
  // Such a library answers FrontPanel's calls before the library in the resources folder does;
  // the program must still see that it runs on the simulator, show the badge and follow the file.
  const recorder = process.env.TESSARO_CALL_RECORDER;
  const program = programSession({ modules: [], start: false });
  let session;

  before(async () => {
    if (!recorder) return;
    // AddressSanitizer's runtime would otherwise insist on coming first.
    const asan = [process.env.ASAN_OPTIONS, 'verify_asan_link_order=0'].filter(Boolean).join(':');
    session = program.session = await program.start({ LD_PRELOAD: recorder, ASAN_OPTIONS: asan });
    await watchPanel(session, settled);
  });

  test('the badge shows, and a unit plugged in appears without a click', { skip: !recorder && 'no call recorder built (not the simulator)' }, async () => {
    assert.deepEqual(await session.execute(BADGE), { text: 'Simulated units', shown: true });
    program.scenario.write([brisa]);
    await settlesOn(session, [brisaRow]);
  });
});
