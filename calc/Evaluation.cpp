// The resistance formula, evaluated exactly as the calculator has always
// printed it.
#include "TraceResistance.h"

#include <limits>

namespace velmora {

static_assert(std::numeric_limits<long double>::digits == 64 &&
                  std::numeric_limits<long double>::max_exponent == 16384,
              "long double must be the x87 80-bit extended format");

double EvaluateResistance(double lengthMm, double widthMm, double thicknessUm) {
  constexpr double kCopperResistivity = 0.0172;  // ohm mm^2 / m at 20 °C
  constexpr double kMilli = 0.001;               // mm -> m and µm -> mm

  // Every step is rounded to the 80-bit format (64-bit significand, nearest
  // even) and only the quotient is rounded to double. The order of the
  // operations and this double rounding decide the sixth decimal when the
  // exact result lies on a halfway point: 15 mm x 1.6 mm x 12 µm is exactly
  // 0.0134375 ohm and prints 0.013437 here, but 0.013438 with double
  // intermediates.
  long double a = static_cast<long double>(kCopperResistivity) * lengthMm;
  long double b = static_cast<long double>(thicknessUm) * widthMm;
  a = a * kMilli;
  b = b * kMilli;
  return static_cast<double>(a / b);
}

}  // namespace velmora
