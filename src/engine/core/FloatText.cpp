/*
 * Writes floats as decimal text that reads back equal, using std::to_chars where it handles floats
 * and a digit search otherwise.
 */
#include "engine/core/FloatText.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

namespace ns {

std::string RoundTripFloatText(float f) {
  char buf[32];
  // 0.1f stops at one digit; NaN never compares equal, so it takes all nine rounds.
  for (int digits = 1; digits <= 9; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, double(f));
    // Nine significant digits always read back; fewer often do.
    if (std::strtof(buf, nullptr) == f) break;
  }
  return buf;
}

std::string ShortestFloatText(float f) {
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, f);
  return std::string(buf, res.ptr);
#else
  return RoundTripFloatText(f);
#endif
}

}  // namespace ns
