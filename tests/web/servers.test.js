// The release's web zip on one of Debian's web servers (VELMORA_WEB_SERVER:
// apache, nginx or caddy), set up as the README says (lib/webservers.js) and
// served over HTTPS: the headers of the README's table on every file and on
// an error page, as curl and as the browsers get them, and the README's own
// check; then in Chromium and in Firefox ESR, whose profiles alone trust
// the run's certificate authority, the page computes, is installable
// (Chromium), opens and computes with the server stopped, and shows a new
// version put in its place at the visit after next, each visit all of one
// version. With Apache, its check without mod_headers shows what is missing.
import assert from 'node:assert/strict';
import { mkdirSync, readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { engineNames, openBrowser } from './lib/browsers.js';
import { calculate, waitUntilReady } from './lib/form.js';
import { checkCommand, exampleAddress, headerFaults, parseCurl, readme } from './lib/readme.js';
import { Hosting, curlHeaders, readmeLines, serverNames } from './lib/webservers.js';

function setting(name) {
  const value = process.env[name];
  if (value === undefined) throw new Error(`${name} is not set: run the web tests through ctest (label web)`);
  return value;
}
const kind = setting('VELMORA_WEB_SERVER');
const zip = setting('VELMORA_WEB_ZIP');
const nextSite = setting('VELMORA_WEB_NEXT_SITE');
const outputDir = setting('VELMORA_WEB_OUTPUT');
mkdirSync(outputDir, { recursive: true });

// The files of a site that the page is made of (not the servers' files).
const pageFiles = (dir) => readdirSync(dir).filter((name) => !['.htaccess', '_headers'].includes(name));
// The name of a version of the site: its service worker's.
const versionOf = (dir) => readFileSync(join(dir, 'sw.js'), 'utf8').match(/const version = '([^']+)'/)[1];

// What one visit of the page shows: the version whose module it runs, and
// the site's files it was made of, by name.
async function visit(tab, url) {
  await tab.goto(url);
  await waitUntilReady(tab);
  return tab.evaluate((base) => ({
    module: new URL(document.querySelector('script[type=module]').src).pathname.split('/').pop(),
    files: performance.getEntriesByType('resource').map((entry) => entry.name)
      .filter((name) => name.startsWith(base)).map((name) => name.slice(base.length)),
  }), url);
}

