// A seeded stream of (length, width, thickness) texts such as the page may
// meet: ordinary traces typed in many forms, results exactly halfway between
// two six-decimal texts, long digit strings up to and past the ends of the
// double range, rejected characters of every kind, and empty texts.

// mulberry32: small, fast and the same on every machine.
function generator(seed) {
  let state = seed >>> 0;
  const next = () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
  const below = (n) => Math.floor(next() * n);
  return { next, below, pick: (list) => list[below(list.length)] };
}

const digits = (random, count, first = '0123456789') =>
  Array.from({ length: count }, (_, i) => (i === 0 ? first : '0123456789')[random.below(i === 0 ? first.length : 10)]).join('');

// The integer a written with p decimals: "0.024000", "24", "5." ...
function decimal(random, a, p) {
  let text = a.toString().padStart(p + 1, '0');
  if (p > 0) text = `${text.slice(0, -p)}.${text.slice(-p)}`;
  if (p > 0 && random.below(3) === 0) text = text.replace(/0+$/, '').replace(/\.$/, random.below(2) ? '.' : '');
  if (random.below(8) === 0) text = '0'.repeat(1 + random.below(3)) + text;
  if (text.startsWith('0.') && random.below(4) === 0) text = text.slice(1);
  return text;
}

// An accepted text of an ordinary size: "12.7", ".5", "35.", "0012".
function ordinary(random) {
  const whole = random.below(5) === 0 ? '' : digits(random, 1 + random.below(5));
  const form = random.below(6);
  if (form === 0) return whole || '0';
  const fraction = digits(random, 1 + random.below(6));
  return form === 1 ? `${whole}.` : `${whole}.${fraction}`;
}

// Three texts whose result lies exactly halfway between two six-decimal
// texts: with L = a / 10^p, W = b / 10^q and T = c / 10^s, the result is
// 43 a 10^(q+s) / (2500 b c 10^p) ohms, which is 43 i / 2000000 for
// a = 125 b c i and p = q + s + 5; an odd i puts it on a half.
function halfway(random) {
  const b = 1 + random.below(400), q = random.below(3);
  const c = 1 + random.below(400), s = random.below(2);
  const i = 2 * random.below(500000) + 1;
  const shift = random.below(3);
  const a = BigInt(125 * b * c) * BigInt(i) * 10n ** BigInt(shift);
  return [decimal(random, a, q + s + 5 + shift), decimal(random, BigInt(b), q), decimal(random, BigInt(c), s)];
}

// Long digit strings: many significant digits, hundreds of zeros before or
// after the full stop, values past the double range.
function long(random) {
  switch (random.below(4)) {
    case 0: return `${digits(random, 1 + random.below(20))}.${digits(random, 15 + random.below(50))}`;
    case 1: return `${digits(random, 280 + random.below(60), '123456789')}${random.below(2) ? '.' : ''}`;
    case 2: return `0.${'0'.repeat(300 + random.below(40))}${digits(random, 1 + random.below(20), '123456789')}`;
    default: return `${digits(random, 1, '123456789')}${'0'.repeat(random.below(320))}.${digits(random, random.below(30))}`;
  }
}

// Characters that the rules reject: blanks, signs, exponents, commas,
// look-alike digits and full stops, control characters, emoji and lone
// surrogates.
const rejectedCharacters = [
  ' ', '\t', '\u00a0', ',', '+', '-', 'e', 'E', 'x', '..', '\0', '\u2024', '\uff0e',
  '\uff11', '\u0661', '\u06f5', '\u0966', '\ud835\udfd9', '\ud83d\ude00', '\ud800', '\udfff', '\ufeff',
];

function rejected(random) {
  const text = ordinary(random);
  const at = random.below(text.length + 1);
  return text.slice(0, at) + random.pick(rejectedCharacters) + text.slice(at);
}

const empty = (random) => random.pick(['', '.', '0', '00', '0.0', '.000', '000.']);

function field(random) {
  const kind = random.below(20);
  if (kind < 12) return ordinary(random);
  if (kind < 15) return long(random);
  if (kind < 18) return rejected(random);
  return empty(random);
}

export function* triples(seed, count) {
  const random = generator(seed);
  for (let n = 0; n < count; ++n)
    yield random.below(10) === 0 ? halfway(random) : [field(random), field(random), field(random)];
}
