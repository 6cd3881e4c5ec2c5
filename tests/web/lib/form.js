// The calculator's page used as a person uses it, in any engine.
export const fields = ['length', 'width', 'thickness'];

// Until the page says that it can compute.
export function waitUntilReady(tab) {
  return tab.evaluate(async () => {
    const end = Date.now() + 20000;
    while (!document.documentElement.hasAttribute('data-ready')) {
      if (Date.now() > end) throw new Error('the page never became ready (no data-ready)');
      await new Promise((resolve) => setTimeout(resolve, 20));
    }
    return true;
  });
}

export function values(tab) {
  return tab.evaluate(() => ['length', 'width', 'thickness', 'result'].map((id) => document.getElementById(id).value));
}

// Texts that a person types: printable ASCII of an ordinary length.
export const typeable = (text) => /^[\x20-\x7e]{0,40}$/.test(text);

// What a person pastes rather than types (hundreds of digits), and what no
// keyboard types (NUL, lone surrogates, millions of characters), arrives as
// a paste does: the field's value, then an input event.
export function paste(tab, id, text) {
  return tab.evaluate((id, text) => {
    const field = document.getElementById(id);
    field.focus();
    field.value = text;
    field.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'insertFromPaste' }));
  }, id, text);
}

// Clicks into each field in turn and types its text, or pastes it.
export async function enter(tab, texts) {
  for (const [index, id] of fields.entries()) {
    if (typeable(texts[index])) {
      await tab.click(`#${id}`);
      await tab.type(texts[index]);
    } else {
      await paste(tab, id, texts[index]);
    }
  }
}

// The result field's text once it is no longer empty.
export function shownResult(tab) {
  return tab.evaluate(async () => {
    const result = document.getElementById('result');
    const end = Date.now() + 20000;
    while (result.value === '') {
      if (Date.now() > end) throw new Error('no result shown within 20 s');
      await new Promise((resolve) => setTimeout(resolve, 10));
    }
    return result.value;
  });
}

// From an empty form (Clear), the three texts entered, then Resistance
// pressed: the text that the result field shows.
export async function calculate(tab, texts) {
  await tab.click('#clear');
  await enter(tab, texts);
  await tab.click('#resistance');
  return shownResult(tab);
}
