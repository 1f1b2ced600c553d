#pragma once
#include <cstdint>

namespace ns {

// The one seedable generator of the game, so that a run can be replayed from its seed.
class Random {
 public:
  static void InitState(uint64_t seed);
  static uint64_t seed();
  // Uniform integer in [lo, hi); lo when hi <= lo.
  static int Range(int lo, int hi);
  // Uniform float in [lo, hi], both ends reachable.
  static float Range(float lo, float hi);
  // Uniform float in [0, 1], both ends reachable.
  static float value();
  static uint32_t NextU32();
  // The mapping behind value(): the lowest draw gives 0 and the highest 1.
  static float UnitFromBits(uint32_t bits);
};

}  // namespace ns
