// The three engines behind one small interface, each driven through its own
// automation protocol: Chromium over the DevTools protocol and Firefox ESR
// over WebDriver BiDi (both with puppeteer-core, the browsers being Debian's),
// WebKitGTK's MiniBrowser through WebKitWebDriver (WebDriver classic).
//
// Every browser gets a profile of its own in a new temporary directory, and
// its home, settings and caches in there too, so that nothing of the
// caller's is read or written. Pages are shown in German where the engine
// lets a test choose, so that nothing depends on the browser's language.
// Chromium and Firefox trust a certificate authority of a test's own
// (authority) in their profile's certificate database alone.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import puppeteer from 'puppeteer-core';
import { Keys, WebDriver } from './webdriver.js';
import { trust } from './webservers.js';

export const engineNames = {
  chromium: 'Chromium (Blink, DevTools protocol)',
  firefox: 'Firefox ESR (Gecko, WebDriver BiDi)',
  webkit: 'WebKitGTK MiniBrowser (WebKit, WebDriver classic)',
};

// The environment of a browser: only what it needs, its home inside its
// profile. WebKitGTK draws on the test's own X server (tests/session/with-xvfb.sh).
function browserEnvironment(profile, extra = {}) {
  // Mesa's shader cache is written to by the browsers' helper processes even
  // as they end.
  const env = { PATH: '/usr/bin:/bin', LANG: 'C.UTF-8', HOME: join(profile, 'home'), TMPDIR: join(profile, 'tmp'),
                MESA_SHADER_CACHE_DISABLE: 'true' };
  for (const [name, dir] of [['XDG_CONFIG_HOME', 'config'], ['XDG_CACHE_HOME', 'cache'],
                             ['XDG_DATA_HOME', 'data'], ['XDG_STATE_HOME', 'state']])
    env[name] = join(profile, 'home', dir);
  for (const dir of [env.TMPDIR, env.XDG_CONFIG_HOME, env.XDG_CACHE_HOME, env.XDG_DATA_HOME, env.XDG_STATE_HOME])
    mkdirSync(dir, { recursive: true });
  // No session bus: what its services (a desktop portal's settings, say)
  // would tell the browser depends on what the machine has installed.
  env.DBUS_SESSION_BUS_ADDRESS = 'disabled:';
  env.XDG_RUNTIME_DIR = join(profile, 'runtime');
  mkdirSync(env.XDG_RUNTIME_DIR, { mode: 0o700 });
  return { ...env, ...extra };
}

// The browser's helper processes may still write there as they end.
const removeProfile = (profile) => rmSync(profile, { recursive: true, force: true, maxRetries: 50, retryDelay: 100 });

// The page in one browser. evaluate() runs a function in the page (its
// arguments and result must be JSON values); click(), type() and press()
// are a person's mouse and keyboard.
class PuppeteerTab {
  constructor(engine, browser, page, profile) {
    Object.assign(this, { engine, browser, page, profile });
    // Every request of the page, as the browser reports them (those of
    // Chromium's service worker: workerRequests).
    this.requests = [];
    this.keysPressButtons = true;
    page.on('request', (request) => this.requests.push(request.url()));
  }

  goto(url) { return this.page.goto(url, { waitUntil: 'load' }); }
  reload() { return this.page.reload({ waitUntil: 'load' }); }
  evaluate(fn, ...args) { return this.page.evaluate(fn, ...args); }
  // A script's source run as it is, as a browser's console runs it.
  evaluateSource(source) { return this.page.evaluate(source); }
  addInitScript(fn) { return this.page.evaluateOnNewDocument(fn); }
  click(selector) { return this.page.click(selector); }
  clickAt(x, y) { return this.page.mouse.click(x, y); }
  type(text) { return this.page.keyboard.type(text); }

  async press(key, { shift = false } = {}) {
    if (shift) await this.page.keyboard.down('Shift');
    await this.page.keyboard.press(key === 'Space' ? ' ' : key);
    if (shift) await this.page.keyboard.up('Shift');
  }

  async setViewport(width, height) { await this.page.setViewport({ width, height }); }
  screenshot(path) { return this.page.screenshot({ path }); }
  cookies() { return this.browser.cookies(); }

  // The id of the element that the engine's accessibility tree gives the
  // name and role.
  async idOfAccessible(name, role) {
    const element = await this.page.$(`::-p-aria(${name}[role="${role}"])`);
    return element ? element.evaluate((node) => node.id) : null;
  }

