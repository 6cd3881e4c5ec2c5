// The page's calculation in one engine (VELMORA_WEB_ENGINE) against the
// native build's, byte for byte: a seeded stream of triples through the
// module that the Resistance button uses, and texts that no one types
// (ten million characters, lone surrogates, NUL, emoji, every non-ASCII
// digit) through the form.
import assert from 'node:assert/strict';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { engineNames, openBrowser } from './lib/browsers.js';
import { calculate, shownResult, waitUntilReady } from './lib/form.js';
import { asciiJson, nativeTexts } from './lib/oracle.js';
import { SiteServer } from './lib/server.js';
import { engine, outputDir, siteDir } from './lib/settings.js';
import { triples } from './lib/triples.js';

const SEED = 20261217;
const COUNT = 100000;
const BATCH = 5000;

// Texts that no keyboard types, built the same way in the page and here.
function badTriples() {
  const long = 10000000;
  const otherDigits = [];
  for (let code = 0x80; code <= 0x10ffff; ++code) {
    const c = String.fromCodePoint(code);
    if (/\p{Nd}/u.test(c)) otherDigits.push(c);
  }
  return [
    [`1${'0'.repeat(long - 1)}`, '1', '1'],
    [`0.${'0'.repeat(long - 3)}5`, '1', '1'],
    ['1', '1', '3'.repeat(long)],
    ['2'.repeat(long), '', '1'],
    [`${'9'.repeat(long - 1)}x`, '1', '1'],
    ['\ud800', '1', '1'], ['1', '\udfff', '1'], ['1', '1', '35\udbff'], ['\udc00\ud800', '1', '1'],
    ['\0', '1', '1'], ['1\0', '1', '1'], ['1', '1', '\u0000035'],
    ['\ud83d\ude00', '1', '1'], ['1', '0.5\ud83d\udd0c', '35'], ['1', '1', '\ud83d\udc4d\ud83c\udffd'],
    [otherDigits.join(''), '1', '1'], ['1', otherDigits.join(''), '1'], ['1', '1', otherDigits.join('')],
    ...otherDigits.map((digit) => ['1', '1', digit]),
  ];
}

describe(`the calculation in ${engineNames[engine]}`, () => {
  let server, tab;

  before(async () => {
    server = await SiteServer.start(siteDir, join(outputDir, 'texts-requests.jsonl'));
    tab = await openBrowser(engine);
    await tab.goto(server.url);
    await waitUntilReady(tab);
  });

  after(async () => {
    await tab?.close();
    await server?.stop();
  });

  // The module's own function, called in the page: each triple goes as
  // ASCII JSON, which every protocol carries unchanged.
  const pageTexts = async (lines) => {
    const texts = [];
    for (let start = 0; start < lines.length; start += BATCH) {
      texts.push(...await tab.evaluate(async (batch) => {
        const { resistanceText } = await import(document.querySelector('script[type=module]').src);
        const out = [];
        for (const line of batch) out.push(await resistanceText(...JSON.parse(line)));
        return out;
      }, lines.slice(start, start + BATCH)));
    }
    return texts;
  };

  const differences = (inputs, page, native) => inputs.flatMap((input, i) =>
    (page[i] === native[i] ? [] : [`${asciiJson(input).slice(0, 200)}: page ${asciiJson(page[i])}, native ${asciiJson(native[i])}`]));

  it(`gives the native build's text for ${COUNT} seeded triples, byte for byte`, async () => {
    const inputs = [...triples(SEED, COUNT)];
    const [page, native] = await Promise.all([pageTexts(inputs.map(asciiJson)), nativeTexts(inputs)]);
    assert.equal(page.length, COUNT);
    assert.deepEqual(differences(inputs, page, native).slice(0, 20), []);
  });

  it('gives Error or the right result for texts that no one types, pasted into the form', async (t) => {
    const inputs = badTriples();
    const native = await nativeTexts(inputs);
    await tab.evaluateSource(`window.velmoraBadTriples = ${badTriples};`);
    // Through the module, all of them.
    const page = await tab.evaluate(async () => {
      const { resistanceText } = await import(document.querySelector('script[type=module]').src);
      window.velmoraBad = window.velmoraBadTriples();
      const out = [];
      for (const triple of window.velmoraBad) out.push(await resistanceText(...triple));
      return out;
    });
    assert.deepEqual(differences(inputs, page, native).slice(0, 20), []);
    // Through the form, as a paste and a click: ten million characters, a
    // lone surrogate, NUL, an emoji and every other digit. The page answers
    // each and goes on computing.
    const pasted = [1, 5, 9, 12, 15];
    const memoryBefore = await tab.memoryOutsideScript?.();
    const shown = [];
    for (const i of pasted) {
      await tab.click('#clear');
      await tab.evaluate((i) => {
        for (const [index, id] of ['length', 'width', 'thickness'].entries()) {
          const field = document.getElementById(id);
          field.value = window.velmoraBad[i][index];
          field.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'insertFromPaste' }));
        }
      }, i);
      await tab.click('#resistance');
      shown.push(await shownResult(tab));
    }
    assert.deepEqual(differences(pasted.map((i) => inputs[i]), shown, pasted.map((i) => native[i])), []);
    // The test's own texts let go, as they may by now be the document's.
    await tab.evaluate(() => {
      delete window.velmoraBad;
      delete window.velmoraBadTriples;
    });
    assert.equal(await calculate(tab, ['15', '1.6', '12']), '0.013437');
    // What ten million characters took (some 80 MB) is given back by the
    // next press, where the engine tells.
    if (memoryBefore === undefined) {
      t.diagnostic(`${engine}'s protocol tells no page's memory: what a long text leaves behind is not checked here`);
    } else {
      const grown = (await tab.memoryOutsideScript()) - memoryBefore;
      assert.ok(grown < 8 * 1024 * 1024, `the page holds ${grown} bytes more after the presses`);
    }
  });
});
