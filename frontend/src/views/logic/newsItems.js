// Small helpers of the news view: dates, badges, the seen id and which links may open.

const DATE_FORMAT = new Intl.DateTimeFormat('hu-HU', { year: 'numeric', month: '2-digit', day: '2-digit' });

export function formatNewsDate(text) {
  const date = new Date(text);
  return Number.isNaN(date.getTime()) ? '' : DATE_FORMAT.format(date);
}

export function badgeClass(color) {
  return `badge bg-${color}-lt`;
}

// 0 means "nothing to record".
export function firstNewsId(page) {
  const first = page && Array.isArray(page.data) ? page.data[0] : undefined;
  const id = first && first.id;
  return typeof id === 'number' && Number.isFinite(id) ? id : 0;
}

const EXTERNAL_SCHEMES = new Set(['http:', 'https:', 'mailto:', 'tel:']);

// Only absolute addresses of these schemes leave the page; anything else is dropped.
export function externalLinkTarget(href) {
  if (typeof href !== 'string' || href.trim() === '') return null;
  let url;
  try {
    url = new URL(href.trim());
  } catch {
    return null;
  }
  return EXTERNAL_SCHEMES.has(url.protocol) ? url.href : null;
}
