import markup from './logo.svg?raw';

// The mark travels inside the main script, so no picture file has to be served for it. Its colour
// is the theme's primary written into the SVG: as a picture it cannot read the page's variables.
export const logoUrl = 'data:image/svg+xml;charset=utf-8,' + encodeURIComponent(markup.trim());
