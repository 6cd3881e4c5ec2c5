// The native build's result texts (velmora_text_oracle), for the same
// triples as the page computes.
import { execFile, spawn } from 'node:child_process';
import { promisify } from 'node:util';
import { oracle } from './settings.js';

// JSON in ASCII alone, every other code unit escaped: it reaches the oracle
// and every browser's protocol unchanged, lone surrogates and NUL included.
export const asciiJson = (value) =>
  JSON.stringify(value).replace(/[\u007f-\uffff]/g, (c) => `\\u${c.charCodeAt(0).toString(16).padStart(4, '0')}`);

// The calculation's own table of cases: [length, width, thickness, shown].
export async function calculationCases() {
  const { stdout } = await promisify(execFile)(oracle, ['--cases']);
  return stdout.trim().split('\n').map((line) => JSON.parse(line));
}

// The native result text of each triple.
export function nativeTexts(triples) {
  return new Promise((resolve, reject) => {
    const child = spawn(oracle, [], { stdio: ['pipe', 'pipe', 'inherit'] });
    const chunks = [];
    child.stdout.on('data', (data) => chunks.push(data));
    child.on('error', reject);
    child.on('exit', (code) => {
      if (code !== 0) return reject(new Error(`${oracle} ended with status ${code}`));
      const texts = Buffer.concat(chunks).toString('utf8').trim().split('\n').map((line) => JSON.parse(line));
      if (texts.length !== triples.length) return reject(new Error(`${oracle} gave ${texts.length} texts for ${triples.length} triples`));
      resolve(texts);
    });
    child.stdin.end(triples.map((triple) => `${asciiJson(triple)}\n`).join(''));
  });
}
