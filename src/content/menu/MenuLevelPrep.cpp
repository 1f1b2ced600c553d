#include "content/menu/MenuLevelPrep.h"

#include "content/gen/LevelContentPrep.h"
#include "engine/core/Time.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/render/RenderWarmup.h"
#include "game/frontend/MainMenuManager.h"

namespace ns::content {

void MenuLevelPrep::Start() { shownAt_ = Time::unscaledTime; }

void MenuLevelPrep::Update() {
  // Not in the menu's first moments: its own start-up (shaders, the first pictures) comes first.
  if (Time::unscaledTime - shownAt_ >= kStartDelay) LevelContentPrep::Start();
  if (!handedOver_ && LevelContentPrep::Ready()) HandOver();
  const MainMenuManager* menu = MainMenuManager::Instance;
  if (finished_ || !menu || !menu->IsInvoking("LoadLevel")) return;
  finished_ = true;
  // A mode was chosen and the loading panel stays up a second before the level loads: the rest
  // is made now, behind it.
  LevelContentPrep::Finish();
  if (!handedOver_) HandOver();
  if (!LaunchOptions::Get().headless) RenderWarmup::RequestLevelPasses();
}

void MenuLevelPrep::HandOver() {
  handedOver_ = true;
  if (LaunchOptions::Get().headless) return;
  LevelContentPrep::VisitMade([](const MaterialPtr& m) { RenderWarmup::Add(m); },
                              [](const MeshPtr& m) { RenderWarmup::Add(m); });
}

}  // namespace ns::content
