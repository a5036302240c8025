// A flow's records come as fast as the host sends its events, thousands a second, and each one
// shown costs the view a render. The first is shown at once (the view leaves its buttons without
// delay); after it, the newest waiting one once a frame, which is all a screen can show.
export function onceAFrame(apply, schedule = (tick) => requestAnimationFrame(tick)) {
  let waiting = null;
  let scheduled = false;
  const tick = () => {
    scheduled = false;
    if (waiting === null) return;
    const { record } = waiting;
    waiting = null;
    apply(record);
    scheduled = true;
    schedule(tick);
  };
  return {
    show(record) {
      if (scheduled) {
        waiting = { record };
        return;
      }
      apply(record);
      scheduled = true;
      schedule(tick);
    },
    // Shows at once what waits, before the flow's end takes over.
    flush() {
      if (waiting === null) return;
      const { record } = waiting;
      waiting = null;
      apply(record);
    },
  };
}
