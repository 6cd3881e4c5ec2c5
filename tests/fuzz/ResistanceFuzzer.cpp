// Fuzz target over the whole calculation, from three texts to the result
// text. It must never crash or hang, the text must be "Error" or digits, one
// full stop and six decimals, and the software and hardware evaluations must
// agree.
//
// The input bytes spell the three texts, separated by a line feed: a byte
// below 0x80 is that character, 0x80 to 0xFE the Latin-1 character of that
// code, and 0xFF followed by four bytes (little-endian) any character value
// at all, line feed and NUL included. The seed corpus is thus plain text.
#include "EvaluationPaths.h"
#include "TraceResistance.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Texts {
  std::wstring field[3];
};

Texts Decode(const std::uint8_t* data, std::size_t size) {
  Texts texts;
  int current = 0;
  for (std::size_t i = 0; i < size && current < 3; ++i) {
    if (data[i] == '\n') {
      ++current;
    } else if (data[i] != 0xFF) {
      texts.field[current] += static_cast<wchar_t>(data[i]);
    } else if (size - i > 4) {
      std::uint32_t raw = 0;
      for (int b = 4; b >= 1; --b) raw = raw << 8 | data[i + b];
      texts.field[current] += static_cast<wchar_t>(raw);
      i += 4;
    }
  }
  return texts;
}

bool LooksLikeResult(const std::wstring& shown) {
  if (shown == velmora::kErrorText) return true;
  const std::size_t stop = shown.find(L'.');
  if (stop == std::wstring::npos || stop == 0 || shown.size() - stop != 7) return false;
  for (std::size_t i = 0; i < shown.size(); ++i)
    if (i != stop && (shown[i] < L'0' || shown[i] > L'9')) return false;
  return true;
}

[[noreturn]] void Fail(const char* what, const std::wstring& shown) {
  std::fprintf(stderr, "%s: \"%ls\"\n", what, shown.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const Texts in = Decode(data, size);
  const std::wstring& length = in.field[0];
  const std::wstring& width = in.field[1];
  const std::wstring& thickness = in.field[2];

  const std::wstring shown = velmora::ResistanceText(length, width, thickness);
  if (!LooksLikeResult(shown)) Fail("malformed result", shown);

#if VELMORA_HAS_HARDWARE_EXTENDED
  using velmora::detail::EvaluateResistanceHardware;
  using velmora::detail::EvaluateResistanceSoftware;
  using velmora::detail::ResistanceTextWith;
  const std::wstring hardware = ResistanceTextWith(EvaluateResistanceHardware, length, width, thickness);
  const std::wstring software = ResistanceTextWith(EvaluateResistanceSoftware, length, width, thickness);
  if (hardware != shown || software != shown) Fail("the evaluations disagree on", shown);

  // Below the text, the doubles must agree to the bit too.
  if (velmora::AcceptsLength(length) && velmora::AcceptsCrossSection(width) &&
      velmora::AcceptsCrossSection(thickness)) {
    const double l = velmora::ToDouble(length), w = velmora::ToDouble(width),
                 t = velmora::ToDouble(thickness);
    const double h = EvaluateResistanceHardware(l, w, t), s = EvaluateResistanceSoftware(l, w, t);
    if (std::memcmp(&h, &s, sizeof h) != 0) Fail("the evaluations differ in the bits of", shown);
  }
#endif
  return 0;
}
