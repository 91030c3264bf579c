// Page zoom from the keyboard, with real X key events (WebDriver's keys do not reach GTK's
// accelerators): Ctrl+plus, Ctrl+minus and Ctrl+0 step the web view's zoom from 50 % to 300 %,
// and at 200 % the list, the button and the header stay usable in the 1000 × 800 window.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { REFRESH_BUTTON, Scenario, changeUnits, saveScreenshot, settled, watchPanel, xWindows } from './page.mjs';
import { Session, waitFor } from './webdriver.mjs';
import { productName } from './identity.mjs';

const binary = process.env.TESSARO_BINARY;
assert.ok(binary, 'TESSARO_BINARY names the program');

const brisa = { serial: '1740000JOK', wire_outs: { '0x31': '0x08020100', '0x32': '0x1A2B3C4D' } };
const tivra = { serial: '2040000ABC', wire_outs: { '0x31': '0x20080200', '0x32': '0xBEEF' } };
const otherBoard = { serial: '1723000ABC', model: 24 };


// What overlaps or is cut off at the present zoom, and whether the page scrolls to the rest.
const LAYOUT = `
  const meet = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
  const overlapping = (items) => items.flatMap((a, i) => items.slice(i + 1).filter((b) => meet(a.box, b.box))
    .map((b) => [a.name, b.name]));
  const parts = ['.header img', '.header .product', '.header .version', '.header .facts', '.header .simulated',
    '.device_list', '.list_actions .btn', '.diagnostics'].map((selector) => {
      const node = document.querySelector(selector);
      return { name: selector, box: node ? node.getBoundingClientRect() : {} };
    });
  // The texts of the table as drawn, which may spill out of their columns but must not meet.
  const texts = Array.from(document.querySelectorAll('.device_list *'))
    .filter((node) => node.children.length === 0 && node.textContent.trim()).map((node) => {
      const range = document.createRange();
      range.selectNodeContents(node);
      return { name: node.textContent.trim(), box: range.getBoundingClientRect() };
    });
  // Clipped by its own box, or out of reach above or left of the page.
  const cut = Array.from(document.querySelectorAll('.header *, .device_list *, .list_actions *, .diagnostics *'))
    .filter((node) => {
      const box = node.getBoundingClientRect();
      const clips = getComputedStyle(node).overflow !== 'visible';
      return (clips && (node.scrollWidth > node.clientWidth || node.scrollHeight > node.clientHeight))
        || box.left + scrollX < 0 || box.top + scrollY < 0;
    }).map((node) => node.className || node.tagName);
  const page = document.scrollingElement;
  const table = document.querySelector('.device_list').getBoundingClientRect();
  return { overlaps: [...overlapping(parts), ...overlapping(texts)], cut, scrolls: page.scrollWidth > page.clientWidth,
           tableReachable: table.right + scrollX <= page.scrollWidth && table.left + scrollX >= 0 };`;

describe('page zoom', () => {
  let folder;
  let scenario;
  let session;
  let windowId;
  let windowWidth;

  before(async () => {
    folder = mkdtempSync(join(tmpdir(), 'tessaro-e2e-'));
    scenario = new Scenario(folder);
    scenario.write([brisa, tivra, otherBoard]);
    session = await Session.start({ binary, env: { TESSARO_FRONTPANEL_SIM: scenario.path } });
    await watchPanel(session, settled);
    await waitFor(() => session.execute('return document.querySelector(".diagnostics") !== null'), 10000, 'the diagnostics');
    [{ id: windowId, width: windowWidth }] = xWindows(productName);
  });
  after(async () => {
    await session?.close();
    rmSync(folder, { recursive: true, force: true });
  });

  // The page's zoom: the window's width over the page's width in CSS pixels.
  const zoomNow = async () => windowWidth / (await session.execute('return window.innerWidth'));
  const press = async (key, zoom) => {
    execFileSync('xdotool', ['key', '--window', windowId, key]);
    await waitFor(async () => Math.abs((await zoomNow()) - zoom) < 0.01, 5000, `${key} to zoom to ${zoom}`)
      .catch(async (error) => assert.fail(`${error.message}; zoom is ${await zoomNow()}`));
  };

  test('Ctrl+plus, Ctrl+minus and Ctrl+0 step between 50 % and 300 %, nothing overlapping at any step', async () => {
    // A step past either end stays there: the step back after it shows it went no further.
    const steps = [
      ['ctrl+plus', 1.1], ['ctrl+plus', 1.25], ['ctrl+plus', 1.5], ['ctrl+plus', 1.75], ['ctrl+plus', 2],
      ['ctrl+plus', 2.5], ['ctrl+plus', 3], ['ctrl+plus', 3], ['ctrl+minus', 2.5], ['ctrl+0', 1],
      ['ctrl+minus', 0.9], ['ctrl+minus', 0.8], ['ctrl+minus', 0.67], ['ctrl+minus', 0.5], ['ctrl+minus', 0.5],
      ['ctrl+equal', 0.67], ['ctrl+KP_Add', 0.8], ['ctrl+KP_Subtract', 0.67], ['ctrl+0', 1],
    ];
    for (const [key, zoom] of steps) {
      await press(key, zoom);
      const { overlaps, cut } = await session.execute(LAYOUT);
      assert.deepEqual({ zoom, overlaps, cut }, { zoom, overlaps: [], cut: [] });
    }
  });

  test('at 200 % the page scrolls to the table and the button, and nothing overlaps or is cut off', async () => {
    await press('ctrl+0', 1);
    for (const zoom of [1.1, 1.25, 1.5, 1.75, 2]) await press('ctrl+plus', zoom);
    assert.deepEqual(await session.execute(LAYOUT), { overlaps: [], cut: [], scrolls: true, tableReachable: true });
    await saveScreenshot(session, 'zoom-200');

    // Scrolled to and clicked with the X pointer, as a user does (WebDriver's click misplaces a
    // zoomed element and refuses it).
    await changeUnits(session, scenario, [brisa]);
    const centre = await session.execute(`
      const button = document.evaluate(arguments[0], document, null, XPathResult.FIRST_ORDERED_NODE_TYPE, null).singleNodeValue;
      button.scrollIntoView({ block: 'center', behavior: 'instant' });
      const box = button.getBoundingClientRect();
      const inView = box.left >= 0 && box.top >= 0 && box.right <= innerWidth && box.bottom <= innerHeight;
      return inView && [(box.left + box.right) / 2, (box.top + box.bottom) / 2] || JSON.stringify([box, innerWidth, innerHeight, scrollX, scrollY]);`, [REFRESH_BUTTON]);
    assert.ok(Array.isArray(centre), centre);
    await saveScreenshot(session, 'zoom-200-button');
    const onScreen = centre.map((at) => String(Math.round(at * 2)));
    execFileSync('xdotool', ['mousemove', '--window', windowId, ...onScreen, 'click', '1']);
    // The click reaches the page through the X server, GTK and the web process, after xdotool has
    // returned, and the list it refreshes already has that one row: the refresh has begun only
    // once the loading view shows. A click that missed the button times out here.
    let loading = false;
    const { panel } = await watchPanel(session, (p) => (loading ||= p.view === 'loading') && settled(p),
      { timeoutMs: 10000 });
    assert.equal(panel.rows?.length, 1, JSON.stringify(panel));
    await press('ctrl+0', 1);
  });
});
