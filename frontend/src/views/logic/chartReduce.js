// Cuts a long chart down to what its width can draw. The chart library's cost grows faster than
// its points (a month at five-minute steps froze the page for over a minute), and a plot a few
// hundred pixels wide shows no more than a handful of points per column anyway.
//
// The points are split into buckets of neighbouring points, as many as the width holds; each
// bucket keeps, per series, its lowest and its highest point and its first gap. So peaks, troughs
// and gaps stay where they were, the first and the last point always stay, and every value drawn
// is one of the answer's own, at its own label.

// Plot pixels per bucket.
export const PIXELS_PER_BUCKET = 16;

// What one bucket keeps at most, per series: the lowest point, the highest point and a gap.
const KEPT_PER_SERIES = 3;

export function bucketCount(width) {
  const pixels = Number.isFinite(width) && width > 0 ? width : 800;
  return Math.max(1, Math.floor(pixels / PIXELS_PER_BUCKET));
}

// The most points a chart `width` pixels wide is given for `seriesCount` series.
export function pointLimit(width, seriesCount) {
  return bucketCount(width) * KEPT_PER_SERIES * Math.max(1, seriesCount) + 2;
}

const isGap = (value) => typeof value !== 'number' || Number.isNaN(value);

// series: lists of equal length (numbers; null or NaN is a gap). Gives the ascending indices of
// the points to draw: all of them while they are no more than two per series and bucket.
export function keptIndices(series, width) {
  const count = series.length ? series[0].length : 0;
  const buckets = bucketCount(width);
  if (count <= buckets * 2 * Math.max(1, series.length)) return Array.from({ length: count }, (_, i) => i);
  const keep = new Uint8Array(count);
  keep[0] = 1;
  keep[count - 1] = 1;
  for (let bucket = 0; bucket < buckets; bucket++) {
    const from = Math.floor((bucket * count) / buckets);
    const to = Math.floor(((bucket + 1) * count) / buckets);
    for (const values of series) {
      let low = -1;
      let high = -1;
      let gap = -1;
      for (let i = from; i < to; i++) {
        const value = values[i];
        if (isGap(value)) {
          if (gap < 0) gap = i;
          continue;
        }
        if (low < 0 || value < values[low]) low = i;
        if (high < 0 || value > values[high]) high = i;
      }
      for (const i of [low, high, gap]) if (i >= 0) keep[i] = 1;
    }
  }
  const kept = [];
  for (let i = 0; i < count; i++) if (keep[i]) kept.push(i);
  return kept;
}
