// The page's whole contact with the native host. The host injects window.__TESSARO__ before
// any page script runs; its invoke(command, args) settles with the host's reply or error value,
// and its listen(event, listener) hears the events the host raises.

/**
 * @param {string} command
 * @param {Record<string, unknown>} [args]
 * @returns {Promise<unknown>}
 */
export async function invoke(command, args = {}) {
  const bridge = globalThis.__TESSARO__;
  if (bridge) return bridge.invoke(command, args);
  // `npm run dev` in a plain browser: answer from a stand-in. The condition is a build-time
  // constant, so the production build drops the stand-in entirely.
  if (import.meta.env.DEV) {
    const { simulatedInvoke } = await import('./simulatedHost.js');
    return simulatedInvoke(command, args);
  }
  throw new Error('the native host is not available');
}

export const getAppVersion = () => invoke('builtin:app.version');
export const getArch = () => invoke('builtin:os.arch');
export const getPlatform = () => invoke('builtin:os.platform');
export const getOsVersion = () => invoke('builtin:os.version');

export const listDevices = () => invoke('device_list');
export const getUnitsSimulated = () => invoke('builtin:units.simulated');

/**
 * Calls `listener` each time the host raises `event`; returns the function that stops it.
 * @param {string} event
 * @param {(detail?: any) => void} listener
 * @returns {() => void}
 */
export function listen(event, listener) {
  const bridge = globalThis.__TESSARO__;
  if (bridge) return bridge.listen ? bridge.listen(event, listener) : () => {};
  if (import.meta.env.DEV) {
    let stop = () => {};
    let stopped = false;
    import('./simulatedHost.js').then((simulated) => {
      if (!stopped) stop = simulated.simulatedListen(event, listener);
    });
    return () => {
      stopped = true;
      stop();
    };
  }
  return () => {};
}

// Raised when a unit is attached or detached (or the simulator's scenario changes), once per burst.
export const onUnitsChanged = (/** @type {() => void} */ listener) => listen('units-changed', listener);

/**
 * @typedef {{ inventory: number, module: number, modules: number, fpga_serial: string }} InventoryProgress
 */
// Raised as each module of an inventory the page waits for begins to come up. Inventories are
// numbered in the order they begin, so a late word of an older one can be told apart.
export const onInventoryProgress = (/** @type {(progress: InventoryProgress) => void} */ listener) =>
  listen('inventory-progress', listener);

// Why attached modules are not listed, as of the latest inventory (or the one under way);
// null before the first.
export const getDiagnostics = () => invoke('device_diagnostics');
