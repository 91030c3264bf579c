import { render } from '@testing-library/svelte';
import { describe, expect, it } from 'vitest';
import Header from '../src/lib/Header.svelte';
import { useFakeHost } from './fakeHost.js';

const VERSION = 'builtin:app.version';
const ARCH = 'builtin:os.arch';
const PLATFORM = 'builtin:os.platform';
const OS_VERSION = 'builtin:os.version';
const SIMULATED = 'builtin:units.simulated';

const versionText = (container) => container.querySelector('.version').textContent;
const factTexts = (container) => [...container.querySelectorAll('.facts > *')].map((el) => el.textContent);

const fake = useFakeHost();
// The badge's query runs beside the header's sequence; these look at the sequence alone.
const pending = () => fake.host.pending().filter((cmd) => cmd !== SIMULATED);
const sent = () => fake.host.invoke.mock.calls.filter(([cmd]) => cmd !== SIMULATED);

describe('header', () => {
  it('asks one query at a time and shows the facts all at once', async () => {
    const { container, getByAltText, getByText } = render(Header);
    expect(getByAltText('Fenwir Logo')).toHaveAttribute('src', '/Fenwir-logo.png');
    expect(getByText('NAVRO Tessaro')).toBeInTheDocument();
    expect(versionText(container)).toBe('');
    expect(factTexts(container)).toEqual([]);

    expect(pending()).toEqual([VERSION]);
    await fake.host.answer(VERSION, { ok: '0.1.3' });
    expect(versionText(container)).toBe('0.1.3');

    expect(pending()).toEqual([ARCH]);
    await fake.host.answer(ARCH, { ok: 'x86_64' });
    expect(pending()).toEqual([PLATFORM]);
    await fake.host.answer(PLATFORM, { ok: 'linux' });
    expect(pending()).toEqual([OS_VERSION]);
    expect(factTexts(container)).toEqual([]);
    await fake.host.answer(OS_VERSION, { ok: '12' });

    expect(factTexts(container)).toEqual(['Arch: x86_64', 'Platform: linux', 'Version: 12']);
    expect(sent()).toEqual([VERSION, ARCH, PLATFORM, OS_VERSION].map((cmd) => [cmd, {}]));
    expect(fake.consoleError).not.toHaveBeenCalled();
  });

  // Each case: the query that fails, after the ones before it have answered.
  it.each([
    { failing: VERSION, version: '' },
    { failing: ARCH, version: '0.1.3' },
    { failing: PLATFORM, version: '0.1.3' },
    { failing: OS_VERSION, version: '0.1.3' }
  ])('a failed $failing query ends the sequence and leaves the rest blank', async ({ failing, version }) => {
    const answers = { [VERSION]: '0.1.3', [ARCH]: 'x86_64', [PLATFORM]: 'linux', [OS_VERSION]: '12' };
    const order = [VERSION, ARCH, PLATFORM, OS_VERSION];
    const { container } = render(Header);
    for (const cmd of order.slice(0, order.indexOf(failing))) await fake.host.answer(cmd, { ok: answers[cmd] });
    await fake.host.answer(failing, { error: `${failing} failed` });

    expect(versionText(container)).toBe(version);
    expect(factTexts(container)).toEqual([]);
    expect(sent().map(([cmd]) => cmd)).toEqual(order.slice(0, order.indexOf(failing) + 1));
    expect(pending()).toEqual([]);
    expect(fake.consoleError).toHaveBeenCalledWith(`${failing} failed`);
  });

  it('shows host texts as text, not markup', async () => {
    const { container } = render(Header);
    await fake.host.answer(VERSION, { ok: '<i>1</i>' });
    await fake.host.answer(ARCH, { ok: '<img src=x onerror=alert(1)>' });
    await fake.host.answer(PLATFORM, { ok: 'linux' });
    await fake.host.answer(OS_VERSION, { ok: '12' });
    expect(versionText(container)).toBe('<i>1</i>');
    expect(factTexts(container)[0]).toBe('Arch: <img src=x onerror=alert(1)>');
    expect(container.querySelector('.header i, .facts img')).toBeNull();
  });
});

describe('simulated units badge', () => {
  const badge = (container) => container.querySelector('.header .simulated');

  it.each([
    { name: 'true', answer: { ok: true }, shown: true },
    { name: 'false', answer: { ok: false }, shown: false },
    { name: 'not a boolean', answer: { ok: 'yes' }, shown: false },
    { name: 'an error', answer: { error: 'command builtin:units.simulated not found' }, shown: false }
  ])('the host answering $name shows the badge: $shown', async ({ answer, shown }) => {
    const { container } = render(Header);
    expect(fake.host.pending().toSorted()).toEqual([VERSION, SIMULATED]);
    expect(badge(container)).toBeNull();
    await fake.host.answer(SIMULATED, answer);
    if (shown) expect(badge(container)).toHaveTextContent('Simulated units');
    else expect(badge(container)).toBeNull();
    expect(fake.consoleError).toHaveBeenCalledTimes('error' in answer ? 1 : 0);

    // the header's own sequence is untouched by it
    await fake.host.answer(VERSION, { ok: '0.1.3' });
    await fake.host.answer(ARCH, { ok: 'x86_64' });
    await fake.host.answer(PLATFORM, { ok: 'linux' });
    await fake.host.answer(OS_VERSION, { ok: '12' });
    expect(factTexts(container)).toEqual(['Arch: x86_64', 'Platform: linux', 'Version: 12']);
    expect(fake.host.pending()).toEqual([]);
  });
});