  async close() {
    await this.browser.close();
    removeProfile(this.profile);
  }
}

// Chromium's DevTools protocol also tells what the accessibility tree
// describes an element with, whether the page is installable, how much
// memory it holds and what its service worker fetched.
class ChromiumTab extends PuppeteerTab {
  async accessibleDescription(selector) {
    const root = await this.page.$(selector);
    return (await this.page.accessibility.snapshot({ root, interestingOnly: false })).description;
  }

  async installabilityErrors() {
    const session = await this.page.createCDPSession();
    const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
    await session.detach();
    return installabilityErrors.map((error) => error.errorId);
  }

  // The page's memory outside its JavaScript objects, after a collection:
  // the document's and its WebAssembly memories.
  async memoryOutsideScript() {
    const session = await this.page.createCDPSession();
    await session.send('HeapProfiler.collectGarbage');
    const { embedderHeapUsedSize, backingStorageSize } = await session.send('Runtime.getHeapUsage');
    await session.detach();
    return embedderHeapUsedSize + backingStorageSize;
  }

  async workerRequests() {
    const urls = [];
    for (const target of this.browser.targets().filter((t) => t.type() === 'service_worker')) {
      const worker = await target.worker();
      urls.push(...await worker.evaluate(() => performance.getEntriesByType('resource').map((entry) => entry.name)));
    }
    return urls;
  }
}

async function openChromium(profile, { dark, authority }) {
  const env = browserEnvironment(profile);
  if (authority) trust(join(env.HOME, '.pki', 'nssdb'), authority);
  const args = [
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
    '--no-first-run', '--disable-quic', '--lang=de-DE', '--accept-lang=de-DE,de',
    `--user-data-dir=${join(profile, 'chromium')}`,
  ];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  if (dark) args.push('--force-dark-mode');
  const browser = await puppeteer.launch({
    executablePath: '/usr/bin/chromium', headless: true, args, env,
    defaultViewport: { width: 800, height: 600 },
  });
  const [page] = await browser.pages();
  return new ChromiumTab('chromium', browser, page, profile);
}

async function openFirefox(profile, { dark, authority }) {
  if (authority) trust(join(profile, 'firefox'), authority);
  const browser = await puppeteer.launch({
    browser: 'firefox', executablePath: '/usr/bin/firefox-esr', headless: true,
    userDataDir: join(profile, 'firefox'), env: browserEnvironment(profile),
    extraPrefsFirefox: {
      'intl.accept_languages': 'de-DE, de',
      // 0: dark, 1: light, for pages and their controls alike.
      'layout.css.prefers-color-scheme.content-override': dark ? 0 : 1,
    },
  });
  const [page] = await browser.pages();
  const tab = new PuppeteerTab('firefox', browser, page, profile);
  // The keys that Firefox's remote agent makes reach the page, but a focused
  // button takes neither Space nor Enter from them as a press (in a window
  // of its own on an X server too).
  tab.keysPressButtons = false;
  await tab.setViewport(800, 600);
  return tab;
}

const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';

class WebDriverTab {
  constructor(driver, profile) {
    Object.assign(this, { engine: 'webkit', driver, profile });
    // WebDriver classic has no view of the network.
    this.requests = null;
    this.keysPressButtons = true;
    this.initScripts = [];
  }

  async goto(url) {
    await this.driver.command('POST', '/url', { url });
    for (const fn of this.initScripts) await this.evaluate(fn);
  }

  async reload() {
    await this.driver.command('POST', '/refresh', {});
    for (const fn of this.initScripts) await this.evaluate(fn);
  }

  // WebDriver classic runs nothing before a page's own scripts: these run
  // in each page once it has loaded.
  addInitScript(fn) { this.initScripts.push(fn); }

  evaluateSource(source) {
    return this.driver.command('POST', '/execute/sync', { script: `${source}\n;return null;`, args: [] });
  }

  async evaluate(fn, ...args) {
    const script = `const done = arguments[arguments.length - 1];
      Promise.resolve().then(() => (${fn})(...arguments[0])).then(
        (value) => done({ value: value === undefined ? null : value }),
        (error) => done({ error: String(error && error.stack || error) }));`;
    const answer = await this.driver.command('POST', '/execute/async', { script, args: [args] });
    if (answer.error) throw new Error(answer.error);
    return answer.value;
  }

  async element(selector) {
    return (await this.driver.command('POST', '/element', { using: 'css selector', value: selector }))[ELEMENT];
  }

