// The 80-bit extended format (64-bit significand, round to nearest even) in
// portable integer arithmetic, for machines whose long double is not that
// format. Only what the resistance formula needs: widening a double,
// multiplication, division and the final rounding back to double.
#pragma once

#include <cstdint>

namespace velmora::soft {

struct Extended {
  enum class Kind : std::uint8_t { kZero, kFinite, kInfinity, kNaN };
  Kind kind = Kind::kZero;
  bool negative = false;
  // kFinite: bit 63 is set and the value is significand * 2^(exponent - 63).
  // kNaN: bit 63 and the quiet bit 62 are set, the rest is the payload.
  std::uint64_t significand = 0;
  std::int32_t exponent = 0;
};

// Exact: every double, subnormals included, is a value of the format.
Extended Widen(double value);

// Each rounded once to a 64-bit significand, to nearest, ties to even.
Extended Multiply(const Extended& x, const Extended& y);
Extended Divide(const Extended& x, const Extended& y);

// Rounded once to nearest even in the double format, subnormals and
// overflow to infinity included; a NaN keeps its sign and the top of its
// payload.
double RoundToDouble(const Extended& value);

}  // namespace velmora::soft
