// 128-bit products and quotients of 64-bit integers, built from 32 x 32 ->
// 64-bit products and 64-bit divisions, which 32-bit machines and
// WebAssembly have natively (a 128-bit integer type would become calls to
// the compiler's helper functions there). Shared by the portable extended
// arithmetic and the decimal conversions that need exact integers.
#pragma once

#include <cstdint>

namespace velmora::wide {

struct Wide {
  std::uint64_t high, low;
};

// The number of zero bits above the highest one of a nonzero value (one
// instruction in WebAssembly and on current processors).
inline int LeadingZeros(std::uint64_t value) { return __builtin_clzll(value); }

// The full 128-bit product, from four 32 x 32 -> 64-bit products.
inline Wide MultiplyWide(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t aLow = a & 0xFFFFFFFF, aHigh = a >> 32;
  const std::uint64_t bLow = b & 0xFFFFFFFF, bHigh = b >> 32;
  const std::uint64_t lowLow = aLow * bLow, lowHigh = aLow * bHigh;
  const std::uint64_t highLow = aHigh * bLow, highHigh = aHigh * bHigh;
  // The middle column's sum stays below 3 * 2^32, so it cannot overflow.
  const std::uint64_t middle = (lowLow >> 32) + (lowHigh & 0xFFFFFFFF) + (highLow & 0xFFFFFFFF);
  return {highHigh + (lowHigh >> 32) + (highLow >> 32) + (middle >> 32),
          (middle << 32) | (lowLow & 0xFFFFFFFF)};
}

// The 64-bit quotient and the remainder of a 128-bit dividend whose high
// half is below the divisor, by a divisor whose top bit is set: long division
// in base 2^32, two quotient digits. Each digit is estimated from the
// divisor's high digit and corrected at most twice.
inline std::uint64_t DivideWide(const Wide& dividend, std::uint64_t divisor,
                                std::uint64_t& remainder) {
  const std::uint64_t divisorHigh = divisor >> 32, divisorLow = divisor & 0xFFFFFFFF;
  auto digit = [&](std::uint64_t upper, std::uint64_t next) {
    // (upper * 2^32 + next) / divisor, where upper < divisor.
    std::uint64_t q = upper / divisorHigh, r = upper - q * divisorHigh;
    while (q > 0xFFFFFFFF || q * divisorLow > ((r << 32) | next)) {
      --q;
      r += divisorHigh;
      if (r > 0xFFFFFFFF) break;
    }
    // Exact modulo 2^64: the true difference is below the divisor.
    upper = ((upper << 32) | next) - q * divisor;
    return Wide{q, upper};
  };
  const Wide first = digit(dividend.high, dividend.low >> 32);
  const Wide second = digit(first.low, dividend.low & 0xFFFFFFFF);
  remainder = second.low;
  return (first.high << 32) | second.high;
}

}  // namespace velmora::wide
