#pragma once
#include <functional>

#include "engine/core/Object.h"
#include "engine/ui/UI.h"

namespace ns {

// The full-screen black of a scene: fades in from black at the start and to black before a
// scene change, on game time, with an optional callback at the end of each fade.
class BlackPanel : public Component, public SingleInstance<BlackPanel> {
 public:
  Image* img = nullptr;
  float fadeSpeed = 1;
  float startAlpha = 0;
  float targetAlpha = 0;
  float progress = 1;  // 1: no fade running
  std::function<void()> callback;

  // To black in 1 / fadeSpeed seconds, then callback.
  void FadeIn(float fadeSpeed, std::function<void()> callback = {});
  // From black in 1 / fadeSpeed seconds, then callback.
  void FadeOut(float fadeSpeed, std::function<void()> callback = {});
  // At once; a running fade overwrites it on its next frame.
  void SetAlpha(float alpha);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void StartFade(float speed, float from, float to, std::function<void()> cb);
};

}  // namespace ns
