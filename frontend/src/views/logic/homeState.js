// Pure decisions of the home view: which bottom-area state shows, the banner pick, the event.

export const BANNER_COUNT = 6;

export function isRecord(value) {
  return value !== null && typeof value === 'object';
}

// The first condition that holds decides, in this order.
export function bottomAreaState({ checkForClientUpdate, needClientUpdate, installed, download, checksumCheck }) {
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
