// Why a unit is not listed, in the real window: the simulator's scenario mixes a healthy unit,
// a unit whose MCU never becomes idle, one unplugged while its MCU was awaited (FrontPanel's code
// then tells it from the busy one), a module this user has no permission to open, one that
// does not open though it may (its serial holding a right-to-left override), and a module of
// another board; the section below the panel names each with its own advice, and goes once all
// is well.
import assert from 'node:assert/strict';
import { existsSync, readFileSync, realpathSync, symlinkSync } from 'node:fs';
import { join } from 'node:path';
import { before, describe, test } from 'node:test';

import { REFRESH_BUTTON, changeUnits, saveScreenshot, settled, watchPanel } from './page.mjs';
import { binary, brisa, brisaRow, programSession } from './session.mjs';
import { waitFor } from './webdriver.mjs';

// The udev rule as the build made it, which the program embeds.
const RULE_FILE = process.env.TESSARO_UDEV_RULE;
// Where udev reads the installed rule from.
const RULE_PLACES = ['/etc/udev/rules.d', '/run/udev/rules.d', '/usr/lib/udev/rules.d', '/lib/udev/rules.d']
  .map((folder) => join(folder, '60-fenwir-tessaro.rules'));
const ruleInstalled = RULE_PLACES.some((place) => existsSync(place));

// U+202E, right-to-left override: kept to the serial, it must not turn the words after it.
const CABLE = '17\u202E40CBL';

// The section as a user reads it; null when there is none.
const READ_SECTION = `
  const text = (node) => node.textContent.replace(/\\s+/g, ' ').trim();
  const section = document.querySelector('section[aria-label="Attached modules that are not listed"]');
  if (!section) return null;
  return { live: section.parentElement.getAttribute('aria-live'),
           lines: Array.from(section.querySelectorAll('.problem'), text),
           details: Array.from(section.querySelectorAll('li'), text),
           isolated: Array.from(section.querySelectorAll('li bdi'), (bdi) => bdi.textContent),
           open: section.querySelector('[aria-controls]')?.getAttribute('aria-expanded') === 'true' };`;

describe('a failing unit says why in the window', () => {
  const program = programSession({ modules: [
    brisa,
    { serial: '1740000MCU', mcu_busy_ms: -1 },
    { serial: '1740000OUT', mcu_busy_ms: -1, unplug_ms: 200 },
    { serial: '1740000NOP', accessible: false },
    { serial: CABLE, opens: false },
    { serial: '1723000ABC', model: 24 },
  ] });
  let scenario;
  let session;
  before(() => ({ scenario, session } = program));

  test('the list keeps the healthy unit; below it, one line per kind of problem and the details', async () => {
    const { panel } = await watchPanel(session, settled);
    assert.deepEqual(panel.rows, [brisaRow]);
    let section = null;
    await waitFor(async () => (section = await session.execute(READ_SECTION)) !== null, 10000, 'the section');
    assert.equal(section.live, 'polite');
    assert.equal(section.lines.length, 5, JSON.stringify(section.lines));
    // This machine's udev rules decide the words: the packaged rule and how to apply it to
    // FrontPanel's modules alone where it is not installed, never a copy of an installed one.
    if (ruleInstalled) {
      assert.doesNotMatch(section.lines[0], /sudo tee/);
    } else {
      assert.equal(section.lines[0], 'No permission to open the USB device of the attached module; install the udev rule: '
        + `echo '${readFileSync(RULE_FILE, 'utf8').split('\n').filter((line) => line && !line.startsWith('#')).join('\n')}' `
        + '| sudo tee /etc/udev/rules.d/60-fenwir-tessaro.rules && sudo udevadm control --reload-rules && '
        + 'sudo udevadm trigger --subsystem-match=usb --attr-match=idVendor=151f');
    }
    assert.deepEqual(section.lines.slice(1), [
      '1 module could not be opened; check the USB cable and power.',
      '1 module stopped answering: its wire-outs could not be read; check the USB cable and power.',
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
      'Module 1740000OUT: its wire-outs could not be read, FrontPanel code -8 (MCU is not idle). Check the USB cable and power, then refresh.',
      ruleInstalled ? section.details[2] // the words of this machine's case (AdviceTest.cpp)
        : 'Module 1740000NOP: could not be opened (Device could not be opened. Is one connected?). Install the udev rule above, then refresh.',
      `Module ${CABLE}: could not be opened (Device could not be opened. Is one connected?). Check the USB cable and power, close any other program using the unit, then refresh.`,
      'Module 1723000ABC is a different board (model 24). Nothing to do: it is not a NAVRO unit.',
    ]);
    assert.deepEqual(section.isolated, ['1740000MCU', '1740000OUT', '1740000NOP', CABLE, '1723000ABC']);
    await saveScreenshot(session, 'diagnostics');
  });

  test('once every attached unit comes up, a refresh leaves nothing below the panel', async () => {
    await changeUnits(session, scenario, [brisa]);
    await session.click(REFRESH_BUTTON);
    const { panel } = await watchPanel(session, settled);
    assert.deepEqual(panel.rows, [brisaRow]);
    await waitFor(async () => (await session.execute(READ_SECTION)) === null, 10000, 'the section to go');
    assert.equal(await session.execute('return document.querySelector(".panel_area > [aria-live]").childElementCount'), 0);
  });
});

describe('started through a symbolic link', () => {
  // The program then trusts no folder beside its path and finds no resources: no inventory runs,
  // though the units are attached. The page says that, not that the units went unseen.
  const program = programSession({ modules: [brisa, { ...brisa, serial: '1740000TWO' }], prepare: (folder) => {
    symlinkSync(binary, join(folder, 'fenwir-tessaro'));
    return join(folder, 'fenwir-tessaro');
  } });

  test('the no-unit view, and below it what is wrong and what to do', async () => {
    const { session } = program;
    const { panel } = await watchPanel(session, settled);
    assert.equal(panel.view, 'none');
    let section = null;
    await waitFor(async () => (section = await session.execute(READ_SECTION)) !== null, 10000, 'the section');
    assert.deepEqual(section.lines, ['The program was started through a symbolic link, so it trusts no folder beside '
      + `it and cannot look for units. Start it by its real path: ${realpathSync(binary)}`]);
    await saveScreenshot(session, 'diagnostics-no-resources');
  });
});
