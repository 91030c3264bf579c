import { afterEach, describe, expect, it, vi } from 'vitest';
import { getAppVersion, getArch, getOsVersion, getPlatform, invoke, listDevices } from '../src/lib/host.js';

afterEach(() => {
  delete globalThis.__TESSARO__;
  vi.useRealTimers();
});

describe('host module', () => {
  it('goes through the injected transport with the fixed query names', async () => {
    const transport = vi.fn(async (cmd) => `answer to ${cmd}`);
    globalThis.__TESSARO__ = { invoke: transport };
    const answers = await Promise.all([getAppVersion(), getArch(), getPlatform(), getOsVersion(), listDevices()]);
    expect(transport.mock.calls).toEqual([
      ['builtin:app.version', {}],
      ['builtin:os.arch', {}],
      ['builtin:os.platform', {}],
      ['builtin:os.version', {}],
      ['device_list', {}]
    ]);
    expect(answers[0]).toBe('answer to builtin:app.version');
  });

  it('passes the host error value through as the rejection', async () => {
    globalThis.__TESSARO__ = { invoke: () => Promise.reject('command nope not found') };
    await expect(invoke('nope')).rejects.toBe('command nope not found');
  });

  it('answers from the development stand-in when no host is there', async () => {
    vi.useFakeTimers();
    await expect(getAppVersion()).resolves.toBe('0.1.3');
    await expect(getPlatform()).resolves.toBe('linux');
    const units = listDevices();
    await vi.advanceTimersByTimeAsync(1000);
    expect((await units).map((unit) => unit.navro_type)).toEqual(['NAVRO Brisa', 'Unknown', 'NAVRO Tivra']);
    await expect(invoke('Device_list')).rejects.toBe('command Device_list not found');
    await expect(invoke('plugin:x|y')).rejects.toMatch(/refused/);
  });
});
