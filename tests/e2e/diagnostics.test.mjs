// Why a unit is not listed, in the real window: the simulator's scenario mixes a healthy unit,
// a unit whose MCU never becomes idle, a module this user has no permission to open and a
// module of another board; the section below the panel names each, and goes once all is well.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { REFRESH_BUTTON, Scenario, saveScreenshot, settled, watchPanel } from './page.mjs';
import { Session, waitFor } from './webdriver.mjs';

const binary = process.env.TESSARO_BINARY;
assert.ok(binary, 'TESSARO_BINARY names the program');

const brisa = { serial: '1740000JOK', wire_outs: { '0x31': '0x08020100', '0x32': '0x1A2B3C4D' } };
const brisaRow = ['NAVRO Brisa', '1A2B3C4D', ['128', '/', '512'], ['32', '/', '32']];

// The section as a user reads it; null when there is none.
const READ_SECTION = `
  const text = (node) => node.textContent.replace(/\\s+/g, ' ').trim();
  const section = document.querySelector('section[aria-label="Attached modules that are not listed"]');
  if (!section) return null;
  return { live: section.parentElement.getAttribute('aria-live'),
           lines: Array.from(section.querySelectorAll('.problem'), text),
           details: Array.from(section.querySelectorAll('li'), text),
           open: section.querySelector('[aria-controls]').getAttribute('aria-expanded') === 'true' };`;

describe('a failing unit says why in the window', () => {
  let folder;
  let scenario;
  let session;

  before(async () => {
    folder = mkdtempSync(join(tmpdir(), 'tessaro-e2e-'));
    scenario = new Scenario(folder);
    scenario.write([
      brisa,
      { serial: '1740000MCU', mcu_busy_ms: -1 },
      { serial: '1740000NOP', accessible: false },
      { serial: '1723000ABC', model: 24 },
    ]);
    session = await Session.start({ binary, env: { TESSARO_FRONTPANEL_SIM: scenario.path } });
  });
  after(async () => {
    await session?.close();
    rmSync(folder, { recursive: true, force: true });
  });

  test('the list keeps the healthy unit; below it, one line per kind of problem and the details', async () => {
    const { panel } = await watchPanel(session, settled);
    assert.deepEqual(panel.rows, [brisaRow]);
    let section = null;
    await waitFor(async () => (section = await session.execute(READ_SECTION)) !== null, 10000, 'the section');
    assert.equal(section.live, 'polite');
    assert.equal(section.lines.length, 3, JSON.stringify(section.lines));
    assert.match(section.lines[0], /^No permission to open the USB device of the attached module; install the udev rule, then reconnect: echo 'SUBSYSTEM=="usb", ATTR\{idVendor\}=="151f"/);
    assert.deepEqual(section.lines.slice(1), [
      "1 unit's controller did not become ready; power-cycle the unit.",
      '1 attached module is a different board (model 24), not a NAVRO unit.',
    ]);
    assert.equal(section.open, false);

    await session.click('//button[normalize-space()="Details"]');
    // Drawn, not only opened: the screenshot shows what the user sees.
    await waitFor(() => session.command('POST', '/execute/async', { args: [], script: `
      const done = arguments[arguments.length - 1];
      requestAnimationFrame(() => requestAnimationFrame(
        () => done(document.querySelector('.diagnostics li')?.getBoundingClientRect().height > 0)));` }), 5000, 'the details');
    section = await session.execute(READ_SECTION);
    assert.equal(section.open, true);
    assert.deepEqual(section.details, [
      "Module 1740000MCU: the unit's controller did not become ready within 3 s (MCU is not idle). Power-cycle the unit, then refresh.",
      'Module 1740000NOP: could not be opened (Device could not be opened. Is one connected?). Install the udev rule above, then reconnect the unit.',
      'Module 1723000ABC is a different board (model 24). Nothing to do: it is not a NAVRO unit.',
    ]);
    await saveScreenshot(session, 'diagnostics');
  });

  test('once every attached unit comes up, a refresh leaves nothing below the panel', async () => {
    scenario.write([brisa]);
    await session.click(REFRESH_BUTTON);
    const { panel } = await watchPanel(session, settled);
    assert.deepEqual(panel.rows, [brisaRow]);
    await waitFor(async () => (await session.execute(READ_SECTION)) === null, 10000, 'the section to go');
    assert.equal(await session.execute('return document.querySelector(".panel_area > [aria-live]").childElementCount'), 0);
  });
});
