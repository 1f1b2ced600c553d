/*
 * A click on a slot button runs StartCapture, which remembers the action and slot and starts the
 * shared BindingCapture; its callbacks then change the current settings for that remembered pair.
 * Changes take effect in memory at once and set a dirty flag, and Apply writes them to the store.
 * Bind must run first, since it installs both the clicks and the callbacks. Captions are redrawn
 * from the settings by Refresh, never edited one by one, apart from the waiting mark.
 */
#include "game/frontend/KeyBindingsGroup.h"

#include "game/core/GameSettings.h"
#include "game/platform/HalvornSDK.h"

namespace ns {

void KeyBindingsGroup::Bind(SettingsPanel& panel) {
  panel_ = &panel;
  // The buttons and the capture may outlive this group. The handlers hold only a weak handle,
  // which expires with the group, so a late click or callback does nothing.
  std::weak_ptr<KeyBindingsGroup*> alive = alive_;
  for (int a = 0; a < kPlayerActions; ++a)
    for (int s = 0; s < ControlBindings::kSlots; ++s)
      if (Button* b = slots[size_t(a)][size_t(s)].button)
        b->onClick.push_back([alive, a, s] {
          if (auto self = alive.lock()) (*self)->StartCapture(PlayerAction(a), s);
        });
  if (!capture) return;
  capture->onCaptured = [alive](const InputBinding& b) {
    auto self = alive.lock();
    if (!self) return;
    KeyBindingsGroup& g = **self;
    const auto r = GameSettings::current().bindings.Bind(g.pending_, g.pendingSlot_, b);
    // A refused control only shows its reason: the group is not marked dirty and the panel is not
    // told of a change.
    if (!r.ok) {
      g.Say(r.rus, r.eng, true);
    } else {
      g.Say(ControlBindings::Caption(g.pending_, true) + ": " + ControlBindings::Caption(b, true),
            ControlBindings::Caption(g.pending_, false) + ": " + ControlBindings::Caption(b, false),
            false);
      g.Changed();
    }
    // Needed after a refusal too, because the slot's caption still shows the waiting mark.
    g.Refresh();
  };
  capture->onCleared = [alive] {
    auto self = alive.lock();
    if (!self) return;
    KeyBindingsGroup& g = **self;
    GameSettings::current().bindings.Clear(g.pending_, g.pendingSlot_);
    g.Say(ControlBindings::Caption(g.pending_, true) + ": —",
          ControlBindings::Caption(g.pending_, false) + ": —", false);
    g.Changed();
    g.Refresh();
  };
  capture->onCancelled = [alive] {
    if (auto self = alive.lock()) (*self)->Refresh();
  };
}

void KeyBindingsGroup::StartCapture(PlayerAction a, int slot) {
  // The range check also keeps PlayerAction::Count, the initial pending value, from indexing past
  // the slots.
  if (!capture || int(a) < 0 || int(a) >= kPlayerActions) return;
  pending_ = a;
  pendingSlot_ = slot;
  const bool rus = HalvornSDK::IsRus;
  const std::string what = ControlBindings::Caption(a, rus);
  if (promptText) {
    if (slot == ControlBindings::kPadSlot)
      promptText->SetText(
          rus ? what + "<br>Нажмите кнопку геймпада<br>Esc — отмена, Backspace — убрать"
              : what + "<br>Press a gamepad button<br>Esc cancels, Backspace clears");
    else
      promptText->SetText(
          rus ? what + "<br>Нажмите клавишу или кнопку мыши<br>Esc — отмена, Backspace — убрать"
              : what + "<br>Press a key or a mouse button<br>Esc cancels, Backspace clears");
  }
  // This mark stays until Refresh runs, which captured, cleared and cancelled all lead to.
  if (SlotButton& sb = slots[size_t(a)][size_t(slot)]; sb.caption) sb.caption->SetText("…");
  capture->Begin(slot == ControlBindings::kPadSlot);
}

void KeyBindingsGroup::ResetToDefaults() {
  // Cancelled first, or a key pressed afterwards would still be bound on top of the restored
  // defaults.
  if (capture) capture->Cancel();
  GameSettings::current().bindings = ControlBindings::Defaults();
  Say("Стандартное управление восстановлено", "Default controls restored", false);
  Changed();
  Refresh();
}

// Both languages are kept so that Translate can show the same message again after a language
// switch.
void KeyBindingsGroup::Say(const std::string& rus, const std::string& eng, bool refused) {
  lastRus_ = rus;
  lastEng_ = eng;
  lastRefused_ = refused;
  if (message) {
    message->SetText(HalvornSDK::IsRus ? rus : eng);
    message->color = refused ? refusedColor : messageColor;
  }
}

void KeyBindingsGroup::Changed() {
  dirty_ = true;
  if (panel_) {
    panel_->GroupChanged();
    panel_->PlayClickOption();
  }
}

void KeyBindingsGroup::Refresh() {
  const ControlBindings& b = GameSettings::current().bindings;
  const bool rus = HalvornSDK::IsRus;
  for (int a = 0; a < kPlayerActions; ++a)
    for (int s = 0; s < ControlBindings::kSlots; ++s)
      if (Text* t = slots[size_t(a)][size_t(s)].caption)
        t->SetText(ControlBindings::Caption(b.Get(PlayerAction(a), s), rus));
}

void KeyBindingsGroup::ShowStored(SettingsPanel& panel) {
  panel_ = &panel;
  Refresh();
}

// Applying ends a pending wait even when there is nothing to save.
void KeyBindingsGroup::Apply(SettingsPanel&) {
  if (capture) capture->Cancel();
  if (!dirty_) return;
  // A failed save leaves the flag set, so the next Apply tries again.
  if (GameSettings::Save()) dirty_ = false;
}

void KeyBindingsGroup::Translate(SettingsPanel&) {
  Refresh();
  // An empty text means nothing has been said yet, and the line is left as it is.
  if (message && !lastEng_.empty()) message->SetText(HalvornSDK::IsRus ? lastRus_ : lastEng_);
}

// Adds one array of control names per action, in slot order, keyed by the action's id.
void KeyBindingsGroup::Describe(Events::Json& out) const {
  Events::Json b = Events::Json::object();
  const ControlBindings& c = GameSettings::current().bindings;
  for (int a = 0; a < kPlayerActions; ++a) {
    Events::Json names = Events::Json::array();
    for (int s = 0; s < ControlBindings::kSlots; ++s)
      names.push_back(c.Get(PlayerAction(a), s).Name());
    b[ControlBindings::Id(PlayerAction(a))] = names;
  }
  out["bindings"] = b;
}

}  // namespace ns
