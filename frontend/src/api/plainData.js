// Answers of the web service are data, never part of the page: this copies a parsed JSON value
// into fresh arrays and objects of plain values. Keys that the view framework reads as its own
// markers ("__v_isRef", "__v_skip" ...) are dropped, "__proto__" stays an ordinary key, and parts
// nested deeper than any answer of the service are cut to null, so a view never walks them.
export const MAX_DEPTH = 16;

const FRAMEWORK_MARKER = /^__v_/;

export function plainData(value, depth = 0) {
  if (value === null || typeof value !== 'object') return value;
  if (depth >= MAX_DEPTH) return null;
  if (Array.isArray(value)) return value.map((entry) => plainData(entry, depth + 1));
  const copy = {};
  for (const key of Object.keys(value)) {
    if (FRAMEWORK_MARKER.test(key)) continue;
    Object.defineProperty(copy, key, {
      value: plainData(value[key], depth + 1),
      enumerable: true,
      writable: true,
      configurable: true,
    });
  }
  return copy;
}
