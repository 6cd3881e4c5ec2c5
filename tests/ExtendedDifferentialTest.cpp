// The portable extended arithmetic against the x87 hardware, bit for bit:
// single operations, a seeded stream of operand triples drawn from the hard
// regions, and a table of named cases.
//
// VELMORA_DIFF_SEED and VELMORA_DIFF_COUNT choose another stream, for example
//   VELMORA_DIFF_SEED=$RANDOM VELMORA_DIFF_COUNT=100000000 ./velmora_extended_tests
#include "DifferentialTools.h"
#include "EvaluationPaths.h"
#include "SoftExtended.h"
#include "TraceResistance.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

using velmora::soft::Extended;
using velmora::testing::Bits;
using velmora::testing::EnvOr;
using velmora::testing::FromBits;

const double kInf = std::numeric_limits<double>::infinity();

#if VELMORA_HAS_HARDWARE_EXTENDED

std::string Describe(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%a (%016" PRIx64 ")", value, Bits(value));
  return text;
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();

// Doubles from the regions where a rounding or a special case goes wrong
// first, mixed with the values that real traces have.
class OperandSource {
 public:
  explicit OperandSource(std::uint64_t seed) : random_(seed) {}

  double Next() {
    const unsigned region = Below(100);
    if (region < 30) return Trace();
    if (region < 55) return ShortSignificand();
    if (region < 65) return std::ldexp(1.0, static_cast<int>(Below(2098)) - 1074);
    if (region < 73) return FromBits(1 + Below64((std::uint64_t{1} << 52) - 1));  // subnormal
    if (region < 81) return NearOverflow();
    if (region < 85) return Special();
    return FromBits(random_());  // any bit pattern: negatives and NaNs too
  }

 private:
  unsigned Below(unsigned n) { return static_cast<unsigned>(random_() % n); }
  std::uint64_t Below64(std::uint64_t n) { return random_() % n; }

  // A length, width or thickness as a user types it: up to five integer
  // digits and up to three decimals.
  double Trace() {
    std::wstring text;
    const unsigned intDigits = Below(6), fracDigits = Below(4);
    for (unsigned i = 0; i < intDigits; ++i) text += static_cast<wchar_t>(L'0' + Below(10));
    if (fracDigits) text += L'.';
    for (unsigned i = 0; i < fracDigits; ++i) text += static_cast<wchar_t>(L'0' + Below(10));
    return velmora::ToDouble(text);
  }

  // An odd significand of 1 to 53 bits: products of two such values hit the
  // exact halfway points of the 64-bit rounding whenever their lengths add
  // up to 65 (0.0172 has 52 significant bits, 0.001 has 51).
  double ShortSignificand() {
    const unsigned bits = 1 + Below(53);
    std::uint64_t significand = (std::uint64_t{1} << (bits - 1)) | 1;
    significand |= random_() & ((std::uint64_t{1} << (bits - 1)) - 1);
    return std::ldexp(static_cast<double>(significand),
                      static_cast<int>(Below(120)) - 60 - static_cast<int>(bits));
  }

  double NearOverflow() {
    const std::uint64_t biased = 2046 - Below(3);
    return FromBits((biased << 52) | (random_() & ((std::uint64_t{1} << 52) - 1)));
  }

  double Special() {
    const double values[] = {0.0,     -0.0,    kInf,    -kInf,  kNaN,
                             -kNaN,   FromBits(0x7FF0000000000001),  // signalling
                             DBL_MIN, DBL_TRUE_MIN, DBL_MAX, 1.0, 0.001};
    return values[Below(sizeof values / sizeof values[0])];
  }

  std::mt19937_64 random_;
};

bool IsSignalling(double value) {
  return std::isnan(value) && !(Bits(value) & (std::uint64_t{1} << 51));
}

// Results must agree to the bit, NaN payloads and the sign of zero included.
// A signalling NaN operand is the exception: the software quiets it when it
// widens it, as the x87 load does, but an optimising compiler may instead
// give it to the multiplication straight from memory, where the other
// operand's NaN then wins; the result is a NaN either way.
::testing::AssertionResult SameResult(double l, double w, double t) {
  const double hardware = velmora::detail::EvaluateResistanceHardware(l, w, t);
  const double software = velmora::detail::EvaluateResistanceSoftware(l, w, t);
  if (Bits(hardware) == Bits(software)) return ::testing::AssertionSuccess();
  if ((IsSignalling(l) || IsSignalling(w) || IsSignalling(t)) && std::isnan(hardware) &&
      std::isnan(software))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "L=" << Describe(l) << " W=" << Describe(w) << " T=" << Describe(t)
         << "\n  hardware " << Describe(hardware) << "\n  software " << Describe(software);
}

TEST(SoftwareExtended, MatchesHardwareOnSeededStream) {
  const std::uint64_t seed = EnvOr("VELMORA_DIFF_SEED", 20260101);
  const std::uint64_t count = EnvOr("VELMORA_DIFF_COUNT", 10'000'000);
  OperandSource source(seed);
  int failures = 0;
  for (std::uint64_t i = 0; i < count && failures < 10; ++i) {
    const double l = source.Next(), w = source.Next(), t = source.Next();
    const auto same = SameResult(l, w, t);
    if (!same) {
      ++failures;
      ADD_FAILURE() << "seed " << seed << ", triple " << i << ": " << same.message();
    }
  }
}

TEST(SoftwareExtended, NamedCasesMatchHardware) {
  const double huge = DBL_MAX, tiny = DBL_TRUE_MIN;
  const struct {
    const char* name;
    double l, w, t;
  } cases[] = {
      {"halfway 0.0134375", 15, 1.6, 12},
      {"halfway 0.0080625", 9, 1.6, 12},
      {"ordinary trace", 100, 0.5, 35},
      {"zero length", 0, 1, 35},
      {"negative zero length", -0.0, 1, 35},
      {"zero width: x/0", 1, 0, 35},
      {"all zero: 0/0", 0, 0, 0},
      {"infinite length", kInf, 1, 1},
      {"infinite width", 1, kInf, 1},
      {"infinite length and width: inf/inf", kInf, kInf, 1},
      {"infinite length, zero width: inf/0", kInf, 0, 1},
      {"zero times infinity in the denominator", 1, kInf, 0},
      {"zero length, infinite width: 0/inf", 0, kInf, 1},
      {"NaN length", kNaN, 1, 1},
      {"negative NaN width", 1, -kNaN, 1},
      {"signalling NaN thickness", 1, 1, FromBits(0x7FF0000000000001)},
      {"two NaNs, larger payload wins", FromBits(0x7FF8000000000001),
       FromBits(0xFFF8000000000002), 1},
      {"two NaNs of one payload, the positive wins", FromBits(0xFFF8000000000003),
       FromBits(0x7FF8000000000003), 1},
      {"overflow to infinity", huge, tiny, 1},
      {"largest finite result", huge, 0.0172, 1000},
      {"underflow to zero", tiny, huge, huge},
      {"subnormal result", 1e-300, 1e10, 1e10},
      {"subnormal operands", tiny, tiny, 1},
      {"subnormal width and thickness", 1, tiny, DBL_MIN},
      {"smallest normal", DBL_MIN, 1, 1},
      {"largest width", 1, huge, 1},
      {"powers of two", 1024, 0.5, 0.25},
      {"negative operands", -1, 2, -3},
  };
  for (const auto& c : cases) EXPECT_TRUE(SameResult(c.l, c.w, c.t)) << c.name;
}

// Single operations on 64-bit significands that no double widens to, as the
// formula's second products and its quotient have them.
long double ToLong(const Extended& x) {
  const long double magnitude =
      std::ldexp(static_cast<long double>(x.significand), x.exponent - 63);
  return x.negative ? -magnitude : magnitude;
}

::testing::AssertionResult SameValue(const Extended& software, long double hardware) {
  int exponent = 0;
  const long double fraction = std::frexp(std::fabs(hardware), &exponent);
  const std::uint64_t significand = static_cast<std::uint64_t>(std::ldexp(fraction, 64));
  if (software.kind == Extended::Kind::kFinite && software.negative == std::signbit(hardware) &&
      software.significand == significand && software.exponent == exponent - 1)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << std::hex << "software " << software.significand
                                       << " * 2^" << std::dec << software.exponent
                                       << ", hardware " << std::hex << significand << " * 2^"
                                       << std::dec << exponent - 1;
}

TEST(SoftwareExtended, SingleOperationsMatchHardware) {
  const std::uint64_t seed = EnvOr("VELMORA_DIFF_SEED", 20260101);
  std::mt19937_64 random(seed);
  const std::uint64_t top = std::uint64_t{1} << 63;
  // A significand of `bits` significant bits, odd, or random below them.
  auto significand = [&](unsigned bits, bool odd) {
    std::uint64_t s = top | (random() & ~std::uint64_t{0} << (64 - bits));
    return odd ? s | (std::uint64_t{1} << (64 - bits)) : s;
  };
  int failures = 0;
  for (int i = 0; i < 2'000'000 && failures < 10; ++i) {
    const unsigned bitsX = 1 + random() % 64;
    // Lengths that add up to 65 give exact halfway products.
    const unsigned bitsY = random() % 2 && bitsX > 1 ? 65 - bitsX : 1 + random() % 64;
    Extended x{Extended::Kind::kFinite, static_cast<bool>(random() & 1),
               significand(bitsX, random() & 1), static_cast<std::int32_t>(random() % 8000) - 4000};
    Extended y{Extended::Kind::kFinite, static_cast<bool>(random() & 1),
               significand(bitsY, random() & 1), static_cast<std::int32_t>(random() % 8000) - 4000};
    if (random() % 8 == 0) y.significand = ~x.significand | top;  // quotients near 2
    if (random() % 8 == 0) y.significand = (x.significand - random() % 4) | top;  // near 1

    const auto product = SameValue(velmora::soft::Multiply(x, y), ToLong(x) * ToLong(y));
    const auto quotient = SameValue(velmora::soft::Divide(x, y), ToLong(x) / ToLong(y));
    if (!product || !quotient) {
      ++failures;
      ADD_FAILURE() << "seed " << seed << ", pair " << i << std::hex << ": x " << x.significand
                    << std::dec << " * 2^" << x.exponent << ", y " << std::hex << y.significand
                    << std::dec << " * 2^" << y.exponent << "\n  product: " << product.message()
                    << "\n  quotient: " << quotient.message();
    }
  }
}

TEST(SoftwareExtended, RoundingToDoubleMatchesHardware) {
  std::mt19937_64 random(EnvOr("VELMORA_DIFF_SEED", 20260101));
  int failures = 0;
  // Every exponent from beyond the overflow to below the smallest subnormal,
  // with the bits below the kept ones at, next to and away from the half.
  for (std::int32_t exponent = -1140; exponent <= 1030 && failures < 10; ++exponent) {
    const int shift = exponent >= -1022 ? 11 : -1011 - exponent;
    for (int i = 0; i < 64; ++i) {
      std::uint64_t significand = random() | (std::uint64_t{1} << 63);
      if (shift < 64 && i < 48) {
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        const std::uint64_t low = (half << 1) - 1;
        const std::uint64_t tails[] = {half, half - 1, half + 1, 0, low};
        significand = (significand & ~low) | tails[i % 5];
        if (i >= 40) significand |= ~low;  // all kept bits set: rounds up a binade
      } else if (shift == 64 && i == 0) {
        significand = std::uint64_t{1} << 63;  // half the smallest subnormal
      }
      const Extended x{Extended::Kind::kFinite, i % 2 == 1, significand, exponent};
      const double software = velmora::soft::RoundToDouble(x);
      const double hardware = static_cast<double>(ToLong(x));
      if (Bits(software) != Bits(hardware)) {
        ++failures;
        ADD_FAILURE() << std::hex << "significand " << significand << std::dec << " * 2^"
                      << exponent << ": software " << Describe(software) << ", hardware "
                      << Describe(hardware);
      }
    }
  }
}

#endif  // VELMORA_HAS_HARDWARE_EXTENDED

// Everywhere, hardware or not: the cases whose digits the program promises.
TEST(SoftwareExtended, KnownResults) {
  using velmora::detail::EvaluateResistanceSoftware;
  using velmora::detail::ResistanceTextWith;
  EXPECT_EQ(ResistanceTextWith(EvaluateResistanceSoftware, L"15", L"1.6", L"12"), L"0.013437");
  EXPECT_EQ(ResistanceTextWith(EvaluateResistanceSoftware, L"9", L"1.6", L"12"), L"0.008063");
  EXPECT_EQ(ResistanceTextWith(EvaluateResistanceSoftware, L"100", L"0.5", L"35"), L"0.098286");
  EXPECT_EQ(Bits(EvaluateResistanceSoftware(1, 0, 1)), Bits(kInf));
  EXPECT_EQ(Bits(EvaluateResistanceSoftware(0, kInf, 1)), Bits(0.0));
  EXPECT_EQ(Bits(EvaluateResistanceSoftware(0, 0, 1)), 0xFFF8000000000000u);
}

}  // namespace
