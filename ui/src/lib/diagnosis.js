// Turns the host's device_diagnostics report into what the page says: one line per kind of
// problem and, per module, what went wrong and what to try.

/** The udev rule that gives the user at the seat the modules' USB devices (vendor 151f). */
export const UDEV_RULE_COMMAND =
  `echo 'SUBSYSTEM=="usb", ATTR{idVendor}=="151f", TAG+="uaccess"' | ` +
  'sudo tee /etc/udev/rules.d/70-fenwir-tessaro.rules && ' +
  'sudo udevadm control --reload-rules && sudo udevadm trigger';

/** @param {number} n */
const modules = (n) => (n === 1 ? '1 module' : `${n} modules`);

/**
 * @typedef {{ text: string, command?: string }} Line
 * @typedef {{ serial: string, problem: string, message: string, advice: string }} Detail
 *   problem follows "Module <serial>" as it stands: ": could not be opened", " is a different board"
 * @param {any} report the device_diagnostics reply; null before any inventory
 * @returns {{ lines: Line[], details: Detail[] }} empty when every attached module is listed
 */
export function explain(report) {
  /** @type {Line[]} */
  const lines = [];
  /** @type {Detail[]} */
  const details = [];
  if (report === null || typeof report !== 'object') return { lines, details };

  const failures = Array.isArray(report.failures) ? report.failures : [];
  const others = Array.isArray(report.other_modules) ? report.other_modules : [];
  const devices = Array.isArray(report.bus?.devices) ? report.bus.devices : [];
  const file = report.fpga_file ?? {};
  const fileUnusable = file.state === 'missing' || file.state === 'empty';
  const fileText =
    file.state === 'empty'
      ? `The FPGA file ${file.name} in ${file.folder} is empty`
      : `The FPGA file ${file.name} is missing from ${file.folder}`;

  const denied = devices.filter((/** @type {any} */ device) => device && device.accessible === false).length;
  if (denied > 0) {
    lines.push({
      text:
        `No permission to open ${denied === 1 ? 'the USB device' : `${denied} USB devices`} of the attached ` +
        `${denied === 1 ? 'module' : 'modules'}; install the udev rule, then reconnect:`,
      command: UDEV_RULE_COMMAND
    });
  }

  // Devices on the bus that FrontPanel did not enumerate at all, though this user may open them.
  const enumerated = (Number(report.units) || 0) + others.length;
  const unseen = devices.length - enumerated;
  if (denied === 0 && unseen > 0) {
    lines.push({
      text: `${unseen === 1 ? '1 USB device' : `${unseen} USB devices`} of the FPGA modules ${unseen === 1 ? 'is' : 'are'} attached but FrontPanel did not find ${unseen === 1 ? 'it' : 'them'}; reconnect the unit.`
    });
  }

  /** @param {string} step */
  const byStep = (step) => failures.filter((/** @type {any} */ f) => f?.step === step);
  const opened = byStep('open');
  if (opened.length > 0 && denied === 0) {
    lines.push({ text: `${modules(opened.length)} could not be opened; check the USB cable and power.` });
  }
  const loads = byStep('fpga_load');
  if (loads.length > 0) {
    lines.push({
      text: fileUnusable
        ? `${fileText}; reinstall the program.`
        : `${modules(loads.length)} rejected the FPGA file; power-cycle the ${loads.length === 1 ? 'unit' : 'units'}.`
    });
  }
  const hosts = byStep('host_interface');
  if (hosts.length > 0) {
    lines.push({ text: `${modules(hosts.length)} did not start the FPGA design's host interface; reinstall the program.` });
  }
  const waits = byStep('mcu_wait');
  if (waits.length > 0) {
    lines.push({
      text: `${waits.length === 1 ? "1 unit's controller" : `The controllers of ${waits.length} units`} did not become ready; power-cycle the ${waits.length === 1 ? 'unit' : 'units'}.`
    });
  }
  if (others.length > 0) {
    const models = [...new Set(others.map((/** @type {any} */ o) => o?.model))].join(', ');
    lines.push({
      text: `${others.length === 1 ? '1 attached module is a different board' : `${others.length} attached modules are different boards`} (model ${models}), not a NAVRO unit.`
    });
  }

  for (const failure of failures) {
    const serial = String(failure?.fpga_serial ?? '');
    const message = String(failure?.message ?? '');
    let problem;
    let advice;
    switch (failure?.step) {
      case 'open':
        problem = 'could not be opened';
        advice = denied > 0 ? 'Install the udev rule above, then reconnect the unit.' : 'Check the USB cable and power, close any other program using the unit, then refresh.';
        break;
      case 'fpga_load':
        problem = fileUnusable ? fileText.replace(/^The/, 'the') : 'rejected the FPGA file';
        advice = fileUnusable ? 'Reinstall the program.' : 'Power-cycle the unit, then refresh; if it persists, reinstall the program.';
        break;
      case 'host_interface':
        problem = "the FPGA design did not start its host interface";
        advice = 'Reinstall the program so that the FPGA file is the right one.';
        break;
      case 'mcu_wait':
        problem = "the unit's controller did not become ready within 3 s";
        advice = 'Power-cycle the unit, then refresh.';
        break;
      default:
        problem = 'did not come up';
        advice = 'Power-cycle the unit, then refresh.';
    }
    details.push({ serial, problem: `: ${problem}`, message, advice });
  }
  for (const other of others) {
    details.push({
      serial: String(other?.fpga_serial ?? ''),
      problem: ` is a different board (model ${other?.model})`,
      message: '',
      advice: 'Nothing to do: it is not a NAVRO unit.'
    });
  }
  // Denied devices that FrontPanel never listed have no serial to show; the line above says it.
  return { lines, details };
}
