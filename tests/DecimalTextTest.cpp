// The web edition's own decimal conversions (calc/DecimalTextPortable.cpp)
// against the C library's strtod and "%.6f", which round exactly in the C
// locale: named cases, and seeded streams of texts and doubles from the hard
// regions, exact halfway points between two doubles above all.
//
// VELMORA_DECIMAL_SEED and VELMORA_DECIMAL_COUNT choose another stream.
#include "DecimalText.h"
#include "DifferentialTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using velmora::testing::Bits;
using velmora::testing::EnvOr;
using velmora::testing::FromBits;

// The exact decimal value of a double: 1075 digits after the point show
// every double whole.
std::string Exact(double value) {
  std::vector<char> text(1500);
  std::snprintf(text.data(), text.size(), "%.1075f", value);
  return text.data();
}

// The sum of two nonnegative decimal texts with the same number of digits
// after their points.
std::string Sum(const std::string& a, const std::string& b) {
  std::string sum(std::max(a.size(), b.size()) + 1, '0');
  int carry = 0;
  for (std::size_t i = 0; i + 1 < sum.size(); ++i) {  // from the right
    const char x = i < a.size() ? a[a.size() - 1 - i] : '0';
    const char y = i < b.size() ? b[b.size() - 1 - i] : '0';
    if (x == '.') {
      sum[sum.size() - 1 - i] = '.';
      continue;
    }
    const int digit = (x - '0') + (y - '0') + carry;
    sum[sum.size() - 1 - i] = static_cast<char>('0' + digit % 10);
    carry = digit / 10;
  }
  sum[0] = static_cast<char>('0' + carry);
  return sum;
}

// Half a decimal text that has a point, exactly.
std::string Half(const std::string& text) {
  std::string half;
  int rest = 0;
  for (const char c : text + "0") {
    if (c == '.') {
      half += '.';
      continue;
    }
    const int value = rest * 10 + (c - '0');
    half += static_cast<char>('0' + value / 2);
    rest = value % 2;
  }
  return half;
}

// The point halfway between two nonnegative doubles, exactly.
std::string Halfway(double low, double high) { return Half(Sum(Exact(low), Exact(high))); }

// The halfway point between the largest double and 2^1024, which rounds to
// infinity.
std::string TieToInfinity() { return Sum(Exact(DBL_MAX), Exact(std::ldexp(1.0, 970))); }

// The text with its zeros after the point, and a point left alone, removed.
std::string Trimmed(std::string text) {
  text.resize(text.find_last_not_of('0') + 1);
  if (text.back() == '.') text.pop_back();
  return text;
}

// Just below a text's value: its last digits, followed by nines.
std::string JustBelow(const std::string& text, std::size_t nines) {
  std::string below = text.find('.') == std::string::npos ? text + "." : text;
  for (std::size_t i = below.size(); i-- > 0;) {
    if (below[i] == '.') continue;
    if (below[i] != '0') {
      --below[i];
      break;
    }
    below[i] = '9';
  }
  return below + std::string(nines, '9');
}

// The C library's reading, the reference.
double Reference(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

std::string ReferenceFixed(double value) {
  char text[400];
  std::snprintf(text, sizeof text, "%.6f", value);
  return text;
}

void ExpectReads(const std::string& text) {
  const double expected = Reference(text), actual = velmora::DecimalToDouble(text);
  ASSERT_EQ(Bits(actual), Bits(expected))
      << text.substr(0, 120) << (text.size() > 120 ? "..." : "") << " (" << text.size()
      << " characters): " << actual << " instead of " << expected;
}

void ExpectWrites(double value) {
  ASSERT_EQ(velmora::FixedSixDecimals(value), ReferenceFixed(value))
      << "bits " << std::hex << Bits(value);
}

// Texts and doubles from the regions where a conversion goes wrong first.
class Source {
 public:
  explicit Source(std::uint64_t seed) : random_(seed) {}

  std::uint64_t Below(std::uint64_t n) { return random_() % n; }

  std::string Digits(std::size_t count, bool nonzeroFirst = false) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
      text += static_cast<char>((nonzeroFirst && i == 0 ? '1' : '0') + Below(nonzeroFirst && i == 0 ? 9 : 10));
    return text;
  }

  // A positive finite double from anywhere in the range, subnormals included.
  double AnyDouble() {
    for (;;) {
      const double value = FromBits(random_() & ~(std::uint64_t{1} << 63));
      if (std::isfinite(value) && value != 0) return value;
    }
  }

  // Mostly doubles of ordinary sizes, the sizes of traces and results.
  double Double() {
    switch (Below(4)) {
      case 0: return AnyDouble();
      case 1: return FromBits(1 + Below((std::uint64_t{1} << 52) - 1));  // subnormal
      default: return std::ldexp(1.0 + static_cast<double>(Below(1u << 30)) / (1u << 30),
                                 static_cast<int>(Below(120)) - 70);
    }
  }

  // A halfway point as it is, with zeros after it, or just above or below it.
  std::string Beside(const std::string& halfway) {
    const std::string text = Trimmed(halfway);
    switch (Below(4)) {
      case 0: return text;
      case 1: return text + (text.find('.') == std::string::npos ? "." : "") + std::string(Below(900), '0') + "1";
      case 2: return JustBelow(text, 1 + Below(900));
      default: return text + std::string(Below(20), '0');
    }
  }

  // A text as the calculator reads it: digits with at most one full stop
  // and at least one nonzero digit.
  std::string Text() {
    std::string text;
    switch (Below(7)) {
      case 0: {  // as typed: a few digits either side of the point
        text = Digits(Below(8)) + "." + Digits(Below(8));
        break;
      }
      case 1: {  // up to 25 significant digits, the point anywhere, zeros at the ends
        text = std::string(Below(3), '0') + Digits(1 + Below(25), true) + std::string(Below(30), '0');
        text.insert(Below(text.size() + 1), ".");
        break;
      }
      case 2: {  // a double's exact value, cut anywhere after its first digits
        const std::string exact = Exact(Double());
        const std::size_t first = exact.find_first_of("123456789");
        text = exact.substr(0, first + 1 + Below(exact.size() - first));
        break;
      }
      case 3:
      case 4: {  // a halfway point, exact or just beside it
        const double low = Double();
        text = Beside(Halfway(low, std::nextafter(low, INFINITY)));
        break;
      }
      case 5: {  // very long: hundreds of significant digits, far from the point
        text = std::string(Below(2) ? Below(400) : 0, '0') + Digits(1 + Below(1200), true);
        text.insert(Below(text.size() + 1), ".");
        if (Below(2)) text = "0." + std::string(Below(350), '0') + text.substr(text.find('.') + 1);
        break;
      }
      default: {  // the halfway points at the ends of the range, or beside them
        const double lows[] = {0.0, DBL_TRUE_MIN, std::nextafter(DBL_MIN, 0.0), DBL_MIN,
                               std::nextafter(DBL_MAX, 0.0)};
        const double low = lows[Below(5)];
        text = Beside(Below(5) ? Halfway(low, std::nextafter(low, INFINITY)) : TieToInfinity());
        break;
      }
    }
    if (text.find_first_of("123456789") == std::string::npos) text += "1";
    return text;
  }

 private:
  std::mt19937_64 random_;
};

