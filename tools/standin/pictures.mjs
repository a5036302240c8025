// Simple SVG pictures for the news cards and the event background.
import { newsTitle } from './news_items.mjs';

const COLOURS = ['#417ad3', '#ffd700', '#27ae60', '#dc3545', '#6f42c1', '#00b0a2', '#f49ac1', '#fd7e14'];

const escapeXml = (s) => s.replace(/[<>&"']/g, (c) => `&#${c.charCodeAt(0)};`);

function picture(width, height, colour, caption) {
  return `<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${height}" viewBox="0 0 ${width} ${height}">
  <defs><linearGradient id="g" x1="0" y1="0" x2="1" y2="1">
    <stop offset="0" stop-color="${colour}"/><stop offset="1" stop-color="#141418"/>
  </linearGradient></defs>
  <rect width="${width}" height="${height}" fill="url(#g)"/>
  <circle cx="${width * 0.8}" cy="${height * 0.3}" r="${height * 0.2}" fill="#ffffff" opacity="0.12"/>
  <text x="40" y="${height - 48}" font-family="sans-serif" font-size="36" font-weight="bold" fill="#ffffff">${escapeXml(caption)}</text>
</svg>
`;
}

// The SVG text for a picture path such as "news-3.svg" or "event.svg", or undefined.
export function pictureFor(name) {
  if (name === 'event.svg') return picture(1600, 900, '#1d4ed8', 'Téli Derby Bajnokság');
  const match = /^news-(\d{1,4})\.svg$/.exec(name);
  const title = match && newsTitle(Number(match[1]));
  if (!title) return undefined;
  return picture(1200, 630, COLOURS[Number(match[1]) % COLOURS.length], title);
}
