// The home view's two long flows: installing or updating the client, and verifying and starting it.
// A flow hands each new progress record to show() and resolves with how it ended:
// { record } replaces the record (false takes the bar away), { checkClient: true } asks the view
// to check the client again, { failure } is the line that says why the flow failed; a key that is
// missing leaves that part as it is.
import { checksumListUrl, clientManifestUrl } from '../../config.js';
import { listen } from '../../shell/index.js';
import { checkClientUpdate, downloadClient, verifyInstallChecksums } from '../../shell/commands.js';
import { DOWNLOAD_START_TEXT, UPDATE_START_TEXT, downloadEventEffect } from '../logic/downloadProgress.js';
import { UPDATE_CHECK_FAILED_TEXT, VERIFY_START_TEXT, failureText, verifyEventEffect } from '../logic/verifyProgress.js';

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

// Every end of a download, good or bad, takes the bar away and lets the client check decide.
export function runDownloadFlow(installPath, isUpdate, show) {
  return new Promise((resolve) => {
    show({ percent: 0, text: isUpdate ? UPDATE_START_TEXT : DOWNLOAD_START_TEXT });
    const sub = subscription();
    let ended = false;
    const end = (failure) => {
      ended = true;
      sub.stop();
      resolve(failure === undefined ? { record: false, checkClient: true } : { record: false, checkClient: true, failure });
    };
    const onEvent = ({ payload }) => {
      if (ended) return;
      const effect = downloadEventEffect(payload, isUpdate);
      if (effect.kind === 'progress') show(effect.record);
      else if (effect.kind === 'finished') end();
      else if (effect.kind === 'failed') {
        console.error(effect.message);
        end(failureText(effect.message));
      }
    };
    (async () => {
      try {
        sub.set(await listen(DOWNLOAD_EVENT, onEvent));
      } catch (error) {
        console.error(error);
        end(failureText(error));
        return;
      }
      try {
        await downloadClient(clientManifestUrl, installPath, DOWNLOAD_EVENT);
      } catch (error) {
        // The "error" event has normally said it already; a rejection without one must not strand the bar.
        if (!ended) {
          console.error(error);
          end(failureText(error));
        }
      }
      if (!ended) end();
    })();
  });
}

// After a failed verification the host has marked the installation outdated; only a due update
// sends the view back to its client check.
async function updateCheckAfterMismatch(installPath) {
  try {
    const reply = await checkClientUpdate(clientManifestUrl, installPath);
    return reply && reply.has_update ? { checkClient: true } : { record: false };
  } catch (error) {
    console.error(error);
    return { record: { text: UPDATE_CHECK_FAILED_TEXT, percent: 100 } };
  }
}

export function runVerifyFlow(installPath, show) {
  return new Promise((resolve) => {
    let current = { text: VERIFY_START_TEXT, percent: 0 };
    show(current);
    let finished = false;
    let followUp = false;
    let failure;
    const sub = subscription();

    const onEvent = ({ payload }) => {
      const effect = verifyEventEffect(payload, current);
      if (effect.kind === 'ignore') return;
      current = effect.record;
      show(current);
      if (effect.kind === 'progress') return;
      finished = true;
      // The start button that comes back keeps the error's line beside it.
      if (effect.kind === 'failed') failure = effect.record.text;
      if (effect.kind === 'outdated') {
        followUp = true;
        updateCheckAfterMismatch(installPath).then((outcome) => {
          sub.stop();
          resolve(outcome);
        });
      } else sub.stop();
    };

    (async () => {
      try {
        sub.set(await listen(VERIFY_EVENT, onEvent));
        await verifyInstallChecksums(checksumListUrl, installPath, VERIFY_EVENT);
        if (!finished) sub.stop();
        if (!followUp) resolve({});
      } catch (error) {
        console.error(error);
        sub.stop();
        // A running follow-up check has the last word.
        if (!followUp) resolve({ record: false, failure: failure ?? failureText(error) });
      }
    })();
  });
}
