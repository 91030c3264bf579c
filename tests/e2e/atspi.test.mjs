// What a screen reader on a Linux desktop hears: the real window read over the accessibility bus
// (AT-SPI) of a private session, with WebDriver only to wait for the views and to type.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { AccessibilityBus, findAll, findOne } from './atspi.mjs';
import { Scenario, readPanel, settled, watchPanel } from './page.mjs';
import { Session, waitFor } from './webdriver.mjs';
import { productName } from './identity.mjs';

const binary = process.env.TESSARO_BINARY;
assert.ok(binary, 'TESSARO_BINARY names the program');

const brisa = { serial: '1740000JOK', wire_outs: { '0x31': '0x08020100', '0x32': '0x1A2B3C4D' } };
const tivra = { serial: '2040000ABC', wire_outs: { '0x31': '0x20080200', '0x32': '0xBEEF' } };
const third = { serial: '1740000XYZ', wire_outs: { '0x31': '0x08020100', '0x32': '0x5A5A' } };
// Not a NAVRO unit: the section below the panel names it under "Details".
const otherBoard = { serial: '1723000ABC', model: 24 };

const COLUMNS = ['Type', 'NAVRO Serial', 'Dalo - Headstage Available / Supported',
  'Mirel (Stim-Rec) - Headstage Available / Supported'];
const DISCLOSURE_STATES = new Set(['expandable', 'expanded', 'collapsed']);

const words = (text) => (text ?? '').replace(/\s+/g, ' ').trim();
// What is read out of an object with nothing inside: its text, else its name.
const leafTexts = (tree) => findAll(tree, (node) => node.children.length === 0)
  .map((node) => words(node.text) || words(node.name)).filter(Boolean);
const disclosure = (node) => node && {
  role: node.role, states: node.states.filter((state) => DISCLOSURE_STATES.has(state)), actions: node.actions,
};

