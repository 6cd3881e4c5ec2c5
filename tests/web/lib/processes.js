// Waiting for what another process does, and a free port for it.
import { createServer } from 'node:net';
import { setTimeout as sleep } from 'node:timers/promises';

export async function waitFor(what, condition, timeoutMs = 20000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    const value = await condition();
    if (value) return value;
    if (Date.now() > end) throw new Error(`${what} did not come within ${timeoutMs} ms`);
    await sleep(50);
  }
}

// A port on 127.0.0.1 that nothing listens on now.
export function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// The first line that a process writes on its standard output.
export function firstLine(process, what) {
  return new Promise((resolve, reject) => {
    let text = '';
    process.stdout.setEncoding('utf8');
    process.stdout.on('data', (data) => {
      text += data;
      if (text.includes('\n')) resolve(text.slice(0, text.indexOf('\n')));
    });
    process.on('exit', (code) => reject(new Error(`${what} ended (status ${code}) before saying anything`)));
    process.on('error', reject);
  });
}
