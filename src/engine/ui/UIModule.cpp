/*
 * Keeps the registry of enabled canvases and connects the UI to the engine. The first canvas to be
 * enabled runs EnsureModule, which installs the per-frame input hook, the label lookup for
 * scripted clicks and the reset handler. RootCanvases filters and sorts that registry for walks
 * over the interface.
 */
#include "engine/ui/UIModule.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputScript.h"
#include "engine/ui/UINavigation.h"

namespace ns::ui {

ComponentRegistry<Canvas>& Canvases() {
  static ComponentRegistry<Canvas> r;
  return r;
}

std::vector<Canvas*> RootCanvases() {
  std::vector<Canvas*> out;
  Canvases().ForEach([&](Canvas* c) {
    if (!c->isActiveAndEnabled()) return;
    const Transform* p = c->transform()->parent();
    if (p && p->gameObject()->GetComponentInParent<Canvas>()) return;
    out.push_back(c);
  });
  // Stability matters: canvases with equal sortingOrder keep the order in which the registry
  // visits them.
  std::stable_sort(out.begin(), out.end(), [](const Canvas* a, const Canvas* b) {
    return a->sortingOrder < b->sortingOrder;
  });
  return out;
}

bool Exists(GameObject* go) { return IsAlive(go); }

bool Usable(GameObject* go) { return Exists(go) && go->activeInHierarchy(); }

void EnsureModule() {
  static bool registered = false;
  if (registered) return;
  // Never cleared, not even by the reset handler, so the hooks are installed once per process.
  registered = true;
  Engine::AddHook(Engine::Phase::Input, [] {
    EventSystem::Process();
    UINavigation::Process();
  });
  // The input script clicks controls by their labels.
  InputScriptPlayer::findLabel = [](const std::string& label) -> std::optional<Vector2> {
    GameObject* go = EventSystem::FindLabelled(label);
    const RectTransform* rt = go ? go->GetComponent<RectTransform>() : nullptr;
    if (!rt) return std::nullopt;
    const Vector4 r = rt->ScreenRect();
    // Aims at the centre: x 100 and width 40 give 120.
    return Vector2(r.x + r.z * 0.5f, r.y + r.w * 0.5f);
  };
  Engine::AddResetHandler([] {
    Canvases().Clear();
    EventSystem::Reset();
    UINavigation::Reset();
  });
}

}  // namespace ns::ui

namespace ns {

float Canvas::scaleFactor() const { return float(Screen::height) / kReferenceHeight; }

void Canvas::OnEnable() {
  ui::EnsureModule();
  ui::Canvases().Add(this);
}

void Canvas::OnDisable() { ui::Canvases().Remove(this); }

}  // namespace ns
