// Shapes the web service's chart answers into the chart's labels and two series.
import { keptIndices } from './chartReduce.js';

export const SERIES_NAMES = ['Játékszerver', 'Connect szerver'];

export const RANGE_OPTIONS = [
  { key: 'day', title: 'Elmúlt 24 óra', buttonLabel: '24 óra', endpoint: '/chart/day', labelFormat: 'HH:mm', tickAmount: 8 },
  { key: 'week', title: 'Elmúlt 7 nap', buttonLabel: '7 nap', endpoint: '/chart/week', labelFormat: 'MM.DD HH:mm', tickAmount: 7 },
  { key: 'month', title: 'Elmúlt 1 hónap', buttonLabel: '1 hónap', endpoint: '/chart/month', labelFormat: 'MM.DD', tickAmount: 10 },
];

export function rangeFor(key) {
  return RANGE_OPTIONS.find((r) => r.key === key) || RANGE_OPTIONS[0];
}

export function emptySeries() {
  return SERIES_NAMES.map((name) => ({ name, data: [] }));
}

export function normalizeChartData(body) {
  if (Array.isArray(body)) return { server: body, connect: [] };
  const server = body && Array.isArray(body.server) ? body.server : [];
  const connect = body && Array.isArray(body.connect) ? body.connect : [];
  return { server, connect };
}

// A decimal number as text, with an optional sign, fraction and exponent. Number() alone would
// also take true, [], "0x10" or " " as numbers.
const NUMERIC_TEXT = /^\s*[+-]?(\d+\.?\d*|\.\d+)(e[+-]?\d+)?\s*$/i;

// A finite number, or null for anything that is neither a number nor a numeric text.
export function numberOrNull(value) {
  let n = null;
  if (typeof value === 'number') n = value;
  else if (typeof value === 'string' && NUMERIC_TEXT.test(value)) n = Number(value);
  return Number.isFinite(n) ? n : null;
}

export function parseMetric(body) {
  return numberOrNull(body);
}

function timeOf(text) {
  const t = new Date(text).getTime();
  return Number.isNaN(t) ? Infinity : t;
}

const ascending = (times, from, to) => {
  for (let i = from + 1; i < to; i++) if (times[i - 1] > times[i]) return false;
  return true;
};

// The order of the dates by time; equal times keep their order. Answers come sorted, so the
// usual cases take one pass: already in order, or the game server's dates and the connect
// server's own dates each in order (merged, the game server's first on equal times).
function timeOrder(times, split) {
  const count = times.length;
  const order = Array.from({ length: count }, (_, i) => i);
  if (ascending(times, 0, count)) return order;
  if (ascending(times, 0, split) && ascending(times, split, count)) {
    let a = 0;
    let b = split;
    for (let k = 0; k < count; k++) order[k] = b >= count || (a < split && times[a] <= times[b]) ? a++ : b++;
    return order;
  }
  return order.sort((x, y) => (times[x] === times[y] ? x - y : times[x] < times[y] ? -1 : 1));
}

// Long answers are worked through in slices of this many steps, so that the page handles input
// between them (a month at one-minute steps is 43,200 points per series).
const SLICE = 4096;

// The distinct date texts of both series in the order of first appearance, sorted by time, with
// each series' players per date (the later point of a date wins; a missing date is null). A
// generator that pauses after each slice.
function* alignSeries(server, connect) {
  const index = new Map();
  const dates = [];
  const lists = [server, connect];
  const positions = lists.map((points) => new Int32Array(points.length));
  let steps = 0;
  let split = 0;
  for (let s = 0; s < lists.length; s++) {
    const points = lists[s];
    for (let i = 0; i < points.length; i++) {
      const date = points[i] && points[i].date;
      let at = -1;
      if (typeof date === 'string') {
        at = index.get(date);
        if (at === undefined) {
          at = dates.length;
          index.set(date, at);
          dates.push(date);
        }
      }
      positions[s][i] = at;
      if (++steps % SLICE === 0) yield;
    }
    if (s === 0) split = dates.length;
  }
  const values = lists.map(() => new Array(dates.length).fill(null));
  for (let s = 0; s < lists.length; s++) {
    for (let i = 0; i < lists[s].length; i++) {
      if (positions[s][i] >= 0) values[s][positions[s][i]] = numberOrNull(lists[s][i].players);
      if (++steps % SLICE === 0) yield;
    }
  }
  const times = new Array(dates.length);
  for (let i = 0; i < dates.length; i++) {
    times[i] = timeOf(dates[i]);
    if (++steps % SLICE === 0) yield;
  }
  const order = timeOrder(times, split);
  return { dates: order.map((i) => dates[i]), values: values.map((data) => order.map((i) => data[i])) };
}

function runAtOnce(steps) {
  let step = steps.next();
  while (!step.done) step = steps.next();
  return step.value;
}

const nextTask = () => new Promise((resolve) => setTimeout(resolve, 0));

async function runInSlices(steps) {
  let step = steps.next();
  while (!step.done) {
    await nextTask();
    step = steps.next();
  }
  return step.value;
}

// Distinct date texts of both series, ascending by time; equal times keep their order.
export function mergeDates(server, connect) {
  return runAtOnce(alignSeries(server, connect)).dates;
}

// A date missing from one series is a gap (null) in that series. Only the points that a chart
// `width` pixels wide can show are kept (chartReduce.js); `format(date, pattern)` writes a label.
function* chartSteps(body, range, { width, format }) {
  const { server, connect } = normalizeChartData(body);
  const { dates, values } = yield* alignSeries(server, connect);
  const kept = keptIndices(values, width);
  return {
    labels: kept.map((i) => format(dates[i], range.labelFormat)),
    series: SERIES_NAMES.map((name, s) => ({ name, data: kept.map((i) => values[s][i]) })),
  };
}

export function buildChart(body, range, options) {
  return runAtOnce(chartSteps(body, range, options));
}

// The same, with the page's input handled between the slices of a long answer.
export function buildChartInSlices(body, range, options) {
  return runInSlices(chartSteps(body, range, options));
}
