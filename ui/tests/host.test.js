import { afterEach, describe, expect, it, vi } from 'vitest';
import { version } from 'virtual:identity';
import {
  getAppVersion,
  getArch,
  getOsVersion,
  getPlatform,
  getUnitsSimulated,
  invoke,
  listDevices,
  onInventoryProgress,
  onUnitsChanged
} from '../src/lib/host.js';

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
    // The stand-in answers with the version cmake/Identity.cmake gives.
    await expect(getAppVersion()).resolves.toBe(version);
    await expect(getPlatform()).resolves.toBe('linux');
    const told = [];
    const stop = onInventoryProgress((progress) => told.push(progress));
    await vi.advanceTimersByTimeAsync(0);
    const units = listDevices();
    // The 1 s wait, then each module in turn.
    await vi.advanceTimersByTimeAsync(5000);
    expect((await units).map((unit) => unit.navro_type)).toEqual(['NAVRO Brisa', 'Unknown', 'NAVRO Tivra']);
    expect(told).toEqual(['SIM-DEMO-0001', 'SIM-DEMO-0002', 'SIM-DEMO-0003'].map((fpga_serial, index) =>
      ({ fpga_serial, inventory: expect.any(Number), module: index + 1, modules: 3 })));
    stop();
    await expect(invoke('Device_list')).rejects.toBe('command Device_list not found');
    await expect(invoke('plugin:x|y')).rejects.toMatch(/refused/);
  });

  it('hears host events through the injected transport, and stops when told', () => {
    const listeners = [];
    globalThis.__TESSARO__ = {
      invoke: vi.fn(),
      listen: vi.fn((event, listener) => {
        listeners.push([event, listener]);
        return () => listeners.splice(0, 1);
      })
    };
    const listener = vi.fn();
    const stop = onUnitsChanged(listener);
    expect(listeners.map(([event]) => event)).toEqual(['units-changed']);
    listeners[0][1]();
    expect(listener).toHaveBeenCalledTimes(1);
    stop();
    expect(listeners).toEqual([]);
  });

  it('lets the development stand-in plug a unit in and out with the same event', async () => {
    vi.useFakeTimers();
    await expect(getUnitsSimulated()).resolves.toBe(true);
    const listener = vi.fn();
    const stop = onUnitsChanged(listener);
    await vi.advanceTimersByTimeAsync(0);
    const serials = async () => {
      const units = listDevices();
      await vi.advanceTimersByTimeAsync(5000);
      return (await units).map((unit) => unit.fpga_serial);
    };
    window.tessaroDev.attach();
    expect(listener).toHaveBeenCalledTimes(1);
    expect(await serials()).toContain('SIM-DEMO-0004');
    window.tessaroDev.detach();
    expect(listener).toHaveBeenCalledTimes(2);
    expect(await serials()).not.toContain('SIM-DEMO-0004');
    stop();
    window.tessaroDev.attach();
    expect(listener).toHaveBeenCalledTimes(2);
    window.tessaroDev.detach();
  });
});
