#pragma once
#include <array>

#include "engine/audio/Audio.h"
#include "engine/core/Object.h"

namespace ns {

// Tells the mixer what kind of space the listener stands in. A ring of level rays from the ear
// measures how far the walls are: narrow reads as a corridor, wide as a hall, and the blend
// between them follows the width; inside a cabinet it is the cabinet.
class RoomAcoustics : public Component {
 public:
  float every = 0.2f;                      // seconds between two measurements
  float corridorWidth = 3, hallWidth = 9;  // metres across, at and beyond which each is pure
  float reach = 30;

  void Update() override;
  void OnDestroy() override;

  // The weights for a measured ring of free distances (8 directions, 45 degrees apart).
  static std::array<float, AudioMix::kRooms> Weigh(const std::array<float, 8>& free,
                                                   float corridorWidth, float hallWidth,
                                                   bool inCabinet);

 private:
  float wait_ = 0;
};

}  // namespace ns
