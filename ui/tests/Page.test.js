import { render } from '@testing-library/svelte';
import { afterEach, beforeEach, expect, it, vi } from 'vitest';
import Page from '../src/routes/+page.svelte';
import { installFakeHost, removeFakeHost } from './fakeHost.js';

let host;
beforeEach(() => {
  host = installFakeHost();
  vi.spyOn(console, 'error').mockImplementation(() => {});
});
afterEach(() => {
  removeFakeHost();
  vi.restoreAllMocks();
});

it('starts the header queries and the unit list request together', async () => {
  const { container } = render(Page);
  expect(host.pending()).toEqual(expect.arrayContaining(['builtin:app.version', 'device_list']));
  expect(container.querySelector('.main > .header + div > div .spinner-border')).not.toBeNull();

  // the header goes on while the unit list is still outstanding
  await host.answer('builtin:app.version', { ok: '0.1.3' });
  expect(host.pending()).toEqual(['builtin:units.simulated', 'device_list', 'builtin:os.arch']);
});

it('a failed version query leaves the panel alone', async () => {
  const { container } = render(Page);
  await host.answer('builtin:app.version', { error: 'down' });
  await host.answer('device_list', { ok: [{ navro_type: 'NAVRO Brisa', navro_serial: '9', rhd: 1, max_rhd: 2, rhs: 3, max_rhs: 4 }] });
  expect(container.querySelector('.version')).toHaveTextContent('');
  expect(container.querySelectorAll('.device_list > .unit')).toHaveLength(1);
});
