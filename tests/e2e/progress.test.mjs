// Progress while units come up: a slow rig of four modules, its loading view naming each module
// in turn, seen in the real window and heard over the accessibility bus of a private session.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';
import { setTimeout as sleep } from 'node:timers/promises';

import { AccessibilityBus } from './atspi.mjs';
import { Scenario, readPanel, saveScreenshot, settled } from './page.mjs';
import { Session, waitFor } from './webdriver.mjs';

const binary = process.env.TESSARO_BINARY;
assert.ok(binary, 'TESSARO_BINARY names the program');

// Each module's FPGA load takes longer than the moment after which a screen reader is told.
const SLOW_MS = 1800;
const unit = (serial, word) => ({ serial, configure_ms: SLOW_MS, wire_outs: { '0x31': '0x08020100', '0x32': word } });
const MODULES = [unit('1740000JOK', '0x1A2B'), unit('1812000XYZ', '0x2B3C'), { serial: '1723000ABC', model: 24 },
  unit('1915000TIV', '0x3C4D'), unit('2040000ABC', '0x4D5E')];
const LINES = ['1740000JOK', '1812000XYZ', '1915000TIV', '2040000ABC']
  .map((serial, index) => `Bringing up module ${index + 1} of 4 (${serial})…`);

const words = (text) => (text ?? '').replace(/\s+/g, ' ').trim();
// As drawn: innerText keeps only the spaces that the layout shows.
const READ_LINE = `const line = document.querySelector('.units .bringing_up');
  return line && line.innerText.replace(/\\s+/g, ' ').trim();`;

describe('progress in the loading view of a slow rig of four units', () => {
  let folder;
  let bus;
  let reader;
  let session;
  const lines = [];  // the distinct progress lines seen, in order
  let panel;

  before(async () => {
    folder = mkdtempSync(join(tmpdir(), 'tessaro-e2e-'));
    const scenario = new Scenario(folder);
    scenario.write(MODULES);
    bus = await AccessibilityBus.start();
    reader = await bus.reader();
    session = await Session.start({ binary, env: { ...bus.env, TESSARO_FRONTPANEL_SIM: scenario.path } });
  });
  after(async () => {
    await session?.close();
    bus?.stop();
    rmSync(folder, { recursive: true, force: true });
  });

  test('the line names each module in turn under the spinner, and goes with the loading view', async () => {
    const end = Date.now() + 60000;  // only a guard against a hang
    let shot = false;
    for (;;) {
      const line = await session.execute(READ_LINE);
      const read = await readPanel(session);
      panel = read;
      if (line !== null && line !== lines.at(-1)) lines.push(line);
      // The panel is read after the line: the list may have come in between. Only a line still
      // there after the panel's reading says which view it went with.
      if (line !== null && await session.execute(READ_LINE) !== null) {
        assert.equal(read.view, 'loading', 'the line shows only in the loading view');
        assert.equal(read.spinner, 'Loading...');
        assert.ok(read.text.startsWith('Loading... Loading... '), `the loading view's own texts stay: ${read.text}`);
      }
      if (line === LINES[1] && !shot) {
        shot = true;
        await saveScreenshot(session, 'progress');
      }
      if (settled(read) || Date.now() > end) break;
      await sleep(40);
    }
    assert.deepEqual(lines, LINES);
    assert.equal(panel.view, 'list');
    assert.equal(panel.rows.length, 4);
    assert.equal(await session.execute(READ_LINE), null);
  });

  test('a screen reader hears each slow module once, in the live region, then the count', async () => {
    const seen = [];
    await waitFor(async () => {
      seen.push(...await reader.events());
      return seen.some((event) => words(event.child?.text) === '4 NAVRO units listed');
    }, 10000, 'the count announced');
    const heard = seen.filter((event) => event.type.startsWith('object:children-changed:add')
      && event.source.attributes['container-live'] === 'polite').map((event) => words(event.child?.text))
      // The section below the panel has a live region of its own.
      .filter((text) => text.startsWith('Bringing up') || text.endsWith('listed'));
    assert.deepEqual(heard, [...LINES, '4 NAVRO units listed']);
  });
});
