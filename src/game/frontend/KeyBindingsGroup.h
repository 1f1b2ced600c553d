#pragma once
#include <array>

#include "game/core/ControlBindings.h"
#include "game/frontend/BindingCapture.h"
#include "game/frontend/SettingsPanel.h"

namespace ns {

// The controls page: each action's two keys and gamepad button as buttons. A click waits for
// the new control (BindingCapture); a control another action holds is refused with a message;
// Reset puts every stock control back. Changes are written to the settings store when the panel
// applies.
class KeyBindingsGroup : public SettingsGroup {
 public:
  struct SlotButton {
    Button* button = nullptr;
    Text* caption = nullptr;
  };
  std::array<std::array<SlotButton, ControlBindings::kSlots>, kPlayerActions> slots{};
  Text* message = nullptr;
  Text* promptText = nullptr;
  BindingCapture* capture = nullptr;
  Color messageColor{0.6f, 0.58f, 0.52f, 1}, refusedColor{0.85f, 0.3f, 0.25f, 1};

  // Hooks the buttons up; call once the fields are set.
  void Bind(SettingsPanel& panel);
  void StartCapture(PlayerAction a, int slot);
  void ResetToDefaults();
  // What the message line says now (English), for tests and events.
  const std::string& lastMessage() const { return lastEng_; }

  void ShowStored(SettingsPanel& panel) override;
  void Apply(SettingsPanel& panel) override;
  void Translate(SettingsPanel& panel) override;
  void Describe(Events::Json& out) const override;

 private:
  void Refresh();
  void Say(const std::string& rus, const std::string& eng, bool refused);
  void Changed();
  SettingsPanel* panel_ = nullptr;
  bool dirty_ = false;
  PlayerAction pending_ = PlayerAction::Count;
  int pendingSlot_ = 0;
  std::string lastRus_, lastEng_;
  bool lastRefused_ = false;
  std::shared_ptr<KeyBindingsGroup*> alive_ = std::make_shared<KeyBindingsGroup*>(this);
};

}  // namespace ns
