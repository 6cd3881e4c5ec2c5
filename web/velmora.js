// The page's behaviour: the form's three buttons, with the calculation in
// WebAssembly (the calculator's own C++ code) behind resistanceText.

// The module, preloaded by index.html; the benchmark's page without the
// calculation has none.
const calculation = document.getElementById('calculation');
const compiled = calculation && WebAssembly.compileStreaming(fetch(calculation.href));

// Every import of the module lies on a path of its C library that the
// calculation never takes (writing to the standard error); each one traps.
function trappingImports(module) {
  const imports = {};
  for (const { module: space, name } of WebAssembly.Module.imports(module)) {
    imports[space] ??= {};
    imports[space][name] = () => {
      throw new WebAssembly.RuntimeError(`${space}.${name} is not available`);
    };
  }
  return imports;
}

async function instantiate() {
  const module = await compiled;
  const { exports } = await WebAssembly.instantiate(module, trappingImports(module));
  exports._initialize();
  const bytes = exports.memory.buffer.byteLength;
  return { exports, bytes, units: new Uint32Array(exports.memory.buffer) };
}

// A WebAssembly memory never shrinks: after a press whose texts have grown
// it, or that failed, the next press gets a fresh instance. Once an instance
// has come, presses use it without waiting for its promise.
let current;
let ready;
function renew() {
  const coming = instantiate();
  current = coming;
  ready = undefined;
  coming.then((instance) => {
    if (current === coming) ready = instance;
  }, () => {});
}
if (compiled) renew();

// The instance's memory as code units; a view made before the memory grew
// is detached, so it is renewed then.
function units(instance) {
  const { buffer } = instance.exports.memory;
  if (instance.units.buffer !== buffer) instance.units = new Uint32Array(buffer);
  return instance.units;
}

// Copies the text's code units into the memory from index at on; returns
// the index after them.
function put(memory, at, text) {
  for (let i = 0; i < text.length; i++) memory[at + i] = text.charCodeAt(i);
  return at + text.length;
}

// The result text for the three texts, as the desktop program shows it.
export async function resistanceText(length, width, thickness) {
  const instance = ready ?? (await current);
  const { exports } = instance;
  let done = false;
  try {
    const l = String(length), w = String(width), t = String(thickness);
    const at = (exports.input(l.length + w.length + t.length) >>> 0) / 4;  // may grow the memory
    let memory = units(instance);
    put(memory, put(memory, put(memory, at, l), w), t);
    const start = (exports.resistanceText(l.length, w.length, t.length) >>> 0) / 4;
    memory = units(instance);
    let end = start;
    while (memory[end] !== 0) end++;
    done = true;
    return String.fromCharCode.apply(null, memory.subarray(start, end));
  } finally {
    if (!done || exports.memory.buffer.byteLength > instance.bytes) renew();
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
element('resistance').addEventListener('click', async () => {
  announcement.textContent = '';
  const text = await resistanceText(length.value, width.value, thickness.value);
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

Promise.resolve(current).then(() => {
  document.documentElement.setAttribute('data-ready', '');
  navigator.serviceWorker?.register('sw.js');
});
