// The site served on 127.0.0.1 by web/serve.py, the server of
// scripts/run-web.sh, on a free port and with a log of every request.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { readFileSync, writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { firstLine } from './processes.js';

const serve = fileURLToPath(new URL('../../../web/serve.py', import.meta.url));

// The records of a file with one JSON record a line.
export const jsonLines = (file) => readFileSync(file, 'utf8').split('\n').filter(Boolean).map((line) => JSON.parse(line));

export class SiteServer {
  // Serves directory, logging its requests to the file log.
  static async start(directory, log) {
    writeFileSync(log, '');
    const process = spawn('python3', [serve, '--port', '0', '--log', log, directory],
                          { stdio: ['ignore', 'pipe', 'ignore'] });
    const line = await firstLine(process, 'web/serve.py');
    const origin = line.match(/ at (http:\/\/127\.0\.0\.1:\d+)\//)[1];
    return new SiteServer(process, origin, log);
  }

  constructor(process, origin, log) {
    this.process = process;
    this.origin = origin;
    this.url = `${origin}/`;
    this.log = log;
  }

  // Every request so far: method, path, host, status and bytes sent.
  requests() {
    return jsonLines(this.log);
  }

  async stop() {
    if (this.process.exitCode !== null) return;
    const exited = once(this.process, 'exit');
    this.process.kill('SIGTERM');
    await exited;
  }
}
