// The calculation's interface to the page's module (velmora.js): the page
// copies the three texts, one after the other, into the input, one UTF-16
// code unit to each wchar_t, and reads back the result text. Lone
// surrogates, NUL and characters outside ASCII are code units like any other.
#include "TraceResistance.h"

#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>

namespace {

std::wstring input;
std::wstring result;

}  // namespace

// Room for the three texts' code units, which the page fills; valid until
// the next call. A text longer than any before takes new room, the old
// room given back first, so that its memory can serve again.
extern "C" __attribute__((export_name("input"))) wchar_t* Input(std::size_t units) {
  if (units > input.capacity()) std::wstring().swap(input);
  input.resize(units);
  return input.data();
}

// The result text of the input's texts of the given lengths, NUL-terminated
// (the result holds no NUL); valid until the next call.
extern "C" __attribute__((export_name("resistanceText"))) const wchar_t* ResistanceText(
    std::size_t length, std::size_t width, std::size_t thickness) {
  const std::wstring_view texts(input);
  result = velmora::ResistanceText(texts.substr(0, length), texts.substr(length, width),
                                   texts.substr(length + width, thickness));
  return result.c_str();
}

// Where the C++ library would report a failure on the standard error, which
// the page does not have, before it aborts (an allocation that fails, a
// string's size past its limit), the module traps at once: the page's call
// fails and the page takes a fresh instance. Without these the module would
// carry the C library's printf and three imports to write with.
void* operator new(std::size_t size) {
  if (void* memory = std::malloc(size)) return memory;
  __builtin_trap();
}

void operator delete(void* memory) noexcept { std::free(memory); }

void std::__libcpp_verbose_abort(const char*, ...) { __builtin_trap(); }
