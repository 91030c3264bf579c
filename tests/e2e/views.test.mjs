// What a user sees in the real window, from the page down to the simulated units and back.
// One program launch per scenario; the scenario file is rewritten between refreshes.
import assert from 'node:assert/strict';
import { copyFileSync, mkdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { before, describe, test } from 'node:test';
import { execFileSync } from 'node:child_process';

import { REFRESH_BUTTON, changeUnits, readHeader, readPanel, saveScreenshot, settled, watchPanel, xWindows } from './page.mjs';
import { binary, brisa, brisaRow, programSession } from './session.mjs';
import { productName, version } from './identity.mjs';
import { makeMachineLock } from './machine-lock.mjs';

const HEADER_ROW = ['Type', 'NAVRO Serial', 'Dalo - Headstage Available / Supported',
  'Mirel (Stim-Rec) - Headstage Available / Supported'];
const NO_UNIT_TEXT = 'No NAVRO detected, please connect the NAVRO to the computer and Refresh device list';
const REFRESH = [{ text: 'Refresh device list', classes: 'btn btn-secondary' }];

// Simulated modules of model 43 and the rows they give.
const tivra = { serial: '2040000ABC', configure_ms: 100, wire_outs: { '0x31': '0x20080200', '0x32': '0xBEEF' } };
const tivraRow = ['NAVRO Tivra', 'BEEF', ['1024', '/', '1024'], ['128', '/', '128']];
// Configuration word 0: a full record with no channels available, shown as empty cells.
const bare = { serial: '2040000ZER', wire_outs: { '0x31': 0, '0x32': 0 } };
const bareRow = ['NAVRO Tivra', '0', ['', '/', '1024'], ['', '/', '128']];

// Views seen until the panel settled; a page still starting shows nothing at first.
const viewsAfterStart = (watched) => watched.views.filter((view, index) => index > 0 || view !== 'blank');

// The first views after start: the loading view, then `outcome`. When the inventory begun at
// start-up answers the page's first request within a few milliseconds (it holds its enumeration
// for that request, and units that fail at once take no time), the loading view can come and go
// between two looks; the refreshes, which wait for their own inventory, see it every time.
function assertStartsWith(watched, outcome) {
  const views = viewsAfterStart(watched).join();
  assert.ok(views === `loading,${outcome}` || views === outcome, JSON.stringify(watched.seen));
}

// Presses "Refresh device list", checks that the loading view replaces the panel at once,
// and waits for the outcome.
async function refresh(session, { screenshot } = {}) {
  await session.click(REFRESH_BUTTON);
  const atOnce = await readPanel(session);
  assert.equal(atOnce.view, 'loading', JSON.stringify(atOnce));
  assert.deepEqual(atOnce.buttons, [], 'no refresh button while a request is outstanding');
  if (screenshot) await saveScreenshot(session, screenshot);
  const watched = await watchPanel(session, settled);
  assert.equal(watched.views[0], 'loading', JSON.stringify(watched.seen));
  assert.equal(watched.views.length, 2, `one view change per refresh: ${JSON.stringify(watched.seen)}`);
  return watched;
}

describe('the demonstration set', () => {
  const program = programSession();
  let session;
  let first;

  before(async () => {
    ({ session } = program);
    first = await watchPanel(session, settled);
  });

  test('the window shows the page at 1000 x 800 under the product name', async () => {
    const windows = xWindows(productName);
    assert.equal(windows.length, 1, JSON.stringify(windows));
    assert.deepEqual([windows[0].width, windows[0].height], [1000, 800]);
    assert.deepEqual(await session.execute('return [window.innerWidth, window.innerHeight]'), [1000, 800]);
  });

  test('the header shows the logo, the product, the version and the system facts', async () => {
    const osVersion = execFileSync('sh', ['-c', '. /etc/os-release && printf %s "$VERSION_ID"'], { encoding: 'utf8' });
    const arch = process.arch === 'x64' ? 'x86_64' : process.arch;
    assert.deepEqual(await readHeader(session), {
      logo: { src: '/Fenwir-logo.png', alt: 'Fenwir Logo', drawn: true },
      product: 'NAVRO Tessaro',
      version,
      facts: [`Arch: ${arch}`, 'Platform: linux', `Version: ${osVersion}`],
    });
  });

  test('loading view first, then one row per unit in enumeration order, placeholders left out', async () => {
    // The demonstration set: a model-43 unit, one that does not open, a module of another
    // model, and a second unit.
    assert.deepEqual(viewsAfterStart(first), ['loading', 'list'], JSON.stringify(first.seen));
    assert.deepEqual(first.panel.header, HEADER_ROW);
    assert.deepEqual(first.panel.rows, [brisaRow, ['NAVRO Tivra', '4D2F1', ['1024', '/', '1024'], ['128', '/', '128']]]);
    assert.deepEqual(first.panel.buttons, REFRESH);
    await saveScreenshot(session, 'list-view');
  });

  test('a page request for an unknown path shows the error view, however deep the path', async () => {
    // The router drops a trailing slash from the address it shows.
    for (const [path, shown] of [['/settings', '/settings'], ['/a/b/c', '/a/b/c'], ['/a/b/', '/a/b']]) {
      await session.command('POST', '/url', { url: `tessaro://localhost${path}` });
      const { panel } = await watchPanel(session, (p) => p.view === 'error', { timeoutMs: 10000 });
      assert.deepEqual(panel, { view: 'error', status: '404', message: 'Not Found' }, path);
      assert.equal(await session.command('GET', '/url'), `tessaro://localhost${shown}`);
      if (path === '/settings') await saveScreenshot(session, 'error-view');
    }
  });
});

describe('attaching and detaching units between refreshes', () => {
  const state = programSession({ modules: [] });
  let session;
  before(() => ({ session } = state));

  test('no units attached: the no-unit view with its refresh button', async () => {
    const watched = await watchPanel(session, settled);
    assertStartsWith(watched, 'none');
    assert.deepEqual(watched.panel, { view: 'none', text: NO_UNIT_TEXT, buttons: REFRESH });
    await saveScreenshot(session, 'no-unit-view');
  });

  // Units coming and going refresh the list on their own; Refresh then asks again.
  test('a unit attached: the list follows; Refresh there shows the loading view, then the unit again', async () => {
    const followed = await changeUnits(session, state.scenario, [brisa]);
    assert.deepEqual(followed.panel.rows, [brisaRow]);
    const { panel } = await refresh(session, { screenshot: 'loading-view' });
    assert.deepEqual(panel.rows, [brisaRow]);
  });

  test('Refresh in the list view shows the loading view, then the list in its order', async () => {
    const followed = await changeUnits(session, state.scenario, [tivra, { serial: '17400001XY', opens: false }, bare, brisa]);
    assert.deepEqual(followed.panel.rows, [tivraRow, bareRow, brisaRow]);
    const { panel } = await refresh(session);
    assert.deepEqual(panel.header, HEADER_ROW);
    assert.deepEqual(panel.rows, [tivraRow, bareRow, brisaRow]);
    assert.deepEqual(panel.buttons, REFRESH);
  });

  test('every unit detached: the no-unit view follows; Refresh there shows the loading view, then it again', async () => {
    const followed = await changeUnits(session, state.scenario, []);
    assert.equal(followed.panel.view, 'none');
    const { panel } = await refresh(session);
    assert.deepEqual(panel, { view: 'none', text: NO_UNIT_TEXT, buttons: REFRESH });
  });
});

describe('units that do not come up', () => {
  // Each fails at another stage: opening, loading the FPGA, the host interface check.
  const state = programSession({ modules: [
    { serial: '1740000NOP', opens: false },
    { serial: '1740000CFG', configure_result: -4 },
    { serial: '1740000HIF', frontpanel_enabled: false },
    { serial: '2222222222', model: 22, wire_outs: { '0x31': '0x08020100' } },
  ] });
  let session;
  before(() => ({ session } = state));

  test('every unit failing gives the no-unit view', async () => {
    const watched = await watchPanel(session, settled);
    assertStartsWith(watched, 'none');
    assert.deepEqual(watched.panel, { view: 'none', text: NO_UNIT_TEXT, buttons: REFRESH });
  });

  test('an MCU that never becomes idle: the healthy unit after it still appears, after the wait', async () => {
    await changeUnits(session, state.scenario, [{ serial: '1740000MCU', mcu_busy_ms: -1 }, tivra]);
    const { panel, seen } = await refresh(session);
    assert.deepEqual(panel.rows, [tivraRow]);
    // The unit list waits about 3 s for the busy MCU before it takes the next unit.
    assert.ok(seen[1].at >= 3000, `the list came ${seen[1].at} ms after the press`);
  });
});

describe('the FPGA file', () => {
  // The program laid out as installed, in a folder of its own, with an empty resources folder.
  // Outside its build folder it takes the machine's inventory lock, as an installed program does.
  let resources;
  const program = programSession({ modules: [brisa, tivra], prepare: (folder) => {
    makeMachineLock();
    const buildResources = join(dirname(binary), 'resources');
    mkdirSync(join(folder, 'bin', 'resources'), { recursive: true });
    copyFileSync(binary, join(folder, 'bin', 'fenwir-tessaro'));
    // The copied executable still loads FrontPanel and its window through its build run path,
    // $ORIGIN/resources.
    for (const library of ['libokFrontPanel.so', 'libfenwir-tessaro-window.so']) {
      copyFileSync(join(buildResources, library), join(folder, 'bin', 'resources', library));
    }
    resources = join(folder, 'lib', 'fenwir-tessaro', 'resources');
    mkdirSync(resources, { recursive: true });
    return join(folder, 'bin', 'fenwir-tessaro');
  } });

  test('missing: every unit fails and the no-unit view shows; once in place, a refresh lists them', async () => {
    const { session } = program;
    const watched = await watchPanel(session, settled);
    assertStartsWith(watched, 'none');

    copyFileSync(join(dirname(binary), 'resources', 'dalo7310a75.bit'), join(resources, 'dalo7310a75.bit'));
    const { panel } = await refresh(session);
    assert.deepEqual(panel.rows, [brisaRow, tivraRow]);
  });
});
