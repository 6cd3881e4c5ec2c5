// The web edition in Chromium: the bytes of a first visit and of a second,
// the time from navigation to a page ready to compute against the same page
// without the calculation, one calculation in the page against the native
// portable path, and a press's time against the length of its texts.
// Usage: node bench/web/bench.js SITE NOCALC VELMORA_WASM VELMORA_BENCH [RUNS]
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readdirSync, readFileSync, rmSync, statSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { openBrowser } from '../../tests/web/lib/browsers.js';
import { waitUntilReady } from '../../tests/web/lib/form.js';
import { SiteServer } from '../../tests/web/lib/server.js';

const [site, noCalc, wasm, nativeBench, runsText = '21'] = process.argv.slice(2);
const runs = Number(runsText);
const logs = mkdtempSync(join(tmpdir(), 'velmora-web-bench-'));
const sorted = (values) => [...values].sort((a, b) => a - b);
const median = (values) => sorted(values)[Math.floor(values.length / 2)];
// The middle half of the values, as "first quartile-third quartile".
const quartiles = (values, digits) => {
  const s = sorted(values);
  return `${s[Math.floor((s.length - 1) / 4)].toFixed(digits)}-${s[Math.ceil((s.length - 1) * 3 / 4)].toFixed(digits)}`;
};
const kib = (bytes) => `${(bytes / 1024).toFixed(1)} KiB`;

