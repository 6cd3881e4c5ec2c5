// The resistance formula, evaluated exactly as the calculator has always
// printed it.
//
// Every operation is rounded to the 80-bit extended format (64-bit
// significand, round to nearest even) and only the quotient is rounded to
// double. The order of the operations and this double rounding decide the
// sixth decimal when the exact result lies on a halfway point: 15 mm x 1.6 mm
// x 12 µm is exactly 0.0134375 ohm and prints 0.013437 here, but 0.013438
// with double intermediates, whose different rounding errors land the
// quotient on the other side of the halfway point.
//
// Only GCC and Clang on x86 give long double that format; MSVC makes it a
// double, aarch64 Linux a 128-bit quad and Apple silicon a double. There the
// same digits come from the integer arithmetic of SoftExtended, which
// VELMORA_SOFTWARE_EXTENDED also selects on x86.
#include "EvaluationPaths.h"
#include "SoftExtended.h"
#include "TraceResistance.h"

namespace velmora {

namespace {

constexpr double kCopperResistivity = 0.0172;  // ohm mm^2 / m at 20 °C
constexpr double kMilli = 0.001;               // mm -> m and µm -> mm

}  // namespace

namespace detail {

#if VELMORA_HAS_HARDWARE_EXTENDED
double EvaluateResistanceHardware(double lengthMm, double widthMm, double thicknessUm) {
  long double a = static_cast<long double>(kCopperResistivity) * lengthMm;
  long double b = static_cast<long double>(thicknessUm) * widthMm;
  a = a * kMilli;
  b = b * kMilli;
  return static_cast<double>(a / b);
}
#endif

double EvaluateResistanceSoftware(double lengthMm, double widthMm, double thicknessUm) {
  using namespace soft;
  const Extended milli = Widen(kMilli);
  Extended a = Multiply(Widen(kCopperResistivity), Widen(lengthMm));
  Extended b = Multiply(Widen(thicknessUm), Widen(widthMm));
  a = Multiply(a, milli);
  b = Multiply(b, milli);
  return RoundToDouble(Divide(a, b));
}

}  // namespace detail

double EvaluateResistance(double lengthMm, double widthMm, double thicknessUm) {
#if VELMORA_HAS_HARDWARE_EXTENDED && !defined(VELMORA_SOFTWARE_EXTENDED)
  return detail::EvaluateResistanceHardware(lengthMm, widthMm, thicknessUm);
#else
  return detail::EvaluateResistanceSoftware(lengthMm, widthMm, thicknessUm);
#endif
}

}  // namespace velmora
