import { fireEvent, render, screen, within } from '@testing-library/svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import DeviceList from '../src/lib/DeviceList.svelte';
import { ANNOUNCE_PROGRESS_AFTER_MS, progressText } from '../src/lib/progress.js';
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

  it('keeps each serial apart from the text around it', async () => {
    // U+202E in a serial would otherwise run on into what follows it.
    const { container } = render(DeviceList);
    await fake.host.answer('device_list', { ok: [unit('NAVRO Brisa', 'AB\u202ECD', 128, 512, 32, 32), TIVRA] });
    const cells = [...container.querySelectorAll('.device_list > .unit')].map((row) => row.children[1]);
    expect(cells.map((cell) => cell.querySelector('bdi')?.textContent)).toEqual(['AB\u202ECD', 'FFFFFFFF']);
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

describe('unit list panel, attach and detach events', () => {
  const CHANGED = 'units-changed';

  it.each([
    { from: 'nodevice', first: [], next: [BRISA], to: 'list' },
    { from: 'list', first: [BRISA, TIVRA], next: [TIVRA], to: 'list' },
    { from: 'list', first: [BRISA], next: [], to: 'nodevice' }
  ])('an event in the $from view refreshes like the button: loading, then $to', async ({ from, first, next, to }) => {
    const { container } = render(DeviceList);
    await fake.host.answer('device_list', { ok: first });
    expect(shown(container).view).toBe(from);

    await fake.host.raise(CHANGED);
    expect(shown(container).view).toBe('loading');
    expect(fake.host.pending()).toEqual(['device_list']);
    await fake.host.answer('device_list', { ok: next });
    expect(shown(container).view).toBe(to);
    expect(shown(container).rows).toHaveLength(next.length);
    expect(fake.host.invoke).toHaveBeenCalledTimes(2);
  });

  // Each case: how many events come while the first request is outstanding.
  it.each([1, 2, 7])('%i events during a refresh give exactly one more request after it', async (events) => {
    const { container } = render(DeviceList);
    for (let i = 0; i < events; i += 1) await fake.host.raise(CHANGED);
    expect(fake.host.pending()).toEqual(['device_list']);

    await fake.host.answer('device_list', { ok: [BRISA] });
    // the reply that may predate the change is taken, and the next request is already out
    expect(shown(container).view).toBe('loading');
    expect(fake.host.pending()).toEqual(['device_list']);
    await fake.host.answer('device_list', { ok: [BRISA, TIVRA] });
    expect(shown(container).rows).toHaveLength(2);
    expect(fake.host.invoke).toHaveBeenCalledTimes(2);
    expect(fake.host.pending()).toEqual([]);
  });

  it('a burst while idle starts one request and queues one more, never two at once', async () => {
    render(DeviceList);
    await fake.host.answer('device_list', { ok: [] });
    for (let i = 0; i < 5; i += 1) fake.host.raise(CHANGED);
    await fake.host.raise(CHANGED);
    expect(fake.host.pending()).toEqual(['device_list']);
    await fake.host.answer('device_list', { ok: [] });
    expect(fake.host.pending()).toEqual(['device_list']);
    await fake.host.answer('device_list', { ok: [] });
    expect(fake.host.pending()).toEqual([]);
    expect(fake.host.invoke).toHaveBeenCalledTimes(3);
  });

  it('a click during an event-started refresh is refused, and a failed refresh still lets the next one run', async () => {
    const { container } = render(DeviceList);
    await fake.host.answer('device_list', { ok: [BRISA] });
    await fake.host.raise(CHANGED);
    await fake.host.answer('device_list', { error: 'gone' });
    expect(shown(container).rows).toHaveLength(1);
    await pressRefresh();
    await fake.host.raise(CHANGED);
    await fake.host.answer('device_list', { ok: [] });
    await fake.host.answer('device_list', { ok: [TIVRA] });
    expect(shown(container).rows).toEqual([['NAVRO Tivra', 'FFFFFFFF', ['1024', '/', '1024'], ['128', '/', '128']]]);
    expect(fake.consoleError).toHaveBeenCalledWith('gone');
    expect(fake.host.invoke).toHaveBeenCalledTimes(4);
  });

  it('stops listening when the panel is removed', async () => {
    const { unmount } = render(DeviceList);
    expect(fake.host.listenerCount(CHANGED)).toBe(1);
    await fake.host.answer('device_list', { ok: [] });
    unmount();
    expect(fake.host.listenerCount(CHANGED)).toBe(0);
  });
});

describe('unit list panel, for assistive technology', () => {
  it('is a table of column headers, rows and cells', async () => {
    render(DeviceList);
    await fake.host.answer('device_list', { ok: [BRISA, PLACEHOLDER, TIVRA] });
    const table = screen.getByRole('table', { name: 'NAVRO units' });
    const rows = within(table).getAllByRole('row');
    expect(rows).toHaveLength(3);
    const texts = (row, role) => within(row).getAllByRole(role).map((cell) => cell.textContent.replace(/\s+/g, ' ').trim());
    expect(texts(rows[0], 'columnheader')).toEqual([
      'Type',
      'NAVRO Serial',
      'Dalo - Headstage Available / Supported',
      'Mirel (Stim-Rec) - Headstage Available / Supported'
    ]);
    expect(texts(rows[2], 'cell')).toEqual(['NAVRO Tivra', 'FFFFFFFF', '1024 / 1024', '128 / 128']);
  });

  it('marks the panel busy while loading and announces the count after each refresh', async () => {
    const { container } = render(DeviceList);
    const busy = () => container.querySelector('[aria-busy]').getAttribute('aria-busy');
    const live = container.querySelector('[aria-live="polite"]');
    expect(live).toHaveClass('visually-hidden');
    expect(busy()).toBe('true');
    expect(live).toHaveTextContent('');

    const steps = [
      { reply: [BRISA, TIVRA, PLACEHOLDER], said: '2 NAVRO units listed' },
      { reply: [TIVRA], said: '1 NAVRO unit listed' },
      { reply: [PLACEHOLDER], said: 'No NAVRO units listed' }
    ];
    for (const [index, { reply, said }] of steps.entries()) {
      if (index > 0) {
        await pressRefresh();
        expect(busy()).toBe('true');
        expect(live).toHaveTextContent('');
      }
      await fake.host.answer('device_list', { ok: reply });
      expect(busy()).toBe('false');
      expect(live).toHaveTextContent(said);
    }
  });
});

describe('unit list panel, progress while units come up', () => {
  const PROGRESS = 'inventory-progress';
  const told = (inventory, module, modules, fpga_serial) => ({ fpga_serial, inventory, module, modules });
  const line = (container) => container.querySelector('.bringing_up')?.textContent.replace(/\s+/g, ' ').trim() ?? null;

  it('names each module under the spinner as it comes up, and goes with the loading view', async () => {
    const { container } = render(DeviceList);
    expect(line(container)).toBeNull();
    const serials = ['1740000JOK', '1812000XYZ', '1723000ABC', '1915000TIV'];
    for (const [index, serial] of serials.entries()) {
      await fake.host.raise(PROGRESS, told(1, index + 1, 4, serial));
      expect(line(container)).toBe(`Bringing up module ${index + 1} of 4 (${serial})…`);
      // the loading view's own texts stay, and the line comes after them
      expect(shown(container).view).toBe('loading');
      expect(screen.getByRole('status')).toHaveTextContent('Loading...');
      const texts = [...container.querySelectorAll('.units > p')].map((p) => p.textContent.trim().split(/\s+/)[0]);
      expect(texts).toEqual(['Loading...', 'Bringing']);
    }
    expect(line(container)).toBe(progressText(told(1, 4, 4, '1915000TIV')));
    await fake.host.answer('device_list', { ok: [BRISA] });
    expect(line(container)).toBeNull();
    await pressRefresh();
    expect(line(container)).toBeNull();
  });

  // Each case: what the host raises, in order, once the first refresh (answered after the
  // events of `before`) and a second one are out; the line the second one shows.
  it.each([
    { name: 'an inventory that finds no module shows no line', before: [], during: [], shows: null },
    {
      name: 'a late word of the inventory that answered the last refresh',
      before: [told(1, 1, 2, 'A')],
      during: [told(1, 2, 2, 'B')],
      shows: null
    },
    {
      name: 'a late word of an older inventory after a newer one',
      before: [],
      during: [told(3, 1, 2, 'C'), told(2, 2, 2, 'B')],
      shows: 'Bringing up module 1 of 2 (C)…'
    },
    {
      name: 'the next inventory after a late word',
      before: [told(1, 1, 1, 'A')],
      during: [told(1, 1, 1, 'A'), told(2, 1, 1, 'A')],
      shows: 'Bringing up module 1 of 1 (A)…'
    },
    { name: 'a module without a serial', before: [], during: [told(1, 3, 4, '')], shows: 'Bringing up module 3 of 4…' },
    { name: 'a word without an inventory number', before: [], during: [{ module: 1, modules: 1 }], shows: null }
  ])('$name', async ({ before, during, shows }) => {
    const { container } = render(DeviceList);
    for (const detail of before) await fake.host.raise(PROGRESS, detail);
    await fake.host.answer('device_list', { ok: [BRISA] });
    await pressRefresh();
    for (const detail of during) await fake.host.raise(PROGRESS, detail);
    expect(shown(container).view).toBe('loading');
    expect(line(container)).toBe(shows);
  });

  it('shows no line in the list or no-unit view', async () => {
    const { container } = render(DeviceList);
    await fake.host.answer('device_list', { ok: [BRISA] });
    await fake.host.raise(PROGRESS, told(2, 1, 1, 'A'));
    expect(shown(container).view).toBe('list');
    expect(line(container)).toBeNull();
  });
});

describe('unit list panel, progress for a screen reader', () => {
  const told = (module, fpga_serial) => ({ fpga_serial, inventory: 1, module, modules: 3 });

  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('hears a module that takes longer than a moment, once, and never each step of a fast inventory', async () => {
    const { container } = render(DeviceList);
    const live = container.querySelector('[aria-live="polite"]');
    // the line itself is not read out: the live region tells it
    const raise = async (detail, then) => {
      fake.host.raise('inventory-progress', detail);
      await vi.advanceTimersByTimeAsync(then);
    };
    await raise(told(1, 'A'), ANNOUNCE_PROGRESS_AFTER_MS - 100);
    await raise(told(2, 'B'), ANNOUNCE_PROGRESS_AFTER_MS - 100);
    expect(container.querySelector('.bringing_up')).toHaveAttribute('aria-hidden', 'true');
    expect(live).toHaveTextContent('');
    await raise(told(3, 'C'), ANNOUNCE_PROGRESS_AFTER_MS + 100);
    expect(live).toHaveTextContent('Bringing up module 3 of 3 (C)…');
    // an element of its own: WebKitGTK announces an inserted element, not changed text
    expect(live.children).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(5 * ANNOUNCE_PROGRESS_AFTER_MS);
    expect(live).toHaveTextContent('Bringing up module 3 of 3 (C)…');

    fake.host.answer('device_list', { ok: [BRISA] });
    await vi.advanceTimersByTimeAsync(10);
    expect(live).toHaveTextContent('1 NAVRO unit listed');
  });

  it('says nothing of a module whose refresh ended within the moment', async () => {
    const { container } = render(DeviceList);
    const live = container.querySelector('[aria-live="polite"]');
    fake.host.raise('inventory-progress', told(1, 'A'));
    await vi.advanceTimersByTimeAsync(100);
    fake.host.answer('device_list', { ok: [] });
    await vi.advanceTimersByTimeAsync(5 * ANNOUNCE_PROGRESS_AFTER_MS);
    expect(live).toHaveTextContent('No NAVRO units listed');
  });
});
