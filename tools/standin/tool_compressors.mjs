// bzip2 and zstd for many entries through a few long-lived shell helpers: forking the large Node
// process once per entry costs more than the compression itself. Data passes through files in a
// private temporary folder; the helper answers "<index> <exit status>" per job.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';

const HELPERS = Math.max(2, Math.min(os.availableParallelism?.() ?? 4, 8));
const LOOP = `dir=$1
while read -r tool idx; do
  case $tool in
    bzip2) bzip2 -c -1 "$dir/$idx.in" > "$dir/$idx.out" ;;
    zstd) zstd -c -q -3 "$dir/$idx.in" > "$dir/$idx.out" ;;
    *) false ;;
  esac
  echo "$idx $?"
done`;

export class ToolCompressors {
  constructor() {
    this.dir = fs.mkdtempSync(path.join(os.tmpdir(), 'pallund-standin-zip-'));
    this.jobs = new Map();
    this.nextIndex = 0;
    this.helpers = Array.from({ length: HELPERS }, () => this.#startHelper());
  }

  #startHelper() {
    const child = spawn('sh', ['-c', LOOP, 'compressor', this.dir], { stdio: ['pipe', 'pipe', 'inherit'] });
    const helper = { child, pending: 0, buffered: '' };
    child.stdout.setEncoding('utf8');
    child.stdout.on('data', (chunk) => {
      helper.buffered += chunk;
      let end;
      while ((end = helper.buffered.indexOf('\n')) >= 0) {
        const [index, status] = helper.buffered.slice(0, end).split(' ');
        helper.buffered = helper.buffered.slice(end + 1);
        helper.pending--;
        this.#finish(Number(index), Number(status));
      }
    });
    return helper;
  }

  #finish(index, status) {
    const job = this.jobs.get(index);
    this.jobs.delete(index);
    const input = path.join(this.dir, `${index}.in`);
    const output = path.join(this.dir, `${index}.out`);
    try {
      if (status !== 0) throw new Error(`${job.tool} failed with status ${status}`);
      job.resolve(fs.readFileSync(output));
    } catch (error) {
      job.reject(error);
    } finally {
      fs.rmSync(input, { force: true });
      fs.rmSync(output, { force: true });
    }
  }

  // tool: "bzip2" or "zstd"; gives the compressed bytes.
  compress(tool, data) {
    const index = this.nextIndex++;
    fs.writeFileSync(path.join(this.dir, `${index}.in`), data);
    const helper = this.helpers.reduce((a, b) => (b.pending < a.pending ? b : a));
    helper.pending++;
    return new Promise((resolve, reject) => {
      this.jobs.set(index, { tool, resolve, reject });
      helper.child.stdin.write(`${tool} ${index}\n`);
    });
  }

  close() {
    for (const { child } of this.helpers) child.stdin.end();
    fs.rmSync(this.dir, { recursive: true, force: true });
  }
}
