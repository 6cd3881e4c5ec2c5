// The conversions of DecimalText.h in integer arithmetic of their own, for
// WebAssembly, whose C++ library has no floating-point std::from_chars and
// whose C library's exact strtod and printf are general big-decimal code,
// slow for the short texts of a calculation. No floating-point operation is
// used: every result is exact, whatever precision a machine evaluates
// doubles in.
//
// Reading: a text of up to 19 significant digits and a power of ten up to
// 10^27 either way is one exact product or a quotient with its remainder;
// any other text is scaled by powers of two in decimal, digit by digit, until
// its integer part has 64 bits. Either way the 64 bits and whether anything
// lies below them are rounded once to double by soft::RoundToDouble.
// Writing: the binary value times 10^6, rounded to an integer half to even,
// in decimal.
#include "DecimalText.h"

#include "SoftExtended.h"
#include "WideInteger.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>

namespace velmora {

namespace {

// A value as 64 bits with nothing below them, or with the lowest bit set
// when something nonzero lies below ("round to odd": 11 bits below the
// double's last one keep the rounding exact), times 2^(exponent - 63).
double RoundedOnce(std::uint64_t bits, std::int32_t exponent) {
  const int shift = wide::LeadingZeros(bits);
  return soft::RoundToDouble(
      {soft::Extended::Kind::kFinite, false, bits << shift, exponent - shift});
}

// 5^0 to 5^27, the powers of five below 2^63.
constexpr std::uint64_t kPowersOfFive[] = {
    1ull, 5ull, 25ull, 125ull, 625ull, 3125ull, 15625ull, 78125ull, 390625ull, 1953125ull,
    9765625ull, 48828125ull, 244140625ull, 1220703125ull, 6103515625ull, 30517578125ull,
    152587890625ull, 762939453125ull, 3814697265625ull, 19073486328125ull,
    95367431640625ull, 476837158203125ull, 2384185791015625ull, 11920928955078125ull,
    59604644775390625ull, 298023223876953125ull, 1490116119384765625ull,
    7450580596923828125ull,
};
constexpr int kLargestPowerOfFive = 27;

// The significant digits of a decimal value, 0.d[0]d[1]... x 10^point, with
// no zero at either end; `truncated` tells that nonzero digits beyond the
// last kept one were dropped. 800 digits hold every halfway point between
// two doubles (767 significant digits at most) at every scale used below,
// so that the dropped digits decide a rounding only through `truncated`.
struct Decimal {
  static constexpr int kMaxDigits = 800;
  std::uint8_t digit[kMaxDigits];
  int count = 0;
  std::int64_t point = 0;
  bool truncated = false;

  void TrimZeros() {
    while (count > 0 && digit[count - 1] == 0) --count;
  }

  // Divides by 2^shift, 1 <= shift <= 60.
  void ShiftRight(int shift) {
    const std::uint64_t mask = (std::uint64_t{1} << shift) - 1;
    int read = 0, write = 0;
    std::uint64_t n = 0;
    // Enough leading digits to give a first digit of the quotient.
    while (n >> shift == 0) {
      n = n * 10 + (read < count ? digit[read] : 0);
      ++read;
    }
    point -= read - 1;
    for (; read < count; ++read) {
      digit[write++] = static_cast<std::uint8_t>(n >> shift);
      n = (n & mask) * 10 + digit[read];
    }
    while (n > 0) {
      const auto next = static_cast<std::uint8_t>(n >> shift);
      if (write < kMaxDigits)
        digit[write++] = next;
      else if (next != 0)
        truncated = true;
      n = (n & mask) * 10;
    }
    count = write;
    TrimZeros();
  }

  // Multiplies by 2^shift, 1 <= shift <= 60: from the last digit up, into
  // room for the at most 19 digits that 2^60 adds in front.
  void ShiftLeft(int shift) {
    constexpr int kRoom = 19;
    std::uint8_t product[kMaxDigits + kRoom];
    int at = count + kRoom;
    std::uint64_t n = 0;
    for (int read = count - 1; read >= 0; --read) {
      n += std::uint64_t{digit[read]} << shift;
      product[--at] = static_cast<std::uint8_t>(n % 10);
      n /= 10;
    }
    for (; n > 0; n /= 10) product[--at] = static_cast<std::uint8_t>(n % 10);
    const int produced = count + kRoom - at;
    point += produced - count;
    count = produced < kMaxDigits ? produced : kMaxDigits;
    for (int i = count; i < produced; ++i) truncated = truncated || product[at + i] != 0;
    std::memcpy(digit, product + at, static_cast<std::size_t>(count));
    TrimZeros();
  }

