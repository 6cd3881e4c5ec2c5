// The result text: "%.6lf" formatting without the C library's locale, and the
// order in which the three inputs are checked.
#include "EvaluationPaths.h"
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

namespace detail {

std::wstring ResistanceTextWith(Evaluator evaluate, std::wstring_view length,
                                std::wstring_view width, std::wstring_view thickness) {
  if (!AcceptsLength(length))
    return std::wstring(kErrorText);
  const double lengthMm = ToDouble(length);
  if (!AcceptsCrossSection(width))
    return std::wstring(kErrorText);
  const double widthMm = ToDouble(width);
  if (!AcceptsCrossSection(thickness))
    return std::wstring(kErrorText);
  const double thicknessUm = ToDouble(thickness);
  return FormatResistance(evaluate(lengthMm, widthMm, thicknessUm));
}

}  // namespace detail

std::wstring ResistanceText(std::wstring_view length, std::wstring_view width,
                            std::wstring_view thickness) {
  return detail::ResistanceTextWith(EvaluateResistance, length, width, thickness);
}

}  // namespace velmora
