// Shapes the web service's chart answers into the chart's labels and two series.
import moment from 'moment';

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

// Distinct date texts of both series, ascending by time; equal times keep their order.
export function mergeDates(server, connect) {
  const seen = new Set();
  const dates = [];
  for (const point of [...server, ...connect]) {
    const date = point && point.date;
    if (typeof date !== 'string' || seen.has(date)) continue;
    seen.add(date);
    dates.push(date);
  }
  return dates
    .map((date, index) => ({ date, index, time: timeOf(date) }))
    .sort((a, b) => (a.time === b.time ? a.index - b.index : a.time < b.time ? -1 : 1))
    .map((entry) => entry.date);
}

function playersByDate(points) {
  const map = new Map();
  for (const point of points) {
    if (point && typeof point.date === 'string') map.set(point.date, numberOrNull(point.players));
  }
  return map;
}

// A date missing from one series is a gap (null) in that series.
export function buildChart(body, range) {
  const { server, connect } = normalizeChartData(body);
  const dates = mergeDates(server, connect);
  const maps = [playersByDate(server), playersByDate(connect)];
  return {
    labels: dates.map((date) => moment(date).format(range.labelFormat)),
    series: SERIES_NAMES.map((name, i) => ({
      name,
      data: dates.map((date) => (maps[i].has(date) ? maps[i].get(date) : null)),
    })),
  };
}
