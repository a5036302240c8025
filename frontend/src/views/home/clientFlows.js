// The home view's two long flows: installing or updating the client, and verifying and starting it.
import { checksumListUrl, clientManifestUrl } from '../../config.js';
import { listen } from '../../shell/index.js';
import { checkClientUpdate, downloadClient, verifyInstallChecksums } from '../../shell/commands.js';
import { DOWNLOAD_START_TEXT, UPDATE_START_TEXT, downloadEventEffect } from '../logic/downloadProgress.js';
import { UPDATE_CHECK_FAILED_TEXT, VERIFY_START_TEXT, verifyEventEffect } from '../logic/verifyProgress.js';

export const DOWNLOAD_EVENT = 'client:progress';
export const VERIFY_EVENT = 'client:checksum_progress';

// Unsubscribing at most once; a failing unsubscribe changes nothing for the view.
function subscription() {
  let unlisten = null;
  return {
    set(fn) {
      unlisten = fn;
    },
    stop() {
      const fn = unlisten;
      unlisten = null;
      if (fn) Promise.resolve().then(fn).catch(() => {});
    },
  };
}

export async function runDownloadFlow(view, isUpdate) {
  view.download = { percent: 0, text: isUpdate ? UPDATE_START_TEXT : DOWNLOAD_START_TEXT };
  const sub = subscription();
  let ended = false;
  const end = () => {
    ended = true;
    view.download = false;
    sub.stop();
    view.checkClient();
  };
  try {
    sub.set(
      await listen(DOWNLOAD_EVENT, ({ payload }) => {
        if (ended) return;
        const effect = downloadEventEffect(payload, isUpdate);
        if (effect.kind === 'progress') view.download = effect.record;
        else if (effect.kind === 'finished') end();
        else if (effect.kind === 'failed') {
          console.error(effect.message);
          end();
        }
      }),
    );
  } catch (error) {
    console.error(error);
    end();
    return;
  }
  try {
    await downloadClient(clientManifestUrl, view.installPath, DOWNLOAD_EVENT);
  } catch (error) {
    // The "error" event has normally said it already; a rejection without one must not strand the bar.
    if (!ended) console.error(error);
  }
  if (!ended) end();
}

export async function runVerifyFlow(view) {
  view.checksumCheck = { text: VERIFY_START_TEXT, percent: 0 };
  let finished = false;
  const sub = subscription();

  const followUpUpdateCheck = async () => {
    try {
      const reply = await checkClientUpdate(clientManifestUrl, view.installPath);
      if (reply && reply.has_update) view.checkClient();
      else view.checksumCheck = false;
    } catch (error) {
      console.error(error);
      view.checksumCheck = { text: UPDATE_CHECK_FAILED_TEXT, percent: 100 };
    }
    sub.stop();
  };

  const onEvent = ({ payload }) => {
    const effect = verifyEventEffect(payload, view.checksumCheck);
    if (effect.kind === 'ignore') return;
    view.checksumCheck = effect.record;
    if (effect.kind === 'progress') return;
    finished = true;
    if (effect.kind === 'outdated') followUpUpdateCheck();
    else sub.stop();
  };

  try {
    sub.set(await listen(VERIFY_EVENT, onEvent));
    await verifyInstallChecksums(checksumListUrl, view.installPath, VERIFY_EVENT);
    if (!finished) sub.stop();
  } catch (error) {
    console.error(error);
    view.checksumCheck = false;
    sub.stop();
  }
}
