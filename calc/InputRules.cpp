// Which texts the calculator accepts, and how it reads them as numbers.
#include "TraceResistance.h"

#include "DecimalText.h"

#include <string>

namespace velmora {

namespace {

bool IsDigit(wchar_t c) { return c >= L'0' && c <= L'9'; }

bool HasNonZeroDigit(std::wstring_view text) {
  for (wchar_t c : text) {
    if (c >= L'1' && c <= L'9') return true;
  }
  return false;
}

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
  return AcceptsLength(text) && HasNonZeroDigit(text);
}

double ToDouble(std::wstring_view acceptedText) {
  if (!HasNonZeroDigit(acceptedText)) return 0.0;  // "", "." and any text of zeros
  // The accepted characters are all ASCII, so the narrow copy is exact.
  return DecimalToDouble(std::string(acceptedText.begin(), acceptedText.end()));
}

}  // namespace velmora
