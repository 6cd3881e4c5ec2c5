// The two ways of evaluating the formula in extended precision, for the tests,
// the fuzzer and the benchmarks that compare them. The program itself calls
// EvaluateResistance and ResistanceText, which pick one at build time.
#pragma once

#include <cfloat>
#include <string>
#include <string_view>

// Where long double is the x87 80-bit format, the hardware evaluates the
// formula directly.
#if LDBL_MANT_DIG == 64 && LDBL_MAX_EXP == 16384
#define VELMORA_HAS_HARDWARE_EXTENDED 1
#else
#define VELMORA_HAS_HARDWARE_EXTENDED 0
#endif

namespace velmora::detail {

using Evaluator = double (*)(double lengthMm, double widthMm, double thicknessUm);

// Portable integer arithmetic, available everywhere.
double EvaluateResistanceSoftware(double lengthMm, double widthMm, double thicknessUm);

#if VELMORA_HAS_HARDWARE_EXTENDED
double EvaluateResistanceHardware(double lengthMm, double widthMm, double thicknessUm);
#endif

// ResistanceText with the given evaluation in place of the chosen one.
std::wstring ResistanceTextWith(Evaluator evaluate, std::wstring_view length,
                                std::wstring_view width, std::wstring_view thickness);

}  // namespace velmora::detail