describe(`the release's web zip on ${serverNames[kind]}`, () => {
  let hosting, server, versions;

  before(async () => {
    hosting = new Hosting(zip);
    server = await hosting.start(kind);
    versions = [hosting.release, nextSite].map((dir) => ({ dir, files: new Set(pageFiles(dir)), name: versionOf(dir) }));
  });

  after(async () => {
    await server?.stop();
    hosting?.remove();
  });

  it('is set up with the README\'s lines', () => {
    for (const lines of readmeLines[kind]) {
      const block = lines.split('\n').map((line) => `    ${line}`).join('\n');
      assert.ok(readme.includes(`\n${block}\n`), `the README has, as a block of its own:\n${block}`);
    }
  });

  it('sends the headers of the README\'s table with every file, the folder and an error page', () => {
    const names = ['', ...pageFiles(hosting.site), 'no-such-file'];
    const answers = parseCurl(curlHeaders(hosting.tls.authority,
                                          `curl -sI ${names.map((name) => `'${server.url}${name}'`).join(' ')}`));
    assert.equal(answers.length, names.length);
    const faults = [];
    for (const [index, name] of names.entries()) {
      const missing = name === 'no-such-file';
      assert.equal(answers[index].status, missing ? 404 : 200, `/velmora/${name}`);
      faults.push(...headerFaults(missing ? null : name || 'index.html', answers[index].headers));
      // nginx: the location's own add_header, beside the snippet's, holds too.
      if (kind === 'nginx' && !missing) assert.equal(answers[index].headers['x-frame-options'], 'DENY', name);
    }
    assert.deepEqual(faults, []);
  });

  it('passes the README\'s check', () => {
    const answers = parseCurl(curlHeaders(hosting.tls.authority,
      `cd '${join(hosting.release, '..')}' && ${checkCommand.replaceAll(exampleAddress, server.url)}`));
    assert.deepEqual(answers.map((answer) => answer.status), [200, 200, 404]);
    const manifest = pageFiles(hosting.site).find((name) => name.endsWith('.webmanifest'));
    const faults = [['index.html', 0], [manifest, 1], [null, 2]]
      .flatMap(([name, index]) => headerFaults(name, answers[index].headers));
    assert.deepEqual(faults, []);
  });

  if (kind === 'apache') {
    it('shows in the README\'s check what is missing without mod_headers', async () => {
      const bare = await hosting.start('apache', { headersModule: false });
      try {
        const answers = parseCurl(curlHeaders(hosting.tls.authority,
          `cd '${join(hosting.release, '..')}' && ${checkCommand.replaceAll(exampleAddress, bare.url)}`));
        assert.deepEqual(answers.map((answer) => answer.status), [200, 200, 404], 'the site is served still');
        const manifest = pageFiles(hosting.site).find((name) => name.endsWith('.webmanifest'));
        const missing = [['index.html', 0], [manifest, 1], [null, 2]]
          .flatMap(([name, index]) => headerFaults(name, answers[index].headers))
          .map((fault) => fault.split(': (none)')[0]);
        const header = (name) => ['content-security-policy', 'x-content-type-options', 'referrer-policy']
          .map((header) => `${name}: ${header}`);
        assert.deepEqual(missing, [...header('index.html'), 'index.html: cache-control',
                                   ...header(manifest), `${manifest}: cache-control`, ...header('error page')]);
      } finally {
        await bare.stop();
      }
    });
  }

  for (const engine of ['chromium', 'firefox']) {
    it(`works in ${engineNames[engine]}, offline after a first visit, and updates at the visit after next`, async () => {
      const tab = await openBrowser(engine, { authority: hosting.tls.authority });
      const [old, next] = versions;
      try {
        const responses = [];
        tab.page.on('response', (response) => responses.push(response));
        const first = await visit(tab, server.url);
        assert.ok(old.files.has(first.module), `the page runs ${first.module}`);
        assert.equal(await calculate(tab, ['30', '1', '35']), '0.014743');
        await tab.screenshot(join(outputDir, `${kind}-${engine}.png`));
        const controlled = await tab.evaluate(async () => {
          await navigator.serviceWorker.ready;
          return Boolean(navigator.serviceWorker.controller);
        });
        if (!controlled) await visit(tab, server.url);

        // The headers as the browser got them, the manifest's type among them.
        const faults = [];
        for (const response of responses) {
          const url = response.url();
          if (!url.startsWith(server.url) || response.status() !== 200) continue;
          faults.push(...headerFaults(url.slice(server.url.length) || 'index.html', response.headers()));
        }
        assert.deepEqual(faults, []);
        assert.ok(responses.some((response) => response.url().startsWith(server.url)), 'responses seen');
        const manifestType = await tab.evaluate(async () =>
          (await fetch(document.querySelector('link[rel=manifest]').href)).headers.get('content-type'));
        assert.equal(manifestType, 'application/manifest+json');
        if (engine === 'chromium') assert.deepEqual(await tab.installabilityErrors(), [], 'installable');

        await server.stop();
        const offline = await visit(tab, server.url);
        assert.equal(offline.module, first.module);
        assert.equal(await calculate(tab, ['15', '1.6', '12']), '0.013437');

        // The next version in place of this one: the next visit shows this
        // one and fetches the next whole, the visit after it the next.
        hosting.install(next.dir);
        server = await hosting.start(kind, { port: server.port });
        const seen = [];
        seen.push(await visit(tab, server.url));
        await tab.evaluate(async (name) => {
          const end = Date.now() + 20000;
          while (JSON.stringify(await caches.keys()) !== JSON.stringify([name])) {
            if (Date.now() > end) throw new Error(`the caches are ${await caches.keys()}, not ${name} alone`);
            await new Promise((resolve) => setTimeout(resolve, 50));
          }
        }, next.name);
        seen.push(await visit(tab, server.url));
        for (const [index, shown] of seen.entries()) {
          const version = [old, next][index];
          assert.ok(version.files.has(shown.module), `visit ${index + 1} runs ${shown.module}`);
          assert.deepEqual(shown.files.filter((name) => !version.files.has(name)), [],
                           `visit ${index + 1} mixes in files of another version`);
        }
        await tab.screenshot(join(outputDir, `${kind}-${engine}-next.png`));
      } finally {
        await tab.close();
        // The first version back in place for the next browser.
        await server.stop();
        hosting.install(old.dir);
        server = await hosting.start(kind);
      }
    });
  }
});
