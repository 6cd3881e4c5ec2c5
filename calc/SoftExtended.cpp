// Integer arithmetic on (sign, 64-bit significand, exponent) values that
// rounds exactly as the x87 unit does in its extended precision.
//
// The exponent is a plain 32-bit integer, not clamped to the 80-bit format's
// range: from double operands, the formula's products and quotient stay far
// inside that range (below 2^4400 in magnitude and above 2^-4400), so the
// format's own overflow and underflow never happen and need no code here.
#include "SoftExtended.h"

#include "WideInteger.h"

#include <cstring>

namespace velmora::soft {

namespace {

using wide::DivideWide;
using wide::MultiplyWide;
using wide::Wide;

constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;
constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;
constexpr std::uint64_t kDoubleFraction = (std::uint64_t{1} << 52) - 1;
constexpr std::uint64_t kDoubleInfinity = std::uint64_t{0x7FF} << 52;

Extended Zero(bool negative) { return {Extended::Kind::kZero, negative, 0, 0}; }
Extended Infinity(bool negative) { return {Extended::Kind::kInfinity, negative, 0, 0}; }

// What the x87 unit gives for 0 * inf, 0 / 0 and inf / inf: the negative
// quiet NaN with an empty payload ("real indefinite").
Extended DefaultNaN() { return {Extended::Kind::kNaN, true, kTopBit | kQuietBit, 0}; }

// With a NaN operand the x87 unit returns the NaN of the larger significand,
// the positive one when both are equal.
Extended PropagateNaN(const Extended& x, const Extended& y) {
  if (x.kind != Extended::Kind::kNaN) return y;
  if (y.kind != Extended::Kind::kNaN) return x;
  if (x.significand != y.significand) return x.significand > y.significand ? x : y;
  return x.negative ? y : x;
}

// Round to nearest, ties to even: `kept` holds the bits that stay, `rest` the
// bits below them with the first one (the half) in its top bit.
bool RoundsUp(std::uint64_t kept, std::uint64_t rest) {
  return rest > kTopBit || (rest == kTopBit && (kept & 1));
}

Extended RoundedFinite(bool negative, std::int32_t exponent, std::uint64_t kept,
                       std::uint64_t rest) {
  if (RoundsUp(kept, rest) && ++kept == 0) {  // all ones rounded up to a power of two
    kept = kTopBit;
    ++exponent;
  }
  return {Extended::Kind::kFinite, negative, kept, exponent};
}

}  // namespace

Extended Widen(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const bool negative = bits >> 63;
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & kDoubleFraction;

  if (biased == 0x7FF) {
    if (fraction == 0) return Infinity(negative);
    // Loading a signalling NaN makes it quiet.
    return {Extended::Kind::kNaN, negative, kTopBit | kQuietBit | (fraction << 11), 0};
  }
  if (biased != 0)
    return {Extended::Kind::kFinite, negative, kTopBit | (fraction << 11), biased - 1023};
  if (fraction == 0) return Zero(negative);

  // A subnormal: fraction * 2^-1074, normalised so that its top bit is set.
  int shift = 0;
  std::uint64_t significand = fraction;
  while (!(significand & kTopBit)) {
    significand <<= 1;
    ++shift;
  }
  return {Extended::Kind::kFinite, negative, significand, -1011 - shift};
}

Extended Multiply(const Extended& x, const Extended& y) {
  using Kind = Extended::Kind;
  if (x.kind == Kind::kNaN || y.kind == Kind::kNaN) return PropagateNaN(x, y);
  const bool negative = x.negative != y.negative;
  const bool infinite = x.kind == Kind::kInfinity || y.kind == Kind::kInfinity;
  const bool zero = x.kind == Kind::kZero || y.kind == Kind::kZero;
  if (infinite && zero) return DefaultNaN();
  if (infinite) return Infinity(negative);
  if (zero) return Zero(negative);

  // The product of two significands in [2^63, 2^64) lies in [2^126, 2^128).
  const Wide product = MultiplyWide(x.significand, y.significand);
  const std::int32_t exponent = x.exponent + y.exponent;
  if (product.high & kTopBit) return RoundedFinite(negative, exponent + 1, product.high, product.low);
  return RoundedFinite(negative, exponent, (product.high << 1) | (product.low >> 63),
                       product.low << 1);
}

Extended Divide(const Extended& x, const Extended& y) {
  using Kind = Extended::Kind;
  if (x.kind == Kind::kNaN || y.kind == Kind::kNaN) return PropagateNaN(x, y);
  const bool negative = x.negative != y.negative;
  if (x.kind == y.kind && x.kind != Kind::kFinite) return DefaultNaN();  // 0/0, inf/inf
  if (x.kind == Kind::kInfinity || y.kind == Kind::kZero) return Infinity(negative);
  if (x.kind == Kind::kZero || y.kind == Kind::kInfinity) return Zero(negative);

  // The quotient of the significands lies in (1/2, 2): the dividend is
  // shifted so that the integer quotient has exactly 64 bits.
  const std::uint64_t divisor = y.significand;
  std::int32_t exponent = x.exponent - y.exponent;
  Wide dividend{x.significand >> 1, x.significand << 63};
  if (x.significand < divisor) {
    dividend = {x.significand, 0};
    --exponent;
  }
  std::uint64_t remainder = 0;
  const std::uint64_t quotient = DivideWide(dividend, divisor, remainder);
  // The remainder against half the divisor gives the bits below the quotient.
  std::uint64_t rest = 0;
  if (remainder != 0) {
    const std::uint64_t other = divisor - remainder;
    rest = remainder < other ? 1 : remainder == other ? kTopBit : kTopBit | 1;
  }
  return RoundedFinite(negative, exponent, quotient, rest);
}

double RoundToDouble(const Extended& value) {
  std::uint64_t bits = 0;
  switch (value.kind) {
    case Extended::Kind::kZero:
      break;
    case Extended::Kind::kInfinity:
      bits = kDoubleInfinity;
      break;
    case Extended::Kind::kNaN:  // the payload's low 11 bits are dropped
      bits = kDoubleInfinity | ((value.significand >> 11) & kDoubleFraction);
      break;
    case Extended::Kind::kFinite:
      if (value.exponent > 1023) {
        bits = kDoubleInfinity;
      } else {
        // A normal double keeps 53 bits; below 2^-1022 the subnormal format
        // keeps fewer, one less for each step of the exponent, rounded once.
        const int shift = value.exponent >= -1022 ? 11 : -1011 - value.exponent;
        std::uint64_t kept = 0, rest = 0;
        if (shift < 64) {
          kept = value.significand >> shift;
          rest = value.significand << (64 - shift);
        } else if (shift == 64) {
          rest = value.significand;
        }  // further down the value is below half the smallest subnormal
        bits = kept + RoundsUp(kept, rest);
        // The leading one of a normal significand adds one to the exponent
        // field, and so does a rounding up to the next power of two: from the
        // largest binade that lands exactly on the infinity's bits.
        if (value.exponent >= -1022)
          bits += static_cast<std::uint64_t>(value.exponent + 1022) << 52;
      }
      break;
  }
  bits |= static_cast<std::uint64_t>(value.negative) << 63;
  double result;
  std::memcpy(&result, &bits, sizeof result);
  return result;
}

}  // namespace velmora::soft
