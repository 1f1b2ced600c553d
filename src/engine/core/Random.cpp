/*
 * Keeps one generator state for the whole program, and the integer and float draws all advance
 * that same sequence. An extra draw anywhere, or a different order of draws, therefore changes
 * what every later caller gets from a given seed.
 */
#include "engine/core/Random.h"

#include <cmath>

namespace ns {

namespace {
// xoshiro128** seeded through splitmix64: small, fast and the same on every platform.
struct Rng {
  uint32_t s[4];
  uint64_t seed = 0;
  void Seed(uint64_t v) {
    seed = v;
    uint64_t x = v;
    for (int i = 0; i < 4; ++i) {
      x += 0x9e3779b97f4a7c15ull;
      uint64_t z = x;
      z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
      z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
      s[i] = uint32_t((z ^ (z >> 31)) >> 16);
    }
    // An all-zero state would stay zero under the shifts and xors of Next, so one bit is forced
    // on.
    if (!(s[0] | s[1] | s[2] | s[3])) s[0] = 1;
  }
  static uint32_t Rotl(uint32_t x, int k) { return (x << k) | (x >> (32 - k)); }
  uint32_t Next() {
    uint32_t r = Rotl(s[1] * 5, 7) * 9;
    uint32_t t = s[1] << 9;
    s[2] ^= s[0];
    s[3] ^= s[1];
    s[1] ^= s[2];
    s[0] ^= s[3];
    s[2] ^= t;
    s[3] = Rotl(s[3], 11);
    return r;
  }
};
Rng& R() {
  static Rng r = [] {
    Rng x;
    x.Seed(0x5eed);
    return x;
  }();
  return r;
}
}  // namespace

void Random::InitState(uint64_t seed) { R().Seed(seed); }
uint64_t Random::seed() { return R().seed; }
uint32_t Random::NextU32() { return R().Next(); }

int Random::Range(int lo, int hi) {
  // An empty range returns before drawing, so it leaves the sequence where it was.
  if (hi <= lo) return lo;
  uint64_t span = uint64_t(int64_t(hi) - int64_t(lo));
  // Rejection keeps the draw uniform for any span.
  uint64_t limit = (uint64_t(1) << 32) - ((uint64_t(1) << 32) % span);
  uint64_t v;
  // With span 3, limit is 4294967295, so only that top draw is thrown away and each remainder is
  // equally likely.
  do v = R().Next();
  while (v >= limit);
  return int(int64_t(lo) + int64_t(v % span));
}

float Random::UnitFromBits(uint32_t bits) {
  // 24 random bits over 2^24 - 1 steps: 0 and 1 are both reachable.
  return float(bits >> 8) / float((1u << 24) - 1);
}
float Random::value() { return UnitFromBits(R().Next()); }

float Random::Range(float lo, float hi) {
  float v = lo + (hi - lo) * value();
  // Rounding can push the result just past an end; reversed bounds skip this clamp.
  if (lo <= hi) return v < lo ? lo : (v > hi ? hi : v);
  return v;
}

}  // namespace ns
