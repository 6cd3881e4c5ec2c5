// The calculation's interface to the page's module (velmora.js): the page
// copies the three texts, one after the other, into the input, one UTF-16
// code unit to each wchar_t, and reads back the result text. Lone
// surrogates, NUL and characters outside ASCII are code units like any other.
#include "TraceResistance.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace {

std::unique_ptr<wchar_t[]> input;
std::size_t inputUnits = 0;
std::wstring result;

}  // namespace

// Room for the three texts' code units, which the page fills; valid until
// the next call.
extern "C" __attribute__((export_name("input"))) wchar_t* Input(std::size_t units) {
  input.reset();  // first, so that its memory can serve again
  input.reset(new wchar_t[units]);
  inputUnits = units;
  return input.get();
}

// The result text of the input's texts of the given lengths, NUL-terminated
// (the result holds no NUL); valid until the next call.
extern "C" __attribute__((export_name("resistanceText"))) const wchar_t* ResistanceText(
    std::size_t length, std::size_t width, std::size_t thickness) {
  const std::wstring_view texts(input.get(), inputUnits);
  result = velmora::ResistanceText(texts.substr(0, length), texts.substr(length, width),
                                   texts.substr(length + width, thickness));
  return result.c_str();
}
