#include "game/frontend/MenuPanel.h"

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/input/Input.h"

namespace ns {

std::vector<MenuPanel*>& MenuPanel::Open() {
  static std::vector<MenuPanel*> open;
  return open;
}

bool MenuPanel::AnyOpen() { return !Open().empty(); }
MenuPanel* MenuPanel::Top() { return Open().empty() ? nullptr : Open().back(); }
bool MenuPanel::EscapeTakenThisFrame() { return escapeFrame_ == Time::frameCount; }

void MenuPanel::OnEnable() {
  auto& o = Open();
  std::erase(o, this);
  o.push_back(this);
}

void MenuPanel::OnDisable() { std::erase(Open(), this); }
void MenuPanel::OnDestroy() { std::erase(Open(), this); }

void MenuPanel::Update() {
  // One key press answers one panel, the topmost.
  if (Top() != this || keyFrame_ == Time::frameCount) return;
  if (Input::GetKeyDown(KeyCode::Escape) && onCancel) {
    keyFrame_ = escapeFrame_ = Time::frameCount;
    onCancel();
  } else if (Input::GetKeyDown(KeyCode::Return) && onConfirm) {
    keyFrame_ = Time::frameCount;
    onConfirm();
  }
}

}  // namespace ns
