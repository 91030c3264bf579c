import { fireEvent, render, screen, within } from '@testing-library/svelte';
import { describe, expect, it } from 'vitest';
import Page from '../src/routes/+page.svelte';
import { UDEV_RULE_COMMAND } from '../src/lib/diagnosis.js';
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

const FILE = { folder: '/usr/lib/fenwir-tessaro/resources', name: 'dalo7310a75.bit', state: 'present' };
const SIMULATOR = { path: '/usr/lib/fenwir-tessaro/simulator/libokFrontPanel.so', same_major: true, simulator: true, version: '5.2.11-simulator', written_for: '5.2.11' };
const VENDOR = { path: '/opt/FrontPanel/lib/libokFrontPanel.so', same_major: true, simulator: false, version: '5.2.11', written_for: '5.2.11' };
const STAND_IN = { ...FILE, stand_in: true };
const STAND_IN_TEXT =
  "The FPGA file dalo7310a75.bit in /usr/lib/fenwir-tessaro/resources is the development stand-in, not NAVRO's, " +
  "so no unit can be configured. Install NAVRO's dalo7310a75.bit: " +
  'sudo update-alternatives --install /usr/lib/fenwir-tessaro/resources/dalo7310a75.bit fenwir-tessaro-fpga-file /path/to/dalo7310a75.bit 50';
