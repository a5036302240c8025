// What the launcher web service's status answer means for the page: ok, or the code to show.
export function statusOutcome(body) {
  if (body === 'ok') return { ok: true };
  const status = body && typeof body === 'object' ? body.status : undefined;
  if (typeof status === 'number' || (typeof status === 'string' && status !== '')) {
    return { ok: false, code: status };
  }
  return { ok: false, code: 'N/A' };
}

export function failureCode(error) {
  return (error && error.code) || 'ERR_NETWORK';
}
