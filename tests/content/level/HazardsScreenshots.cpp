#include <cstdlib>

#include "backend/Backend.h"
#include "content/Scenes.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/LaunchOptions.h"
#include "game/monsters/TheShadowCntrl.h"
#include "game/player/PlayerCntrl.h"
#include "support/TestWorld.h"

namespace ns::test {
namespace {

Vector3 Cell(float col, float row) { return {col, 0.05f, 64 - row}; }

// In the Practice level: the player sets off a pipe and watches it from down the corridor,
// stands in a null zone, faces the shadow from close enough that it stays, looks at a
// teleporter, and last stands in a pipe's gas until the cough. A trigger never notices a
// player who arrives in it by teleport (untouchable until the fall ends), so each visit ends
// with a step on the spot.
class HazardsShotDriver : public Component {
 public:
  void Awake() override { DontDestroyOnLoad(gameObject()); }
  void Update() override {
    PlayerCntrl* p = PlayerCntrl::Instance;
    if (!p) return;
    const float t = Time::time;
    const bool free = p->ControlsEnabled();
    if (Step(0, t >= 8)) Send(p, Cell(36.5f, 44.8f), 270);
    if (Step(1, t >= 10 && free)) {
      p->InstantTeleportTo(Cell(31.5f, 45));
      underPipe_ = t;
    }
    if (Step(2, underPipe_ > 0 && t >= underPipe_ + 0.15f))
      p->InstantTeleportTo(Cell(36.5f, 44.8f));
    if (Step(3, t >= 14)) Send(p, Cell(23, 20.2f), 0);
    if (Step(4, t >= 17 && free)) p->InstantTeleportTo(p->transform()->position());
    if (Step(5, t >= 19)) {
      if (auto* s = GameObject::FindObjectOfType<TheShadowCntrl>()) {
        // Held where it stands for the picture.
        s->StopRoutine("TeleportTimer");
        const Vector3 at = s->transform()->position(), fwd = s->transform()->forward();
        Send(p, at + fwd * 6.f, Quat::ToEuler(s->transform()->rotation()).y + 180);
      }
    }
    if (Step(6, t >= 24)) Send(p, Cell(8.5f, 38.5f), 0);
    if (Step(7, t >= 29)) Send(p, Cell(37.0f, 14.2f), 270);
    if (Step(8, t >= 32 && free)) p->InstantTeleportTo(p->transform()->position());
  }

 private:
  bool Step(int i, bool due) {
    if (!due || done_ & (1u << i)) return false;
    done_ |= 1u << i;
    return true;
  }
  void Send(PlayerCntrl* p, Vector3 at, float yaw) {
    GameObject* view = GameObject::Create("ShotView");
    view->transform().SetPositionAndRotation(at, Quat::Euler(0, yaw, 0));
    p->TeleportTo(&view->transform());
  }
  unsigned done_ = 0;
  float underPipe_ = 0;
};

// Writes the hazards as a player meets them to $NOSIGNAL_SHOTS_DIR. Off unless asked for;
// needs a display (xvfb-run).
TEST(HazardsScreenshots, WritesPipesGasNullZoneShadowAndTeleporter) {
  const char* dir = std::getenv("NOSIGNAL_SHOTS_DIR");
  if (!dir || !*dir) GTEST_SKIP() << "set NOSIGNAL_SHOTS_DIR to write screenshots";
  Engine::Reset();
  Application::Reset();
  Application::SetSystemLanguage("en");
  KeyValueStore::SetCurrent(std::make_unique<MemoryKeyValueStore>());
  auto backend = CreateDesktopBackend();
  if (!backend || !backend->Init()) GTEST_SKIP() << "no window backend here";
  auto& o = LaunchOptions::Get();
  const std::string d = std::string(dir) + "/";
  o.mode = 0;
  o.screenshots = {{d + "pipe_burst.png", 12.8}, {d + "pipe_burst_later.png", 13.9},
                   {d + "null_zone.png", 17.6},  {d + "null_zone_2.png", 18.4},
                   {d + "shadow.png", 23.0},     {d + "teleporter.png", 27.5},
                   {d + "gas.png", 34.0},        {d + "gas_cough.png", 34.8}};
  content::RegisterScenes();
  SceneManager::LoadScene(0);
  SceneManager::ProcessPendingLoad();
  GameObject::Create("HazardsShotDriver")->AddComponent<HazardsShotDriver>();
  EXPECT_EQ(backend->Run(), 0);
  o.screenshots.clear();
  o.mode.reset();
  Engine::Reset();
}

}  // namespace
}  // namespace ns::test
