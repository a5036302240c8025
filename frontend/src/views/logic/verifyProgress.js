// Turns the host's verification events into the home view's verification record.

export const VERIFY_START_TEXT = 'Fájlok ellenőrzése...';
export const STARTING_TEXT = 'Kliens indítása...';
export const UPDATE_CHECK_TEXT = 'Frissítés ellenőrzése...';
export const UPDATE_CHECK_FAILED_TEXT = 'Frissítés ellenőrzése sikertelen.';

const FAILURE_PREFIX = 'Hiba: ';

// The line that stays beside the button when a flow failed: the host's text after the prefix.
export function failureText(message) {
  return FAILURE_PREFIX + (message instanceof Error ? message.message : String(message));
}

function currentPercent(record) {
  return record && typeof record.percent === 'number' ? record.percent : 0;
}

// Result kinds: 'ignore', 'progress' (new record), 'started' (all files good),
// 'outdated' (some file bad: an update check follows), 'failed' (error event).
export function verifyEventEffect(payload, current) {
  if (!payload || typeof payload !== 'object' || !('type' in payload)) return { kind: 'ignore' };
  switch (payload.type) {
    case 'status':
      if (payload.message === 'fetchchecksum') return { kind: 'ignore' };
      if (payload.message === 'ok') {
        return { kind: 'progress', record: { text: STARTING_TEXT, percent: 100 } };
      }
      return { kind: 'progress', record: { text: payload.message, percent: currentPercent(current) } };
    case 'progress':
      return {
        kind: 'progress',
        record: {
          text: `Fájlok ellenőrzése... (${payload.checked}/${payload.total})`,
          percent: Math.round(Number(payload.percent)),
        },
      };
    case 'done':
      if (payload.all_ok === true) {
        return { kind: 'started', record: { text: STARTING_TEXT, percent: 100 } };
      }
      return { kind: 'outdated', record: { text: UPDATE_CHECK_TEXT, percent: 100 } };
    case 'error':
      return { kind: 'failed', record: { text: failureText(payload.message), percent: 100 } };
    default:
      return { kind: 'ignore' };
  }
}
