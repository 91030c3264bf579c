// When the shell cannot start, or the installation has no window: one line and exit status 101.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { test } from 'node:test';

const binary = process.env.TESSARO_BINARY;

function assertFatal(run, message) {
  assert.equal(run.status, 101, run.stderr);
  assert.match(run.stderr, /running the application failed/);
  assert.match(run.stderr, message);
  assert.equal(run.stderr.trim().split('\n').length, 1, run.stderr);
  assert.equal(run.stdout, '');
}

test('exits with 101 and a fatal message when there is no display', () => {
  const env = { ...process.env };
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  assertFatal(spawnSync(binary, [], { env, encoding: 'utf8', timeout: 60000 }), /no display/);
});

test('without the window module, says in one line that the installation has no window, and exits with 101', () => {
  // The program beside its FrontPanel library, without libfenwir-tessaro-window.so: what the
  // package fenwir-tessaro-cli installs without fenwir-tessaro.
  const folder = mkdtempSync(join(tmpdir(), 'tessaro-no-window-'));
  try {
    mkdirSync(join(folder, 'resources'));
    copyFileSync(binary, join(folder, 'fenwir-tessaro'));
    copyFileSync(join(dirname(binary), 'resources', 'libokFrontPanel.so'), join(folder, 'resources', 'libokFrontPanel.so'));
    const run = spawnSync(join(folder, 'fenwir-tessaro'), [], { encoding: 'utf8', timeout: 60000 });
    assert.deepEqual({ status: run.status, stdout: run.stdout, stderr: run.stderr }, {
      status: 101, stdout: '',
      stderr: "fenwir-tessaro: this installation has no window: the package fenwir-tessaro adds it; " +
        "'fenwir-tessaro --list' lists the units\n",
    });
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});
