// The page as a person meets it in one engine (VELMORA_WEB_ENGINE): the form
// at the desktop's pixels, the calculation's own cases typed and clicked,
// the keyboard, About, Clear, the announcement, accessibility in light and
// dark, what the page sends and keeps, and a reload with the server gone.
// The site is web/serve.py's; with VELMORA_WEB_SERVER (apache, nginx or
// caddy) it is the release's web zip on that one of Debian's servers, over
// HTTPS, its authority trusted by the browsers' profiles, and what reached
// the server is read from the server's access log (lib/webservers.js).
import assert from 'node:assert/strict';
import { readdirSync } from 'node:fs';
import { join, relative } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { axeViolations } from './lib/axe.js';
import { engineNames, openBrowser } from './lib/browsers.js';
import { calculate, enter, shownResult, values, waitUntilReady } from './lib/form.js';
import { calculationCases } from './lib/oracle.js';
import { waitFor } from './lib/processes.js';
import { parseCurl } from './lib/readme.js';
import { SiteServer } from './lib/server.js';
import { about, engine, outputDir, siteDir, webServer, webZip } from './lib/settings.js';
import { Hosting, curlHeaders, serverNames } from './lib/webservers.js';

const screenshot = (tab, name) => tab.screenshot(join(outputDir, `${engine}-${name}.png`));

// The desktop form's pixels (x, y, width, height); labels have their
// natural size.
const controls = {
  'length-label': [8, 16, 'Length'], length: [96, 16, 100, 20], 'length-unit': [204, 16, 'mm'],
  'width-label': [8, 84, 'Width'], width: [96, 84, 100, 20], 'width-unit': [204, 84, 'mm'],
  'thickness-label': [8, 152, 'Thickness'], thickness: [96, 152, 100, 20], 'thickness-unit': [204, 152, '\u00b5m'],
  resistance: [8, 240, 75, 25, 'Resistance'], result: [96, 240, 100, 20], 'result-unit': [204, 240, '\u03a9'],
  about: [256, 8, 50, 40, 'About'], clear: [256, 184, 50, 40, 'Clear'],
};
const tabOrder = ['length', 'width', 'thickness', 'resistance', 'result', 'clear', 'about'];

// Each control's box relative to the form's, and its text's natural box.
function measure(ids) {
  const form = document.getElementById('form').getBoundingClientRect();
  const boxes = {};
  for (const id of ids) {
    const element = document.getElementById(id);
    const box = element.getBoundingClientRect();
    const range = document.createRange();
    range.selectNodeContents(element);
    const text = range.getBoundingClientRect();
    const style = getComputedStyle(element);
    boxes[id] = {
      x: box.left - form.left, y: box.top - form.top, width: box.width, height: box.height,
      textWidth: text.width, textHeight: text.height, text: element.textContent,
      fontSize: style.fontSize, fontFamily: style.fontFamily,
    };
  }
  return { form: { x: form.left, y: form.top, width: form.width, height: form.height },
           viewport: [document.documentElement.clientWidth, document.documentElement.clientHeight], boxes };
}

function assertLayout({ form, viewport, boxes }) {
  assert.equal(form.width, 320);
  assert.equal(form.height, 320);
  assert.ok(Math.abs(form.x - (viewport[0] - 320) / 2) <= 0.5, `form centred across: at ${form.x} in ${viewport[0]}`);
  if (viewport[1] >= 320)
    assert.ok(Math.abs(form.y - (viewport[1] - 320) / 2) <= 0.5, `form centred down: at ${form.y} in ${viewport[1]}`);
  for (const [id, [x, y, ...rest]] of Object.entries(controls)) {
    const box = boxes[id];
    const where = `#${id} at (${box.x}, ${box.y}) ${box.width} x ${box.height}`;
    assert.ok(Math.abs(box.x - x) < 0.02 && Math.abs(box.y - y) < 0.02, `${where}, not at (${x}, ${y})`);
    if (typeof rest[0] === 'number')
      assert.ok(Math.abs(box.width - rest[0]) < 0.02 && Math.abs(box.height - rest[1]) < 0.02,
                `${where}, not ${rest[0]} x ${rest[1]}`);
    else
      // A label is as wide as its text and one line high.
      assert.ok(Math.abs(box.width - box.textWidth) <= 0.5 && Math.abs(box.height - box.textHeight) <= 1.5,
                `${where}: its text is ${box.textWidth} x ${box.textHeight}`);
    const text = rest.find((value) => typeof value === 'string');
    if (text !== undefined) assert.equal(box.text, text, `#${id}'s text`);
    assert.ok(Math.abs(parseFloat(box.fontSize) - 40 / 3) < 0.001, `#${id}'s font size ${box.fontSize}, not 10 pt`);
    assert.match(box.fontFamily, /^"?Arial"?, "?Liberation Sans"?, "?Arimo"?/, `#${id}'s font`);
  }
}

