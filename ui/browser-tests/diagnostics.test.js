// The diagnostics below the panel in Chromium: laid out under the list, readable by assistive
// technology (axe-core finds nothing in it), and the details open on a click.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { ARTIFACTS_DIR, BUILTIN_REPLIES, ORIGIN, launchBrowser, openPage } from './harness.js';

const AXE = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

const UNITS = [
  { fpga_serial: '1740000JOK', max_rhd: 512, max_rhs: 32, navro_serial: '1A2B3C4D', navro_type: 'NAVRO Brisa', rhd: 128, rhs: 32 },
  { fpga_serial: '1740000MCU', max_rhd: 0, max_rhs: 0, navro_serial: '', navro_type: 'Unknown', rhd: 0, rhs: 0 },
  { fpga_serial: '1740000NOP', max_rhd: 0, max_rhs: 0, navro_serial: '', navro_type: 'Unknown', rhd: 0, rhs: 0 }
];
const OPEN_TEXT = 'Device could not be opened.  Is one connected?';
const detail = (serial, rest) => ({ kind: 'detail', parts: [{ text: 'Module ' }, { role: 'serial', text: serial }, { text: rest }] });
const REPORT = {
  // As the host words it (host/src/app/Advice.cpp).
  advice: [
    { kind: 'problem', parts: [
      { text: 'No permission to open the USB device of the attached module; install the udev rule, then reconnect: ' },
      { role: 'command', text: `echo 'SUBSYSTEM=="usb", ENV{DEVTYPE}=="usb_device", ATTR{idVendor}=="151f", TAG+="uaccess"' | sudo tee /etc/udev/rules.d/60-fenwir-tessaro.rules && sudo udevadm control --reload-rules && sudo udevadm trigger` }
    ] },
    { kind: 'problem', parts: [{ text: "1 unit's controller did not become ready; power-cycle the unit." }] },
    { kind: 'problem', parts: [{ text: '1 attached module is a different board (model 24), not a NAVRO unit.' }] },
    detail('1740000MCU', ": the unit's controller did not become ready within 3 s (MCU is not idle). Power-cycle the unit, then refresh."),
    detail('1740000NOP', `: could not be opened (${OPEN_TEXT}). Install the udev rule above, then reconnect the unit.`),
    detail('1723000ABC', ' is a different board (model 24). Nothing to do: it is not a NAVRO unit.')
  ],
  bus: {
    devices: [
      { accessible: true, devnode: '/dev/bus/usb/001/004' },
      { accessible: true, devnode: '/dev/bus/usb/001/005' },
      { accessible: false, devnode: '/dev/bus/usb/001/006' },
      { accessible: true, devnode: '/dev/bus/usb/001/007' }
    ],
    source: 'udev'
  },
  failures: [
    { fpga_serial: '1740000MCU', message: 'MCU is not idle', step: 'mcu_wait' },
    { fpga_serial: '1740000NOP', message: OPEN_TEXT, step: 'open' }
  ],
  fpga_file: { folder: '/usr/lib/fenwir-tessaro/resources', name: 'dalo7310a75.bit', state: 'present' },
  other_modules: [{ fpga_serial: '1723000ABC', model: 24 }],
  units: 3
};

describe('diagnostics in Chromium', () => {
  let browser;
  before(async () => {
    mkdirSync(ARTIFACTS_DIR, { recursive: true });
    browser = await launchBrowser();
  });
  after(async () => {
    await browser?.close();
  });

  // The section's own findings; the rest of the page is not this section's to judge.
  const axeViolations = async (page) => {
    if (!(await page.evaluate(() => 'axe' in globalThis))) await page.addScriptTag({ content: AXE });
    const violations = await page.evaluate(async () => (await globalThis.axe.run({ include: ['.diagnostics_live'] })).violations);
    return violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`);
  };

  it('stands below the list, passes axe-core closed and open, and opens its details on a click', async () => {
    const { page, consoleErrors } = await openPage(browser.context, {
      replies: { ...BUILTIN_REPLIES, device_list: { ok: UNITS }, device_diagnostics: { ok: REPORT } },
      cdn: 'reachable'
    });
    await page.goto(`${ORIGIN}/`);
    const region = page.getByRole('region', { name: 'Attached modules that are not listed' });
    await region.waitFor();
    await page.evaluate(() => Promise.all(document.getAnimations().map((animation) => animation.finished)));

    const below = await page.evaluate(() => {
      const section = document.querySelector('.diagnostics').getBoundingClientRect();
      const button = document.querySelector('.btn-secondary').getBoundingClientRect();
      return section.top >= button.bottom && section.right <= window.innerWidth;
    });
    assert.ok(below, 'the section is below the refresh button, inside the window');
    assert.equal(await region.locator('xpath=..').getAttribute('aria-live'), 'polite');
    assert.deepEqual(await axeViolations(page), []);

    const details = region.locator('li');
    assert.equal(await details.first().isVisible(), false);
    await region.getByRole('button', { name: 'Details', expanded: false }).click();
    assert.equal(await details.count(), 3);
    assert.equal(await details.first().isVisible(), true);
    assert.deepEqual(await axeViolations(page), []);
    await page.screenshot({ path: join(ARTIFACTS_DIR, 'diagnostics.png') });
    assert.deepEqual(consoleErrors, []);
    await page.close();
  });
});
