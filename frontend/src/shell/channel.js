import { listen } from './bridge.js';

let counter = 0;

function uniqueName() {
  counter += 1;
  const random = Math.floor(Math.random() * 0x100000000).toString(16);
  return `channel:${Date.now().toString(36)}-${counter}-${random}`;
}

// A one-off event name that the host can send a call's messages to. The page subscribes before it
// passes the name on, so no message is lost.
export async function openChannel(onMessage) {
  const name = uniqueName();
  const unlisten = await listen(name, (event) => onMessage(event.payload));
  let closed = false;
  return {
    name,
    close() {
      if (closed) return;
      closed = true;
      Promise.resolve()
        .then(() => unlisten())
        .catch(() => {});
    },
  };
}
