// A colour of the compiled theme as its style sheet defines it, for drawings that take colours
// as values rather than through CSS (the chart's series).
export function themeColor(name, element = document.documentElement) {
  return getComputedStyle(element).getPropertyValue(`--tblr-${name}`).trim();
}
