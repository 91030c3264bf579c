// Turns the host's device_diagnostics report into what the page says: one line per kind of
// problem and, per module, what went wrong and what to try.

/** The udev rule that gives the user at the seat the modules' USB devices (vendor 151f). */
export const UDEV_RULE_COMMAND =
  `echo 'SUBSYSTEM=="usb", ATTR{idVendor}=="151f", TAG+="uaccess"' | ` +
  'sudo tee /etc/udev/rules.d/70-fenwir-tessaro.rules && ' +
  'sudo udevadm control --reload-rules && sudo udevadm trigger';

/** The package's resources folder, where the FPGA file is a link that update-alternatives manages. */
const PACKAGE_RESOURCES = '/usr/lib/fenwir-tessaro/resources';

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

  // No resource folder (the host names none, so no FPGA file either), so no inventory ran:
  // nothing else in the report means anything.
  if (file.folder === '' && file.state === 'missing') {
    lines.push({
      text:
        `The program did not find its resources folder (the FrontPanel library and the FPGA file ${file.name}), ` +
        'so it cannot look for units. Start it by its own path, not through a symbolic link; if it still says this, ' +
        'reinstall the program.'
    });
    return { lines, details };
  }

  // The simulator configures with the development stand-in; any other FrontPanel library cannot.
  const standIn = file.stand_in === true && report.frontpanel?.simulator === false;
  if (standIn) {
    const text =
      `The FPGA file ${file.name} in ${file.folder} is the development stand-in, not NAVRO's, so no unit can be configured.`;
    lines.push(
      file.folder === PACKAGE_RESOURCES
        ? {
            text: `${text} Install NAVRO's ${file.name}:`,
            command: `sudo update-alternatives --install ${PACKAGE_RESOURCES}/${file.name} fenwir-tessaro-fpga-file /path/to/${file.name} 50`
          }
        : { text: `${text} Put NAVRO's ${file.name} in its place.` }
    );
  }

  const deniedDevices = devices.filter((/** @type {any} */ device) => device && device.accessible === false);
  const denied = deniedDevices.length;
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

  // A module that did not open is told by its own device on the bus, found by its serial: the
  // udev rule reaches only modules plugged in after it, so one may be denied and the next not.
  /** @type {Map<string, any>} */
  const deviceBySerial = new Map();
  for (const device of devices) {
    if (typeof device?.serial === 'string' && device.serial !== '') deviceBySerial.set(device.serial, device);
  }
  const opened = byStep('open');
  const unmatched = opened.filter((/** @type {any} */ f) => !deviceBySerial.has(String(f?.fpga_serial)));
  const deniedUnmatched = deniedDevices.filter((/** @type {any} */ device) => !opened.some(
    (/** @type {any} */ f) => deviceBySerial.get(String(f?.fpga_serial)) === device)).length;
  /** @type {(failure: any) => 'denied' | 'cable' | 'either'} */
  const openCause = (failure) => {
    const device = deviceBySerial.get(String(failure?.fpga_serial));
    if (device) return device.accessible === false ? 'denied' : 'cable';
    if (deniedUnmatched === 0) return 'cable';
    // Without serials only the counts tell: as many denied devices as modules, all denied.
    return unmatched.length <= deniedUnmatched ? 'denied' : 'either';
  };
  // Of the modules no device names, those beyond the denied devices left are not denied.
  const cables =
    opened.filter((/** @type {any} */ f) => deviceBySerial.has(String(f?.fpga_serial)) && openCause(f) === 'cable').length +
    Math.max(0, unmatched.length - deniedUnmatched);
  if (cables > 0) {
    lines.push({ text: `${modules(cables)} could not be opened; check the USB cable and power.` });
  }
  const loads = byStep('fpga_load');
  if (loads.length > 0 && !standIn) {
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
  // A wait that ran out on a failed wire-out update: the unit stopped answering, its controller
  // is not to blame.
  /** @param {any} f */
  const unread = (f) => typeof f?.frontpanel_code === 'number' && f.frontpanel_code !== 0;
  const waits = byStep('mcu_wait').filter((/** @type {any} */ f) => !unread(f));
  const lost = byStep('mcu_wait').filter(unread);
  if (lost.length > 0) {
    lines.push({
      text: `${modules(lost.length)} stopped answering: ${lost.length === 1 ? 'its' : 'their'} wire-outs could not be read; check the USB cable and power.`
    });
  }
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
        advice = {
          denied: 'Install the udev rule above, then reconnect the unit.',
          cable: 'Check the USB cable and power, close any other program using the unit, then refresh.',
          either: 'If it is the module without permission, install the udev rule above and reconnect it; otherwise check the USB cable and power, then refresh.'
        }[openCause(failure)];
        break;
      case 'fpga_load':
        problem = fileUnusable ? fileText.replace(/^The/, 'the') : 'rejected the FPGA file';
        advice = fileUnusable
          ? 'Reinstall the program.'
          : standIn
            ? "Install NAVRO's FPGA file (see above), then refresh."
            : 'Power-cycle the unit, then refresh; if it persists, reinstall the program.';
        break;
      case 'host_interface':
        problem = "the FPGA design did not start its host interface";
        advice = 'Reinstall the program so that the FPGA file is the right one.';
        break;
      case 'mcu_wait':
        if (unread(failure)) {
          problem = `its wire-outs could not be read, FrontPanel code ${failure.frontpanel_code}`;
          advice = 'Check the USB cable and power, then refresh.';
        } else {
          problem = "the unit's controller did not become ready within 3 s";
          advice = 'Power-cycle the unit, then refresh.';
        }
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
