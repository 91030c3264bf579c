// axe-core, from the pinned npm package, run in Debian's Chromium over every view of the built page.
import assert from 'node:assert/strict';
import { createRequire } from 'node:module';
import { after, before, describe, it } from 'node:test';
import { BUILTIN_REPLIES, ORIGIN, launchBrowser, openPage } from './harness.js';

const require = createRequire(import.meta.url);
const AXE = require.resolve('axe-core/axe.min.js');

const unit = (navro_type, navro_serial, rhd, max_rhd, rhs, max_rhs) => ({
  fpga_serial: `FPGA-${navro_serial}`,
  max_rhd,
  max_rhs,
  navro_serial,
  navro_type,
  rhd,
  rhs
});

// Why the placeholder and the other board are not listed: the section below the panel shows, its
// details open.
const OPEN_TEXT = 'Device could not be opened.  Is one connected?';
const report = (units, serial) => ({
  ok: {
    // As the host words it (host/src/app/Advice.cpp).
    advice: [
      { kind: 'problem', parts: [
        { text: 'No permission to open the USB device of the attached module; install the udev rule, then reconnect: ' },
        { role: 'command', text: "echo 'SUBSYSTEM==\"usb\"' | sudo tee /etc/udev/rules.d/60-fenwir-tessaro.rules" }
      ] },
      { kind: 'problem', parts: [{ text: '1 attached module is a different board (model 24), not a NAVRO unit.' }] },
      { kind: 'detail', parts: [{ text: 'Module ' }, { role: 'serial', text: serial },
        { text: `: could not be opened (${OPEN_TEXT}). Install the udev rule above, then reconnect the unit.` }] },
      { kind: 'detail', parts: [{ text: 'Module ' }, { role: 'serial', text: '1723000ABC' },
        { text: ' is a different board (model 24). Nothing to do: it is not a NAVRO unit.' }] }
    ],
    bus: { devices: [{ accessible: false, devnode: '/dev/bus/usb/001/006' }], source: 'udev' },
    failures: [{ fpga_serial: serial, message: OPEN_TEXT, step: 'open' }],
    fpga_file: { folder: '/usr/lib/fenwir-tessaro/resources', name: 'dalo7310a75.bit', state: 'present' },
    other_modules: [{ fpga_serial: '1723000ABC', model: 24 }],
    units
  }
});

// Each case: what the host answers, where the page is opened, and what shows the view is in place.
const views = [
  { name: 'loading view', device_list: { pending: true }, path: '/', ready: '.spinner-border' },
  {
    name: 'no-unit view',
    device_list: { ok: [unit('Unknown', '', 0, 0, 0, 0)] },
    device_diagnostics: report(1, 'FPGA-'),
    path: '/',
    ready: '.nodevice',
    diagnostics: true
  },
  {
    name: 'list view',
    device_list: { ok: [unit('NAVRO Brisa', '1A2B', 128, 512, 0, 32), unit('Unknown', '', 0, 0, 0, 0), unit('NAVRO Tivra', 'BEEF', 1024, 1024, 128, 128)] },
    device_diagnostics: report(3, 'FPGA-'),
    path: '/',
    ready: '.device_list',
    diagnostics: true
  },
  { name: 'error view', device_list: { ok: [] }, path: '/elsewhere', ready: 'h1' }
];

describe('accessibility of the built page (axe-core in Chromium)', () => {
  let browser;
  before(async () => {
    browser = await launchBrowser();
  });
  after(async () => {
    await browser?.close();
  });

  for (const { name, device_list, device_diagnostics, path, ready, diagnostics } of views) {
    const shown = diagnostics ? 'the simulated-units badge and the diagnostics' : 'the simulated-units badge';
    it(`the ${name} has no violations, with ${shown} shown`, async () => {
      const replies = { ...BUILTIN_REPLIES, 'builtin:units.simulated': { ok: true }, device_list };
      if (device_diagnostics) replies.device_diagnostics = device_diagnostics;
      const { page } = await openPage(browser.context, { replies, cdn: 'reachable' });
      await page.goto(`${ORIGIN}${path}`);
      await page.waitForSelector(ready);
      if (diagnostics) {
        await page.click('.diagnostics [aria-expanded="false"]');
        await page.waitForSelector('.diagnostics [aria-expanded="true"]');
      }
      if (path === '/') await page.waitForSelector('.header .simulated');
      // only the panel's page links Bootstrap; the error view keeps the webview's defaults
      if (path === '/') await page.waitForFunction(() => getComputedStyle(document.body).margin === '0px');
      // Bootstrap's colour transitions run out; the spinner turns for ever.
      await page.evaluate(() =>
        Promise.all(
          document
            .getAnimations()
            .filter((animation) => animation.effect.getComputedTiming().iterations !== Infinity)
            .map((animation) => animation.finished)
        )
      );
      await page.addScriptTag({ path: AXE });
      // Every rule but one: the document has no title element on purpose, since the window's
      // title comes from the program and not from the page.
      const result = await page.evaluate(() => globalThis.axe.run(document, { rules: { 'document-title': { enabled: false } } }));
      const violations = result.violations.map((v) => `${v.id}: ${v.help} (${v.nodes.map((n) => n.target.join(' ')).join(', ')})`);
      assert.deepEqual(violations, []);
      // the run looked at the panel's table roles, not an empty page
      if (name === 'list view') {
        assert.ok(result.passes.some((rule) => rule.id === 'aria-required-children'), 'table roles checked');
      }
      await page.close();
    });
  }

  it('the loading view marks the panel busy and the count is heard, not seen', async () => {
    const { page } = await openPage(browser.context, {
      replies: { ...BUILTIN_REPLIES, device_list: { ok: [unit('NAVRO Brisa', '1A2B', 1, 2, 3, 4)] } },
      cdn: 'unreachable'
    });
    await page.goto(`${ORIGIN}/`);
    await page.waitForSelector('.device_list');
    const live = await page.evaluate(() => {
      const region = document.querySelector('[aria-live="polite"]');
      const box = region.getBoundingClientRect();
      return { text: region.textContent, width: box.width, height: box.height, busy: document.querySelector('[aria-busy]').getAttribute('aria-busy') };
    });
    assert.deepEqual(live, { text: '1 NAVRO unit listed', width: 1, height: 1, busy: 'false' });
    await page.close();
  });
});
