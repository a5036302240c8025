import DOMPurify from 'dompurify';

// News texts come from the web service as HTML. They keep their formatting, paragraphs, lists,
// tables, links and pictures; nothing in them may run code, embed other documents or post data.
// Picture maps go too: their areas are links that the view's link handling would not see.
const FORBID_TAGS = [
  'script', 'noscript', 'style', 'template', 'iframe', 'frame', 'frameset', 'object', 'embed', 'applet',
  'form', 'input', 'button', 'select', 'option', 'textarea', 'base', 'link', 'meta', 'portal', 'map', 'area',
];
const FORBID_ATTR = ['formaction', 'action', 'srcdoc', 'ping', 'usemap', 'download'];

export function sanitizeHtml(markup) {
  if (markup === null || markup === undefined) return '';
  return DOMPurify.sanitize(String(markup), {
    USE_PROFILES: { html: true },
    FORBID_TAGS,
    FORBID_ATTR,
    ALLOW_DATA_ATTR: false,
  });
}