// The native benchmark's own mix of inputs, read from its source.
const mixSource = readFileSync(fileURLToPath(new URL('../ResistanceBench.cpp', import.meta.url)), 'utf8');
const mix = [...mixSource.slice(mixSource.indexOf('kMix[]')).split('};')[0]
  .matchAll(/\{L"([^"]*)", L"([^"]*)", L"([^"]*)"\}/g)].map((m) => m.slice(1));

const server = await SiteServer.start(site, join(logs, 'site.jsonl'));
const plain = await SiteServer.start(noCalc, join(logs, 'nocalc.jsonl'));
const tab = await openBrowser('chromium');
const sentSince = (from) => server.requests().slice(from);
const total = (requests) => requests.reduce((sum, request) => sum + request.bytes, 0);

try {
  // Visits: the first fetches the page and lets the service worker keep its
  // files; the second comes from the service worker.
  const kept = (page) => page.evaluate(async () => {
    await navigator.serviceWorker.ready;
  });
  await tab.goto(server.url);
  await waitUntilReady(tab);
  await kept(tab);
  const first = server.requests();
  await tab.goto(server.url);
  await waitUntilReady(tab);
  const second = sentSince(first.length);
  const siteBytes = readdirSync(site).reduce((sum, name) => sum + statSync(join(site, name)).size, 0);
  const body = (request) => (request.status === 200 ? statSync(join(site, request.path === '/' ? 'index.html' : request.path)).size : 0);
  const bodies = first.reduce((sum, request) => sum + body(request), 0);
  console.log(`The site's files: ${siteBytes} bytes (${kib(siteBytes)})`);
  console.log(`First visit: ${first.length} requests, ${total(first)} bytes (${kib(total(first))}) with their headers,` +
              ` ${bodies} bytes (${kib(bodies)}) of files (${first.map((request) => `${request.path} ${request.status}`).join(', ')})`);
  console.log(`Second visit: ${second.length} requests, ${total(second)} bytes` +
              (second.length ? ` (${second.map((request) => `${request.path} ${request.status}`).join(', ')})` : ''));

  // Ready to compute: navigation start to data-ready, alternating the two
  // sites, each visit in a new browser context (no cache, no service
  // worker) and again in one that has visited both before.
  const newPage = async (context) => {
    const page = await context.newPage();
    // Before the page's own scripts, when the document has no element yet.
    await page.evaluateOnNewDocument(() => {
      new MutationObserver(() => {
        if (document.documentElement?.hasAttribute('data-ready')) window.velmoraReadyAt ??= performance.now();
      }).observe(document, { attributes: true, subtree: true, attributeFilter: ['data-ready'] });
    });
    return page;
  };
  const readyAt = async (page, url) => {
    await page.goto(url);
    return page.evaluate(async () => {
      const end = Date.now() + 20000;
      while (window.velmoraReadyAt === undefined && Date.now() < end) await new Promise((resolve) => setTimeout(resolve, 5));
      if (window.velmoraReadyAt === undefined) throw new Error(`${location.href} never became ready`);
      return window.velmoraReadyAt;
    });
  };
  const times = { cold: [[], []], warm: [[], []] };
  const warm = await tab.browser.createBrowserContext();
  const warmPage = await newPage(warm);
  for (const url of [server.url, plain.url]) {
    await readyAt(warmPage, url);
    await kept(warmPage);
  }
  for (let run = 0; run < runs; ++run) {
    for (const [index, url] of [server.url, plain.url].entries()) {
      const context = await tab.browser.createBrowserContext();
      times.cold[index].push(await readyAt(await newPage(context), url));
      await context.close();
      times.warm[index].push(await readyAt(warmPage, url));
    }
  }
  await warm.close();
  for (const [kind, [withCalc, without]] of Object.entries(times)) {
    const [a, b] = [median(withCalc), median(without)];
    console.log(`Ready, ${kind} (${runs} runs each, medians, quartiles): ${a.toFixed(1)} ms (${quartiles(withCalc, 0)})` +
                ` vs ${b.toFixed(1)} ms (${quartiles(without, 0)}) without the calculation (${(a / b).toFixed(2)}x)`);
  }

  // One calculation: the module's function over the native benchmark's mix.
  const perCall = await tab.evaluate(async (mix) => {
    const { resistanceText } = await import(document.querySelector('script[type=module]').src);
    const calls = 100000, rounds = [];
    for (let round = 0; round < 15; ++round) {
      const start = performance.now();
      for (let i = 0; i < calls; ++i) resistanceText(...mix[i % mix.length]);
      rounds.push((performance.now() - start) * 1e6 / calls);
    }
    return rounds;
  }, mix);
  const nativeRuns = JSON.parse(execFileSync(nativeBench, ['--benchmark_filter=BM_Resistance/software',
                                                           '--benchmark_repetitions=15', '--benchmark_format=json'],
                                              { encoding: 'utf8' }))
    .benchmarks.filter((b) => b.run_type === 'iteration').map((b) => b.real_time);
  // Of which the WebAssembly itself: the build's module (the one the page
  // carries) instantiated here and given the texts the way velmora.js gives
  // them, the result left unread.
  const wasmPerCall = await tab.evaluate((mix, base64) => {
    const text = atob(base64);
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; i++) bytes[i] = text.charCodeAt(i);
    const { exports } = new WebAssembly.Instance(new WebAssembly.Module(bytes));
    exports._initialize();
    const units = new Uint32Array(exports.memory.buffer);
    const put = (at, text) => {
      for (let i = 0; i < text.length; i++) units[at + i] = text.charCodeAt(i);
      return at + text.length;
    };
    const call = ([l, w, t]) => {
      put(put(put(exports.input(l.length + w.length + t.length) >>> 2, l), w), t);
      return exports.resistanceText(l.length, w.length, t.length);
    };
    const calls = 100000, rounds = [];
    for (let round = 0; round < 15; ++round) {
      const start = performance.now();
      for (let i = 0; i < calls; ++i) call(mix[i % mix.length]);
      rounds.push((performance.now() - start) * 1e6 / calls);
    }
    return rounds;
  }, mix, readFileSync(wasm).toString('base64'));
  const [page, alone, native] = [median(perCall), median(wasmPerCall), median(nativeRuns)];
  console.log(`One calculation (the native benchmark's mix of ${mix.length}; medians of 15 rounds, quartiles):` +
              ` ${page.toFixed(0)} ns (${quartiles(perCall, 0)}) in the page vs ${native.toFixed(0)} ns` +
              ` (${quartiles(nativeRuns, 0)}) native portable (BM_Resistance/software) (${(page / native).toFixed(2)}x);` +
              ` the WebAssembly alone ${alone.toFixed(0)} ns (${quartiles(wasmPerCall, 0)}) (${(alone / native).toFixed(2)}x)`);

  // A press's calculation against the length of a pasted text.
  const lengths = await tab.evaluate(async () => {
    const { resistanceText } = await import(document.querySelector('script[type=module]').src);
    const out = [];
    for (const size of [1e4, 1e5, 1e6, 1e7]) {
      const text = `0.${'0'.repeat(size - 3)}5`;
      const samples = [];
      for (let i = 0; i < 5; ++i) {
        const start = performance.now();
        resistanceText(text, '1', '1');
        samples.push(performance.now() - start);
      }
      out.push([size, samples.sort((a, b) => a - b)[2]]);
    }
    return out;
  });
  for (const [size, ms] of lengths)
    console.log(`A length of ${size} characters: ${ms.toFixed(2)} ms (${(ms * 1e6 / size).toFixed(1)} ns a character)`);
} finally {
  await tab.close();
  await server.stop();
  await plain.stop();
  rmSync(logs, { recursive: true, force: true });
}
