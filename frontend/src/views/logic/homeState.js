// Pure decisions of the home view: which bottom-area state shows, the banner pick, the event.

export const BANNER_COUNT = 6;

export function isRecord(value) {
  return value !== null && typeof value === 'object';
}

// The first condition that holds decides, in this order; a check that failed shows its message
// with a retry in place of the endless "checking" look.
export function bottomAreaState({ checkFailed, checkForClientUpdate, needClientUpdate, installed, download, checksumCheck }) {
  if (checkFailed) return 'checkFailed';
  if (checkForClientUpdate) return 'checking';
  if (needClientUpdate) return 'update';
  if (typeof installed === 'string' && installed !== '') {
    return isRecord(checksumCheck) ? 'verifying' : 'start';
  }
  if (isRecord(download)) return 'downloading';
  return 'download';
}

export function randomBanner(random = Math.random) {
  const n = Math.floor(random() * BANNER_COUNT) + 1;
  return Math.min(Math.max(n, 1), BANNER_COUNT);
}

export function bannerUrl(n) {
  return `/banner/${n}.webp`;
}

// An empty "/event" answer keeps whatever event was shown before.
export function isEventBody(body) {
  return !(body === null || body === undefined || body === '' || body === 0 || body === false);
}

const EVENT_LIMITS = { imgUrl: 8192, title: 200, dateText: 200 };

// The event as the view draws it: its known fields as bounded texts. A body that is no object
// gives null and is ignored like an empty one.
export function eventFrom(body) {
  if (!isEventBody(body) || typeof body !== 'object' || Array.isArray(body)) return null;
  const event = {};
  for (const [field, limit] of Object.entries(EVENT_LIMITS)) {
    const value = body[field];
    event[field] = typeof value === 'string' ? value.slice(0, limit) : '';
  }
  return event;
}

const COUNT_TEXT_LIMIT = 32;

// The count is shown as it comes, but only a number or a short text is a count at all; anything
// else is ignored and the badge keeps what it showed.
export function isPlayerCountBody(body) {
  return (typeof body === 'number' && Number.isFinite(body)) || (typeof body === 'string' && body.length <= COUNT_TEXT_LIMIT);
}

function nonEmptyText(value) {
  return typeof value === 'string' && value !== '';
}

export function eventHeading(event) {
  if (event && nonEmptyText(event.title) && nonEmptyText(event.dateText)) {
    return { title: event.title, dateText: event.dateText };
  }
  return null;
}

const SHADE = 'rgba(25,25,30,0.80)';
const CLEAR = 'rgba(25,25,30,0)';

export function backgroundStyle(event, randomImage) {
  const picture = event && nonEmptyText(event.imgUrl) ? event.imgUrl : bannerUrl(randomImage);
  return {
    backgroundImage: [
      `linear-gradient(180deg, ${SHADE}, ${CLEAR}, ${SHADE})`,
      `linear-gradient(90deg, ${SHADE}, ${CLEAR}, ${SHADE})`,
      `url(${JSON.stringify(picture)})`,
    ].join(', '),
    backgroundPosition: 'center',
    backgroundSize: 'cover',
  };
}

export function hasPlayerCount(playerCount) {
  return playerCount !== null && playerCount !== undefined;
}
