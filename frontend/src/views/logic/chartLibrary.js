// The chart library and the date library that writes its labels are the largest part of the
// page's code and only the statistics view uses them, so they come from the embedded files when
// that view is first shown rather than with the first view.
let loading = null;

export function loadChartLibrary() {
  if (!loading) {
    loading = Promise.all([import('vue3-apexcharts'), import('moment')]).then(([chart, moment]) => ({
      component: chart.default,
      format: (date, pattern) => moment.default(date).format(pattern),
    }));
    // A failed load is tried again the next time the view asks.
    loading.catch(() => {
      loading = null;
    });
  }
  return loading;
}
