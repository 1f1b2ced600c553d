/*
 * Begin captures the interface's keys and shows the prompt; Update then polls input until
 * something ends the wait. Every ending goes through End before its callback runs, so a callback
 * finds the wait already over and may begin another.
 */
#include "game/frontend/BindingCapture.h"

#include "engine/core/Time.h"
#include "engine/ui/UINavigation.h"

namespace ns {

void BindingCapture::Begin(bool padSlot) {
  active_ = true;
  pad_ = padSlot;
  startFrame_ = Time::frameCount;
  // Unscaled time lets the timeout run even while game time is stopped.
  startTime_ = Time::unscaledTime;
  UINavigation::SetCapture(true);
  if (prompt) prompt->SetActive(true);
}

void BindingCapture::End() {
  active_ = false;
  UINavigation::SetCapture(false);
  if (prompt) prompt->SetActive(false);
}

void BindingCapture::Cancel() {
  if (!active_) return;
  End();
  if (onCancelled) onCancelled();
}

// A disabled component gets no more updates, so without this the interface would stay captured
// with nothing left to release it.
void BindingCapture::OnDisable() { Cancel(); }

void BindingCapture::Update() {
  if (!active_) return;
  // The press or click that began the wait is not the answer.
  if (Time::frameCount <= startFrame_) return;
  if (Input::GetKeyDown(KeyCode::Escape) || Time::unscaledTime - startTime_ > timeout) {
    Cancel();
    return;
  }
  if (Input::GetKeyDown(KeyCode::Backspace) || Input::GetKeyDown(KeyCode::Delete)) {
    End();
    if (onCleared) onCleared();
    return;
  }
  std::optional<InputBinding> got;
  if (pad_) {
    for (int b = 0; b < int(PadButton::Count) && !got; ++b)
      if (Input::GetPadButtonDown(PadButton(b))) got = InputBinding::Pad(PadButton(b));
  } else if (auto any = InputBinding::AnyDown(); any && !any->isPad()) {
    // For a key slot a pad press is ignored and the wait goes on.
    got = any;
  }
  if (!got) return;
  End();
  if (onCaptured) onCaptured(*got);
}

}  // namespace ns
