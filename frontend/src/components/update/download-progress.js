// Counts the self-updater's progress messages into whole percent and writes the console trail.
// handle() returns the new percentage, or undefined when the bar keeps its width.
export function createDownloadProgress(log = (line) => console.log(line)) {
  let received = 0;
  let total = 0;
  return {
    handle(message) {
      const data = (message && message.data) || {};
      switch (message && message.event) {
        case 'Started':
          total = data.contentLength ?? 0;
          log('started downloading ' + total + ' bytes');
          return undefined;
        case 'Progress':
          received += data.chunkLength ?? 0;
          log('downloaded ' + received + ' from ' + total);
          return total > 0 ? Math.floor((received / total) * 100) : undefined;
        case 'Finished':
          log('download finished');
          return 100;
        default:
          return undefined;
      }
    },
  };
}
