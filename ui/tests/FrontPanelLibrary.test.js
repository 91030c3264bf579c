import { render } from '@testing-library/svelte';
import { describe, expect, it } from 'vitest';
import FrontPanelLibrary from '../src/lib/FrontPanelLibrary.svelte';
import Page from '../src/routes/+page.svelte';
import { useFakeHost } from './fakeHost.js';

const PATH = '/usr/lib/fenwir-tessaro/resources/libokFrontPanel.so';
const library = (version, same_major) => ({ path: PATH, same_major, version, written_for: '5.2.11' });

const shown = (props) => {
  const { container } = render(FrontPanelLibrary, { props });
  const line = container.querySelector('.frontpanel_library');
  return line && { text: line.textContent.replace(/\s+/g, ' ').trim(), other: line.classList.contains('other') };
};

describe('the FrontPanel library line', () => {
  it.each([
    { name: 'the release written for', given: library('5.2.11', true), text: `FrontPanel library: ${PATH}, version 5.2.11.`, other: false },
    {
      name: 'another major release',
      given: library('6.0.2', false),
      text: `FrontPanel library: ${PATH}, version 6.0.2. This is not a 5.x release: this program is written for FrontPanel 5.2.11, and units may not work.`,
      other: true
    },
    { name: 'a library without the version call', given: library(null, null), text: `FrontPanel library: ${PATH}, version not reported.`, other: false }
  ])('names the file and the version: $name', ({ given, text, other }) => {
    expect(shown({ library: given })).toEqual({ text, other });
  });

  it.each([null, undefined, 'libokFrontPanel.so', {}])('says nothing without a library: %s', (given) => {
    expect(shown({ library: given })).toBeNull();
  });
});

describe('on the page', () => {
  const fake = useFakeHost();

  it('stays below the panel when every unit is listed, from the diagnostics reply', async () => {
    const { container } = render(Page);
    await fake.host.answer('device_list', { ok: [] });
    await fake.host.answer('device_diagnostics', {
      ok: { bus: null, failures: [], fpga_file: { folder: '', name: 'x.bit', state: 'present' }, frontpanel: library('5.2.11', true), other_modules: [], units: 0 }
    });
    expect(container.querySelector('.frontpanel_library')?.textContent).toContain(`${PATH}, version 5.2.11.`);
    expect(container.querySelector('.diagnostics')).toBeNull();
  });
});
