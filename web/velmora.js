// The page's behaviour: the form's three buttons, with the calculation in
// WebAssembly (the calculator's own C++ code) behind resistanceText.

// The calculation's WebAssembly, in base64, put here as the site is made
// (web/MakeSite.cmake); empty in the benchmark's page without the
// calculation. It is compiled at the end of this module.
const calculation = '{{calculation}}';
let module, instance;

// A fresh instance of the module, which imports nothing, with its memory
// as code units.
function instantiate() {
  const { exports } = new WebAssembly.Instance(module);
  exports._initialize();
  instance = { exports, units: new Uint32Array(exports.memory.buffer) };
}

// Copies the text's code units into the memory from index at on; returns
// the index after them.
function put(units, at, text) {
  for (let i = 0; i < text.length; i++) units[at + i] = text.charCodeAt(i);
  return at + text.length;
}

// The result text for the three texts, as the desktop program shows it. A
// WebAssembly memory never shrinks: after a call whose texts have grown it
// (which leaves the views of it empty), or that failed, the next call gets
// a fresh instance.
export function resistanceText(length, width, thickness) {
  const { exports } = instance;
  let units = instance.units, done = false;
  try {
    const l = String(length), w = String(width), t = String(thickness);
    const at = exports.input(l.length + w.length + t.length) >>> 2;
    if (units.length === 0) units = new Uint32Array(exports.memory.buffer);
    put(units, put(units, put(units, at, l), w), t);
    let next = exports.resistanceText(l.length, w.length, t.length) >>> 2;
    if (units.length === 0) units = new Uint32Array(exports.memory.buffer);
    // The result is a few characters: one by one is quicker than any call
    // that takes them all.
    let text = '';
    for (let unit; (unit = units[next]) !== 0; next++) text += String.fromCharCode(unit);
    done = true;
    return text;
  } finally {
    if (!done || units !== instance.units) instantiate();
  }
}

const element = (id) => document.getElementById(id);
const fields = ['length', 'width', 'thickness', 'result'].map(element);
const [length, width, thickness, result] = fields;
const announcement = element('announcement');

// The region is emptied first and filled a moment later, so that each press
// is a change of it. That alone is not enough: Orca 43 drops an inserted text
// equal to the last one it was told of in any live region, however the
// region was emptied or rebuilt in between (a second region would not help
// either). So every other press ends the words with a no-break space, which
// no screen reader speaks.
let marked = false;
element('resistance').addEventListener('click', () => {
  announcement.textContent = '';
  const text = resistanceText(length.value, width.value, thickness.value);
  result.value = text;
  const words = text === 'Error' ? text : `${text} ${element('result-words').textContent}`;
  marked = !marked;
  setTimeout(() => {
    announcement.textContent = marked ? `${words}\u00a0` : words;
  });
});

element('clear').addEventListener('click', () => {
  for (const field of fields) field.value = '';
});

const about = element('about-dialog');
element('about').addEventListener('click', () => about.showModal());
element('about-close').addEventListener('click', () => about.close());

if (calculation) {
  // Decoded natively where the browser can (since 2025), else a character
  // at a time.
  const bytes = Uint8Array.fromBase64?.(calculation) ??
                Uint8Array.from(atob(calculation), (c) => c.charCodeAt(0));
  module = new WebAssembly.Module(bytes);
  instantiate();
}
document.documentElement.setAttribute('data-ready', '');
navigator.serviceWorker?.register('sw.js');
