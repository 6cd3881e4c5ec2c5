// A small WebDriver (classic, W3C) client over fetch: what the tests ask of
// WebKitWebDriver, which speaks no other protocol.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { freePort, waitFor } from './processes.js';

// The key codes of WebDriver's key actions.
export const Keys = {
  Tab: '\uE004', Enter: '\uE007', Escape: '\uE00C', Space: ' ', Shift: '\uE008', Control: '\uE009',
};

export class WebDriver {
  static async start(command, env) {
    const port = await freePort();
    const process = spawn(command, [`--port=${port}`], { env, stdio: ['ignore', 'ignore', 'pipe'] });
    let log = '';
    process.stderr.on('data', (data) => { log += data; });
    const driver = new WebDriver(`http://127.0.0.1:${port}`, process);
    await waitFor(`${command} on port ${port}`, async () => {
      if (process.exitCode !== null) throw new Error(`${command} ended: ${log}`);
      return driver.request('GET', '/status').then((status) => status.ready, () => false);
    });
    return driver;
  }

  constructor(address, process) {
    this.address = address;
    this.process = process;
    this.session = null;
  }

  async request(method, path, body) {
    const response = await fetch(this.address + path, {
      method,
      headers: body === undefined ? {} : { 'Content-Type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const answer = await response.json();
    if (!response.ok) {
      const { error, message } = answer.value ?? {};
      throw new Error(`WebDriver ${method} ${path}: ${error}: ${message}`);
    }
    return answer.value;
  }

  async newSession(capabilities) {
    const { sessionId } = await this.request('POST', '/session', { capabilities: { alwaysMatch: capabilities } });
    this.session = `/session/${sessionId}`;
  }

  command(method, path, body) {
    return this.request(method, this.session + path, body);
  }

  async quit() {
    if (this.session) await this.command('DELETE', '').catch(() => {});
    if (this.process.exitCode !== null) return;
    const exited = once(this.process, 'exit');
    this.process.kill();
    await exited;
  }
}
