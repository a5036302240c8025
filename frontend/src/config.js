// Addresses of the community's services, fixed at build time. A VITE_* variable of the build
// replaces a default (the test builds point them at a local stand-in).
const env = import.meta.env;

function setting(value, fallback) {
  const text = typeof value === 'string' && value.trim() !== '' ? value.trim() : fallback;
  return text.replace(/\/+$/, '');
}

export const apiBaseUrl = setting(env.VITE_API_BASE_URL, 'https://api.pallund.hu');
export const clientDataBaseUrl = setting(env.VITE_CLIENT_DATA_BASE_URL, 'https://cdn.pallund.hu');
export const docsBaseUrl = setting(env.VITE_DOCS_BASE_URL, 'https://docs.pallund.hu');
export const chatInviteUrl = setting(env.VITE_CHAT_INVITE_URL, 'https://discord.gg/pallund');
export const forumUrl = setting(env.VITE_FORUM_URL, 'https://forum.pallund.hu');
export const siteUrl = setting(env.VITE_SITE_URL, 'https://pallund.hu');

export const clientManifestUrl = clientDataBaseUrl + '/data/latest.json';
export const checksumListUrl = clientDataBaseUrl + '/data/checksum.json';
