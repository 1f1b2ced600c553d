#pragma once
#include <functional>
#include <vector>

#include "engine/core/Object.h"

namespace ns {

// A modal panel of the menus. While it is the topmost open one, Escape runs onCancel and Enter
// runs onConfirm (when set), so keyboard players can answer or leave it.
class MenuPanel : public Component {
 public:
  std::function<void()> onCancel;
  std::function<void()> onConfirm;

  static bool AnyOpen();
  static MenuPanel* Top();
  // True when a panel took Escape in this frame (so nothing else acts on the same press).
  static bool EscapeTakenThisFrame();

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

 private:
  static std::vector<MenuPanel*>& Open();
  static inline long long escapeFrame_ = -1;
  static inline long long keyFrame_ = -1;
  static const bool classState_;  // the stamps go back to -1 with the frame count
};

}  // namespace ns
