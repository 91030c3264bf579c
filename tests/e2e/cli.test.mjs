// The program from a terminal: its options and exit statuses, the unit list as a table and as
// JSON, the progress line, and the inventory lock between two runs. No display, no session bus.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdirSync, readFileSync, realpathSync, symlinkSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { after, before, describe, test } from 'node:test';

import { binary, brisa, folder, openings, openLogEnv, run, start, terminalEnv, tivra, waitFor } from './command-line.mjs';
import { version } from './identity.mjs';

const header = [/^ +Dalo - Headstage +Mirel \(Stim-Rec\) - Headstage$/, /^Type +NAVRO Serial +Available \/ Supported +Available \/ Supported$/];
const brisaLine = /^NAVRO Brisa +1A2B3C4D +128 \/ 512 +32 \/ 32$/m;
const tivraLine = /^NAVRO Tivra +BEEF +1024 \/ 1024 +128 \/ 128$/m;
const deviceListKeys = ['fpga_serial', 'max_rhd', 'max_rhs', 'navro_serial', 'navro_type', 'rhd', 'rhs'];

let scenarios;
before(() => { scenarios = folder(); });
after(() => scenarios.remove());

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
    const [first, second, ...rest] = result.stdout.split('\n');
    assert.equal(first, `fenwir-tessaro ${version}`);
    const library = second.match(/^FrontPanel library: (\/.*libokFrontPanel\.so), version 5\.2\.11-simulator$/);
    assert.ok(library, second);
    assert.ok(existsSync(library[1]), library[1]);
    assert.deepEqual(rest, ['']);
  });

  // Status 2 and no window: without a display, trying one would end with 101.
  for (const [args, named] of [[['--frobnicate'], "unknown option '--frobnicate'"],
    [['stray'], "unexpected argument 'stray'"], [['--list', '--lst'], "unknown option '--lst'"],
    [['--json'], '--json goes with --list']]) {
    test(`${args.join(' ')}: one line naming it, a hint, status 2`, () => {
      const result = run(args);
      assert.equal(result.status, 2, result.stderr);
      assert.equal(result.stdout, '');
      assert.equal(result.stderr, `fenwir-tessaro: ${named}; try 'fenwir-tessaro --help'\n`);
    });
  }
});

