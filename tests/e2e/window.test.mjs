// The real program in a real window (under Xvfb), driven through WebKitWebDriver.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { before, describe, test } from 'node:test';

import { xWindows } from './page.mjs';
import { programSession } from './session.mjs';
import { isRunning, waitFor } from './webdriver.mjs';
import { productName, version } from './identity.mjs';

// Two units that come up, one model-43 module that will not open, one module of another model.
const scenario = {
  modules: [
    { serial: '1740000JOK', model: 43, mcu_busy_ms: 100, configure_ms: 50,
      wire_outs: { '0x31': '0x08020100', '0x32': '0x1A2B3C4D' } },
    { serial: '17400001XY', model: 43, opens: false },
    { serial: '2040000ABC', model: 43, wire_outs: { '0x31': '0x20080200', '0x32': 48879 } },
    { serial: '1111111111', model: 22 },
  ],
};
const expectedUnits = [
  { fpga_serial: '1740000JOK', max_rhd: 512, max_rhs: 32, navro_serial: '1A2B3C4D', navro_type: 'NAVRO Brisa',
    rhd: 128, rhs: 32 },
  { fpga_serial: '17400001XY', max_rhd: 0, max_rhs: 0, navro_serial: '', navro_type: 'Unknown', rhd: 0, rhs: 0 },
  { fpga_serial: '2040000ABC', max_rhd: 1024, max_rhs: 128, navro_serial: 'BEEF', navro_type: 'NAVRO Tivra',
    rhd: 1024, rhs: 128 },
];

describe('the program in its window', () => {
  const program = programSession({ modules: scenario.modules });
  let session;

  before(async () => {
    ({ session } = program);
    await waitFor(() => session.execute('return document.readyState === "complete"'), 30000, 'the page');
  });

  test('opens one window titled with the product name, 1000 x 800, centred, with the keyboard focus', async () => {
    const windows = xWindows(productName);
    assert.equal(windows.length, 1, JSON.stringify(windows));
    const [window] = windows;
    assert.deepEqual([window.width, window.height], [1000, 800]);
    const screen = execFileSync('xwininfo', ['-root'], { encoding: 'utf8' });
    const screenWidth = Number(screen.match(/Width: (\d+)/)[1]);
    const screenHeight = Number(screen.match(/Height: (\d+)/)[1]);
    assert.ok(Math.abs(window.x - (screenWidth - 1000) / 2) <= 1, `x ${window.x} on ${screenWidth}`);
    assert.ok(Math.abs(window.y - (screenHeight - 800) / 2) <= 1, `y ${window.y} on ${screenHeight}`);

    assert.deepEqual(await session.execute('return [window.innerWidth, window.innerHeight]'), [1000, 800]);
    assert.equal(await session.execute('return document.hasFocus()'), true);
  });

  test('serves the entry document at the page origin', async () => {
    assert.equal(await session.command('GET', '/url'), 'tessaro://localhost/');
    const served = await session.execute(`return fetch('/').then(async (r) =>
      [r.status, r.headers.get('content-type'), await r.text()])`);
    const entry = await session.execute('return fetch("/index.html").then((r) => r.text())');
    assert.equal(served[0], 200);
    assert.match(served[1], /^text\/html/);
    assert.equal(served[2], entry);
    assert.match(entry, /<html/i);
    // A client-side route falls back to the entry document.
    assert.equal(await session.execute('return fetch("/no/such/route").then((r) => r.text())'), entry);
  });

  test('answers the built-in queries itself', async () => {
    const osRelease = execFileSync('sh', ['-c', '. /etc/os-release && printf %s "$VERSION_ID"'], { encoding: 'utf8' });
    const expected = {
      'builtin:app.version': version,
      'builtin:app.name': productName,
      'builtin:os.arch': process.arch === 'x64' ? 'x86_64' : process.arch,
      'builtin:os.platform': 'linux',
      'builtin:os.version': osRelease,
      'builtin:os.type': 'Linux',
      'builtin:os.tempdir': process.env.TMPDIR || '/tmp',
    };
    for (const [name, answer] of Object.entries(expected)) {
      assert.deepEqual(await session.invoke(name), { ok: answer }, name);
    }
  });

  test('device_list answers the units of the simulator, with or without arguments', async () => {
    assert.deepEqual(await session.invoke('device_list'), { ok: expectedUnits });
    assert.deepEqual(await session.invoke('device_list', { refresh: true }), { ok: expectedUnits });
    for (const args of ['[]', 'null', '"x"']) {
      const { reply } = await session.postRaw(`{"cmd":"device_list","args":${args}}`);
      assert.deepEqual(JSON.parse(reply), { ok: expectedUnits }, args);
    }
  });

  test('two device_list requests at once each get their own complete reply', async () => {
    const replies = await session.command('POST', '/execute/async', {
      script: `const done = arguments[arguments.length - 1];
        Promise.all([window.__TESSARO__.invoke('device_list'), window.__TESSARO__.invoke('device_list')])
          .then(done, (error) => done({ error }));`,
      args: [],
    });
    assert.deepEqual(replies, [expectedUnits, expectedUnits]);
  });

  test('refuses other command names as received', async () => {
    for (const name of ['Device_list', 'device', 'device_list ', 'builtin:nothing']) {
      assert.deepEqual(await session.invoke(name), { error: `command ${name} not found` });
    }
    const plugin = await session.invoke('plugin:fs|read_file', { path: '/etc/passwd' });
    assert.ok(plugin.error?.includes('plugin:fs|read_file'), JSON.stringify(plugin));
  });

  test('bad messages get an error value and the program carries on', async () => {
    const huge = JSON.stringify({ cmd: 'device_list', args: { pad: 'x'.repeat(2 * 1024 * 1024) } });
    for (const text of ['not json', '[]', '{"args":{}}', '{"cmd":"builtin:app.version","args":[]}', huge]) {
      const { reply } = await session.postRaw(text);
      assert.ok(JSON.parse(reply).error, `${text.slice(0, 40)}: ${reply}`);
    }
    assert.match((await session.postRaw(42)).reply, /"error"/);
    assert.deepEqual(await session.invoke('builtin:app.version'), { ok: version });
  });

  test('the window stays on the page origin', async () => {
    await session.execute('window.location.href = "about:blank"; return null');
    await session.execute('window.open("https://example.invalid/"); return null');
    await new Promise((resolve) => setTimeout(resolve, 1000));
    assert.equal(await session.command('GET', '/url'), 'tessaro://localhost/');
    assert.equal((await session.command('GET', '/window/handles')).length, 1);
    assert.deepEqual(await session.invoke('builtin:app.version'), { ok: version });
  });

  test("the program's own process loads no OpenGL driver", async () => {
    // The page draws on the CPU: a GL driver here would only cost memory (LLVM's, with Mesa).
    const libraries = new Set(readFileSync(`/proc/${session.programPid}/maps`, 'utf8').split('\n')
      .map((line) => line.split(/\s+/)[5]).filter((path) => path?.startsWith('/')));
    const drivers = [...libraries].filter((path) => /_dri\.so|libLLVM|lib(EGL|GLX)_[a-z]+\.so/.test(path));
    assert.ok(libraries.size > 20, `${libraries.size} libraries mapped`);
    assert.deepEqual(drivers, []);
  });

  test('closing the window ends the program', async () => {
    const pid = session.programPid;
    assert.ok(pid && isRunning(pid), 'the program runs');
    await session.command('DELETE', '/window');
    await waitFor(() => !isRunning(pid), 30000, 'the program to end');
  });
});
