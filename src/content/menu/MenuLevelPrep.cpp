#include "content/menu/MenuLevelPrep.h"

#include "content/gen/LevelContentPrep.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/render/RenderWarmup.h"

namespace ns::content {

void MenuLevelPrep::Start() { LevelContentPrep::Start(); }

void MenuLevelPrep::Update() {
  if (!handedOver_ && LevelContentPrep::Ready()) HandOver();
  if (finished_ || !loadingPanel || !loadingPanel->activeInHierarchy()) return;
  finished_ = true;
  // The panel stays up a second before the level loads: the rest is made now, behind it.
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
