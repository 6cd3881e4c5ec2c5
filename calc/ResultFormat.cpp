// The result text: "%.6lf" formatting without the C library's locale.
#include "TraceResistance.h"

#include <charconv>
#include <cmath>

namespace velmora {

std::wstring FormatResistance(double ohms) {
  if (!std::isfinite(ohms))
    return std::wstring(kErrorText);

  // std::to_chars prints the exact binary value rounded half to even, as
  // glibc's printf does, and always with a full stop. The largest double has
  // 309 integer digits.
  char buffer[320];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, ohms,
                                          std::chars_format::fixed, 6);
  (void)error;
  return std::wstring(buffer, end);
}

}  // namespace velmora
