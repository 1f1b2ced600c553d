#pragma once
#include <array>
#include <vector>

#include "engine/ui/UI.h"

namespace ns {

// The on-screen run button: running while active (held).
class RunBtnCntrl : public PointerHandler {
 public:
  std::vector<Image*> imgs;
  std::array<Color, 2> colors{Color::White(), Color::White()};  // idle, active

  void SetState(bool isActive);
  bool IsActive() const { return active_; }

  void OnPointerDown(const PointerEventData& data) override;
  void OnPointerUp(const PointerEventData& data) override;
  void OnDisable() override;

 private:
  bool active_ = false;
};

}  // namespace ns
