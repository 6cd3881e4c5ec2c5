// Conversions between decimal text and double that ignore the C library's
// locale. Each port of the calculator links one implementation of them.
#pragma once

#include <string>

namespace velmora {

// The double nearest to a text of ASCII digits with at most one full stop
// and at least one non-zero digit, as wcstod gives it in the C locale: a
// value beyond the double range gives infinity, one below it 0 or a
// subnormal.
double DecimalToDouble(const std::string& digits);

// A finite value in "%.6f" notation of the C locale: exact binary value
// rounded half to even at the sixth decimal, a full stop, no exponent.
std::string FixedSixDecimals(double value);

}  // namespace velmora
