// A stand-in for the transport the native host injects: every call waits until the test settles it.
import { afterEach, beforeEach, vi } from 'vitest';

export function installFakeHost() {
  /** @type {Array<{ cmd: string, args: unknown, resolve: (v: unknown) => void, reject: (e: unknown) => void }>} */
  const calls = [];
  const invoke = vi.fn(
    (cmd, args = {}) =>
      new Promise((resolve, reject) => {
        calls.push({ cmd, args, resolve, reject });
      })
  );
  /** @type {Map<string, Set<(detail?: unknown) => void>>} */
  const listeners = new Map();
  const listen = (event, listener) => {
    if (!listeners.has(event)) listeners.set(event, new Set());
    listeners.get(event).add(listener);
    return () => listeners.get(event).delete(listener);
  };
  globalThis.__TESSARO__ = { invoke, listen };
  return {
    calls,
    invoke,
    /** Raises a host event with its detail, as the native host does, and lets the page react. */
    async raise(event, detail) {
      for (const listener of listeners.get(event) ?? []) listener(detail);
      for (let i = 0; i < 5; i += 1) await Promise.resolve();
      await new Promise((resolve) => setTimeout(resolve, 0));
    },
    listenerCount: (event) => listeners.get(event)?.size ?? 0,
    /** Settles the oldest pending call of that command. */
    async answer(cmd, outcome) {
      const call = calls.find((c) => c.cmd === cmd && !c.settled);
      if (!call) throw new Error(`no pending ${cmd} call (calls: ${calls.map((c) => c.cmd).join(', ')})`);
      call.settled = true;
      if ('error' in outcome) call.reject(outcome.error);
      else call.resolve(outcome.ok);
      // let the awaiting code and the DOM catch up
      for (let i = 0; i < 5; i += 1) await Promise.resolve();
      await new Promise((resolve) => setTimeout(resolve, 0));
    },
    pending: () => calls.filter((c) => !c.settled).map((c) => c.cmd)
  };
}

export function removeFakeHost() {
  delete globalThis.__TESSARO__;
}

/**
 * Installs a fresh fake host and a silenced console.error spy before each test of the file,
 * and removes both after it. Read them from the returned object inside a test.
 */
export function useFakeHost() {
  const fake = { host: undefined, consoleError: undefined };
  beforeEach(() => {
    fake.host = installFakeHost();
    fake.consoleError = vi.spyOn(console, 'error').mockImplementation(() => {});
  });
  afterEach(() => {
    removeFakeHost();
    vi.restoreAllMocks();
  });
  return fake;
}
