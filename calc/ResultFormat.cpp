// The result text: "%.6lf" formatting without the C library's locale.
#include "TraceResistance.h"

#include "DecimalText.h"

#include <cmath>

namespace velmora {

std::wstring FormatResistance(double ohms) {
  if (!std::isfinite(ohms))
    return std::wstring(kErrorText);
  const std::string text = FixedSixDecimals(ohms);
  return std::wstring(text.begin(), text.end());
}

}  // namespace velmora
