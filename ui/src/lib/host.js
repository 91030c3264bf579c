// The page's whole contact with the native host. The host injects window.__TESSARO__ before
// any page script runs; its invoke(command, args) settles with the host's reply or error value.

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
// Why attached modules are not listed, as of the latest device_list; null before the first.
export const getDiagnostics = () => invoke('device_diagnostics');
