#include "engine/core/FloatText.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cstdlib>
#include <cstring>
#include <random>

namespace ns {
namespace {

int SignificantDigits(const std::string& s) {
  int n = 0;
  bool leading = true;
  for (char c : s) {
    if (c == 'e' || c == 'E') break;
    if (c < '0' || c > '9') continue;
    if (leading && c == '0') continue;
    leading = false;
    ++n;
  }
  return n;
}

// The writer used where std::to_chars has no float (the browser build's libc++) must read back
// exactly, and be as short as the shortest form for the values a player sets.
TEST(FloatText, RoundTripWriterReadsBackAndStaysShort) {
  struct Case {
    float value;
    const char* text;
  } cases[] = {{0.1f, "0.1"},
               {2.f, "2"},
               {0.5f, "0.5"},
               {-1.25f, "-1.25"},
               {0.f, "0"},
               {1e-7f, "1e-07"},
               {3.4028235e38f, "3.4028235e+38"},
               {1.f / 3, "0.33333334"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::string t = RoundTripFloatText(c.value);
    EXPECT_EQ(t, c.text);
    EXPECT_EQ(std::strtof(t.c_str(), nullptr), c.value);
  }
  EXPECT_EQ(std::strtof(RoundTripFloatText(FLT_TRUE_MIN).c_str(), nullptr), FLT_TRUE_MIN);

  std::mt19937 rng(7);
  std::uniform_int_distribution<uint32_t> bits(0, 0x7f7fffff);
  int longer = 0;
  for (int i = 0; i < 20000; ++i) {
    uint32_t b = bits(rng);
    float f;
    std::memcpy(&f, &b, sizeof f);
    const std::string t = RoundTripFloatText(f);
    ASSERT_EQ(std::strtof(t.c_str(), nullptr), f) << t;
    const int extra = SignificantDigits(t) - SignificantDigits(ShortestFloatText(f));
    ASSERT_LE(extra, 1) << t;
    longer += extra > 0;
  }
  // Only where the shortest form is not the nearest one does it take a digit more.
  EXPECT_LT(longer, 200);
}

}  // namespace
}  // namespace ns
