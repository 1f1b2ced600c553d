#include <cstdlib>

#include "backend/Backend.h"
#include "content/Scenes.h"
#include "content/ShotSession.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/LaunchOptions.h"
#include "game/core/GameData.h"
#include "game/effects/VHSOverlay.h"
#include "game/player/PlayerCntrl.h"
#include "support/TestWorld.h"

namespace ns::test {
namespace {

// In the Practice level: the player drinks almond water, then is teleported to another spawn.
class EffectsShotDriver : public Component {
 public:
  void Awake() override { DontDestroyOnLoad(gameObject()); }
  void Update() override {
    PlayerCntrl* p = PlayerCntrl::Instance;
    if (!p) return;
    if (!drank_ && Time::time >= 8) {
      drank_ = true;
      p->AddAW();
      p->UseAW();
    }
    if (!teleported_ && Time::time >= 10 && p->spawns.size() > 2) {
      teleported_ = true;
      p->TeleportTo(p->spawns[2]);
    }
    // Then in front of a note on the wall and of the exit door, to see their language.
    if (!atNote_ && Time::time >= 13) {
      atNote_ = true;
      LookAt(p, "Note_0", 1.1f);
    }
    if (!atExit_ && Time::time >= 17) {
      atExit_ = true;
      LookAt(p, "ExitDoor", 3.2f);
    }
  }

 private:
  void LookAt(PlayerCntrl* p, const char* name, float distance) {
    GameObject* thing = GameObject::Find(name);
    if (!thing) return;
    const Vector3 fwd = thing->transform().forward();
    Vector3 at = thing->transform().position() + fwd * distance;
    at.y = 0.02f;
    if (!view_) view_ = GameObject::Create("ShotView");
    view_->transform().SetPositionAndRotation(at, Quat::LookRotation(-fwd, Vec3::up));
    p->TeleportTo(&view_->transform());
  }
  bool drank_ = false, teleported_ = false, atNote_ = false, atExit_ = false;
  GameObject* view_ = nullptr;
};

// Writes the level's screen effects (dust in lamp light, the almond-water vignette, the
// no-signal panel in a teleport, the fall's glitch) and its signs in the language of
// $NOSIGNAL_SHOTS_LANG to $NOSIGNAL_SHOTS_DIR. Off unless asked
// for; needs a display (xvfb-run).
TEST(EffectsScreenshots, WritesTheLevelsScreenEffects) {
  const std::string d = ShotSession::Dir();
  if (d.empty()) GTEST_SKIP() << "set NOSIGNAL_SHOTS_DIR to write screenshots";
  const std::string l = ShotSession::Lang();
  auto backend = ShotSession::Open(l);
  if (!backend) GTEST_SKIP() << "no window backend here";
  auto& o = LaunchOptions::Get();
  o.mode = 0;
  o.screenshots = {{d + "dust_" + l + ".png", 7.5},      {d + "vignette_" + l + ".png", 9.2},
                   {d + "nosignal_" + l + ".png", 11.0}, {d + "nosignal2_" + l + ".png", 11.04},
                   {d + "arrival_" + l + ".png", 12.45}, {d + "note_" + l + ".png", 16.9},
                   {d + "exit_" + l + ".png", 20.9}};
  EXPECT_EQ(ShotSession::Run<EffectsShotDriver>(*backend, "EffectsShotDriver"), 0);
}

}  // namespace
}  // namespace ns::test
