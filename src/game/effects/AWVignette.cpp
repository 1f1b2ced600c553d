/*
 * Moves the alpha of the Image on its object from startAlpha to targetAlpha while progress runs
 * from 0 to 1. The fade methods only set up that state and Update advances it; Take caches picture
 * and colour once, before any alpha is written.
 */
#include "game/effects/AWVignette.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace ns {

void AWVignette::Awake() { Instance = this; }

void AWVignette::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

// A drink can come before the vignette's first frame; take the picture then.
void AWVignette::Take() {
  if (taken_) return;
  taken_ = true;
  img = GetComponent<Image>();
  if (img) color = img->color;
}

void AWVignette::Start() { Take(); }

void AWVignette::SetAlpha(float alpha) {
  Take();
  if (img) img->color = Color(color.r, color.g, color.b, alpha);
}

void AWVignette::FadeIn(float speed) {
  fadeSpeed = speed;
  startAlpha = 0;
  targetAlpha = maxAlpha;
  progress = 0;
  SetAlpha(0);
}

void AWVignette::FadeOut(float speed) {
  targetAlpha = 0;
  progress = 0;
  fadeSpeed = speed;
  startAlpha = maxAlpha;
  SetAlpha(maxAlpha);
}

void AWVignette::Update() {
  if (progress >= 1) return;
  // At fadeSpeed 2 a frame of 0.1 s adds 0.2; the cap stops the last step overshooting
  // targetAlpha.
  progress = std::min(progress + fadeSpeed * Time::deltaTime, 1.f);
  SetAlpha(startAlpha + (targetAlpha - startAlpha) * progress);
}

}  // namespace ns