  // The digits before the point as an integer (the value is below 2^64).
  std::uint64_t IntegerPart() const {
    std::uint64_t n = 0;
    for (std::int64_t i = 0; i < point; ++i) n = n * 10 + (i < count ? digit[i] : 0);
    return n;
  }
};

// value = w * 10^exponent exactly rounded where a 64-bit product or quotient
// gives it; false for the general path.
bool ShortDecimalToDouble(std::uint64_t w, std::int64_t exponent, double& value) {
  if (exponent >= 0) {
    // w * 10^e = (w * 5^e) * 2^e, when the product has 64 bits.
    if (exponent > kLargestPowerOfFive) return false;
    const wide::Wide product = wide::MultiplyWide(w, kPowersOfFive[exponent]);
    if (product.high != 0) return false;
    value = RoundedOnce(product.low, 63 + static_cast<std::int32_t>(exponent));
    return true;
  }
  // w / 10^q = (w / 5^q) * 2^-q: a 64-bit quotient of the two normalised
  // integers, and whether there is a remainder.
  const std::int64_t q = -exponent;
  if (q > kLargestPowerOfFive) return false;
  const int wShift = wide::LeadingZeros(w);
  const int divisorShift = wide::LeadingZeros(kPowersOfFive[q]);
  w <<= wShift;
  const std::uint64_t divisor = kPowersOfFive[q] << divisorShift;
  // w / divisor lies in (1/2, 2); the quotient below has 64 bits either way.
  std::int32_t scale = divisorShift - wShift - static_cast<std::int32_t>(q);
  wide::Wide dividend{w >> 1, w << 63};
  if (w < divisor) {
    dividend = {w, 0};
    --scale;
  }
  std::uint64_t remainder = 0;
  const std::uint64_t quotient = wide::DivideWide(dividend, divisor, remainder);
  value = RoundedOnce(quotient | (remainder != 0), scale);
  return true;
}

double LongDecimalToDouble(Decimal& d) {
  // Beyond these the value is past the largest double, or below half the
  // smallest subnormal.
  if (d.point > 310) return std::numeric_limits<double>::infinity();
  if (d.point < -330) return 0.0;
  // Into [1/2, 1) without overshooting it: below 10^point the value takes a
  // right shift of 3 bits a digit and stays at least 1/2; a value of at
  // least 10^(point-1) takes a left shift of 3 bits for each zero after the
  // point and stays below 1.
  std::int32_t exponent = 0;
  while (d.point > 0) {
    const int shift = d.point > 20 ? 60 : static_cast<int>(3 * (d.point - 1) + 1);
    d.ShiftRight(shift);
    exponent += shift;
  }
  while (d.point < 0 || d.digit[0] < 5) {
    const int shift = d.point < -20 ? 60 : d.point < 0 ? static_cast<int>(-3 * d.point) : 1;
    d.ShiftLeft(shift);
    exponent -= shift;
  }
  // Then 64 bits before the point.
  d.ShiftLeft(60);
  d.ShiftLeft(4);
  exponent -= 64;
  const bool below = d.truncated || d.count > d.point;
  return RoundedOnce(d.IntegerPart() | below, exponent + 63);
}

}  // namespace

double DecimalToDouble(const std::string& digits) {
  // Most texts: w * 10^exponent with w below 10^19, kept free of the zeros
  // at its end (counted in `zeros`), which only the exponent needs.
  std::uint64_t w = 0;
  int length = 0;  // the digits in w
  int zeros = 0;   // the zeros after them, not yet in w
  std::int64_t exponent = 0;
  bool stop = false, fits = true;
  for (const char c : digits) {
    if (c == '.') {
      stop = true;
      continue;
    }
    exponent -= stop;
    if (c == '0') {
      zeros += w != 0;
    } else if (length + zeros < 19) {
      for (; zeros > 0; --zeros, ++length) w *= 10;
      w = w * 10 + static_cast<std::uint64_t>(c - '0');
      ++length;
    } else {
      fits = false;
      break;
    }
  }
  if (w == 0) return 0.0;  // only zeros
  double value = 0.0;
  if (fits && ShortDecimalToDouble(w, exponent + zeros, value)) return value;

  Decimal d;
  stop = false;
  for (const char c : digits) {
    if (c == '.') {
      stop = true;
    } else if (c == '0' && d.count == 0) {
      if (stop) --d.point;
    } else {
      if (d.count < Decimal::kMaxDigits)
        d.digit[d.count++] = static_cast<std::uint8_t>(c - '0');
      else if (c != '0')
        d.truncated = true;
      if (!stop) ++d.point;
    }
  }
  d.TrimZeros();
  return LongDecimalToDouble(d);
}

namespace {

// A natural number below 2^1088 in 32-bit limbs, the lowest first; the
// limbs from `size` on are undefined.
struct Natural {
  std::uint32_t limb[34];
  int size = 0;

  explicit Natural(std::uint64_t value) {
    limb[0] = static_cast<std::uint32_t>(value);
    limb[1] = static_cast<std::uint32_t>(value >> 32);
    size = limb[1] ? 2 : limb[0] ? 1 : 0;
  }

  void Trim() {
    while (size > 0 && limb[size - 1] == 0) --size;
  }

  std::uint32_t At(int i) const { return i >= 0 && i < size ? limb[i] : 0; }

