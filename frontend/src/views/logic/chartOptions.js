// ApexCharts options of the statistics chart, with its own tooltip markup.
import { themeColor } from '../../ui/theme.js';

const CONNECT_SERVER_COLOR = '#f59e0b';

// The game server is drawn in the theme's primary colour.
export function seriesColors() {
  return [themeColor('primary'), CONNECT_SERVER_COLOR];
}

function escapeHtml(value) {
  return String(value).replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);
}

// The library hands the tooltip only positions, so it keeps the load's labels itself.
// A gap (null) shows as 0.
export function chartTooltip(labels, colors = []) {
  return ({ series, dataPointIndex }) => tooltipMarkup(labels[dataPointIndex] ?? '', series, dataPointIndex, colors);
}

function tooltipMarkup(label, series, dataPointIndex, colors) {
  const names = ['Játékszerver:', 'Connect szerver:'];
  const rows = names
    .map((name, i) => {
      const value = series && series[i] ? series[i][dataPointIndex] : null;
      const shown = value === null || value === undefined ? 0 : value;
      return (
        '<div class="chart-tooltip-row">' +
        `<span class="chart-tooltip-marker" style="background-color: ${colors[i] ?? ''}"></span>` +
        `<span class="chart-tooltip-name">${name}</span>` +
        `<strong class="chart-tooltip-value">${escapeHtml(shown)} játékos</strong>` +
        '</div>'
      );
    })
    .join('');
  return (
    '<div class="chart-tooltip">' +
    `<div class="chart-tooltip-title">${escapeHtml(label)}</div>` +
    `<div class="chart-tooltip-content">${rows}</div>` +
    '</div>'
  );
}

export function baseChartOptions() {
  const colors = seriesColors();
  return {
    chart: {
      type: 'area',
      background: 'transparent',
      toolbar: { show: false },
      zoom: { enabled: false },
      animations: { enabled: true },
    },
    theme: { mode: 'dark' },
    colors,
    dataLabels: { enabled: false },
    stroke: { curve: 'smooth', width: 2 },
    fill: {
      type: 'gradient',
      gradient: { shadeIntensity: 1, opacityFrom: 0.3, opacityTo: 0.02, stops: [0, 100] },
    },
    markers: { size: 0, strokeWidth: 2, hover: { size: 5 } },
    legend: {
      show: true,
      position: 'top',
      horizontalAlign: 'left',
      labels: { colors: '#ffffff' },
      markers: { size: 6, strokeWidth: 0, shape: 'circle', offsetX: -3 },
      itemMargin: { horizontal: 12, vertical: 2 },
    },
    tooltip: { shared: true, intersect: false, theme: 'dark', custom: chartTooltip([], colors) },
    grid: { show: true, borderColor: 'rgba(100, 100, 100, 0.2)', strokeDashArray: 4 },
    xaxis: {
      categories: [],
      tickAmount: 8,
      axisBorder: { show: false },
      axisTicks: { show: false },
      crosshairs: { show: true, stroke: { color: 'rgba(255, 255, 255, 0.2)', width: 1, dashArray: 4 } },
      labels: { rotate: 0, rotateAlways: false, style: { colors: '#ffffff' } },
      tooltip: { enabled: false },
    },
    yaxis: {
      min: 0,
      forceNiceScale: true,
      labels: { formatter: (value) => (Number.isFinite(value) ? String(Math.round(value)) : ''), style: { colors: '#ffffff' } },
    },
    noData: { text: 'Nincs megjeleníthető adat.' },
  };
}

export function optionsWithAxis(options, categories, tickAmount) {
  return {
    ...options,
    tooltip: { ...options.tooltip, custom: chartTooltip(categories, options.colors) },
    xaxis: { ...options.xaxis, categories, tickAmount },
  };
}
