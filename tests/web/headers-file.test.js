// The release's _headers file, for Netlify and Cloudflare Pages, as the
// hosts match it: parsed by Netlify's own parser (@netlify/headers-parser),
// each path of the site given the headers of every rule that matches it
// (both hosts' documented matching: a rule's path with * for any rest),
// which must be those of the README's table; no header is set by two rules
// for one path, so the hosts' joining of such values never comes into it.
import assert from 'node:assert/strict';
import { readdirSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, it } from 'node:test';
import { parseAllHeaders } from '@netlify/headers-parser';
import { headerFaults } from './lib/readme.js';
import { Hosting } from './lib/webservers.js';

const zip = process.env.VELMORA_WEB_ZIP;
if (!zip) throw new Error('VELMORA_WEB_ZIP is not set: run the web tests through ctest (label web)');
let hosting, rules;

before(async () => {
  hosting = new Hosting(zip);
  const { headers, errors } = await parseAllHeaders({ headersFiles: [join(hosting.site, '_headers')], minimal: false });
  assert.deepEqual(errors, [], 'the parser\'s errors');
  rules = headers;
});

after(() => hosting?.remove());

it('gives every file of the site, its folder and an error page the headers of the README\'s table', () => {
  const names = ['', ...readdirSync(hosting.site).filter((name) => !['.htaccess', '_headers'].includes(name)),
                 'no-such-file'];
  const faults = [];
  for (const name of names) {
    const headers = {};
    for (const rule of rules.filter(({ forRegExp }) => forRegExp.test(`/${name}`))) {
      for (const [header, value] of Object.entries(rule.values)) {
        const key = header.toLowerCase();
        assert.ok(!(key in headers), `/${name} gets ${header} from two rules`);
        headers[key] = value;
      }
    }
    faults.push(...headerFaults(name === 'no-such-file' ? null : name || 'index.html', headers));
  }
  assert.deepEqual(faults, []);
});
