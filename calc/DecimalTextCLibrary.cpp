// The conversions of DecimalText.h by the C library, for WebAssembly: there
// the C locale is the only one, and wasi-libc's strtod and snprintf round
// correctly, range results included.
#include "DecimalText.h"

#include <cstdio>
#include <cstdlib>

namespace velmora {

double DecimalToDouble(const std::string& digits) { return std::strtod(digits.c_str(), nullptr); }

std::string FixedSixDecimals(double value) {
  // The largest double has 309 integer digits.
  char buffer[320];
  const int length = std::snprintf(buffer, sizeof buffer, "%.6f", value);
  return std::string(buffer, length);
}

}  // namespace velmora
