import { fireEvent, render, screen, within } from '@testing-library/svelte';
import { describe, expect, it } from 'vitest';
import Page from '../src/routes/+page.svelte';
import { useFakeHost } from './fakeHost.js';

const BRISA = {
  fpga_serial: '1740000JOK',
  max_rhd: 512,
  max_rhs: 32,
  navro_serial: '1A2B3C4D',
  navro_type: 'NAVRO Brisa',
  rhd: 128,
  rhs: 32
};
const placeholder = (fpga_serial) => ({ ...BRISA, fpga_serial, navro_serial: '', navro_type: 'Unknown', rhd: 0, rhs: 0, max_rhd: 0, max_rhs: 0 });

// What the host works out (host/src/app/Advice.cpp) travels in the report; the page shows it.
const COMMAND = "echo 'rule' | sudo tee /etc/udev/rules.d/rule.rules";
const problem = (...parts) => ({ kind: 'problem', parts });
const detail = (serial, rest) => ({ kind: 'detail', parts: [{ text: 'Module ' }, { role: 'serial', text: serial }, { text: rest }] });
const DENIED = problem({ text: 'No permission to open the USB device of the attached module; install the udev rule, then reconnect: ' }, { role: 'command', text: COMMAND });
const MCU = problem({ text: "1 unit's controller did not become ready; power-cycle the unit." });
const MCU_DETAIL = detail('1740000MCU', ": the unit's controller did not become ready within 3 s (MCU is not idle). Power-cycle the unit, then refresh.");
const report = (advice = []) => ({
  advice,
  bus: { devices: [{ accessible: true, devnode: '/dev/bus/usb/001/004' }], source: 'udev' },
  failures: [],
  fpga_file: { folder: '/usr/lib/fenwir-tessaro/resources', name: 'dalo7310a75.bit', state: 'present' },
  other_modules: [],
  units: 1
});

const fake = useFakeHost();

/** The page after its first unit list and the diagnostics that follow it. */
async function pageWith(units, diagnostics) {
  const view = render(Page);
  await fake.host.answer('device_list', { ok: units });
  await fake.host.answer('device_diagnostics', diagnostics);
  return view;
}

const section = () => screen.queryByRole('region', { name: 'Attached modules that are not listed' });
const lines = () => [...(section()?.querySelectorAll('.problem') ?? [])].map((p) => p.textContent.replace(/\s+/g, ' ').trim());
const details = () => [...(section()?.querySelectorAll('li') ?? [])].map((li) => li.textContent.trim());