describe('--list', () => {
  test('the demonstration set: the units, the module that did not come up, status 1', () => {
    const result = run(['--list']);
    assert.equal(result.status, 1, result.stderr);
    const lines = result.stdout.trimEnd().split('\n');
    assert.match(lines[0], header[0]);
    assert.match(lines[1], header[1]);
    assert.match(lines[2], /^NAVRO Brisa +1A2B3C4D +128 \/ 512 +32 \/ 32$/);
    assert.match(lines[3], /^NAVRO Tivra +4D2F1 +/);
    // Under the table, after a blank line, the window's lines: the report's own advice.
    assert.equal(lines[4], '');
    const { advice } = JSON.parse(run(['--list', '--json']).stdout).diagnostics;
    const adviceText = advice.map((line) => line.parts.map((part) => part.text).join(''));
    assert.deepEqual(lines.slice(5), adviceText);
    assert.ok(adviceText.some((line) => line.startsWith('Module 1812000XYZ: could not be opened')), result.stdout);
    // Not a terminal: no progress.
    assert.equal(result.stderr, '');
  });

  test('--json: the device_list records and the diagnostics report, in one document', () => {
    const result = run(['--list', '--json']);
    assert.equal(result.status, 1, result.stderr);
    const document = JSON.parse(result.stdout);
    assert.deepEqual(Object.keys(document), ['diagnostics', 'units']);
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
  ];
  for (const c of cases) {
    test(`${c.what}: status ${c.status}`, () => {
      const env = { TESSARO_FRONTPANEL_SIM: scenarios.scenario(c.modules, `${c.what}.json`) };
      const table = run(['--list'], { env });
      assert.equal(table.status, c.status, table.stdout + table.stderr);
      for (const line of c.lines) assert.match(table.stdout, line);
      const json = run(['--list', '--json'], { env });
      assert.equal(json.status, c.status, json.stderr);
      const document = JSON.parse(json.stdout);
      assert.equal(document.units.length, c.modules.filter((module) => (module.model ?? 43) === 43).length);
      assert.deepEqual(document.diagnostics.failures.map((failure) => [failure.fpga_serial, failure.step]),
        c.failures ?? []);
    });
  }

  test('a scenario file that cannot be read: the simulator says so, no units, status 0', () => {
    const result = run(['--list'], { env: { TESSARO_FRONTPANEL_SIM: scenarios.path } });
    assert.equal(result.status, 0, result.stderr);
    assert.equal(result.stdout, 'No NAVRO detected.\n');
    // The simulator's own line, each time it reads the scenario.
    const lines = result.stderr.trim().split('\n');
    assert.ok(lines.every((line) => line.includes(`scenario ${scenarios.path}: not a regular file`)), result.stderr);
  });

  // The program beside its FrontPanel library, laid out as `resources` says.
  function installed(name, { resourcesFolder }) {
    const top = join(scenarios.path, name);
    mkdirSync(join(top, 'bin', 'resources'), { recursive: true });
    copyFileSync(binary, join(top, 'bin', 'fenwir-tessaro'));
    copyFileSync(join(dirname(binary), 'resources', 'libokFrontPanel.so'), join(top, 'bin', 'resources', 'libokFrontPanel.so'));
    if (resourcesFolder) mkdirSync(join(top, 'lib', 'fenwir-tessaro', 'resources'), { recursive: true });
    return join(top, 'bin', 'fenwir-tessaro');
  }

  // Each says what is true of the program's place, in the window's words, and only under the table.
  test('no resources folder: what is missing from the install, status 1, the empty list', () => {
    const program = installed('no-folder', { resourcesFolder: false });
    const table = run(['--list'], { program });
    assert.equal(table.status, 1);
    assert.equal(table.stderr, '');
    assert.equal(table.stdout, 'No NAVRO detected.\n\nThe program\'s resources folder, '
      + `${join(scenarios.path, 'no-folder', 'lib', 'fenwir-tessaro')}, is missing (the FrontPanel library and the FPGA `
      + 'file dalo7310a75.bit belong in it), so it cannot look for units. Reinstall the program.\n');
    const json = run(['--list', '--json'], { program });
    assert.equal(json.status, 1);
    const document = JSON.parse(json.stdout);
    assert.deepEqual(document.units, []);
    assert.deepEqual(document.diagnostics.fpga_file, { folder: null, name: 'dalo7310a75.bit', stand_in: false, state: 'missing' });
    assert.deepEqual(document.diagnostics.advice.map((line) => line.parts.map((part) => part.text).join('')),
      table.stdout.trimEnd().split('\n').slice(2));
  });

  test('started through a symbolic link: its real path', () => {
    const link = join(scenarios.path, 'linked-program');
    symlinkSync(binary, link);
    const table = run(['--list'], { program: link });
    assert.equal(table.status, 1);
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
    assert.equal(table.status, 1);
    assert.equal(table.stderr, '');
    assert.match(table.stdout, new RegExp(`^The program in ${top} is a build that looks for its resources only where it is installed, .* `
      + `sudo cmake --install ${top} --prefix /opt/fenwir-tessaro && /opt/fenwir-tessaro/bin/fenwir-tessaro$`, 'm'));
  });

  test('a missing FPGA file: every unit fails its load, status 1', () => {
    const program = installed('no-fpga-file', { resourcesFolder: true });
    const env = { TESSARO_FRONTPANEL_SIM: scenarios.scenario([brisa], 'one.json') };
    const table = run(['--list'], { program, env });
    assert.equal(table.status, 1, table.stderr);
    assert.match(table.stdout, /^No NAVRO detected\.$/m);
    assert.match(table.stdout, /^The FPGA file dalo7310a75\.bit is missing from \S+; reinstall the program\.$/m);
    assert.match(table.stdout, /^Module 1740000JOK: the FPGA file dalo7310a75\.bit is missing from \S+ \(FPGA configuration failed with error : -7\)\. Reinstall the program\.$/m);
    const document = JSON.parse(run(['--list', '--json'], { program, env }).stdout);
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

describe('progress', () => {
  // Runs the program with standard error on a pseudo-terminal and standard output on a pipe.
  function onTerminal(args, env) {
    const script = `
import json, os, pty, subprocess, sys
master, slave = pty.openpty()
child = subprocess.Popen(sys.argv[1:], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=slave)
os.close(slave)
seen = b''
while True:
    try:
        chunk = os.read(master, 4096)
    except OSError:
        break
    if not chunk:
        break
    seen += chunk
out = child.stdout.read()
print(json.dumps({'status': child.wait(), 'stdout': out.decode(), 'stderr': seen.decode()}))
`;
    const result = spawnSync('python3', ['-c', script, binary, ...args],
      { env: terminalEnv(env), encoding: 'utf8', timeout: 60000 });
    assert.equal(result.status, 0, result.stderr);
    return JSON.parse(result.stdout);
  }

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
