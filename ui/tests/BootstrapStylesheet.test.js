import { render } from '@testing-library/svelte';
import { tick } from 'svelte';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import BootstrapStylesheet from '../src/lib/BootstrapStylesheet.svelte';

const cdnLink = () => document.head.querySelector('link[href^="https://cdn.jsdelivr.net/"]');
const localLinks = () => document.head.querySelectorAll('link[href$="/bootstrap-5.2.1.min.css"]');

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('Bootstrap stylesheet', () => {
  it('links the CDN with its hash, for every medium while it may still answer', () => {
    render(BootstrapStylesheet);
    const link = cdnLink();
    expect(link).toHaveAttribute('href', 'https://cdn.jsdelivr.net/npm/bootstrap@5.2.1/dist/css/bootstrap.min.css');
    expect(link.getAttribute('integrity')).toMatch(/^sha384-[A-Za-z0-9+/]{64}$/);
    expect(link).toHaveAttribute('crossorigin', 'anonymous');
    expect(link).toHaveAttribute('media', 'all');
    expect(localLinks()).toHaveLength(0);
  });

  // What the CDN does, and when, against which stylesheet ends up in force.
  it.each([
    ['answers at once', [[0, 'load']], { cdnMedia: 'all', local: 0 }],
    ['is unreachable', [[0, 'error']], { cdnMedia: 'print', local: 1 }],
    ['stays silent', [], { cdnMedia: 'print', local: 1 }],
    ['answers just in time', [[1499, 'load']], { cdnMedia: 'all', local: 0 }],
    ['answers late', [[1500, 'check'], [5000, 'load']], { cdnMedia: 'all', local: 0 }]
  ])('the CDN %s', async (_, events, expected) => {
    render(BootstrapStylesheet);
    let now = 0;
    for (const [at, event] of events) {
      vi.advanceTimersByTime(at - now);
      now = at;
      if (event === 'check') {
        await tick();
        expect(localLinks(), 'the local copy once the CDN was given up').toHaveLength(1);
        expect(cdnLink(), 'the CDN link no longer holds up painting').toHaveAttribute('media', 'print');
      } else {
        cdnLink().dispatchEvent(new Event(event));
      }
      await tick();
    }
    vi.advanceTimersByTime(60000);
    await tick();
    expect({ cdnMedia: cdnLink().getAttribute('media'), local: localLinks().length }).toEqual(expected);
  });
});