describe('diagnostics below the panel', () => {
  it('asks after each finished device_list, failed ones included, never while one is outstanding', async () => {
    render(Page);
    expect(fake.host.pending()).not.toContain('device_diagnostics');
    await fake.host.answer('device_list', { ok: [BRISA] });
    expect(fake.host.pending()).toContain('device_diagnostics');
    await fake.host.answer('device_diagnostics', { ok: report() });

    await fireEvent.click(screen.getByRole('button', { name: 'Refresh device list' }));
    expect(fake.host.pending()).not.toContain('device_diagnostics');
    await fake.host.answer('device_list', { error: 'down' });
    expect(fake.host.invoke.mock.calls.filter(([cmd]) => cmd === 'device_diagnostics')).toHaveLength(2);
  });

  const quiet = [
    { name: 'every attached unit listed', units: [BRISA], outcome: { ok: report() } },
    { name: 'a report from a host without advice', units: [], outcome: { ok: { ...report(), advice: undefined } } },
    { name: 'details with no problem line', units: [BRISA], outcome: { ok: report([MCU_DETAIL]) } },
    { name: 'no inventory yet', units: [], outcome: { ok: null } },
    { name: 'no bus facts', units: [BRISA], outcome: { ok: { ...report(), bus: null } } },
    { name: 'a failed request', units: [BRISA], outcome: { error: 'command device_diagnostics not found' } }
  ];
  it.each(quiet)('says nothing and leaves the page as it was: $name', async ({ units, outcome }) => {
    const { container } = await pageWith(units, outcome);
    expect(section()).toBeNull();
    // What stays is the empty live region alone.
    const live = container.querySelector('.panel_area > [aria-live="polite"]');
    expect(live).not.toBeNull();
    expect(live.childElementCount).toBe(0);
    expect(fake.consoleError).toHaveBeenCalledTimes('error' in outcome ? 1 : 0);
  });

  it('shows each problem line, then the details behind a closed "Details", as the host words them', async () => {
    const advice = [DENIED, MCU, detail('1740000NOP', ': could not be opened (Device could not be opened.  Is one connected?). Install the udev rule above, then reconnect the unit.'), MCU_DETAIL];
    await pageWith([BRISA, placeholder('1740000NOP'), placeholder('1740000MCU')], { ok: report(advice) });
    expect(section().closest('[aria-live="polite"]')).not.toBeNull();
    expect(lines()).toEqual([
      `No permission to open the USB device of the attached module; install the udev rule, then reconnect: ${COMMAND}`,
      "1 unit's controller did not become ready; power-cycle the unit."
    ]);
    expect(within(section()).getByRole('button', { name: 'Details' }).getAttribute('aria-expanded')).toBe('false');
    expect(details()).toEqual([
      'Module 1740000NOP: could not be opened (Device could not be opened.  Is one connected?). Install the udev rule above, then reconnect the unit.',
      "Module 1740000MCU: the unit's controller did not become ready within 3 s (MCU is not idle). Power-cycle the unit, then refresh."
    ]);
  });

  it('has no "Details" when there are none', async () => {
    await pageWith([BRISA], { ok: report([problem({ text: '1 USB device of the FPGA modules is attached but FrontPanel did not find it; reconnect the unit.' })]) });
    expect(lines()).toEqual(['1 USB device of the FPGA modules is attached but FrontPanel did not find it; reconnect the unit.']);
    expect(within(section()).queryByRole('button', { name: 'Details' })).toBeNull();
    expect(details()).toEqual([]);
  });

  it('keeps every serial it names apart from the sentence around it', async () => {
    // U+202E would otherwise turn the page's own words after the serial right to left.
    const serial = 'AB\u202ECD';
    await pageWith([placeholder(serial)], {
      ok: report([MCU, detail(serial, ': could not be opened.'), detail(serial, ' is a different board (model 24).')])
    });
    const isolated = [...section().querySelectorAll('li bdi')].map((bdi) => bdi.textContent);
    expect(isolated).toEqual([serial, serial]);
  });

  it('"Details" is a button that opens and closes the panel it controls, closed again when the details come back', async () => {
    const failing = { ok: report([MCU, MCU_DETAIL]) };
    await pageWith([BRISA], failing);
    const button = () => within(section()).getByRole('button', { name: 'Details' });
    const panel = () => document.getElementById(button().getAttribute('aria-controls'));
    expect(panel().tagName).toBe('UL');
    expect([button().getAttribute('aria-expanded'), panel().hidden]).toEqual(['false', true]);
    await fireEvent.click(button());
    expect([button().getAttribute('aria-expanded'), panel().hidden]).toEqual(['true', false]);
    await fireEvent.click(button());
    expect([button().getAttribute('aria-expanded'), panel().hidden]).toEqual(['false', true]);

    await fireEvent.click(button());
    for (const outcome of [{ ok: report() }, failing]) {
      await fireEvent.click(screen.getByRole('button', { name: 'Refresh device list' }));
      await fake.host.answer('device_list', { ok: [BRISA] });
      await fake.host.answer('device_diagnostics', outcome);
    }
    expect([button().getAttribute('aria-expanded'), panel().hidden]).toEqual(['false', true]);
  });

  it('the udev rule is shown as a command to copy, and goes once the device opens', async () => {
    await pageWith([], { ok: report([DENIED]) });
    expect(section().querySelector('code.command').textContent).toBe(COMMAND);

    await fireEvent.click(screen.getByRole('button', { name: 'Refresh device list' }));
    await fake.host.answer('device_list', { ok: [BRISA] });
    await fake.host.answer('device_diagnostics', { ok: report() });
    expect(section()).toBeNull();
  });
});