TEST(DecimalText, ReadsNamedCases) {
  // The halfway points above the largest double (which rounds to infinity)
  // and below the smallest subnormal (which rounds to zero).
  const std::string tieToInfinity = TieToInfinity();
  const std::string halfOfSmallest = Halfway(0.0, DBL_TRUE_MIN);
  const std::string cases[] = {
      "1", "35", "0.5", ".5", "5.", "1.6", "0.0172", "0.001", "00012.5000", "1000", "0.254",
      "123.456", "1000000000000000000000", "0.000000000000000001",
      "9007199254740992", "9007199254740993", "9007199254740995",  // 2^53 and the ties above it
      "18446744073709551615", "18446744073709551616", "7450580596923828125",
      "0.1", "0.2", "0.3", "2.5", "0.0000000000000000000000000001",
      "99999999999999999999", "12345678901234567890.123456789",
      std::string(309, '9'), "1" + std::string(308, '0'), "1" + std::string(309, '0'),
      "0." + std::string(323, '0') + "1", "0." + std::string(323, '0') + "3",
      "0." + std::string(400, '0') + "1", Exact(DBL_MAX), Exact(DBL_TRUE_MIN),
      tieToInfinity, JustBelow(tieToInfinity, 50), halfOfSmallest, halfOfSmallest + "1",
      JustBelow(halfOfSmallest, 3), Halfway(DBL_TRUE_MIN, 2 * DBL_TRUE_MIN),
      Halfway(1.0, std::nextafter(1.0, 2.0)),
      Halfway(1.0, std::nextafter(1.0, 2.0)) + std::string(2000, '0') + "1",
      std::string(10000, '1'), "0." + std::string(10000, '7'),
  };
  for (const std::string& text : cases) ExpectReads(text);
}

TEST(DecimalText, WritesNamedCases) {
  const double cases[] = {
      0.0, -0.0, 1.0, 0.014743, 0.013437, 0.0134375, 0.0000005, 0.0000015, 0.0078125,
      0.0234375, 1.0 / 64, 5e-7, 4.9999999999999996e-7, 1e-7, 123456.5, 2.5, 1e15, 1e16,
      9007199254740993.0, 1e22, 1.8446744073709552e19, 1e300, DBL_MAX, DBL_MIN, DBL_TRUE_MIN,
      -1.5, -0.0000001, -DBL_MAX, std::ldexp(1.0, -20), std::ldexp(3.0, -21), 999999.9999995,
      0.9999995, 0.99999949999999994,
  };
  for (const double value : cases) ExpectWrites(value);
}

TEST(DecimalText, ReadsSeededStream) {
  Source source(EnvOr("VELMORA_DECIMAL_SEED", 20261217));
  const std::uint64_t count = EnvOr("VELMORA_DECIMAL_COUNT", 200000);
  for (std::uint64_t i = 0; i < count; ++i) ExpectReads(source.Text());
}

TEST(DecimalText, WritesSeededStream) {
  Source source(EnvOr("VELMORA_DECIMAL_SEED", 20261217) + 1);
  const std::uint64_t count = 10 * EnvOr("VELMORA_DECIMAL_COUNT", 200000);
  for (std::uint64_t i = 0; i < count; ++i) {
    double value = source.Double();
    switch (source.Below(4)) {
      case 0: value = std::ldexp(static_cast<double>(2 * source.Below(1u << 20) + 1), -7); break;  // ties
      case 1: value = static_cast<double>(source.Below(2000000000)) / 1000000 + 5e-7; break;
      default: break;
    }
    ExpectWrites(source.Below(8) ? value : -value);
  }
}

}  // namespace
