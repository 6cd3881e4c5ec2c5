// Which texts the calculator accepts, and how it reads them as numbers.
#include "TraceResistance.h"

#include "DecimalText.h"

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
  const std::string narrow(acceptedText.begin(), acceptedText.end());
  if (narrow.find_first_of("123456789") == std::string::npos)
    return 0.0;  // "", "." and any text of zeros
  return DecimalToDouble(narrow);
}

}  // namespace velmora
