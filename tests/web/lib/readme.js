// What the README's "The web edition" promises of a server: the table of
// the headers that each file gets, and the command that checks a server.
import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';

const readmePath = fileURLToPath(new URL('../../../README.md', import.meta.url));
export const readme = readFileSync(readmePath, 'utf8');
const section = readme.slice(readme.indexOf('\n## The web edition'));

// The table's rows: which files (all, names, *.EXT patterns or "the other
// files": those that no earlier row names) and the headers they get, each
// with the values it may have.
export const headerTable = section.split('\n').filter((line) => /^\| .* \| .* \|$/.test(line)).slice(1)
  .filter((line) => !/^\|-/.test(line)).map((line) => {
    const [files, said] = line.slice(2, -2).split(' | ');
    const names = [...files.matchAll(/`([^`]+)`/g)].map((match) => match[1]);
    const headers = [];
    for (const [, text] of said.matchAll(/`([^`]+)`/g)) {
      const header = text.match(/^([A-Za-z-]+): (.*)$/);
      if (header) headers.push({ name: header[1].toLowerCase(), values: [header[2]] });
      else headers.at(-1).values.push(text);
    }
    return { files: files === 'all' ? 'all' : names.length ? names : 'others', headers };
  });
if (headerTable.length < 5) throw new Error('README.md: no table of headers in "The web edition"');

const glob = (pattern) => new RegExp(`^${pattern.replace(/[.]/g, '\\.').replace(/\*/g, '[^/]*')}$`);

// What is wrong with the headers of one response: NAME is the file's name
// in the site ('index.html' for the folder's address), or null for an
// error page, which only the rows of all files concern.
export function headerFaults(name, headers) {
  const faults = [];
  const named = [];
  for (const { files, headers: wanted } of headerTable) {
    const explicit = Array.isArray(files) && files.filter((file) => !file.includes('*'));
    if (explicit?.length) named.push(...explicit);
    const applies = files === 'all' ||
      (name !== null && (files === 'others' ? !named.includes(name) : files.some((file) => glob(file).test(name))));
    if (!applies) continue;
    for (const { name: header, values } of wanted) {
      let got = headers[header];
      // A type may say its charset too.
      if (header === 'content-type' && got) got = got.split(';')[0].trim();
      if (!values.includes(got)) faults.push(`${name ?? 'error page'}: ${header}: ${got ?? '(none)'}, not ${values.join(' or ')}`);
    }
  }
  return faults;
}

// The README's command that shows what a server sends, with its example
// address.
export const checkCommand = section.match(/\n {4}(curl -sI [^\n]*)\n/)?.[1];
if (!checkCommand) throw new Error('README.md: no curl -sI command in "The web edition"');
export const exampleAddress = 'https://example.org/velmora/';

// The blocks of headers that curl -sI prints, one for each address: the
// status and the headers, by lower-case name.
export function parseCurl(text) {
  return text.split(/\r?\n\r?\n/).filter((block) => block.trim()).map((block) => {
    const [status, ...lines] = block.split(/\r?\n/);
    const headers = {};
    for (const line of lines) {
      const colon = line.indexOf(':');
      headers[line.slice(0, colon).trim().toLowerCase()] = line.slice(colon + 1).trim();
    }
    return { status: Number(status.split(' ')[1]), headers };
  });
}
