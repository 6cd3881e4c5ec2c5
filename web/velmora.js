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
  const instance = await WebAssembly.instantiate(module, trappingImports(module));
  instance.exports._initialize();
  return { exports: instance.exports, bytes: instance.exports.memory.buffer.byteLength };
}

// A WebAssembly memory never shrinks: after a press whose texts have grown
// it, or that failed, the next press gets a fresh instance.
let current = compiled && instantiate();

// The result text for the three texts, as the desktop program shows it.
export async function resistanceText(length, width, thickness) {
  const { exports, bytes } = await current;
  let done = false;
  try {
    const texts = [String(length), String(width), String(thickness)];
    const total = texts[0].length + texts[1].length + texts[2].length;
    const address = exports.input(total) >>> 0;  // may grow the memory
    const input = new Uint32Array(exports.memory.buffer, address, total);
    let at = 0;
    for (const text of texts) {
      for (let i = 0; i < text.length; i++) input[at++] = text.charCodeAt(i);
    }
    const start = (exports.resistanceText(...texts.map((text) => text.length)) >>> 0) / 4;
    const units = new Uint32Array(exports.memory.buffer);
    let end = start;
    while (units[end] !== 0) end++;
    done = true;
    return String.fromCharCode(...units.subarray(start, end));
  } finally {
    if (!done || exports.memory.buffer.byteLength > bytes) current = instantiate();
  }
}

const element = (id) => document.getElementById(id);
const fields = ['length', 'width', 'thickness', 'result'].map(element);
const [length, width, thickness, result] = fields;
const announcement = element('announcement');

element('resistance').addEventListener('click', async () => {
  // Emptied first, so that the same text is read out again on each press.
  announcement.textContent = '';
  const text = await resistanceText(length.value, width.value, thickness.value);
  result.value = text;
  const words = text === 'Error' ? text : `${text} ${element('result-words').textContent}`;
  setTimeout(() => {
    announcement.textContent = words;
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
