// axe-core's WCAG 2.2 AA rules on the page as it is now. axe judges colour
// contrast from computed styles, and two engines paint otherwise than those
// say: WebKitGTK draws its dark buttons dark while their computed colour
// stays the light ButtonFace, and a page ground that the color-scheme gives
// counts as white. So a contrast finding is measured again where the user
// sees it, on the screenshot's pixels, and stands unless they show enough.
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { decodePng, paintedContrast } from './png.js';

const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
const TAGS = ['wcag2a', 'wcag2aa', 'wcag21a', 'wcag21aa', 'wcag22aa'];

function runAxe(tags) {
  // The box of an element's text, in the screenshot's pixels.
  const textBox = (selector) => {
    const element = document.querySelector(selector);
    const range = document.createRange();
    range.selectNodeContents(element);
    let box = range.getBoundingClientRect();
    if (!box.width) {
      const outer = element.getBoundingClientRect();
      box = { x: outer.x + 3, y: outer.y + 3, width: outer.width - 6, height: outer.height - 6 };
    }
    const scale = devicePixelRatio;
    return { x: box.x * scale, y: box.y * scale, width: box.width * scale, height: box.height * scale };
  };
  return window.axe.run(document, { runOnly: { type: 'tag', values: tags } }).then((results) =>
    results.violations.map((violation) => ({
      id: violation.id,
      help: violation.help,
      nodes: violation.nodes.map((node) => ({
        target: node.target.join(' '),
        message: node.any.map((check) => check.message).join('; '),
        box: violation.id === 'color-contrast' ? textBox(node.target.join(' ')) : null,
      })),
    })));
}

// The violations that stand, as readable lines, and notes on the contrast
// findings that the pixels overrule.
export async function axeViolations(tab, screenshotPath) {
  if (!(await tab.evaluate(() => Boolean(window.axe)))) await tab.evaluateSource(axeSource);
  const violations = await tab.evaluate(runAxe, TAGS);
  const lines = [], notes = [];
  let picture = null;
  for (const violation of violations) {
    for (const node of violation.nodes) {
      if (node.box) {
        if (!picture) {
          await tab.screenshot(screenshotPath);
          picture = decodePng(readFileSync(screenshotPath));
        }
        const { ground, ratio } = paintedContrast(picture, node.box);
        const painted = `painted ${ratio.toFixed(2)}:1 on rgb(${ground})`;
        if (ratio >= 4.5) {
          notes.push(`${node.target}: axe says "${node.message}"; ${painted}`);
          continue;
        }
        node.message += `; ${painted}`;
      }
      lines.push(`${violation.id}: ${violation.help}: ${node.target}: ${node.message}`);
    }
  }
  return { lines, notes };
}
