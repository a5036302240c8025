// Turns the host's download/installation events into the home view's progress record.

const BYTES_PER_MB = 1048576;

export const DOWNLOAD_START_TEXT = 'Letöltés...';
export const UPDATE_START_TEXT = 'Frissítés...';

export function megabytes(bytes) {
  return (Number(bytes) / BYTES_PER_MB).toFixed(1);
}

function isKnown(value) {
  return value !== null && value !== undefined && Number.isFinite(Number(value));
}

// A record whose percent is null is drawn as an indeterminate bar.
export function downloadRecord(event, isUpdate) {
  const prefix = isUpdate ? UPDATE_START_TEXT : DOWNLOAD_START_TEXT;
  const amount = isKnown(event.total)
    ? `${megabytes(event.downloaded)} MB / ${megabytes(event.total)} MB`
    : `${megabytes(event.downloaded)} MB`;
  return {
    percent: isKnown(event.percent) ? Number(event.percent) : null,
    text: `${prefix} (${amount})`,
  };
}

export function extractRecord(event) {
  const percent = Number(event.percent);
  return {
    percent,
    text: `Kicsomagolás... (${Math.trunc(percent)}%)`,
  };
}

// Result kinds: 'progress' (new record), 'finished' (done), 'failed' (error), 'ignore'.
export function downloadEventEffect(payload, isUpdate) {
  switch (payload && payload.type) {
    case 'download':
      return { kind: 'progress', record: downloadRecord(payload, isUpdate) };
    case 'extract':
      return { kind: 'progress', record: extractRecord(payload) };
    case 'done':
      return { kind: 'finished' };
    case 'error':
      return { kind: 'failed', message: payload.message };
    default:
      return { kind: 'ignore' };
  }
}
