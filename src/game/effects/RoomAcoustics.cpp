/*
 * At most once per interval, Update casts eight level rays from the listener, turns the distances
 * into room weights through Weigh, which keeps no state, and hands them to the mixer. Destruction
 * sends all-zero weights, so no room outlives the component.
 */
#include "game/effects/RoomAcoustics.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "game/player/PlayerCntrl.h"

namespace ns {

std::array<float, AudioMix::kRooms> RoomAcoustics::Weigh(const std::array<float, 8>& free,
                                                         float corridorWidth, float hallWidth,
                                                         bool inCabinet) {
  if (inCabinet) return {0, 0, 1};
  // The width of the space is its narrowest span through the ear.
  float width = 1e9f;
  // Rays i and i + 4 point opposite ways, so their sum is one span: 1 m on one side and 2 m on the
  // other make 3 m.
  for (size_t i = 0; i < 4; ++i) width = std::min(width, free[i] + free[i + 4]);
  // With widths 3 and 9, a span of 6 gives 0.5 of each. The 0.1 floor keeps the divisor above zero
  // when both widths are equal.
  const float hall =
      std::clamp((width - corridorWidth) / std::max(hallWidth - corridorWidth, 0.1f), 0.f, 1.f);
  return {1.f - hall, hall, 0};
}

void RoomAcoustics::Update() {
  wait_ -= Time::deltaTime;
  if (wait_ > 0) return;
  wait_ = every;
  const Transform* ear = AudioMix::Ear();
  if (!ear) return;
  std::array<float, 8> free{};
  const Vector3 o = ear->position();
  for (size_t i = 0; i < 8; ++i) {
    const float a = float(i) * 0.7853982f;
    auto hit = Physics::Raycast(o, {std::sin(a), 0, std::cos(a)}, reach, AudioMix::occlusionMask);
    free[i] = hit ? hit->distance : reach;
  }
  const bool cabinet = PlayerCntrl::Instance && PlayerCntrl::Instance->IsInLocker();
  AudioMix::SetRoom(Weigh(free, corridorWidth, hallWidth, cabinet));
}

void RoomAcoustics::OnDestroy() { AudioMix::SetRoom({0, 0, 0}); }

}  // namespace ns