describe('the window over the accessibility bus', () => {
  let folder;
  let scenario;
  let bus;
  let reader;
  let session;

  before(async () => {
    folder = mkdtempSync(join(tmpdir(), 'tessaro-e2e-'));
    scenario = new Scenario(folder);
    // The first unit takes its time, so the loading view stays up to be read.
    scenario.write([{ ...brisa, configure_ms: 4000 }, tivra, otherBoard]);
    bus = await AccessibilityBus.start();
    reader = await bus.reader();
    session = await Session.start({ binary, env: { ...bus.env, TESSARO_FRONTPANEL_SIM: scenario.path } });
  });
  after(async () => {
    await session?.close();
    bus?.stop();
    rmSync(folder, { recursive: true, force: true });
  });

  test('the loading view says "Loading..." once, and the panel is busy', async () => {
    await waitFor(async () => (await readPanel(session)).view === 'loading', 10000, 'the loading view');
    const tree = await waitFor(async () => {
      const read = await reader.tree();
      return findOne(read, 'document web') && read;
    }, 10000, 'the document on the accessibility bus');
    assert.equal((await readPanel(session)).view, 'loading', 'read while the loading view was up');
    const heard = leafTexts(tree).filter((text) => text.includes('Loading'));
    assert.deepEqual(heard, ['Loading...']);
    assert.ok(findAll(tree, (node) => node.states.includes('busy')).length > 0, 'an object is busy');
  });

  test('the window, its landmarks, the table with named column headers, the button', async () => {
    await watchPanel(session, settled);
    const tree = await reader.tree();
    assert.ok(findOne(tree, 'frame', productName), 'the window');
    const landmarks = findAll(tree, (node) => node.role === 'landmark').map((node) => node.attributes['xml-roles']);
    assert.deepEqual(landmarks, ['banner', 'main', 'region']);
    assert.ok(findOne(tree, 'heading', 'NAVRO Tessaro'), 'the heading');
    assert.ok(findOne(tree, 'image', 'Fenwir Logo'), 'the logo');

    const table = findOne(tree, 'table', 'NAVRO units');
    assert.deepEqual(table?.table, { rows: 3, columns: 4 });
    const headers = findAll(table, (node) => node.role === 'column header');
    assert.deepEqual(headers.map((node) => node.name), COLUMNS, 'the column headers carry their names');
    const cells = findAll(table, (node) => node.role === 'table cell').map((node) => words(node.text));
    assert.deepEqual(cells, ['NAVRO Brisa', '1A2B3C4D', '128 / 512', '32 / 32',
      'NAVRO Tivra', 'BEEF', '1024 / 1024', '128 / 128']);

    const button = findOne(tree, 'button', 'Refresh device list');
    assert.deepEqual(button?.actions, ['press']);

    const region = findOne(tree, 'landmark', 'Attached modules that are not listed');
    const said = findAll(region, (node) => node.role === 'paragraph').map((node) => words(node.text));
    assert.ok(said.some((text) => text.includes('(model 24)')), `the other board is named: ${JSON.stringify(said)}`);
  });

  test('a refresh pressed over the bus is announced: busy, then the count inserted in the live region', async () => {
    await reader.events();
    // The scenario's edit may start a refresh of its own (a unit event), which takes the button
    // away for a moment: press it once it is there again.
    scenario.write([brisa, tivra, third, otherBoard]);
    await waitFor(async () => (await reader.act('button', 'Refresh device list', 'press')).done, 10000,
      'the button pressed over the bus');
    await watchPanel(session, (panel) => settled(panel) && panel.rows?.length === 3);
    const seen = [];
    const announced = (event) => event.type.startsWith('object:children-changed:add')
      && event.source.attributes['container-live'] === 'polite' && words(event.child?.text) === '3 NAVRO units listed';
    const busy = () => seen.filter((event) => event.type === 'object:state-changed:busy').map((event) => event.detail1);
    // Busy, then no longer busy; an earlier refresh's events may come first.
    const busyThenDone = () => {
      const on = busy().indexOf(1);
      return on >= 0 && busy().indexOf(0, on) > on;
    };
    await waitFor(async () => {
      seen.push(...await reader.events());
      return seen.some(announced) && busyThenDone();
    }, 10000, 'the count announced and the panel no longer busy').catch((error) => {
      const live = seen.filter((event) => event.source.attributes['container-live'])
        .map((event) => `${event.type} ${JSON.stringify(event.source.attributes)} ${JSON.stringify(event.source.text)} ${JSON.stringify(event.child?.text)}`);
      throw new Error(`${error.message}; events in live regions: ${JSON.stringify(live)}`);
    });
    assert.ok(busyThenDone(), `busy, then done: ${JSON.stringify(busy())}`);
  });

  test('"Details" is a disclosure button: pressed over the bus it opens, Enter closes it', async () => {
    const details = async () => {
      const tree = await reader.tree();
      const named = findAll(tree, (node) => node.name === 'Details');
      assert.equal(named.length, 1, `one object named "Details": ${JSON.stringify(named.map(disclosure))}`);
      const shown = findAll(tree, (node) => node.role === 'list item' && words(node.text).includes('Module 1723000ABC'));
      return { ...disclosure(named[0]), shown: shown.length };
    };
    assert.deepEqual(await details(), { role: 'button', states: ['expandable'], actions: ['press'], shown: 0 });

    assert.deepEqual(await reader.act('button', 'Details', 'press'), { done: true });
    await waitFor(async () => (await details()).states.includes('expanded'), 5000, 'the details open');
    assert.deepEqual(await details(), { role: 'button', states: ['expandable', 'expanded'], actions: ['press'], shown: 1 });

    // Focused and typed on as a keyboard user does.
    const button = await session.find('//button[normalize-space()="Details"]');
    await session.command('POST', `/element/${button}/value`, { text: '\uE007' });
    await waitFor(async () => !(await details()).states.includes('expanded'), 5000, 'the details closed');
    assert.deepEqual(await details(), { role: 'button', states: ['expandable'], actions: ['press'], shown: 0 });
  });

  test('with every unit gone, the space bar on "Refresh device list" gives the no-unit view, heard as such', async () => {
    scenario.write([]);
    await reader.events();
    const button = await waitFor(() => session.find('//button[normalize-space()="Refresh device list"]').catch(() => null),
      10000, 'the button');
    await session.command('POST', `/element/${button}/value`, { text: ' ' });
    await watchPanel(session, (panel) => panel.view === 'none');
    await waitFor(async () => (await reader.events()).some((event) =>
      event.type.startsWith('object:children-changed:add') && words(event.child?.text) === 'No NAVRO units listed'),
    10000, 'the empty count announced');
    const heard = leafTexts(await reader.tree());
    assert.ok(heard.includes('No NAVRO detected, please connect the NAVRO to the computer and'), JSON.stringify(heard));
    assert.ok(heard.includes('Refresh device list'), JSON.stringify(heard));
  });
});
