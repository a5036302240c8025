// The launcher web service under "/api": status, news, player figures, event and chart data.
import { chartAnswer, playerFigures } from './chart_series.mjs';
import { LAST_NEWS_ID, newsPage } from './news_items.mjs';
import { json, notFound, text } from './responder.mjs';

const PAGE_PATTERN = /^\/news\/([1-9][0-9]{0,5})$/;

export function event(base) {
  return {
    imgUrl: `${base}/img/event.svg`,
    title: 'Téli Derby Bajnokság',
    dateText: 'December 20., szombat 20:00',
  };
}

// `rest` is the path after "/api"; gives an answer or undefined when the path is not the service's.
export function webServiceAnswer(rest, base) {
  switch (rest) {
    case '/status':
      return text('ok');
    case '/lastnews':
      return json(LAST_NEWS_ID);
    case '/playercount':
      return json(playerFigures().current);
    case '/playerpeak':
      return json(playerFigures().peak);
    case '/playeraverage':
      // A number with its fraction as written, e.g. 57.4 (and 57.0 keeps its zero).
      return { status: 200, type: 'application/json', body: playerFigures().average };
    case '/event':
      return json(event(base));
    case '/chart':
    case '/chart/day':
      return json(chartAnswer('day'));
    case '/chart/week':
      return json(chartAnswer('week'));
    case '/chart/month':
      return json(chartAnswer('month'));
    default: {
      const page = PAGE_PATTERN.exec(rest);
      return page ? json(newsPage(base, Number(page[1]))) : notFound();
    }
  }
}