const report = ({ failures = [], others = [], devices = [{ accessible: true, devnode: '/dev/bus/usb/001/004' }], file = FILE, frontpanel = SIMULATOR, units = 1 } = {}) => ({
  bus: { devices, source: 'udev' },
  failures,
  fpga_file: file,
  frontpanel,
  other_modules: others,
  units
});
const failure = (fpga_serial, step, message, frontpanel_code = null) => ({ fpga_serial, frontpanel_code, message, step });
const OPEN_TEXT = 'Device could not be opened.  Is one connected?';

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
    { name: 'nothing attached', units: [], outcome: { ok: report({ devices: [], units: 0 }) } },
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

  const said = [
    {
      name: 'no permission on the USB device',
      units: [placeholder('1740000NOP')],
      report: report({
        failures: [failure('1740000NOP', 'open', OPEN_TEXT)],
        devices: [{ accessible: false, devnode: '/dev/bus/usb/001/004' }]
      }),
      lines: [`No permission to open the USB device of the attached module; install the udev rule, then reconnect: ${UDEV_RULE_COMMAND}`],
      details: [`Module 1740000NOP: could not be opened (${OPEN_TEXT}). Install the udev rule above, then reconnect the unit.`]
    },
    {
      name: 'a module that will not open, with access',
      units: [BRISA, placeholder('1740000NOP')],
      report: report({ failures: [failure('1740000NOP', 'open', OPEN_TEXT)] }),
      lines: ['1 module could not be opened; check the USB cable and power.'],
      details: [`Module 1740000NOP: could not be opened (${OPEN_TEXT}). Check the USB cable and power, close any other program using the unit, then refresh.`]
    },
    {
      name: 'the FPGA file missing',
      units: [placeholder('A1'), placeholder('B2')],
      report: report({
        failures: [failure('A1', 'fpga_load', 'FPGA configuration failed with error : -7'), failure('B2', 'fpga_load', 'FPGA configuration failed with error : -7')],
        file: { ...FILE, state: 'missing' }
      }),
      lines: ['The FPGA file dalo7310a75.bit is missing from /usr/lib/fenwir-tessaro/resources; reinstall the program.'],
      details: [
        'Module A1: the FPGA file dalo7310a75.bit is missing from /usr/lib/fenwir-tessaro/resources (FPGA configuration failed with error : -7). Reinstall the program.',
        'Module B2: the FPGA file dalo7310a75.bit is missing from /usr/lib/fenwir-tessaro/resources (FPGA configuration failed with error : -7). Reinstall the program.'
      ]
    },
    {
      name: 'the FPGA file empty',
      units: [placeholder('A1')],
      report: report({ failures: [failure('A1', 'fpga_load', 'FPGA configuration failed with error : -6')], file: { ...FILE, state: 'empty' } }),
      lines: ['The FPGA file dalo7310a75.bit in /usr/lib/fenwir-tessaro/resources is empty; reinstall the program.'],
      details: ['Module A1: the FPGA file dalo7310a75.bit in /usr/lib/fenwir-tessaro/resources is empty (FPGA configuration failed with error : -6). Reinstall the program.']
    },
    {
      name: 'the FPGA load rejected',
      units: [placeholder('A1')],
      report: report({ failures: [failure('A1', 'fpga_load', 'FPGA configuration failed with error : -3')] }),
      lines: ['1 module rejected the FPGA file; power-cycle the unit.'],
      details: ['Module A1: rejected the FPGA file (FPGA configuration failed with error : -3). Power-cycle the unit, then refresh; if it persists, reinstall the program.']
    },
    {
      // What the vendor's library answers to the stand-in design; power-cycling will not help.
      name: "the vendor's library with the stand-in FPGA file",
      units: [placeholder('A1')],
      report: report({ failures: [failure('A1', 'fpga_load', 'FPGA configuration failed with error : -3')], file: STAND_IN, frontpanel: VENDOR }),
      lines: [STAND_IN_TEXT],
      details: ["Module A1: rejected the FPGA file (FPGA configuration failed with error : -3). Install NAVRO's FPGA file (see above), then refresh."]
    },
    {
      name: "the vendor's library with the stand-in FPGA file, no unit attached yet",
      units: [],
      report: report({ devices: [], file: STAND_IN, frontpanel: VENDOR, units: 0 }),
      lines: [STAND_IN_TEXT],
      details: []
    },
    {
      // Outside the package the file is no managed link: the advice names the folder only.
      name: 'the stand-in FPGA file in an install tree of its own',
      units: [],
      report: report({ devices: [], file: { ...STAND_IN, folder: '/opt/fenwir-tessaro/lib/fenwir-tessaro/resources' }, frontpanel: VENDOR, units: 0 }),
      lines: [
        "The FPGA file dalo7310a75.bit in /opt/fenwir-tessaro/lib/fenwir-tessaro/resources is the development stand-in, not NAVRO's, " +
          "so no unit can be configured. Put NAVRO's dalo7310a75.bit in its place."
      ],
      details: []
    },
    {
      // The simulator configures with the stand-in: nothing to say about the file.
      name: 'the simulator with the stand-in FPGA file',
      units: [BRISA, placeholder('1740000MCU')],
      report: report({ failures: [failure('1740000MCU', 'mcu_wait', 'MCU is not idle')], file: STAND_IN, units: 2 }),
      lines: ["1 unit's controller did not become ready; power-cycle the unit."],
      details: ["Module 1740000MCU: the unit's controller did not become ready within 3 s (MCU is not idle). Power-cycle the unit, then refresh."]
    },
    {
      name: 'no host interface',
      units: [placeholder('A1')],
      report: report({ failures: [failure('A1', 'host_interface', 'FrontPanel is not supported in this FPGA configuration.')] }),
      lines: ["1 module did not start the FPGA design's host interface; reinstall the program."],
      details: ['Module A1: the FPGA design did not start its host interface (FrontPanel is not supported in this FPGA configuration.). Reinstall the program so that the FPGA file is the right one.']
    },
    {
      name: 'an MCU that never becomes idle',
      units: [BRISA, placeholder('1740000MCU')],
      report: report({ failures: [failure('1740000MCU', 'mcu_wait', 'MCU is not idle')], units: 2 }),
      lines: ["1 unit's controller did not become ready; power-cycle the unit."],
      details: ["Module 1740000MCU: the unit's controller did not become ready within 3 s (MCU is not idle). Power-cycle the unit, then refresh."]
    },
    {
      // The wait ran out on a failed wire-out update: the unit stopped answering, not its controller.
      name: 'a unit whose wire-outs could not be read',
      units: [BRISA, placeholder('1740000OUT')],
      report: report({ failures: [failure('1740000OUT', 'mcu_wait', 'MCU is not idle', -8)], units: 2 }),
      lines: ['1 module stopped answering: its wire-outs could not be read; check the USB cable and power.'],
      details: ['Module 1740000OUT: its wire-outs could not be read, FrontPanel code -8 (MCU is not idle). Check the USB cable and power, then refresh.']
    },
    {
      name: 'a device on the bus that FrontPanel did not find',
      units: [BRISA],
      report: report({ devices: [{ accessible: true, devnode: '/dev/bus/usb/001/004' }, { accessible: true, devnode: '/dev/bus/usb/001/009' }] }),
      lines: ['1 USB device of the FPGA modules is attached but FrontPanel did not find it; reconnect the unit.'],
      details: []
    },
    {
      // The udev rule reaches only modules plugged in after it: one module is denied, another
      // does not open for a reason of its own. The bus names each device by its serial.
      name: 'one module without permission, another that does not open',
      units: [BRISA, placeholder('1740000NOP'), placeholder('1740000CBL')],
      report: report({
        failures: [failure('1740000NOP', 'open', OPEN_TEXT), failure('1740000CBL', 'open', OPEN_TEXT)],
        devices: [
          { accessible: true, devnode: '/dev/bus/usb/001/004', serial: '1740000JOK' },
          { accessible: false, devnode: '/dev/bus/usb/001/005', serial: '1740000NOP' },
          { accessible: true, devnode: '/dev/bus/usb/001/006', serial: '1740000CBL' }
        ],
        units: 3
      }),
      lines: [
        `No permission to open the USB device of the attached module; install the udev rule, then reconnect: ${UDEV_RULE_COMMAND}`,
        '1 module could not be opened; check the USB cable and power.'
      ],
      details: [
        `Module 1740000NOP: could not be opened (${OPEN_TEXT}). Install the udev rule above, then reconnect the unit.`,
        `Module 1740000CBL: could not be opened (${OPEN_TEXT}). Check the USB cable and power, close any other program using the unit, then refresh.`
      ]
    },
    {
      // A bus that names no serials: which module lacks permission cannot be told, only how many.
      name: 'more modules that do not open than devices without permission, serials unknown',
      units: [placeholder('1740000NOP'), placeholder('1740000CBL')],
      report: report({
        failures: [failure('1740000NOP', 'open', OPEN_TEXT), failure('1740000CBL', 'open', OPEN_TEXT)],
        devices: [
          { accessible: false, devnode: '/dev/bus/usb/001/005' },
          { accessible: true, devnode: '/dev/bus/usb/001/006' }
        ],
        units: 2
      }),
      lines: [
        `No permission to open the USB device of the attached module; install the udev rule, then reconnect: ${UDEV_RULE_COMMAND}`,
        '1 module could not be opened; check the USB cable and power.'
      ],
      details: [
        `Module 1740000NOP: could not be opened (${OPEN_TEXT}). If it is the module without permission, install the udev rule above and reconnect it; otherwise check the USB cable and power, then refresh.`,
        `Module 1740000CBL: could not be opened (${OPEN_TEXT}). If it is the module without permission, install the udev rule above and reconnect it; otherwise check the USB cable and power, then refresh.`
      ]
    },
    {
      // Started through a symbolic link, or moved out of its install tree: no inventory ever runs.
      name: 'no resource folder',
      units: [],
      report: report({
        devices: [{ accessible: true, devnode: '/dev/bus/usb/001/004' }, { accessible: true, devnode: '/dev/bus/usb/001/005' }],
        file: { folder: '', name: 'dalo7310a75.bit', state: 'missing' },
        units: 0
      }),
      lines: [
        'The program did not find its resources folder (the FrontPanel library and the FPGA file dalo7310a75.bit), so it cannot look for units. Start it by its own path, not through a symbolic link; if it still says this, reinstall the program.'
      ],
      details: []
    },
    {
      name: 'a module of another board',
      units: [BRISA],
      report: report({ others: [{ fpga_serial: '1723000ABC', model: 24 }] }),
      lines: ['1 attached module is a different board (model 24), not a NAVRO unit.'],
      details: ['Module 1723000ABC is a different board (model 24). Nothing to do: it is not a NAVRO unit.']
    },
    {
      name: 'every kind at once, one line per kind',
      units: [BRISA],
      report: report({
        failures: [failure('M1', 'mcu_wait', 'MCU is not idle'), failure('O1', 'open', OPEN_TEXT), failure('M2', 'mcu_wait', 'MCU is not idle')],
        others: [{ fpga_serial: 'X1', model: 24 }, { fpga_serial: 'X2', model: 0 }]
      }),
      lines: [
        '1 module could not be opened; check the USB cable and power.',
        'The controllers of 2 units did not become ready; power-cycle the units.',
        '2 attached modules are different boards (model 24, 0), not a NAVRO unit.'
      ],
      details: [
        "Module M1: the unit's controller did not become ready within 3 s (MCU is not idle). Power-cycle the unit, then refresh.",
        `Module O1: could not be opened (${OPEN_TEXT}). Check the USB cable and power, close any other program using the unit, then refresh.`,
        "Module M2: the unit's controller did not become ready within 3 s (MCU is not idle). Power-cycle the unit, then refresh.",
        'Module X1 is a different board (model 24). Nothing to do: it is not a NAVRO unit.',
        'Module X2 is a different board (model 0). Nothing to do: it is not a NAVRO unit.'
      ]
    }
  ];
  it.each(said)('says what went wrong and what to try: $name', async ({ units, report: diagnostics, lines: expectedLines, details: expectedDetails }) => {
    await pageWith(units, { ok: diagnostics });
    expect(section()).not.toBeNull();
    expect(section().closest('[aria-live="polite"]')).not.toBeNull();
    expect(lines()).toEqual(expectedLines);
    const disclosure = within(section()).queryByRole('button', { name: 'Details' });
    expect(disclosure?.getAttribute('aria-expanded')).toBe(expectedDetails.length > 0 ? 'false' : undefined);
    expect(details()).toEqual(expectedDetails);
  });

  it('keeps every serial it names apart from the sentence around it', async () => {
    // U+202E would otherwise turn the page's own words after the serial right to left.
    const serial = 'AB\u202ECD';
    await pageWith([placeholder(serial)], {
      ok: report({ failures: [failure(serial, 'open', OPEN_TEXT)], others: [{ fpga_serial: serial, model: 24 }] })
    });
    const isolated = [...section().querySelectorAll('li bdi')].map((bdi) => bdi.textContent);
    expect(isolated).toEqual([serial, serial]);
  });

  it('"Details" is a button that opens and closes the panel it controls, closed again when the details come back', async () => {
    const failing = { ok: report({ failures: [failure('1740000MCU', 'mcu_wait', 'MCU is not idle')] }) };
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
    await pageWith([], { ok: report({ devices: [{ accessible: false, devnode: '/dev/bus/usb/001/004' }], units: 0 }) });
    expect(section().querySelector('code').textContent).toBe(UDEV_RULE_COMMAND);
    expect(UDEV_RULE_COMMAND).toContain('ATTR{idVendor}=="151f"');

    await fireEvent.click(screen.getByRole('button', { name: 'Refresh device list' }));
    await fake.host.answer('device_list', { ok: [BRISA] });
    await fake.host.answer('device_diagnostics', { ok: report() });
    expect(section()).toBeNull();
  });
});
