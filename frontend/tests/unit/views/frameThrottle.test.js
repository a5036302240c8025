import { describe, expect, it } from 'vitest';
import { onceAFrame } from '../../../src/views/logic/frameThrottle.js';

// Frames are run by the test.
function frames() {
  const queued = [];
  return { schedule: (tick) => queued.push(tick), run: () => queued.splice(0).forEach((tick) => tick()) };
}

describe('records shown once a frame', () => {
  it('shows the first at once, then only the newest of each frame, and nothing stale after the end', () => {
    const shown = [];
    const clock = frames();
    const view = onceAFrame((record) => shown.push(record), clock.schedule);
    view.show(1);
    expect(shown).toEqual([1]);
    for (let record = 2; record <= 1000; record++) view.show(record);
    expect(shown).toEqual([1]);
    clock.run();
    expect(shown).toEqual([1, 1000]);
    clock.run();
    expect(shown).toEqual([1, 1000]);
    // A quiet frame passed: the next is shown at once, the one after waits for the end.
    view.show(1001);
    view.show(1002);
    expect(shown).toEqual([1, 1000, 1001]);
    view.flush();
    expect(shown).toEqual([1, 1000, 1001, 1002]);
    clock.run();
    clock.run();
    expect(shown).toEqual([1, 1000, 1001, 1002]);
  });
});
