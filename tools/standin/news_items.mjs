// The community's news as the launcher web service serves them, newest first. Item 10 carries
// hostile markup, so the page's sanitiser can be seen at work on page 1.
export const PER_PAGE = 5;

const ITEMS = [
  [12, '2026-12-15T18:30:00+01:00', 'gold', 'Esemény', 'Téli Derby Bajnokság',
    '<p>Idén is megrendezzük a <strong>Téli Derby Bajnokságot</strong>! Nevezni a szerveren a <code>/derby</code> paranccsal lehet.</p>'
    + '<ul><li>Időpont: december 20., 20:00</li><li>Fődíj: 5 000 000 $ és egy egyedi jármű</li><li>Helyszín: Los Santos, stadion</li></ul>'
    + '<p>A részletes szabályokat a <a href="https://forum.pallund.hu/derby" target="_blank">fórumon</a> találod.</p>'],
  [11, '2026-12-12T10:00:00+01:00', 'primary', 'Frissítés', 'Launcher frissítés: 1.2.0',
    '<p>Megjelent a launcher <strong>1.2.0</strong> verziója.</p><ol><li>Gyorsabb kliensellenőrzés</li>'
    + '<li>Új statisztika oldal</li><li>Hibajavítások</li></ol><p>A frissítés automatikusan települ.</p>'],
  [10, '2026-12-09T21:15:00+01:00', 'danger', 'Figyelem', 'Csalók a szerveren – így védekezz',
    '<p>Soha ne add meg senkinek a jelszavad! <strong>Az adminok sosem kérnek jelszót.</strong></p>'
    + '<script>window.__pallundHacked = true; alert("xss")</script>'
    + '<p>Képernyőkép a csalásról: <img src="https://example.invalid/missing.png" onerror="window.__pallundHacked = true" alt="kép"></p>'
    + '<p><a href="javascript:window.__pallundHacked=true">Kattints ide a jutalomért</a> – ilyen linkre soha ne kattints.</p>'
    + '<iframe src="https://example.invalid/phish" width="300" height="200"></iframe>'
    + '<p onclick="window.__pallundHacked = true">Gyanús üzenet esetén írj a <a href="https://pallund.hu/support">támogatásnak</a>.</p>'],
  [9, '2026-12-05T16:45:00+01:00', 'vip', 'VIP', 'Új VIP csomagok',
    '<p>Megújultak a VIP csomagok. Minden csomag tartalmaz:</p><ul><li>egyedi rendszámot</li>'
    + '<li>dupla fizetést a munkákért</li><li>saját garázshelyet</li></ul><p><em>Köszönjük a támogatást!</em></p>'],
  [8, '2026-11-29T12:00:00+01:00', 'emerald', 'Közösség', 'Közösségi találkozó Budapesten',
    '<p>Január 10-én közösségi találkozót tartunk Budapesten. Jelentkezni a <a href="https://forum.pallund.hu/talalkozo">fórumon</a> lehet.</p>'
    + '<table><tr><th>Program</th><th>Időpont</th></tr><tr><td>Gyülekező</td><td>14:00</td></tr><tr><td>Nyereményjáték</td><td>16:00</td></tr></table>'],
  [7, '2026-11-22T19:00:00+01:00', 'diamond', 'Gyémánt', 'Gyémánt tagság érkezik',
    '<p>Bevezetjük a <strong>gyémánt</strong> tagságot a legrégebbi játékosainknak.</p><p>A feltételekről hamarosan bővebben írunk.</p>'],
  [6, '2026-11-15T09:30:00+01:00', 'helper', 'Segítők', 'Segítőket keresünk',
    '<p>Szeretnél segíteni az új játékosoknak? Jelentkezz segítőnek!</p><ul><li>betöltött 16. életév</li>'
    + '<li>legalább 50 óra játékidő</li><li>türelem és jó kommunikáció</li></ul>'],
  [5, '2026-11-08T14:00:00+01:00', 'betatester', 'Béta', 'Béta teszt: új munkák',
    '<p>A béta szerveren kipróbálhatod az új <strong>kamionos</strong> és <strong>taxis</strong> munkákat.</p>'
    + '<p>A hibákat a <a href="https://forum.pallund.hu/bugs">hibajelentő</a> topikban várjuk.</p>'],
  [4, '2026-10-31T20:00:00+01:00', 'warning', 'Karbantartás', 'Szerverkarbantartás november 2-án',
    '<p>November 2-án 03:00 és 06:00 között a szerver <strong>nem lesz elérhető</strong> karbantartás miatt.</p>'],
  [3, '2026-10-20T17:20:00+02:00', 'success', 'Újdonság', 'Új térképrészlet: Pallund-völgy',
    '<p>Elkészült a <strong>Pallund-völgy</strong>, új házakkal, benzinkúttal és versenypályával.</p><ul><li>12 új ház</li><li>2 új üzlet</li></ul>'],
  [2, '2026-10-05T11:00:00+02:00', 'info', 'Információ', 'Szabályzat módosítás',
    '<p>Módosult a szerver szabályzata. Kérjük, olvasd el a <a href="https://pallund.hu/szabalyzat">teljes szöveget</a>.</p>'
    + '<p>A legfontosabb változás: a <strong>DM</strong> tilalom a városközpontban is érvényes.</p>'],
  [1, '2026-09-20T18:00:00+02:00', 'primary', 'Megnyitó', 'Megnyitott a Pallund szerver!',
    '<p>Üdvözlünk a Pallund közösségben! A szerver <strong>ma este 18:00-kor</strong> megnyitott.</p>'
    + '<p>Jó játékot kíván a Pallund csapata.</p>'],
];

export const LAST_NEWS_ID = ITEMS[0][0];

function item(base, [id, date, badgeColor, badgeTitle, title, text]) {
  return { id, imgUrl: `${base}/img/news-${id}.svg`, title, date, badgeColor, badgeTitle, text };
}

// One page (counted from 1) of news; a page past the end has no items.
export function newsPage(base, page) {
  const from = (page - 1) * PER_PAGE;
  return {
    data: ITEMS.slice(from, from + PER_PAGE).map((entry) => item(base, entry)),
    allCount: ITEMS.length,
    perPage: PER_PAGE,
    currPage: page,
  };
}

export function newsTitle(id) {
  return ITEMS.find((entry) => entry[0] === id)?.[4];
}
