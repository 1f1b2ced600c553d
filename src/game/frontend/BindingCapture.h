#pragma once
#include <functional>

#include "engine/input/InputBinding.h"
#include "engine/ui/UI.h"

namespace ns {

// Waits for the control the player wants for an action: the next key or mouse button (or pad
// button, for a gamepad slot) pressed after it began. Escape gives up, Backspace or Delete clears
// the slot, and after `timeout` seconds it gives up by itself. While it waits the interface's
// keys are its own and `prompt` (an overlay that also takes the clicks) is shown.
class BindingCapture : public Component {
 public:
  GameObject* prompt = nullptr;
  float timeout = 6;
  std::function<void(const InputBinding&)> onCaptured;
  std::function<void()> onCleared;
  std::function<void()> onCancelled;

  void Begin(bool padSlot);
  void Cancel();
  bool active() const { return active_; }

  void Update() override;
  void OnDisable() override;

 private:
  void End();
  bool active_ = false, pad_ = false;
  long long startFrame_ = 0;
  float startTime_ = 0;
};

}  // namespace ns
