import { fireEvent, render, screen } from '@testing-library/svelte';
import { describe, expect, it } from 'vitest';
import DeviceList from '../src/lib/DeviceList.svelte';
import { useFakeHost } from './fakeHost.js';

const unit = (navro_type, navro_serial, rhd, max_rhd, rhs, max_rhs) => ({
  fpga_serial: `FPGA-${navro_serial}`,
  max_rhd,
  max_rhs,
  navro_serial,
  navro_type,
  rhd,
  rhs
});
const BRISA = unit('NAVRO Brisa', '1A2B', 128, 512, 32, 32);
const TIVRA = unit('NAVRO Tivra', 'FFFFFFFF', 1024, 1024, 128, 128);
const PLACEHOLDER = unit('Unknown', '', 0, 0, 0, 0);

/** Which of the three views is on screen, and the cell texts of the unit rows. */
function shown(container) {
  const loading = container.querySelector('.spinner-border') !== null;
  const nodevice = container.querySelector('.nodevice') !== null;
  const list = container.querySelector('.device_list') !== null;
  const views = [loading && 'loading', nodevice && 'nodevice', list && 'list'].filter(Boolean);
  expect(views).toHaveLength(1);
  const rows = [...container.querySelectorAll('.device_list > .unit')].map((row) =>
    [...row.children].map((cell) =>
      cell.classList.contains('hs_channel') ? [...cell.children].map((c) => c.textContent) : cell.textContent
    )
  );
  return { view: views[0], rows };
}

const pressRefresh = () => fireEvent.click(screen.getByRole('button', { name: 'Refresh device list' }));

const fake = useFakeHost();

