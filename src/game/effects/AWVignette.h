#pragma once
#include "engine/core/Object.h"
#include "engine/ui/UI.h"

namespace ns {

// The tinted vignette over the screen while almond water works: fades in when the player drinks
// and out when the drink wears off. Its picture is the Image on the same object.
class AWVignette : public Component {
 public:
  float maxAlpha = 0.6f;
  Color color{1, 1, 1, 1};  // the picture's colour at start; its alpha is replaced
  float fadeSpeed = 1;      // the fade takes 1 / fadeSpeed seconds
  float startAlpha = 0;
  float targetAlpha = 0;
  float progress = 1;  // 1: resting
  Image* img = nullptr;

  static inline AWVignette* Instance = nullptr;

  void FadeIn(float fadeSpeed);
  // Always from the full maxAlpha, even when the fade-in had not finished.
  void FadeOut(float fadeSpeed);
  // At once; a running fade overrides it from the next frame.
  void SetAlpha(float alpha);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  void Take();
  bool taken_ = false;
};

}  // namespace ns
