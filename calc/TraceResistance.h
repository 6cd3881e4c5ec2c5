// The trace resistance calculator: from the three texts the user typed to the
// text shown in the result field. Independent of any GUI toolkit.
#pragma once

#include <string>
#include <string_view>

namespace velmora {

// Accepted texts hold only the ASCII digits and at most one full stop; the
// empty text is accepted too.
bool AcceptsLength(std::wstring_view text);

// A width or thickness must also hold at least one non-zero digit, so that it
// cannot be zero.
bool AcceptsCrossSection(std::wstring_view text);

// Converts an accepted text to the nearest double, as the C library's wcstod
// does in the C locale: "" and "." give 0, "5." gives 5, ".5" gives 0.5, a
// value beyond the double range gives infinity, one below it 0 or a subnormal.
double ToDouble(std::wstring_view acceptedText);

// DC resistance in ohms of a copper trace at 20 °C, from its length (mm), width
// (mm) and thickness (µm), evaluated in 80-bit extended precision.
double EvaluateResistance(double lengthMm, double widthMm, double thicknessUm);

// The result as the field shows it: fixed-point with six decimals and a full
// stop, or "Error" for a value that is not finite.
std::wstring FormatResistance(double ohms);

// The whole calculation: checks length, width and thickness in this order and
// gives "Error" at the first rejected text, else the formatted resistance.
std::wstring ResistanceText(std::wstring_view length, std::wstring_view width,
                            std::wstring_view thickness);

inline constexpr std::wstring_view kErrorText = L"Error";

}  // namespace velmora
