// Development stand-in for the native host, used only by `npm run dev` in a plain browser.

import { productName, version } from 'virtual:identity';

let DEMO_UNITS = [
  {
    fpga_serial: 'SIM-DEMO-0001',
    max_rhd: 512,
    max_rhs: 32,
    navro_serial: '1A2B3C4D',
    navro_type: 'NAVRO Brisa',
    rhd: 128,
    rhs: 32
  },
  {
    fpga_serial: 'SIM-DEMO-0002',
    max_rhd: 0,
    max_rhs: 0,
    navro_serial: '',
    navro_type: 'Unknown',
    rhd: 0,
    rhs: 0
  },
  {
    fpga_serial: 'SIM-DEMO-0003',
    max_rhd: 1024,
    max_rhs: 128,
    navro_serial: 'C0FFEE',
    navro_type: 'NAVRO Tivra',
    rhd: 1024,
    rhs: 0
  }
];

const BUILTINS = {
  'builtin:app.version': version,
  'builtin:app.name': productName,
  'builtin:os.arch': 'x86_64',
  'builtin:os.platform': 'linux',
  'builtin:os.version': '12',
  'builtin:os.type': 'Linux',
  'builtin:os.tempdir': '/tmp',
  'builtin:units.simulated': true
};

/** @type {Map<string, Set<(detail?: any) => void>>} */
const listeners = new Map();

/**
 * @param {string} event
 * @param {(detail?: any) => void} listener
 */
export function simulatedListen(event, listener) {
  if (!listeners.has(event)) listeners.set(event, new Set());
  listeners.get(event)?.add(listener);
  return () => listeners.get(event)?.delete(listener);
}

/**
 * @param {string} event
 * @param {unknown} [detail]
 */
function raise(event, detail) {
  for (const listener of listeners.get(event) ?? []) listener(detail);
}

// In the browser console of `npm run dev`: tessaroDev.attach() / tessaroDev.detach() plug a
// demonstration unit in or out and raise the event the native host raises.
const SPARE_UNIT = {
  fpga_serial: 'SIM-DEMO-0004',
  max_rhd: 512,
  max_rhs: 32,
  navro_serial: 'BEEF04',
  navro_type: 'NAVRO Brisa',
  rhd: 256,
  rhs: 16
};
export const devControls = {
  attach() {
    DEMO_UNITS = [...DEMO_UNITS.filter((unit) => unit.fpga_serial !== SPARE_UNIT.fpga_serial), SPARE_UNIT];
    raise('units-changed');
  },
  detach() {
    DEMO_UNITS = DEMO_UNITS.filter((unit) => unit.fpga_serial !== SPARE_UNIT.fpga_serial);
    raise('units-changed');
  }
};
if (typeof window !== 'undefined') Object.assign(window, { tessaroDev: devControls });

// How long the stand-in takes to bring up a module, and the inventories it has begun.
const MODULE_MS = 700;
let inventories = 0;

/** @param {number} ms */
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/**
 * @param {string} command
 * @param {Record<string, unknown>} _args
 */
export async function simulatedInvoke(command, _args) {
  if (Object.hasOwn(BUILTINS, command)) return /** @type {Record<string, unknown>} */ (BUILTINS)[command];
  if (command.startsWith('plugin:')) throw `plugin command ${command} refused`;
  if (command === 'device_list') {
    // The real inventory waits 1 s before it enumerates, then brings each module up in turn.
    await sleep(1000);
    const units = structuredClone(DEMO_UNITS);
    inventories += 1;
    for (const [index, unit] of units.entries()) {
      raise('inventory-progress', { fpga_serial: unit.fpga_serial, inventory: inventories, module: index + 1, modules: units.length });
      await sleep(MODULE_MS);
    }
    return units;
  }
  if (command === 'device_diagnostics') {
    return {
      // The host works the advice out (host/src/app/Advice.cpp); a stand-in line of it.
      advice: [{ kind: 'problem', parts: [{ text: "1 unit's controller did not become ready; power-cycle the unit." }] }],
      bus: { devices: DEMO_UNITS.map(() => ({ accessible: true, devnode: '' })), source: 'simulator' },
      failures: [{ fpga_serial: 'SIM-DEMO-0002', frontpanel_code: null, message: 'MCU is not idle', step: 'mcu_wait' }],
      fpga_file: { folder: 'resources', name: 'dalo7310a75.bit', state: 'present' },
      frontpanel: { path: 'resources/libokFrontPanel.so', same_major: true, version: '5.2.11-simulator', written_for: '5.2.11' },
      other_modules: [],
      units: DEMO_UNITS.length
    };
  }
  throw `command ${command} not found`;
}
