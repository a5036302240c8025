// The page-button window under the news cards. Page numbers are 0-based here.

export function paginationWindow({ now, show, perpage, all }) {
  const pages = Math.ceil(all / perpage);
  const center = Math.ceil(show / 2);
  let i = now - center;
  if (i + show >= pages) i = pages - show;
  const start = Math.max(i, 0);
  const end = Math.min(start + show, pages);
  return { pages, center, start, end };
}

// Buttons in display order: first, previous, numbered, next, last.
export function paginationButtons(props) {
  const { now, show } = props;
  const { pages, start, end } = paginationWindow(props);
  if (!(pages > 1)) return [];
  const buttons = [];
  if (start > 0) buttons.push({ kind: 'first', target: 0 });
  if (now > 0) buttons.push({ kind: 'previous', target: now - 1 });
  for (let p = start; p < end; p += 1) {
    buttons.push({ kind: 'page', target: p, label: p + 1, active: p === now });
  }
  if (now < pages - 1) buttons.push({ kind: 'next', target: now + 1 });
  if (pages - 1 > show && end <= pages - 1) buttons.push({ kind: 'last', target: pages - 1 });
  return buttons;
}
