// Brings an element's top edge back into the window when it has gone above it, as after choosing
// a page at the bottom of a long list; an element already in view stays where it is.
export function revealTop(element) {
  if (element && element.getBoundingClientRect().top < 0) element.scrollIntoView({ block: 'start' });
}
