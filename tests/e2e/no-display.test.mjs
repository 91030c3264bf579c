// Without a display the shell cannot start: one fatal message and exit status 101.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { test } from 'node:test';

test('exits with 101 and a fatal message when there is no display', () => {
  const env = { ...process.env };
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  const run = spawnSync(process.env.TESSARO_BINARY, [], { env, encoding: 'utf8', timeout: 60000 });
  assert.equal(run.status, 101, run.stderr);
  assert.match(run.stderr, /running the application failed/);
  assert.equal(run.stderr.trim().split('\n').length, 1, run.stderr);
  assert.equal(run.stdout, '');
});
