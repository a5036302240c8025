// Player counts of the game server and the connect server: a daily rhythm (quiet mornings,
// busy evenings in Hungarian time) with noise fixed by the time slot, so repeated requests agree.
const MINUTE = 60 * 1000;
const HOUR = 60 * MINUTE;
const HUNGARY_OFFSET = 1 * HOUR;

export const RANGES = {
  day: { step: 15 * MINUTE, points: 96 },
  week: { step: HOUR, points: 168 },
  month: { step: 6 * HOUR, points: 120 },
};

function noise(slot, salt) {
  let x = Math.floor(slot / MINUTE) ^ salt;
  x = Math.imul(x ^ (x >>> 16), 0x45d9f3b);
  x = Math.imul(x ^ (x >>> 16), 0x45d9f3b);
  return ((x ^ (x >>> 16)) >>> 0) / 0xffffffff;
}

function rhythm(time) {
  const hour = ((((time + HUNGARY_OFFSET) % (24 * HOUR)) + 24 * HOUR) % (24 * HOUR)) / HOUR;
  // Rises from the quietest hour (05:00) to the busiest (21:00), then falls through the night.
  if (hour >= 5 && hour < 21) return 0.5 - 0.5 * Math.cos((Math.PI * (hour - 5)) / 16);
  return 0.5 + 0.5 * Math.cos((Math.PI * ((hour + 3) % 24)) / 8);
}

export function serverPlayers(time) {
  const weekend = [0, 6].includes(new Date(time + HUNGARY_OFFSET).getUTCDay()) ? 1.15 : 1;
  return Math.round((18 + 120 * rhythm(time) * weekend) * (0.92 + 0.16 * noise(time, 0x5eed)));
}

function connectPlayers(time) {
  return Math.round((3 + 22 * rhythm(time)) * (0.85 + 0.3 * noise(time, 0xc0ffee)));
}

function slots(rangeName, now) {
  const { step, points } = RANGES[rangeName];
  const last = Math.floor(now / step) * step;
  return Array.from({ length: points }, (_, i) => last - (points - 1 - i) * step);
}

// { server: [{date, players}], connect: [...] } for "day", "week" or "month".
export function chartAnswer(rangeName, now = Date.now()) {
  const times = slots(rangeName, now);
  const server = times.map((t) => ({ date: new Date(t).toISOString(), players: serverPlayers(t) }));
  // The connect server restarted half an hour: its series has a gap there.
  const gap = rangeName === 'day' ? [40, 41] : [];
  const connect = times.filter((_, i) => !gap.includes(i))
    .map((t) => ({ date: new Date(t).toISOString(), players: connectPlayers(t) }));
  return { server, connect };
}

export function playerFigures(now = Date.now()) {
  const day = chartAnswer('day', now).server;
  const current = serverPlayers(now);
  const midnight = now - ((now + HUNGARY_OFFSET) % (24 * HOUR));
  const today = day.filter((p) => Date.parse(p.date) >= midnight);
  const peak = Math.max(current, ...today.map((p) => p.players));
  const average = day.reduce((sum, p) => sum + p.players, 0) / day.length;
  return { current, peak, average: average.toFixed(1) };
}
