#pragma once
#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/ui/UI.h"

namespace ns {

// The control tips of a level, written from the player's bindings: the keys while the keyboard
// and mouse were used last, the gamepad's buttons while a pad was. Rewritten when the bindings,
// the device or the language change.
class BoundKeyTips : public Component {
 public:
  std::vector<Text*> lines;  // walk, run, use, almond water, scanner, pause, hide tips

  // The tip lines for a device and language, in the order above.
  static std::vector<std::string> Lines(bool gamepad, bool rus);

  void Start() override;
  void LateUpdate() override;

 private:
  void Write();
  std::string shownKey_;
};

}  // namespace ns
