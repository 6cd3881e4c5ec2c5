// What the differential tests share: a double's bits, and the stream's seed
// and length from the environment.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace velmora::testing {

inline std::uint64_t Bits(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

inline double FromBits(std::uint64_t bits) {
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// The environment variable's number, or the fallback where it is not set.
inline std::uint64_t EnvOr(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtoull(text, nullptr, 0) : fallback;
}

}  // namespace velmora::testing
