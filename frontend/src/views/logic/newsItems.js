// Small helpers of the news view: dates, badges, the seen id and which links may open.

const DATE_FORMAT = new Intl.DateTimeFormat('hu-HU', { year: 'numeric', month: '2-digit', day: '2-digit' });

export function formatNewsDate(text) {
  const date = new Date(text);
  return Number.isNaN(date.getTime()) ? '' : DATE_FORMAT.format(date);
}

// The colour names that have a light badge class in the theme: its palette, white, the library's
// social-network colours and the theme's own badge colours. Any other name would become a class of
// the page (a layer over the whole window, say), so it is not taken.
const BADGE_COLORS = new Set([
  'primary', 'blue', 'tabler', 'secondary', 'muted', 'success', 'green', 'info', 'azure', 'warning', 'orange',
  'danger', 'red', 'light', 'dark', 'indigo', 'purple', 'pink', 'yellow', 'lime', 'teal', 'cyan', 'white',
  'facebook', 'twitter', 'linkedin', 'google', 'youtube', 'vimeo', 'dribbble', 'github', 'instagram',
  'pinterest', 'vk', 'rss', 'flickr', 'bitbucket',
  'gold', 'diamond', 'emerald', 'betatester', 'helper', 'vip',
]);

export function badgeColorName(color) {
  return typeof color === 'string' && BADGE_COLORS.has(color) ? color : null;
}

// A badge without a known colour keeps the theme's plain badge look.
export function badgeClass(color) {
  const name = badgeColorName(color);
  return name ? `badge bg-${name}-lt` : 'badge';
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
