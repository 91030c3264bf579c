// The program from a terminal: its options and exit statuses, the unit list as a table and as
// JSON, the progress line, and the inventory lock between two runs. No display, no session bus.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, readFileSync, realpathSync, symlinkSync, writeFileSync } from 'node:fs';
import { constants } from 'node:os';
import { dirname, join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { binary, brisa, folder, machineLock, openings, openLogEnv, packageLock, run, start, terminalEnv, tivra, waitFor,
  withRunLock } from './command-line.mjs';
import { version } from './identity.mjs';

const header = [/^ +Dalo - Headstage +Mirel \(Stim-Rec\) - Headstage$/, /^Type +NAVRO Serial +Available \/ Supported +Available \/ Supported$/];
const brisaLine = /^NAVRO Brisa +1A2B3C4D +128 \/ 512 +32 \/ 32$/m;
const tivraLine = /^NAVRO Tivra +BEEF +1024 \/ 1024 +128 \/ 128$/m;
const deviceListKeys = ['fpga_serial', 'max_rhd', 'max_rhs', 'navro_serial', 'navro_type', 'rhd', 'rhs'];
const simulatedLine = "Simulated units: the FrontPanel library in use is the simulator, not the vendor's.";
const asRoot = { skip: process.getuid() !== 0 && 'needs root: a mount namespace of its own, another user' };

let scenarios;
before(() => { scenarios = folder(); });
after(() => scenarios.remove());

// The program beside its FrontPanel library, laid out as `resources` says: an installed program,
// which takes the machine's lock. With `fpgaFile`, the build's stand-in is in its resources.
function installed(name, { resourcesFolder, fpgaFile = false }) {
  const top = join(scenarios.path, name);
  mkdirSync(join(top, 'bin', 'resources'), { recursive: true });
  copyFileSync(binary, join(top, 'bin', 'fenwir-tessaro'));
  copyFileSync(join(dirname(binary), 'resources', 'libokFrontPanel.so'), join(top, 'bin', 'resources', 'libokFrontPanel.so'));
  if (resourcesFolder) mkdirSync(join(top, 'lib', 'fenwir-tessaro', 'resources'), { recursive: true });
  if (fpgaFile) {
    copyFileSync(join(dirname(binary), 'resources', 'dalo7310a75.bit'),
      join(top, 'lib', 'fenwir-tessaro', 'resources', 'dalo7310a75.bit'));
  }
  return join(top, 'bin', 'fenwir-tessaro');
}

describe('options', () => {
  test('--help and -h print the usage and end with 0', () => {
    const long = run(['--help']);
    assert.equal(long.status, 0, long.stderr);
    assert.match(long.stdout, /^Usage: fenwir-tessaro /);
    for (const option of ['--list', '--json', '--version', '-h, --help']) assert.ok(long.stdout.includes(option), option);
    assert.equal(long.stderr, '');
    const short = run(['-h']);
    assert.deepEqual([short.status, short.stdout, short.stderr], [0, long.stdout, '']);
  });

  test('--version names the version and the FrontPanel library loaded', () => {
    const result = run(['--version']);
    assert.equal(result.status, 0, result.stderr);
    const [first, second, third, ...rest] = result.stdout.split('\n');
    assert.equal(first, `fenwir-tessaro ${version}`);
    const library = second.match(/^FrontPanel library: (\/.*libokFrontPanel\.so), version 5\.2\.11-simulator$/);
    assert.ok(library, second);
    assert.ok(existsSync(library[1]), library[1]);
    // Run from its build folder, the program takes that folder's lock, which the build made.
    const lock = join(dirname(binary), 'fenwir-tessaro-inventory.lock');
    assert.equal(third, `Inventory lock: ${lock} (this build folder's own; an installed program takes the machine's)`);
    assert.ok(existsSync(lock), lock);
    assert.deepEqual(rest, ['']);
  });

  // Status 2 and no window: without a display, trying one would end with 101.
  for (const [args, named] of [[['--frobnicate'], "unknown option '--frobnicate'"],
    [['stray'], "unexpected argument 'stray'"], [['--list', '--lst'], "unknown option '--lst'"],
    [['--json'], '--json goes with --list'], [['--', '--list'], "unexpected argument '--list'"],
    [['--list', '--timeout', 'soon'], "--timeout takes seconds from 0 to 86400, not 'soon'"]]) {
    test(`${args.join(' ')}: one line naming it, a hint, status 2`, () => {
      const result = run(args);
      assert.equal(result.status, 2, result.stderr);
      assert.equal(result.stdout, '');
      assert.equal(result.stderr, `fenwir-tessaro: ${named}; try 'fenwir-tessaro --help'\n`);
    });
  }
});

describe('--list', () => {
  test('the demonstration set: simulated, the units, the module that did not come up, status 1', () => {
    const result = run(['--list']);
    assert.equal(result.status, 1, result.stderr);
    const lines = result.stdout.trimEnd().split('\n');
    assert.equal(lines[0], simulatedLine);
    assert.match(lines[1], header[0]);
    assert.match(lines[2], header[1]);
    assert.match(lines[3], /^NAVRO Brisa +1A2B3C4D +128 \/ 512 +32 \/ 32$/);
    assert.match(lines[4], /^NAVRO Tivra +4D2F1 +/);
    // Under the table, after a blank line, the window's lines: the report's own advice.
    assert.equal(lines[5], '');
    const { advice } = JSON.parse(run(['--list', '--json']).stdout).diagnostics;
    const adviceText = advice.map((line) => line.parts.map((part) => part.text).join(''));
    assert.deepEqual(lines.slice(6), adviceText);
    assert.ok(adviceText.some((line) => line.startsWith('Module 1812000XYZ: could not be opened')), result.stdout);
    // Not a terminal: no progress.
    assert.equal(result.stderr, '');
  });

  test('--json: the device_list records and the diagnostics report, in one document', () => {
    const result = run(['--list', '--json']);
    assert.equal(result.status, 1, result.stderr);
    const document = JSON.parse(result.stdout);
    assert.deepEqual(Object.keys(document), ['diagnostics', 'format', 'simulated', 'units']);
    assert.equal(document.format, 1);
    assert.equal(document.simulated, true);
    assert.deepEqual(document.units.map((unit) => unit.navro_type), ['NAVRO Brisa', 'Unknown', 'NAVRO Tivra']);
    for (const unit of document.units) assert.deepEqual(Object.keys(unit), deviceListKeys);
    const { diagnostics } = document;
    for (const key of ['bus', 'failures', 'fpga_file', 'frontpanel', 'other_modules', 'units']) {
      assert.ok(key in diagnostics, key);
    }
    assert.deepEqual(diagnostics.failures.map((failure) => [failure.fpga_serial, failure.step]),
      [['1812000XYZ', 'open']]);
    assert.deepEqual(diagnostics.other_modules, [{ fpga_serial: '1723000ABC', model: 24 }]);
    assert.equal(diagnostics.fpga_file.state, 'present');
  });

  const cases = [
    { what: 'two units', modules: [brisa, tivra], status: 0, lines: [brisaLine, tivraLine] },
    { what: 'none attached', modules: [], status: 0, lines: [/^No NAVRO detected\.$/m] },
    { what: 'a unit whose MCU stays busy', modules: [brisa, { serial: '2040000BSY', mcu_busy_ms: -1 }], status: 1,
      lines: [brisaLine, /^1 unit's controller did not become ready; power-cycle the unit\.$/m,
        /^Module 2040000BSY: the unit's controller did not become ready within 3 s \(MCU is not idle\)\. Power-cycle the unit, then run the listing again\.$/m],
      failures: [['2040000BSY', 'mcu_wait']] },
    { what: 'a module of another board only', modules: [{ serial: '1723000ABC', model: 24 }], status: 0,
      lines: [/^No NAVRO detected\.$/m] },
    { what: 'a unit this user may not open', modules: [brisa, { serial: '2040000NOP', accessible: false }], status: 1,
      lines: [brisaLine, /^No permission to open the USB device of the attached module; /m],
      failures: [['2040000NOP', 'open']] },
    // Attached, but FrontPanel finds none: only the bus tells of it.
    { what: 'a unit FrontPanel does not find', modules: [brisa], deviceCount: 0, status: 1, units: 0,
      lines: [/^No NAVRO detected\.$/m, /^1 USB device of the FPGA modules is attached but FrontPanel did not find it; /m] },
  ];
  for (const c of cases) {
    test(`${c.what}: status ${c.status}`, () => {
      const env = { TESSARO_FRONTPANEL_SIM: scenarios.scenario(c.modules, `${c.what}.json`, c.deviceCount) };
      const table = run(['--list'], { env });
      assert.equal(table.status, c.status, table.stdout + table.stderr);
      for (const line of c.lines) assert.match(table.stdout, line);
      const json = run(['--list', '--json'], { env });
      assert.equal(json.status, c.status, json.stderr);
      const document = JSON.parse(json.stdout);
      assert.equal(document.units.length, c.units ?? c.modules.filter((module) => (module.model ?? 43) === 43).length);
      assert.deepEqual(document.diagnostics.failures.map((failure) => [failure.fpga_serial, failure.step]),
        c.failures ?? []);
    });
  }

  test('a scenario file that cannot be read: the simulator says so once, no units, status 0', () => {
    const result = run(['--list'], { env: { TESSARO_FRONTPANEL_SIM: scenarios.path } });
    assert.equal(result.status, 0, result.stderr);
    assert.equal(result.stdout, `${simulatedLine}\nNo NAVRO detected.\n`);
    assert.equal(result.stderr,
      `FrontPanel simulator: scenario ${scenarios.path}: not a regular file; no modules attached\n`);
  });

  // Each says what is true of the program's place, in the window's words, and only under the table.
  test('no resources folder: what is missing from the install, status 3, the empty list', () => {
    const program = installed('no-folder', { resourcesFolder: false });
    const table = run(['--list'], { program });
    assert.equal(table.status, 3);
    assert.equal(table.stderr, '');
    assert.equal(table.stdout, `${simulatedLine}\nNo NAVRO detected.\n\nThe program's resources folder, `
      + `${join(scenarios.path, 'no-folder', 'lib', 'fenwir-tessaro')}, is missing (the FrontPanel library and the FPGA `
      + 'file dalo7310a75.bit belong in it), so it cannot look for units. Reinstall the program.\n');
    const json = run(['--list', '--json'], { program });
    assert.equal(json.status, 3);
    const document = JSON.parse(json.stdout);
    assert.deepEqual(document.units, []);
    assert.equal(document.simulated, true);
    assert.deepEqual(document.diagnostics.fpga_file, { folder: null, name: 'dalo7310a75.bit', stand_in: false, state: 'missing' });
    assert.deepEqual(document.diagnostics.advice.map((line) => line.parts.map((part) => part.text).join('')),
      table.stdout.trimEnd().split('\n').slice(3));
  });

  test('started through a symbolic link: its real path', () => {
    const link = join(scenarios.path, 'linked-program');
    symlinkSync(binary, link);
    const table = run(['--list'], { program: link });
    assert.equal(table.status, 3);
    assert.equal(table.stderr, '');
    assert.match(table.stdout, new RegExp(`^The program was started through a symbolic link, .* Start it by its real path: ${realpathSync(binary)}$`, 'm'));
  });

  // A build folder of a build that trusts only where it is installed, as a release build in its own.
  test('a build folder not laid out as installed: how to install it', () => {
    const top = join(scenarios.path, 'other-build');
    mkdirSync(join(top, 'resources'), { recursive: true });
    copyFileSync(binary, join(top, 'fenwir-tessaro'));
    copyFileSync(join(dirname(binary), 'resources', 'libokFrontPanel.so'), join(top, 'resources', 'libokFrontPanel.so'));
    writeFileSync(join(top, 'CMakeCache.txt'), '# a build folder\n');
    const table = run(['--list'], { program: join(top, 'fenwir-tessaro') });
    assert.equal(table.status, 3);
    assert.equal(table.stderr, '');
    assert.match(table.stdout, new RegExp(`^The program in ${top} is a build that looks for its resources only where it is installed, .* `
      + `sudo cmake --install ${top} --prefix /opt/fenwir-tessaro && /opt/fenwir-tessaro/bin/fenwir-tessaro$`, 'm'));
  });

  test('a missing FPGA file: every unit fails its load, status 3', asRoot, () => {
    const program = installed('no-fpga-file', { resourcesFolder: true });
    const env = { TESSARO_FRONTPANEL_SIM: scenarios.scenario([brisa], 'one.json') };
    const table = run(['--list'], { program, env, runLock: packageLock });
    assert.equal(table.status, 3, table.stderr);
    assert.match(table.stdout, /^No NAVRO detected\.$/m);
    assert.match(table.stdout, /^The FPGA file dalo7310a75\.bit is missing from \S+; reinstall the program\.$/m);
    assert.match(table.stdout, /^Module 1740000JOK: the FPGA file dalo7310a75\.bit is missing from \S+ \(FPGA configuration failed with error : -7\)\. Reinstall the program\.$/m);
    const document = JSON.parse(run(['--list', '--json'], { program, env, runLock: packageLock }).stdout);
    assert.equal(document.diagnostics.fpga_file.state, 'missing');
    assert.deepEqual(document.units.map((unit) => unit.navro_type), ['Unknown']);
  });

  test('loads neither GTK nor WebKit', async () => {
    // Slow enough to look at the process while it brings its first module up.
    const env = { TESSARO_FRONTPANEL_SIM: scenarios.scenario([{ ...brisa, mcu_busy_ms: 1500 }, tivra], 'slow.json') };
    const listing = start(['--list'], env);
    const maps = await waitFor(() => {
      try {
        const text = readFileSync(`/proc/${listing.pid}/maps`, 'utf8');
        return text.includes('libokFrontPanel') && text;
      } catch {
        return false;
      }
    }, 30000, 'the listing to load FrontPanel');
    // By now it has brought a module up: the first is busy for 1.5 s after the 1 s wait.
    await new Promise((resolve) => setTimeout(resolve, 1500));
    const during = readFileSync(`/proc/${listing.pid}/maps`, 'utf8');
    const ended = await listing.ended;
    assert.equal(ended.status, 0, ended.stderr);
    for (const text of [maps, during]) {
      assert.doesNotMatch(text, /libgtk-3|libgdk-3|libwebkit2gtk|libjavascriptcoregtk|fenwir-tessaro-window/);
    }
  });
});

// Runs the program with standard error on a pseudo-terminal and standard output on a pipe; both
// as text, and as the bytes that came (`stdoutBytes`, `stderrBytes`). With `stopWith` (a signal's
// name), sends that signal once the progress line has begun.
function onTerminal(args, env, { program = binary, runLock, stopWith = '' } = {}) {
  const script = `
import base64, json, os, pty, signal, subprocess, sys, time
master, slave = pty.openpty()
child = subprocess.Popen(sys.argv[2:], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=slave)
os.close(slave)
def read():
    try:
        return os.read(master, 4096)
    except OSError:
        return b''
seen = b''
if sys.argv[1]:
    deadline = time.time() + 30
    while b'Bringing up' not in seen and time.time() < deadline:
        chunk = read()
        if not chunk:
            break
        seen += chunk
    time.sleep(0.2)
    child.send_signal(getattr(signal, sys.argv[1]))
while True:
    chunk = read()
    if not chunk:
        break
    seen += chunk
out = child.stdout.read()
print(json.dumps({'status': child.wait(), 'stdout': base64.b64encode(out).decode(), 'stderr': base64.b64encode(seen).decode()}))
`;
  const [command, argv] = runLock ? withRunLock(runLock, program, args) : [program, args];
  const result = spawnSync('python3', ['-c', script, stopWith, command, ...argv],
    { env: terminalEnv(env), encoding: 'utf8', timeout: 60000 });
  assert.equal(result.status, 0, result.stderr);
  const { status, stdout, stderr } = JSON.parse(result.stdout);
  const stdoutBytes = Buffer.from(stdout, 'base64');
  const stderrBytes = Buffer.from(stderr, 'base64');
  return { status, stdout: stdoutBytes.toString('utf8'), stderr: stderrBytes.toString('utf8'), stdoutBytes, stderrBytes };
}

describe('progress', () => {
  test('on a terminal, one line names each module as it comes up, and is wiped at the end', () => {
    const env = { TESSARO_FRONTPANEL_SIM: scenarios.scenario([brisa, tivra], 'progress.json') };
    const result = onTerminal(['--list'], env);
    assert.equal(result.status, 0, result.stderr);
    const first = result.stderr.indexOf('Bringing up module 1 of 2 (1740000JOK)\u2026');
    const second = result.stderr.indexOf('Bringing up module 2 of 2 (2040000ABC)\u2026');
    assert.ok(first >= 0 && second > first, JSON.stringify(result.stderr));
    assert.ok(!result.stderr.includes('\n'), 'one line, rewritten in place');
    assert.match(result.stderr.split('\r').at(-1), /^ *$/, 'wiped at the end');
    assert.ok(!result.stdout.includes('Bringing up'), result.stdout);
    assert.match(result.stdout, brisaLine);
  });
});

describe('two inventories at once', () => {
  test('two --list wait for each other: no module is open in both', async () => {
    const log = join(scenarios.path, 'two-lists.log');
    const slow = [{ ...brisa, configure_ms: 300, mcu_busy_ms: 700 }, { ...tivra, configure_ms: 300, mcu_busy_ms: 700 }];
    const env = { TESSARO_FRONTPANEL_SIM: scenarios.scenario(slow, 'two-lists.json'), ...openLogEnv(log) };
    const listings = [start(['--list'], env), start(['--list'], env)];
    const results = await Promise.all(listings.map((listing) => listing.ended));
    for (const result of results) {
      assert.equal(result.status, 0, result.stderr);
      assert.match(result.stdout, brisaLine);
      assert.match(result.stdout, tivraLine);
    }
    // Each brought both modules up, one after the other.
    const opened = openings(log);
    const pids = listings.map((listing) => listing.pid);
    const order = opened.map(({ pid }) => pid);
    assert.equal(order.length, 4, JSON.stringify(opened));
    assert.deepEqual(new Set(order), new Set(pids));
    assert.equal(order[0], order[1]);
    assert.equal(order[2], order[3]);
  });
});

// Serials a module may report: FrontPanel's field is 10 bytes, so a serial can end in the middle
// of a character, and nothing keeps terminal controls out of it.
const hostile = [
  { what: 'cut UTF-8', serial: '123456789\u00e9', shown: '123456789\ufffd' },
  { what: 'clear screen, cursor home', serial: '\x1b[2J\x1b[H' },
  { what: 'window title', serial: '\x1b]0;t\x07' },
  { what: 'C1 CSI', serial: '\u009b2J' },
  { what: 'carriage return', serial: 'AB\rCD' },
  { what: 'line feed', serial: 'AB\nFAKE' },
  { what: 'DEL', serial: 'AB\x7fCD' },
  { what: 'right-to-left override', serial: '\u202eKOJ' },
];

// Where `bytes` holds what a terminal would act on: text that is not UTF-8, a control character
// other than the line break (and, where `carriageReturns`, the progress line's own returns), a
// bidi control or a line separator. Null when there is none.
function rawControl(bytes, { carriageReturns = false } = {}) {
  let text;
  try {
    text = new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  } catch {
    return 'text that is not UTF-8';
  }
  const found = text.match(/[\u0000-\u0009\u000b-\u001f\u007f-\u009f\u061c\u200e\u200f\u2028-\u202e\u2066-\u2069]/g) ?? [];
  const raw = found.filter((c) => !(carriageReturns && c === '\r'));
  return raw.length ? `raw ${JSON.stringify(raw)}` : null;
}

describe('hostile serials', () => {
  // Each on a module that does not open (so the lines under the table name it) and once on
  // another board; all are brought up, so the progress line names each.
  const modules = [...hostile.map(({ serial }) => ({ serial, opens: false })), { serial: hostile[1].serial, model: 24 }];
  let env;
  before(() => { env = { TESSARO_FRONTPANEL_SIM: scenarios.scenario(modules, 'hostile.json') }; });

  test('the text listing shows them escaped, one line each', () => {
    const result = run(['--list'], { env, encoding: 'buffer' });
    assert.equal(result.status, 1, String(result.stderr));
    assert.equal(rawControl(result.stdout), null, String(result.stdout));
    assert.equal(rawControl(result.stderr), null, String(result.stderr));
    const lines = result.stdout.toString('utf8').trimEnd().split('\n');
    assert.equal(lines.filter((line) => line.startsWith('Module ')).length, hostile.length + 1, lines.join('\n'));
    assert.ok(lines.includes('Module \\u001b[2J\\u001b[H is a different board (model 24). Nothing to do: it is not a NAVRO unit.'),
      lines.join('\n'));
    assert.ok(lines.some((line) => line.startsWith('Module 123456789\ufffd: could not be opened')), lines.join('\n'));
    assert.ok(lines.some((line) => line.startsWith('Module AB\\u000aFAKE: could not be opened')), lines.join('\n'));
  });

  test('the JSON document keeps them as data: escaped in its text, whole in its value', () => {
    const result = run(['--list', '--json'], { env, encoding: 'buffer' });
    assert.equal(result.status, 1, String(result.stderr));
    assert.equal(rawControl(result.stdout), null, String(result.stdout));
    assert.equal(rawControl(result.stderr), null, String(result.stderr));
    const document = JSON.parse(result.stdout.toString('utf8'));
    assert.deepEqual(document.diagnostics.failures.map((failure) => failure.fpga_serial),
      hostile.map(({ serial, shown }) => shown ?? serial));
    assert.deepEqual(document.units.map((unit) => unit.fpga_serial), hostile.map(({ serial, shown }) => shown ?? serial));
  });

  test('on a terminal, the progress line shows them escaped and stays one line', () => {
    const result = onTerminal(['--list'], env);
    assert.equal(result.status, 1, result.stderr);
    assert.equal(rawControl(result.stderrBytes, { carriageReturns: true }), null, JSON.stringify(result.stderr));
    assert.equal(rawControl(result.stdoutBytes), null, result.stdout);
    const shown = result.stderr.split('\r').filter((part) => part.trim() !== '');
    assert.equal(shown.length, hostile.length, JSON.stringify(shown));
    for (const part of shown) assert.match(part, /^Bringing up module \d of \d \([^()]*\)\u2026 *$/);
    assert.ok(shown[1].includes('(\\u001b[2J\\u001b[H)'), shown[1]);
  });
});

describe('exit statuses', () => {
  // The table --help prints, as { status: meaning }.
  function helpTable() {
    const help = run(['--help']).stdout;
    const block = help.slice(help.indexOf('\nExit status:\n') + 14, help.indexOf('\n\nSee '));
    const table = {};
    for (const [, status, meaning] of block.matchAll(/^ {2}(\d+) +(.*(?:\n {8}.*)*)/gm)) {
      table[status] = meaning.replace(/\s+/g, ' ');
    }
    return table;
  }

  test('--help, the manual page and the README show the same table', () => {
    const table = helpTable();
    assert.deepEqual(Object.keys(table), ['0', '1', '2', '3', '4', '5', '101']);
    const source = join(dirname(process.env.TESSARO_LIST_SCHEMA), '..');
    const flat = (text) => text.replace(/\s+/g, ' ');
    const page = flat(readFileSync(join(source, 'packaging', 'man', 'fenwir-tessaro.1.scd'), 'utf8'));
    const readme = flat(readFileSync(join(source, 'README.md'), 'utf8'));
    for (const [status, meaning] of Object.entries(table)) {
      assert.ok(page.includes(`*${status}* ${meaning}`), `manual page: ${status} ${meaning}`);
      assert.ok(readme.includes(`| ${status} | ${meaning} |`), `README: ${status} ${meaning}`);
    }
  });

  // A full disk, a closed standard output: one line saying so, status 5, as GNU tools end.
  for (const args of [['--help'], ['--version'], ['--list'], ['--list', '--json']]) {
    test(`${args.join(' ')} to a full disk or a closed output: a message and status 5`, () => {
      const env = { TESSARO_FRONTPANEL_SIM: scenarios.scenario([brisa], 'written.json') };
      for (const [where, redirect, why] of [['full disk', '>/dev/full', 'No space left on device'],
        ['closed output', '>&-', 'Bad file descriptor']]) {
        const result = spawnSync('sh', ['-c', `exec "$0" "$@" ${redirect}`, binary, ...args],
          { env: terminalEnv(env), encoding: 'utf8', timeout: 60000 });
        assert.equal(result.status, 5, `${where}: ${result.stderr}`);
        assert.equal(result.stderr, `fenwir-tessaro: cannot write to standard output: ${why}\n`, where);
      }
    });
  }

  test('a reader that closes the pipe early is no failure', () => {
    // The pipe's reading end is closed before the program writes: every write gets EPIPE.
    const script = `
import os, subprocess, sys
read, write = os.pipe()
os.close(read)
child = subprocess.run(sys.argv[1:], stdout=write, stderr=subprocess.PIPE)
print(child.returncode, child.stderr.decode(), end='')
`;
    const env = { TESSARO_FRONTPANEL_SIM: scenarios.scenario([brisa], 'piped.json') };
    for (const [args, status] of [[['--help'], 0], [['--list'], 0], [['--list', '--json'], 0]]) {
      const result = spawnSync('python3', ['-c', script, binary, ...args], { env: terminalEnv(env), encoding: 'utf8', timeout: 60000 });
      assert.equal(result.stdout, `${status} `, `${args.join(' ')}: status and standard error`);
    }
  });
});

describe('the inventory lock of an installed program', asRoot, () => {
  let program;
  let env;
  before(() => {
    program = installed('lock', { resourcesFolder: true, fpgaFile: true });
    env = { TESSARO_FRONTPANEL_SIM: scenarios.scenario([brisa], 'lock.json') };
  });

  test('the file the package makes: taken, the units listed', () => {
    const result = run(['--list', '--json'], { program, env, runLock: packageLock });
    assert.equal(result.status, 0, result.stderr);
    assert.deepEqual(JSON.parse(result.stdout).diagnostics.lock,
      { place: machineLock, problem: null, scope: 'machine', state: 'taken' });
  });

  // Planted by another user, or not there: refused with the file named, no unit looked for,
  // never another file or no lock; status 3.
  for (const [what, setup, why, advice] of [
    ['owned by another user', `install -m 0644 -o nobody -g nogroup /dev/null ${machineLock}`, 'owned by user 65534, not by root'],
    ['writable by every user', `install -m 0666 -o root -g root /dev/null ${machineLock}`, 'writable by other users (mode 0666)'],
    ['missing', 'true', 'No such file or directory',
      `The inventory lock ${machineLock} is missing, so no unit was looked for; ask the administrator to reinstall the program, or to make it: sudo install -m 0644 -o root -g root /dev/null ${machineLock}`],
  ]) {
    test(`a lock file ${what}: refused, status 3`, () => {
      const table = run(['--list'], { program, env, runLock: setup });
      assert.equal(table.status, 3, table.stderr);
      assert.equal(table.stderr, `fenwir-tessaro: cannot take the inventory lock: ${machineLock}: ${why}\n`);
      assert.match(table.stdout, /^No NAVRO detected\.$/m);
      assert.ok(table.stdout.includes(advice ?? `The inventory lock cannot be used (${machineLock}: ${why}), so no unit was looked for; ask the administrator to remove it`),
        table.stdout);
      const json = run(['--list', '--json'], { program, env, runLock: setup });
      assert.equal(json.status, 3, json.stderr);
      const document = JSON.parse(json.stdout);
      assert.deepEqual(document.units, []);
      assert.deepEqual(document.diagnostics.lock, { place: machineLock, problem: `${machineLock}: ${why}`, scope: 'machine', state: 'refused' });
    });
  }

  // A holder that never lets go: the wait is told once, and --timeout ends it with status 4.
  test('a holder that never lets go: --timeout ends the wait, status 4', () => {
    const hold = `${packageLock} && { flock ${machineLock} sleep 30 </dev/null >/dev/null 2>&1 & } && sleep 0.3`;
    const result = run(['--list', '--timeout', '2'], { program, env, runLock: hold });
    assert.equal(result.status, 4, result.stderr);
    const lines = result.stderr.trimEnd().split('\n');
    assert.equal(lines.length, 2, result.stderr);
    assert.match(lines[0], /^fenwir-tessaro: waiting for another inventory to let go of \/run\/lock\/fenwir-tessaro-inventory\.lock /);
    assert.equal(lines[1], `fenwir-tessaro: gave up waiting for the inventory lock: ${machineLock}: still held by another inventory`);
    assert.match(result.stdout, /^Another inventory \(a window or a listing, of any user\) held the inventory lock /m);
    const quick = run(['--list', '--json', '--timeout', '0'], { program, env, runLock: hold });
    assert.equal(quick.status, 4, quick.stderr);
    assert.equal(quick.stderr.split('\n').length, 2, 'a wait shorter than a second is not told');
    assert.equal(JSON.parse(quick.stdout).diagnostics.lock.state, 'timed_out');
  });
});

describe('on a terminal', () => {
  test('a wait for another inventory is told once, then the listing goes on', asRoot, () => {
    const program = installed('wait', { resourcesFolder: true, fpgaFile: true });
    const env = { TESSARO_FRONTPANEL_SIM: scenarios.scenario([brisa], 'wait.json') };
    const hold = `${packageLock} && { flock ${machineLock} sleep 4 </dev/null >/dev/null 2>&1 & } && sleep 0.3`;
    const result = onTerminal(['--list'], env, { program, runLock: hold });
    assert.equal(result.status, 0, result.stderr);
    const said = result.stderr.match(/waiting for another inventory/g) ?? [];
    assert.equal(said.length, 1, JSON.stringify(result.stderr));
    // A line of its own, before the progress line, which is wiped as usual.
    assert.match(result.stderr, /^fenwir-tessaro: waiting for another inventory to let go of \/run\/lock\/fenwir-tessaro-inventory\.lock \(a window or a listing, of any user\); --timeout SECONDS bounds the wait\r\n\rBringing up module 1 of 1/);
    assert.match(result.stderr.split('\r').at(-1), /^ *$/);
    assert.match(result.stdout, brisaLine);
  });

  // Stopped while a module comes up: the progress line is wiped, and the signal ends it.
  for (const signal of ['SIGINT', 'SIGTERM']) {
    test(`${signal} wipes the progress line and ends the listing as the signal does`, () => {
      const env = { TESSARO_FRONTPANEL_SIM: scenarios.scenario([{ ...brisa, mcu_busy_ms: 20000 }], 'stopped.json') };
      const { status, stderr } = onTerminal(['--list'], env, { stopWith: signal });
      assert.equal(status, -constants.signals[signal], stderr);
      assert.ok(stderr.includes('Bringing up module 1 of 1 (1740000JOK)'), JSON.stringify(stderr));
      assert.match(stderr.split('\r').at(-1), /^ *$/, `wiped: ${JSON.stringify(stderr)}`);
      assert.ok(stderr.endsWith(' \r'), JSON.stringify(stderr));
    });
  }
});