describe('unit list panel', () => {
  // Each case: the outcomes of the first request and of one request per later refresh press.
  const cases = [
    { name: 'empty reply', outcomes: [{ ok: [] }], view: 'nodevice', rows: [] },
    { name: 'every unit Unknown', outcomes: [{ ok: [PLACEHOLDER, PLACEHOLDER] }], view: 'nodevice', rows: [] },
    {
      name: 'Unknown units left out, the rest in reply order',
      outcomes: [{ ok: [TIVRA, PLACEHOLDER, BRISA, PLACEHOLDER] }],
      view: 'list',
      rows: [
        ['NAVRO Tivra', 'FFFFFFFF', ['1024', '/', '1024'], ['128', '/', '128']],
        ['NAVRO Brisa', '1A2B', ['128', '/', '512'], ['32', '/', '32']]
      ]
    },
    {
      name: 'only the exact type "Unknown" is left out',
      outcomes: [{ ok: [unit('unknown', '1', 32, 512, 0, 32), unit('Unknown ', '2', 32, 512, 0, 32)] }],
      view: 'list',
      rows: [
        ['unknown', '1', ['32', '/', '512'], ['', '/', '32']],
        ['Unknown ', '2', ['32', '/', '512'], ['', '/', '32']]
      ]
    },
    {
      name: 'counts of 0 are shown empty, the slashes always',
      outcomes: [{ ok: [unit('NAVRO Brisa', '7', 0, 512, 16, 32), unit('NAVRO Tivra', '0', 0, 0, 0, 0)] }],
      view: 'list',
      rows: [
        ['NAVRO Brisa', '7', ['', '/', '512'], ['16', '/', '32']],
        ['NAVRO Tivra', '0', ['', '/', ''], ['', '/', '']]
      ]
    },
    {
      name: 'a failed refresh keeps the earlier list',
      outcomes: [{ ok: [BRISA] }, { error: 'command device_list failed' }],
      view: 'list',
      rows: [['NAVRO Brisa', '1A2B', ['128', '/', '512'], ['32', '/', '32']]],
      logged: ['command device_list failed']
    },
    {
      name: 'a failed first request gives the no-unit view',
      outcomes: [{ error: { message: 'no host' } }],
      view: 'nodevice',
      rows: [],
      logged: [{ message: 'no host' }]
    },
    {
      name: 'a refresh replaces the list as a whole',
      outcomes: [{ ok: [BRISA, TIVRA] }, { ok: [PLACEHOLDER] }],
      view: 'nodevice',
      rows: []
    },
    {
      name: 'a reply that is not a list of units counts as a failure',
      outcomes: [{ ok: [TIVRA] }, { ok: { navro_type: 'NAVRO Brisa' } }, { ok: [null] }],
      view: 'list',
      rows: [['NAVRO Tivra', 'FFFFFFFF', ['1024', '/', '1024'], ['128', '/', '128']]],
      logged: [expect.any(TypeError), expect.any(TypeError)]
    }
  ];

  it.each(cases)('$name', async ({ outcomes, view, rows, logged = [] }) => {
    const { container } = render(DeviceList);
    for (const [index, outcome] of outcomes.entries()) {
      if (index > 0) await pressRefresh();
      expect(shown(container).view).toBe('loading');
      await fake.host.answer('device_list', outcome);
    }
    expect(shown(container)).toEqual({ view, rows });
    expect(fake.consoleError.mock.calls.map(([error]) => error)).toEqual(logged);
    expect(fake.host.invoke.mock.calls.map(([cmd]) => cmd)).toEqual(outcomes.map(() => 'device_list'));
  });

  it('shows the loading view from its first render', () => {
    const { container } = render(DeviceList);
    expect(shown(container).view).toBe('loading');
    expect(screen.getByRole('status')).toHaveTextContent('Loading...');
    expect(container.querySelector('.visually-hidden')).toHaveTextContent('Loading...');
    expect(screen.getByText('Loading...', { selector: 'p' })).toBeInTheDocument();
    expect(fake.host.pending()).toEqual(['device_list']);
  });

  it.each([
    { from: 'nodevice', reply: [] },
    { from: 'list', reply: [BRISA] }
  ])('pressing refresh in the $from view shows the loading view until the outcome is in', async ({ from, reply }) => {
    const { container } = render(DeviceList);
    await fake.host.answer('device_list', { ok: reply });
    expect(shown(container).view).toBe(from);
    const button = screen.getByRole('button', { name: 'Refresh device list' });
    expect(button).toHaveClass('btn', 'btn-secondary');
    expect(button).toBeEnabled();

    await pressRefresh();
    expect(shown(container).view).toBe('loading');
    // no button is left to start a second request
    expect(screen.queryByRole('button')).toBeNull();
    await new Promise((resolve) => setTimeout(resolve, 10));
    expect(shown(container).view).toBe('loading');
    expect(fake.host.pending()).toEqual(['device_list']);

    await fake.host.answer('device_list', { ok: [TIVRA] });
    expect(shown(container).view).toBe('list');
  });

  it('shows the no-unit sentence running on into the button', async () => {
    const { container } = render(DeviceList);
    await fake.host.answer('device_list', { ok: [] });
    const row = container.querySelector('.nodevice');
    expect([...row.children].map((child) => child.textContent.trim())).toEqual([
      'No NAVRO detected, please connect the NAVRO to the computer and',
      'Refresh device list'
    ]);
  });

  it('heads the list with the column titles', async () => {
    const { container } = render(DeviceList);
    await fake.host.answer('device_list', { ok: [BRISA] });
    const header = container.querySelector('.device_list > :first-child');
    const cells = [...header.children].map((cell) =>
      cell.classList.contains('hs_channel_header') ? [...cell.children].map((c) => c.textContent) : cell.textContent
    );
    expect(cells).toEqual([
      'Type',
      'NAVRO Serial',
      ['Dalo - Headstage', 'Available', '/', 'Supported'],
      ['Mirel (Stim-Rec) - Headstage', 'Available', '/', 'Supported']
    ]);
    expect(container.querySelector('.device_list + * .btn, .device_list ~ .btn')).not.toBeNull();
  });
});

describe('unit list panel, one request at a time', () => {
  it('five clicks in one task send one request', async () => {
    const { container } = render(DeviceList);
    await fake.host.answer('device_list', { ok: [] });
    const button = screen.getByRole('button', { name: 'Refresh device list' });
    for (let i = 0; i < 5; i += 1) button.click();
    await new Promise((resolve) => setTimeout(resolve, 0));
    expect(fake.host.pending()).toEqual(['device_list']);
    await fake.host.answer('device_list', { ok: [BRISA] });
    expect(shown(container).view).toBe('list');
    expect(fake.host.invoke).toHaveBeenCalledTimes(2);
    expect(fake.host.pending()).toEqual([]);
  });
});