  async click(selector) {
    await this.driver.command('POST', `/element/${await this.element(selector)}/click`, {});
  }

  clickAt(x, y) {
    return this.driver.command('POST', '/actions', { actions: [{
      type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' },
      actions: [{ type: 'pointerMove', origin: 'viewport', x: Math.round(x), y: Math.round(y) },
                { type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }],
    }] });
  }

  // The accessible name that the engine computes for an element.
  async computedLabel(selector) {
    return this.driver.command('GET', `/element/${await this.element(selector)}/computedlabel`);
  }

  keys(actions) {
    return this.driver.command('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
  }

  type(text) {
    return this.keys([...text].flatMap((value) => [{ type: 'keyDown', value }, { type: 'keyUp', value }]));
  }

  press(key, { shift = false } = {}) {
    const value = Keys[key];
    const stroke = [{ type: 'keyDown', value }, { type: 'keyUp', value }];
    return this.keys(shift ? [{ type: 'keyDown', value: Keys.Shift }, ...stroke, { type: 'keyUp', value: Keys.Shift }]
                           : stroke);
  }

  // The window made as much larger than the wanted viewport as its own
  // frame takes.
  async setViewport(width, height) {
    for (let attempt = 0; attempt < 3; ++attempt) {
      const window = await this.driver.command('GET', '/window/rect');
      const [innerWidth, innerHeight] = await this.evaluate(() => [innerWidth, innerHeight]);
      if (innerWidth === width && innerHeight === height) return;
      await this.driver.command('POST', '/window/rect', {
        width: window.width + width - innerWidth, height: window.height + height - innerHeight,
      });
    }
    throw new Error(`the viewport does not become ${width} x ${height}`);
  }

  // WebKit shows what it last painted: first a frame with the page as it is.
  async screenshot(path) {
    await this.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
    writeFileSync(path, Buffer.from(await this.driver.command('GET', '/screenshot'), 'base64'));
  }

  cookies() { return this.driver.command('GET', '/cookie'); }

  async close() {
    await this.driver.quit();
    removeProfile(this.profile);
  }
}

// MiniBrowser comes with WebKitGTK's library package (libwebkit2gtk-4.1-0).
function miniBrowser() {
  for (const api of ['webkit2gtk-4.1', 'webkitgtk-6.0']) {
    for (const arch of ['x86_64-linux-gnu', 'aarch64-linux-gnu', 'i386-linux-gnu']) {
      const path = `/usr/lib/${arch}/${api}/MiniBrowser`;
      if (existsSync(path)) return path;
    }
  }
  throw new Error('MiniBrowser is not installed (libwebkit2gtk-4.1-0)');
}

async function openWebKit(profile, { dark }) {
  if (!process.env.DISPLAY) throw new Error('WebKitGTK needs an X server: run the test under tests/session/with-xvfb.sh');
  // WebKitGTK takes the page's language from the locale (the tests' own
  // German one, under LOCPATH), its dark look from MiniBrowser's option.
  const env = browserEnvironment(profile, {
    DISPLAY: process.env.DISPLAY, GDK_BACKEND: 'x11', LANG: 'de_DE.UTF-8', LOCPATH: process.env.LOCPATH,
  });
  // MiniBrowser's toolbar would keep its window wider than a phone's
  // screen: a style sheet of the profile's own lets it shrink.
  mkdirSync(join(env.XDG_CONFIG_HOME, 'gtk-3.0'), { recursive: true });
  writeFileSync(join(env.XDG_CONFIG_HOME, 'gtk-3.0', 'gtk.css'),
                'entry { font-size: 1px; min-width: 0; } button { min-width: 0; padding: 0; }\n');
  const driver = await WebDriver.start('WebKitWebDriver', env);
  try {
    await driver.newSession({
      'webkitgtk:browserOptions': {
        binary: miniBrowser(), args: ['--automation', ...(dark ? ['--dark-mode'] : [])],
      },
    });
  } catch (error) {
    driver.process.kill();
    throw error;
  }
  const tab = new WebDriverTab(driver, profile);
  await tab.setViewport(800, 600);
  return tab;
}

// A new browser of the engine with a new profile, showing a blank page.
export function openBrowser(engine, { dark = false, authority = null } = {}) {
  const profile = mkdtempSync(join(tmpdir(), `velmora-${engine}-`));
  const open = { chromium: openChromium, firefox: openFirefox, webkit: openWebKit }[engine];
  if (!open) throw new Error(`no engine ${engine}`);
  return open(profile, { dark, authority });
}
