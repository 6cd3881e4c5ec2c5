// The calculation from the three texts to the result text, on each
// extended-precision path, over a mix of inputs such as users type them.
#include "EvaluationPaths.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

namespace {

struct Inputs {
  const wchar_t* length;
  const wchar_t* width;
  const wchar_t* thickness;
};

// Mostly real traces in mm, mm and µm, some halfway results, long and
// out-of-range texts and a few rejected ones.
const Inputs kMix[] = {
    {L"100", L"0.5", L"35"},      {L"1000", L"1", L"35"},     {L"25.4", L"0.254", L"35"},
    {L"15", L"1.6", L"12"},       {L"9", L"1.6", L"12"},      {L"50", L"0.2", L"18"},
    {L"12.7", L"0.127", L"17.5"}, {L"230", L"2.5", L"70"},    {L"3.3", L"0.15", L"35"},
    {L"75", L"0.3", L"105"},      {L"1", L"1", L"1"},         {L"", L"1", L"35"},
    {L"0.5", L".1", L"35."},      {L"4000", L"10", L"400"},   {L"62.5", L"0.0889", L"9"},
    {L"123.456", L"0.789", L"12.34"},
    {L"1000000000000000000000", L"0.000000000000000001", L"1"},
    {L"1,5", L"1", L"35"},        {L"10", L"0", L"35"},       {L"10", L"1", L""},
};

template <velmora::detail::Evaluator evaluate>
void BM_Resistance(benchmark::State& state) {
  std::size_t next = 0;
  for (auto _ : state) {
    const Inputs& in = kMix[next];
    next = next + 1 == std::size(kMix) ? 0 : next + 1;
    std::wstring shown =
        velmora::detail::ResistanceTextWith(evaluate, in.length, in.width, in.thickness);
    benchmark::DoNotOptimize(shown);
  }
  state.SetItemsProcessed(state.iterations());
}

#if VELMORA_HAS_HARDWARE_EXTENDED
BENCHMARK(BM_Resistance<velmora::detail::EvaluateResistanceHardware>)
    ->Name("BM_Resistance/hardware");
#endif
BENCHMARK(BM_Resistance<velmora::detail::EvaluateResistanceSoftware>)
    ->Name("BM_Resistance/software");

}  // namespace

BENCHMARK_MAIN();
