#include "game/frontend/MenuPanel.h"

#include <algorithm>

#include "engine/core/ClassState.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/UINavigation.h"

namespace ns {

const bool MenuPanel::classState_ = ClassState::Keep(escapeFrame_, keyFrame_);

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
  if (Top() != this || keyFrame_ == Time::frameCount || UINavigation::InputCaptured()) return;
  // Escape or pad B leaves, unless it closed an open list; Enter or pad A confirms, unless it
  // worked a focused control.
  if (UINavigation::CancelDown() && !UINavigation::CancelTaken() && onCancel) {
    keyFrame_ = escapeFrame_ = Time::frameCount;
    onCancel();
  } else if (UINavigation::SubmitDown() && !UINavigation::SubmitTaken() && onConfirm) {
    keyFrame_ = Time::frameCount;
    onConfirm();
  }
}

}  // namespace ns
