import markup from './logo.svg?raw';

// The mark travels inside the main script, so no picture file has to be served for it.
export const logoUrl = 'data:image/svg+xml;charset=utf-8,' + encodeURIComponent(markup.trim());
