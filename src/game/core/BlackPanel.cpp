#include "game/core/BlackPanel.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace ns {

void BlackPanel::Awake() {
  RegisterLastWins(this);
  // Taken here as well as in Start so that a fade asked for before this object's first frame
  // already shows its starting alpha.
  if (!img) img = GetComponent<Image>();
}

void BlackPanel::Start() {
  if (!img) img = GetComponent<Image>();
}

void BlackPanel::OnDestroy() { Unregister(this); }

void BlackPanel::FadeIn(float speed, std::function<void()> cb) {
  StartFade(speed, 0, 1, std::move(cb));
}

void BlackPanel::FadeOut(float speed, std::function<void()> cb) {
  StartFade(speed, 1, 0, std::move(cb));
}

void BlackPanel::StartFade(float speed, float from, float to, std::function<void()> cb) {
  fadeSpeed = speed;
  startAlpha = from;
  targetAlpha = to;
  progress = 0;
  SetAlpha(startAlpha);
  callback = std::move(cb);
}

void BlackPanel::SetAlpha(float alpha) {
  if (img) img->color = Color(0, 0, 0, alpha);
}

void BlackPanel::Update() {
  if (progress >= 1) return;
  progress += fadeSpeed * Time::deltaTime;
  if (progress >= 1) {
    progress = 1;
    // Moved out first: the callback may start the next fade and store its own callback.
    if (auto cb = std::move(callback)) {
      callback = nullptr;
      cb();
    }
  }
  SetAlpha(startAlpha + (targetAlpha - startAlpha) * std::clamp(progress, 0.f, 1.f));
}

}  // namespace ns
