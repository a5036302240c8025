// The news view takes from a "/news/" answer only what it can draw: items that are objects, their
// fields as bounded texts, and page figures that are whole numbers. Everything else is left out,
// so one broken item or figure costs only itself.
import { badgeColorName } from './newsItems.js';

// More than a page of any real size, yet few enough to draw at once.
export const MAX_ITEMS = 50;
// At most this many numbered page buttons, whatever the page size.
export const MAX_PAGE_BUTTONS = 10;

const LIMITS = { imgUrl: 8192, title: 300, date: 64, badgeTitle: 60, text: 200000 };

function boundedText(value, limit) {
  if (typeof value !== 'string') return '';
  return value.length > limit ? value.slice(0, limit) : value;
}

function wholeNumber(value, min) {
  return Number.isSafeInteger(value) && value >= min ? value : null;
}

function newsItem(raw) {
  if (raw === null || typeof raw !== 'object' || Array.isArray(raw)) return null;
  const id = typeof raw.id === 'number' && Number.isFinite(raw.id) ? raw.id : null;
  const item = { id, badgeColor: badgeColorName(raw.badgeColor) };
  for (const [field, limit] of Object.entries(LIMITS)) item[field] = boundedText(raw[field], limit);
  // An item without a title and a text has nothing to show.
  return item.title !== '' || item.text !== '' ? item : null;
}

// null when the answer holds no page at all.
export function newsPageFrom(answer) {
  if (answer === null || typeof answer !== 'object' || !Array.isArray(answer.data)) return null;
  const data = [];
  for (const raw of answer.data) {
    if (data.length === MAX_ITEMS) break;
    const item = newsItem(raw);
    if (item) data.push(item);
  }
  return {
    data,
    allCount: wholeNumber(answer.allCount, 0),
    perPage: wholeNumber(answer.perPage, 1),
    currPage: wholeNumber(answer.currPage, 1),
  };
}

// The page buttons' properties, or null when the figures cannot place any.
export function paginationFor(page) {
  const { allCount, perPage, currPage } = page;
  if (allCount === null || perPage === null || currPage === null || !(allCount > perPage)) return null;
  return { now: currPage - 1, show: Math.min(perPage, MAX_PAGE_BUTTONS), perpage: perPage, all: allCount };
}
