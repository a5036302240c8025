// Runs chart loads so that only the newest one may change the view.
import { buildChartInSlices, parseMetric } from './chartData.js';

export function failureDetail(error) {
  const body = error && error.response ? error.response.data : undefined;
  return body !== undefined && body !== null && body !== '' ? body : error && error.message;
}

export function metricFromSettledResult(outcome) {
  if (outcome.status === 'rejected') {
    console.error(failureDetail(outcome.reason));
    return null;
  }
  return parseMetric(outcome.value);
}

// fetchers: { chart(range) → body, playerCount(), playerPeak(), playerAverage() } (bodies), and
// labels() → format(date, pattern), which may have to load the date library first.
export async function fetchMetrics(fetchers) {
  const settled = await Promise.allSettled([
    fetchers.playerCount(),
    fetchers.playerPeak(),
    fetchers.playerAverage(),
  ]);
  const [playerCount, peakPlayers, averagePlayers] = settled.map(metricFromSettledResult);
  return { playerCount, peakPlayers, averagePlayers };
}

// view: { begin(id), apply(id, result), fail(id), end(id) } is only told about current loads;
// view.width() is the chart's width in pixels, which bounds the points drawn.
export function createChartLoader(fetchers, view) {
  let latest = 0;
  return {
    async load(range) {
      latest += 1;
      const id = latest;
      view.begin(id);
      try {
        const [body, metrics, format] = await Promise.all([fetchers.chart(range), fetchMetrics(fetchers), fetchers.labels()]);
        if (id !== latest) return;
        const chart = await buildChartInSlices(body, range, { width: view.width(), format });
        if (id !== latest) return;
        view.apply(id, { metrics, ...chart, range });
      } catch (error) {
        if (id !== latest) return;
        console.error(failureDetail(error));
        view.fail(id);
      }
      if (id === latest) view.end(id);
    },
  };
}