describe(`the page in ${engineNames[engine]}${webServer ? ` on ${serverNames[webServer]}` : ''}`, () => {
  let hosting, server, tab, cases;
  // A server of the site of its own, with its own origin; NAME names its
  // request log.
  const startServer = (name) => (hosting ? hosting.start(webServer)
    : SiteServer.start(siteDir, join(outputDir, `${name}-requests.jsonl`)));
  const browser = (options = {}) => openBrowser(engine, { authority: hosting?.tls.authority, ...options });

  before(async () => {
    if (webServer) hosting = new Hosting(webZip);
    server = await startServer('form');
    tab = await browser();
    // Violations of the page's Content Security Policy, watched from before
    // the page's first script (in WebKit from its load on: see browsers.js).
    await tab.addInitScript(() => {
      window.velmoraViolations = [];
      document.addEventListener('securitypolicyviolation', (event) =>
        window.velmoraViolations.push(`${event.violatedDirective}: ${event.blockedURI}`));
    });
    await tab.goto(server.url);
    await waitUntilReady(tab);
    cases = await calculationCases();
  });

  after(async () => {
    await tab?.close();
    await server?.stop();
    hosting?.remove();
  });

  it('starts with the focus in the empty length field, in German too', async () => {
    const [language, texts, title] = await tab.evaluate(() =>
      [navigator.language, ['length', 'width', 'thickness', 'result'].map((id) => document.getElementById(id).value),
       document.title]);
    assert.match(language, /^de/, 'the browser is set to German');
    assert.equal(title, 'Velmora');
    // WebKit gives the focus a moment after the page is ready.
    assert.equal(await focusLands(tab), 'length');
    assert.deepEqual(texts, ['', '', '', '']);
    await tab.type('30');
    await tab.press('Tab');
    await tab.type('1');
    await tab.press('Tab');
    await tab.type('35');
    // The full stop is the decimal point whatever the language.
    await tab.click('#resistance');
    assert.equal(await shownResult(tab), '0.014743');
    await screenshot(tab, 'light');
  });

  it('shows the form at the desktop form\'s pixels, centred, in Arial 10 pt', async () => {
    assertLayout(await tab.evaluate(measure, Object.keys(controls)));
  });

  it('keeps the form whole and centred on a phone 360 px wide', async () => {
    await tab.setViewport(360, 640);
    try {
      const layout = await tab.evaluate(measure, Object.keys(controls));
      assert.deepEqual(layout.viewport, [360, 640]);
      assertLayout(layout);
      await screenshot(tab, '360');
    } finally {
      await tab.setViewport(800, 600);
    }
  });

  it('gives the result text of every case of the calculation\'s table, typed and clicked', async () => {
    const wrong = [];
    for (const [length, width, thickness, shown] of cases) {
      const result = await calculate(tab, [length, width, thickness]);
      if (result !== shown) wrong.push(`${JSON.stringify([length, width, thickness])}: ${result}, not ${shown}`);
      assert.deepEqual((await values(tab)).slice(0, 3), [length, width, thickness], 'the fields stay as typed');
    }
    assert.deepEqual(wrong, []);
  });

  it('announces each result once per press, in words', async () => {
    await tab.evaluate(() => {
      window.velmoraAnnounced = [];
      const region = document.getElementById('announcement');
      new MutationObserver(() => {
        if (region.textContent.trim()) window.velmoraAnnounced.push(region.textContent);
      }).observe(region, { childList: true, characterData: true, subtree: true });
    });
    // What an earlier press still announces is not this test's.
    await new Promise((resolve) => setTimeout(resolve, 600));
    await tab.evaluate(() => window.velmoraAnnounced.splice(0));
    // Each press's words once, as a text other than the last press's: Orca
    // drops a text it has just been told. A no-break space at the end, which
    // no screen reader speaks, is all that may differ.
    let last;
    const announces = async (words) => {
      await waitFor('the announcement', () => tab.evaluate(() => window.velmoraAnnounced.length > 0));
      await new Promise((resolve) => setTimeout(resolve, 600));
      const texts = await tab.evaluate(() => window.velmoraAnnounced.splice(0));
      assert.deepEqual(texts.map((text) => text.replace(/\u00a0$/, '')), [words]);
      assert.notEqual(texts[0], last, 'the same text as the last press\'s');
      last = texts[0];
    };
    const region = await tab.evaluate(() => {
      const element = document.getElementById('announcement');
      return [element.getAttribute('role'), element.getAttribute('aria-live')];
    });
    assert.ok(region[0] === 'status' || region[1] === 'polite', `the announcement is a live region: ${region}`);
    await calculate(tab, ['30', '1', '35']);
    await announces('0.014743 ohms');
    // The same result again is announced again, and again.
    for (const _ of [1, 2]) {
      await tab.click('#resistance');
      await announces('0.014743 ohms');
    }
    await calculate(tab, ['30', '', '35']);
    await announces('Error');
    await tab.click('#resistance');
    await announces('Error');
  });

  it('names each field by its caption and describes it by its unit in words', async () => {
    const read = await tab.evaluate(() => {
      const words = (element, attribute) => (element.getAttribute(attribute) || '').split(/\s+/).filter(Boolean)
        .map((id) => document.getElementById(id)?.textContent.trim()).join(' ');
      return ['length', 'width', 'thickness', 'result'].map((id) => {
        const field = document.getElementById(id);
        return {
          name: field.getAttribute('aria-label') || words(field, 'aria-labelledby') ||
                [...field.labels].map((label) => label.textContent.trim()).join(' '),
          description: words(field, 'aria-describedby'),
          type: field.type, inputMode: field.inputMode, autocomplete: field.autocomplete, spellcheck: field.spellcheck,
        };
      });
    });
    const expected = [['Length', 'millimetres'], ['Width', 'millimetres'], ['Thickness', 'micrometres'],
                      ['Resistance', 'ohms']];
    for (const [index, [name, description]] of expected.entries()) {
      assert.equal(read[index].name, name);
      assert.equal(read[index].description, description);
      assert.equal(read[index].type, 'text');
      assert.notEqual(read[index].inputMode, 'decimal', 'a decimal keypad shows a comma in some languages');
      assert.equal(read[index].autocomplete, 'off');
      assert.equal(read[index].spellcheck, false);
    }
    // What the engine itself makes of them, as far as its protocol tells:
    // the names in each, the descriptions in Chromium.
    for (const [index, id] of ['length', 'width', 'thickness', 'result'].entries()) {
      const [name, description] = expected[index];
      if (tab.computedLabel) assert.equal(await tab.computedLabel(`#${id}`), name, `#${id}'s accessible name`);
      else assert.equal(await tab.idOfAccessible(name, 'textbox'), id, `the text field named ${name}`);
      if (tab.accessibleDescription)
        assert.equal(await tab.accessibleDescription(`#${id}`), description, `#${id}'s accessible description`);
    }
  });

  it('walks the form with Tab and Shift+Tab in reading order; Enter in a field does nothing', async (t) => {
    await tab.reload();
    await waitUntilReady(tab);
    assert.equal(await focusLands(tab), 'length');
    const focused = () => tab.evaluate(() => (document.activeElement !== document.body
                                              ? document.activeElement?.id ?? '' : ''));
    // Past the ends of the form (About going forward, the length field going
    // back) the focus may leave the page for the browser's own controls; it
    // comes back to the other end with no other element of the page between.
    const walk = async (shift) => {
      const order = shift ? ['length', ...tabOrder.slice(1).reverse()] : tabOrder;
      for (let step = 1; step <= order.length; ++step) {
        const end = order[step - 1] === (shift ? 'length' : 'about');
        let id = '';
        for (let press = 0; press < (end ? 3 : 1) && id === ''; ++press) {
          await tab.press('Tab', { shift });
          id = await focused();
        }
        assert.equal(id, order[step % order.length], `after ${step} ${shift ? 'Shift+Tab' : 'Tab'} presses`);
      }
    };
    await walk(false);
    await walk(true);

    await enter(tab, ['30', '1', '35']);
    const url = await tab.evaluate(() => location.href);
    for (const id of ['length', 'width', 'thickness', 'result']) {
      await tab.click(`#${id}`);
      await tab.press('Enter');
    }
    await new Promise((resolve) => setTimeout(resolve, 300));
    assert.deepEqual(await values(tab), ['30', '1', '35', '']);
    assert.equal(await tab.evaluate(() => location.href), url);
    // Tab to Resistance, then the space bar presses it.
    await tab.click('#thickness');
    await tab.press('Tab');
    assert.equal(await focused(), 'resistance');
    await tab.evaluate(() => {
      window.velmoraKeys = [];
      document.getElementById('resistance').addEventListener('keyup', (event) => window.velmoraKeys.push(event.key));
    });
    await tab.press('Space');
    if (tab.keysPressButtons) {
      assert.equal(await shownResult(tab), '0.014743');
    } else {
      assert.deepEqual(await tab.evaluate(() => window.velmoraKeys), [' '], 'the space bar reaches Resistance');
      t.diagnostic(`${engine}'s protocol makes keys that press no button: the space bar's press is not checked here`);
    }
  });

  it('shows About as a modal dialog over an inert form, closed by Escape or its button', async () => {
    await calculate(tab, ['100', '0.5', '35']);
    const before = await values(tab);
    const state = () => tab.evaluate(() => {
      const dialog = document.getElementById('about-dialog');
      const active = document.activeElement;
      return { open: dialog.open, modal: dialog.matches(':modal'), focusInside: dialog.contains(active) };
    });
    await tab.click('#about');
    assert.deepEqual(await state(), { open: true, modal: true, focusInside: true });
    const content = await tab.evaluate(() => {
      const dialog = document.getElementById('about-dialog');
      const icon = dialog.querySelector('img');
      return {
        text: dialog.innerText,
        links: [...dialog.querySelectorAll('a')].map((a) => [a.href, a.textContent.trim()]),
        icon: icon && icon.complete && icon.naturalWidth > 0,
      };
    });
    // As shown: the description's two blanks stay two.
    for (const text of ['Velmora', `V${about.version}`, 'Resistance calculator for copper traces  T = 20\u00b0C',
                        `\u00a9 ${about.year} ${about.author}`, `${about.author} \u00b7 ${about.email}`, about.website,
                        'MIT License'])
      assert.ok(content.text.includes(text), `About shows "${text}" in\n${content.text}`);
    assert.deepEqual(content.links, [[about.website, about.website]]);
    assert.ok(content.icon, 'the icon is shown');
    await screenshot(tab, 'about');

    // Behind it, the form takes neither clicks nor the keyboard.
    const behind = await tab.evaluate(() => {
      const box = document.getElementById('clear').getBoundingClientRect();
      const x = box.left + box.width / 2, y = box.top + box.height / 2;
      return { x, y, hit: document.elementFromPoint(x, y)?.id };
    });
    assert.notEqual(behind.hit, 'clear');
    await tab.clickAt(behind.x, behind.y);
    for (let press = 0; press < 8; ++press) {
      await tab.press('Tab');
      const where = await tab.evaluate(() => [document.getElementById('about-dialog').contains(document.activeElement),
                                              document.activeElement?.id]);
      assert.ok(where[0] || !['length', 'width', 'thickness', 'result', 'resistance', 'clear', 'about'].includes(where[1]),
                `Tab reached #${where[1]} behind the dialog`);
    }
    await tab.type('9');
    assert.deepEqual(await values(tab), before);

    await tab.press('Escape');
    assert.equal((await state()).open, false, 'Escape closes About');
    assert.deepEqual(await values(tab), before);
    await tab.click('#about');
    assert.equal((await state()).open, true);
    await tab.click('#about-close');
    assert.equal((await state()).open, false, 'its button closes About');
    assert.deepEqual(await values(tab), before);
  });

  it('empties the four fields with Clear; Resistance then gives Error', async () => {
    await calculate(tab, ['100', '0.5', '35']);
    await tab.click('#clear');
    assert.deepEqual(await values(tab), ['', '', '', '']);
    // The result field takes typing too.
    await enter(tab, ['1', '2', '3']);
    await tab.click('#result');
    await tab.type('4');
    assert.deepEqual(await values(tab), ['1', '2', '3', '4']);
    await tab.click('#clear');
    assert.deepEqual(await values(tab), ['', '', '', '']);
    await tab.click('#clear');
    assert.deepEqual(await values(tab), ['', '', '', '']);
    await tab.click('#resistance');
    assert.equal(await shownResult(tab), 'Error');
  });

  for (const scheme of ['light', 'dark']) {
    it(`passes axe-core's WCAG 2.2 AA rules in ${scheme}, the form and About`, async (t) => {
      const page = scheme === 'light' ? tab : await browser({ dark: true });
      try {
        if (page !== tab) {
          await page.goto(server.url);
          await waitUntilReady(page);
          await calculate(page, ['100', '0.5', '35']);
          await screenshot(page, 'dark');
        }
        assert.equal(await page.evaluate(() => matchMedia('(prefers-color-scheme: dark)').matches), scheme === 'dark');
        for (const part of ['form', 'about']) {
          if (part === 'about') await page.click('#about');
          const { lines, notes } = await axeViolations(page, join(outputDir, `${engine}-axe-${scheme}-${part}.png`));
          for (const note of notes) t.diagnostic(note);
          assert.deepEqual(lines, [], part);
        }
        if (scheme === 'dark') await screenshot(page, 'dark-about');
        await page.press('Escape');
      } finally {
        if (page !== tab) await page.close();
      }
    });
  }

  if (engine === 'chromium') {
    it('is installable, as Chromium reports it', async () => {
      assert.deepEqual(await tab.installabilityErrors(), []);
    });
  }

  it('has a manifest with the name, standalone display and its icons at their sizes', async () => {
    const manifest = await tab.evaluate(async () => {
      const link = document.querySelector('link[rel=manifest]');
      const response = await fetch(link.href);
      const data = await response.json();
      const icons = [];
      for (const icon of data.icons ?? []) {
        const image = new Image();
        image.src = new URL(icon.src, link.href).href;
        await image.decode();
        icons.push({ sizes: icon.sizes, type: icon.type, actual: `${image.naturalWidth}x${image.naturalHeight}` });
      }
      return { name: data.name, display: data.display, startUrl: data.start_url, icons };
    });
    assert.equal(manifest.name, 'Velmora');
    assert.equal(manifest.display, 'standalone');
    assert.ok(manifest.startUrl, 'a start URL');
    const sizes = manifest.icons.map((icon) => icon.sizes);
    for (const size of ['192x192', '512x512']) assert.ok(sizes.includes(size), `an icon of ${size}`);
    for (const icon of manifest.icons) assert.equal(icon.actual, icon.sizes, `the ${icon.sizes} icon's picture`);
  });

  it('asks nothing of any other origin and keeps no cookie and no storage but the service worker\'s cache', async () => {
    // What the engine saw the page ask for, where its protocol shows it.
    if (tab.requests) {
      const elsewhere = tab.requests.filter((url) => !url.startsWith(server.url) && !url.startsWith('data:'));
      assert.deepEqual(elsewhere, [], 'requests to other origins');
      assert.ok(tab.requests.length > 0);
    }
    if (tab.workerRequests) {
      const urls = await tab.workerRequests();
      assert.deepEqual(urls.filter((url) => !url.startsWith(server.url)), [], 'the service worker\'s requests');
    }
    // What the page itself saw load.
    const seen = await tab.evaluate(async () => ({
      resources: performance.getEntriesByType('resource').map((entry) => entry.name),
      cookie: document.cookie,
      local: localStorage.length,
      session: sessionStorage.length,
      databases: indexedDB.databases ? (await indexedDB.databases()).map((db) => db.name) : [],
      caches: await Promise.all((await caches.keys()).map(async (name) =>
        (await (await caches.open(name)).keys()).map((request) => request.url))),
    }));
    assert.deepEqual(seen.resources.filter((url) => !url.startsWith(server.url)), [], 'resources from other origins');
    assert.equal(seen.cookie, '');
    assert.deepEqual(await tab.cookies(), []);
    assert.equal(seen.local, 0, 'localStorage');
    assert.equal(seen.session, 0, 'sessionStorage');
    assert.deepEqual(seen.databases, [], 'IndexedDB');
    assert.ok(seen.caches.length > 0, 'the service worker keeps its files');
    assert.deepEqual(seen.caches.flat().filter((url) => !url.startsWith(server.url)), [], 'cached from other origins');
    // And what reached the server: every request was for it, for a file of
    // the site, in the site's folder.
    const served = readdirFiles(hosting?.site ?? siteDir);
    const folder = new URL(server.url).pathname;
    const requests = server.requests();
    assert.ok(requests.length > 0, 'requests logged');
    for (const request of requests) {
      assert.equal(request.host, new URL(server.url).host);
      const path = decodeURIComponent(new URL(request.path, server.url).pathname);
      assert.ok(path.startsWith(folder), `a request for ${path}, outside ${folder}`);
      const file = `/${path.slice(folder.length)}`;
      assert.ok(file === '/' || served.has(file), `a request for ${path}, which the site does not have`);
    }
  });

  it('sends the Content Security Policy, and nothing violates it', async () => {
    const [{ headers }] = parseCurl(curlHeaders(hosting?.tls.authority, `curl -sI '${server.url}'`));
    const policy = headers['content-security-policy'];
    assert.match(policy, /default-src 'none'/);
    assert.match(policy, /script-src 'self' 'wasm-unsafe-eval'/);
    const page = await tab.evaluate(async () => ({
      header: (await fetch(location.href)).headers.get('content-security-policy'),
      meta: document.querySelector('meta[http-equiv="Content-Security-Policy"]')?.content,
      inline: [...document.querySelectorAll('script:not([src]), style, [style]')].map((e) => e.outerHTML.slice(0, 80)),
    }));
    assert.equal(page.header, policy, 'the policy as the page got it');
    assert.equal(page.meta, policy.replace(/;\s*frame-ancestors 'none'/, ''), 'the page\'s own copy of the policy');
    assert.deepEqual(page.inline, [], 'no inline script or style');
    assert.deepEqual(await tab.evaluate(() => window.velmoraViolations), []);
    // The watch itself works: a picture from a data: address is refused.
    const refused = await tab.evaluate(async () => {
      const image = new Image();
      image.src = 'data:image/gif;base64,R0lGODlhAQABAAAAACw=';
      const end = Date.now() + 20000;
      while (!window.velmoraViolations.length && Date.now() < end)
        await new Promise((resolve) => setTimeout(resolve, 20));
      return window.velmoraViolations.splice(0);
    });
    assert.ok(refused.length > 0, 'the refused picture is reported');
  });

  it('loads and computes after a first visit with the server gone', async () => {
    const offline = await startServer('offline');
    try {
      await tab.goto(offline.url);
      await waitUntilReady(tab);
      const controlled = await tab.evaluate(async () => {
        await navigator.serviceWorker.ready;
        return Boolean(navigator.serviceWorker.controller);
      });
      if (!controlled) {
        await tab.reload();
        await waitUntilReady(tab);
      }
      await offline.stop();
      await tab.reload();
      await waitUntilReady(tab);
      assert.equal(await calculate(tab, ['30', '1', '35']), '0.014743');
      assert.equal(await calculate(tab, ['15', '1.6', '12']), '0.013437');
    } finally {
      await offline.stop();
    }
  });
});

// Where the focus is once it has come to an element, within 20 s.
function focusLands(tab) {
  return tab.evaluate(async () => {
    const end = Date.now() + 20000;
    while (document.activeElement === document.body && Date.now() < end)
      await new Promise((resolve) => setTimeout(resolve, 20));
    return document.activeElement.id;
  });
}

function readdirFiles(dir) {
  return new Set(readdirSync(dir, { recursive: true, withFileTypes: true }).filter((entry) => entry.isFile())
    .map((entry) => `/${relative(dir, join(entry.parentPath ?? entry.path, entry.name))}`));
}