  void ShiftLeft(int bits) {
    const int limbs = bits / 32, rest = bits % 32;
    for (int i = size + limbs; i >= 0; --i) {
      std::uint64_t v = std::uint64_t{At(i - limbs)} << rest;
      if (rest) v |= At(i - limbs - 1) >> (32 - rest);
      limb[i] = static_cast<std::uint32_t>(v);
    }
    size += limbs + 1;
    Trim();
  }

  void Multiply(std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (int i = 0; i < size; ++i) {
      carry += std::uint64_t{limb[i]} * factor;
      limb[i] = static_cast<std::uint32_t>(carry);
      carry >>= 32;
    }
    if (carry) limb[size++] = static_cast<std::uint32_t>(carry);
  }

  bool Bit(int n) const { return At(n / 32) >> (n % 32) & 1; }

  bool AnyBitBelow(int n) const {
    for (int i = 0; i < size && i * 32 < n; ++i) {
      const int within = n - i * 32;
      if (limb[i] & (within >= 32 ? ~0u : (1u << within) - 1)) return true;
    }
    return false;
  }

  // Divides by 2^bits, rounding half to even.
  void ShiftRightRounded(int bits) {
    const bool up = Bit(bits - 1) && (Bit(bits) || AnyBitBelow(bits - 1));
    const int limbs = bits / 32, rest = bits % 32;
    for (int i = 0; i < size; ++i) {
      std::uint64_t v = At(i + limbs) >> rest;
      if (rest) v |= std::uint64_t{At(i + limbs + 1)} << (32 - rest);
      limb[i] = static_cast<std::uint32_t>(v);
    }
    Trim();
    if (up) {
      for (int i = 0;; ++i) {
        if (i == size) limb[size++] = 0;
        if (++limb[i] != 0) break;
      }
    }
  }

  // Divides by divisor and returns the remainder.
  std::uint32_t Divide(std::uint32_t divisor) {
    std::uint64_t rest = 0;
    for (int i = size - 1; i >= 0; --i) {
      rest = rest << 32 | limb[i];
      const std::uint64_t quotient = rest / divisor;
      limb[i] = static_cast<std::uint32_t>(quotient);
      rest -= quotient * divisor;
    }
    Trim();
    return static_cast<std::uint32_t>(rest);
  }
};

// The text of n / 10^6 with six decimals, n below 10^9 (most results),
// from the last digit up.
std::string SixDecimals(std::uint32_t n, bool negative) {
  char text[11];
  char* at = text + sizeof text;
  for (int i = 0; i < 9 && (n > 0 || i < 7); ++i, n /= 10) {
    if (i == 6) *--at = '.';
    *--at = static_cast<char>('0' + n % 10);
  }
  if (negative) *--at = '-';
  return std::string(at, text + sizeof text);
}

}  // namespace

std::string FixedSixDecimals(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const bool negative = bits >> 63;
  const int biased = static_cast<int>(bits >> 52 & 0x7FF);
  std::uint64_t significand = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased != 0) significand |= std::uint64_t{1} << 52;
  // value = significand * 2^exponent; the text shows it times 10^6, rounded
  // to an integer half to even, with a point before its last six digits.
  const int exponent = (biased != 0 ? biased : 1) - 1075;

  // Below 1000 with a fraction, as most results are: the product and its
  // rounding in 128 bits.
  if (exponent < 0) {
    const int shift = -exponent;
    const wide::Wide product = wide::MultiplyWide(significand, 1000000);  // below 2^73
    std::uint64_t n = 1000000000, rest = 0;  // the quotient, and the bits below it from the half on
    if (shift < 64) {
      if (product.high >> shift == 0) n = product.high << (64 - shift) | product.low >> shift;
      rest = product.low << (64 - shift);
    } else if (shift < 128) {
      const int high = shift - 64;
      n = product.high >> high;
      rest = high == 0 ? product.low : product.high << (64 - high) | (product.low != 0);
    } else {
      n = 0;  // below half a millionth
    }
    const std::uint64_t half = std::uint64_t{1} << 63;
    if (n < 1000000000) {
      n += rest > half || (rest == half && (n & 1));
      if (n < 1000000000) return SixDecimals(static_cast<std::uint32_t>(n), negative);
    }
  }

  Natural n(significand);
  if (exponent > 0) n.ShiftLeft(exponent);
  n.Multiply(1000000);
  if (exponent < 0) n.ShiftRightRounded(-exponent);
  // From the last digit up, nine at a time: the largest double has 309
  // integer digits.
  char text[330];
  char* at = text + sizeof text;
  do {
    std::uint32_t group = n.Divide(1000000000);
    for (int i = 0; i < 9; ++i, group /= 10) {
      if (at == text + sizeof text - 6) *--at = '.';
      *--at = static_cast<char>('0' + group % 10);
    }
  } while (n.size > 0);
  // The zeros in front of the first digit, but the one before the point.
  while (*at == '0' && at[1] != '.') ++at;
  if (negative) *--at = '-';
  return std::string(at, text + sizeof text);
}

}  // namespace velmora
