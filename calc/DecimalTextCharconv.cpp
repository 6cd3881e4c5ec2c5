// The conversions of DecimalText.h by std::from_chars and std::to_chars,
// which round correctly and never look at the locale, as strtod, wcstod and
// printf do.
#include "DecimalText.h"

#include <charconv>
#include <limits>

namespace velmora {

double DecimalToDouble(const std::string& digits) {
  // Out of range, std::from_chars leaves the value alone where wcstod gives
  // infinity or zero, so those two results are supplied here.
  double value = 0.0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(),
                                            value, std::chars_format::fixed);
  (void)end;
  if (error == std::errc::result_out_of_range) {
    const std::size_t stop = digits.find('.');
    const bool atLeastOne =
        stop == std::string::npos || digits.find_first_of("123456789") < stop;
    return atLeastOne ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return value;
}

std::string FixedSixDecimals(double value) {
  // std::to_chars prints the exact binary value rounded half to even, as
  // glibc's printf does. The largest double has 309 integer digits.
  char buffer[320];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                          std::chars_format::fixed, 6);
  (void)error;
  return std::string(buffer, end);
}

}  // namespace velmora
