// The whole calculation, from the three texts the user typed to the result
// text: the order in which the inputs are checked, converted and evaluated.
#include "TraceResistance.h"

#include "EvaluationPaths.h"

namespace velmora {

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
