// Which texts the calculator accepts, and how it reads them as numbers.
#include "TraceResistance.h"

#include <charconv>
#include <limits>
#include <string>

namespace velmora {

namespace {

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

}  // namespace

bool AcceptsLength(std::wstring_view text) {
  int stops = 0;
  for (wchar_t c : text) {
    if (c == L'.')
      ++stops;
    else if (!IsDigit(c))
      return false;
  }
  return stops <= 1;
}

bool AcceptsCrossSection(std::wstring_view text) {
  return AcceptsLength(text) &&
         text.find_first_of(L"123456789") != std::wstring_view::npos;
}

double ToDouble(std::wstring_view acceptedText) {
  // The accepted characters are all ASCII, so the narrow copy is exact.
  std::string narrow(acceptedText.begin(), acceptedText.end());
  const std::size_t firstNonZero = narrow.find_first_of("123456789");
  if (firstNonZero == std::string::npos)
    return 0.0;  // "", "." and any text of zeros

  // std::from_chars rounds correctly and ignores the locale, which strtod and
  // wcstod do not. Out of range, it leaves the value alone where wcstod gives
  // infinity or zero, so those two results are supplied here.
  double value = 0.0;
  const auto [end, error] =
      std::from_chars(narrow.data(), narrow.data() + narrow.size(), value,
                      std::chars_format::fixed);
  (void)end;
  if (error == std::errc::result_out_of_range) {
    const std::size_t stop = narrow.find('.');
    const bool atLeastOne = stop == std::string::npos || firstNonZero < stop;
    return atLeastOne ? std::numeric_limits<double>::infinity() : 0.0;
  }
  return value;
}

}  // namespace velmora
