// The line the loading view shows while an inventory brings its modules up.

// How long a module takes before a screen reader is told of it: a fast inventory goes by quietly.
export const ANNOUNCE_PROGRESS_AFTER_MS = 1000;

/**
 * "Bringing up module 2 of 4 (1740000JOK)…"; without the parentheses for a module with no serial.
 * @param {{ module: number, modules: number, fpga_serial?: string }} progress
 */
export function progressText({ module, modules, fpga_serial }) {
  const serial = fpga_serial ? ` (${fpga_serial})` : '';
  return `Bringing up module ${module} of ${modules}${serial}…`;
}
