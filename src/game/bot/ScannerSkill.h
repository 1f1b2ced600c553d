#pragma once
#include <vector>

#include "engine/core/Math.h"
#include "game/bot/BotSkill.h"

namespace ns {

class RectTransform;

// The scanner in the bot's hand: raised while it walks and the battery holds, put away when it
// is empty. It reads the radar as a player would: a red blip close by is a monster to keep away
// from, the exit's mark shows the way out after the last lever, and lever marks (when the
// scanner shows targets) show where to look next.
class ScannerSkill : public BotSkill {
 public:
  float blipAlarmDistance = 7;  // metres: a blip this close is a threat
  float markReached = 3;        // metres from a mark's estimated place to count it as looked at

  const char* name() const override { return "scanner"; }
  void Observe(PlayerBot& bot) override;
  bool Act(PlayerBot& bot) override;

  // Where a mark on the radar puts its target in the world, seen from eye with the view's yaw:
  // the radius gives the distance up to the radar's range, the rim only the direction.
  static Vector3 MarkToWorld(Vector2 markPos, float yawDegrees, const Vector3& eye, float rimRadius,
                             float rimDistance);

 private:
  bool Guide(PlayerBot& bot);

  bool xHeld_ = false;
  float nextToggle_ = 0;
  float nextBlipNote_ = 0;
  bool haveGoal_ = false;
  float guidedSince_ = 0, exploreUntil_ = 0;
  Vector3 goal_{0};
  std::vector<Vector3> visited_;  // lever marks walked to
};

}  // namespace ns
