#pragma once
#include "engine/ui/UI.h"
#include "support/TestWorld.h"

namespace ns::test {

// A 1920x1080 screen with one canvas; widgets are placed in reference pixels.
class UITest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Screen::width = 1920;
    Screen::height = 1080;
    canvas = GameObject::Create("GAME_UI")->AddComponent<Canvas>();
  }
  void TearDown() override {
    Screen::width = 1920;
    Screen::height = 1080;
    EngineTest::TearDown();
  }
  RectTransform* Widget(const std::string& name, Vector2 pos, Vector2 size,
                        Transform* parent = nullptr) {
    auto* go = GameObject::Create(name, parent ? parent : canvas->transform());
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
  }
  template <class T>
  T* Add(RectTransform* rt) {
    return rt->gameObject()->AddComponent<T>();
  }
  // A press and release of the left mouse button at a screen point, a frame each.
  void Click(Vector2 p) {
    input.SetMousePosition(p);
    input.SetMouseButton(0, true);
    RunFrames(1);
    input.SetMouseButton(0, false);
    RunFrames(1);
  }
  static Vector2 Centre(const RectTransform* rt) {
    const Vector4 r = rt->ScreenRect();
    return {r.x + r.z / 2, r.y + r.w / 2};
  }
  Canvas* canvas = nullptr;
};

}  // namespace ns::test
