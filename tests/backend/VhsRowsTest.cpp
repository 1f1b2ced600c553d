/*
 * Fills the per-line table of the tape effect on the CPU and checks its values, when it is filled
 * again, and how it is split into texture rows.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "backend/desktop/VhsRows.h"

namespace ns::test {
namespace {

// Screen line i starts kStride floats after the one before. The tests read its sideways shift as a
// share of the width, then its brightness, then a value from 0 up to but not including 1.
const float* Line(const VhsRows& r, int i) { return &r.data[size_t(i) * VhsRows::kStride]; }

TEST(VhsRows, ACalmTapeShiftsNothingAndIsFilledOnceForItsSize) {
  VhsRows r;
  ASSERT_TRUE(r.Fill(640, 480, 1.f, 0.f));
  for (int i = 0; i < 480; ++i) {
    EXPECT_EQ(Line(r, i)[0], 0.f) << i;
    EXPECT_NEAR(Line(r, i)[1], 0.93f, 1e-3f) << "the scanline term is flat at pixel centres";
  }
  EXPECT_FALSE(r.Fill(640, 480, 5.f, 0.f)) << "a calm tape's lines do not move";
  EXPECT_TRUE(r.Fill(640, 720, 5.f, 0.f)) << "a new size";
  EXPECT_TRUE(r.Fill(640, 720, 5.f, 0.2f)) << "the tape slips";
  EXPECT_TRUE(r.Fill(640, 720, 5.f, 0.f)) << "and settles again";
}

TEST(VhsRows, ASlippingTapeShiftsWholePixelsAndDarkensTheTrackingBand) {
  VhsRows r;
  const int w = 800, h = 600;
  const float t = 5.f;  // the band sits at fract(t * 0.06) = 0.3 of the height
  r.Fill(w, h, t, 0.4f);
  int shifted = 0;
  for (int i = 0; i < h; ++i) {
    const float px = Line(r, i)[0] * w;
    EXPECT_NEAR(px, std::round(px), 1e-3f) << i;
    shifted += px != 0.f;
  }
  EXPECT_GT(shifted, 0);
  const int band = int(0.3f * h), far = int(0.8f * h);
  EXPECT_LT(Line(r, band)[1], Line(r, far)[1] - 0.1f);
  for (int i = 0; i < h; ++i) {
    EXPECT_GE(Line(r, i)[2], 0.f);
    EXPECT_LT(Line(r, i)[2], 1.f);
  }
}

TEST(VhsRows, ATallScreenIsLaidOutOverSeveralTextureRows) {
  VhsRows r;
  r.Fill(1080, 2400, 0.f, 0.f);
  // With 256 lines to a texture row, 2400 lines need 9.375 rows, rounded up to 10.
  EXPECT_EQ(VhsRows::TextureRows(2400), 10);
  EXPECT_EQ(VhsRows::TextureRows(256), 1);
  EXPECT_EQ(r.data.size(), size_t(10) * VhsRows::kPerRow * VhsRows::kStride);
}

}  // namespace
}  // namespace ns::test
