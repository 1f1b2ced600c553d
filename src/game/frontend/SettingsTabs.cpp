/*
 * Switches the active page and recolours its tab through Select, which Start, Update and callers
 * share. Update turns focus moves and shoulder buttons into Select calls, and lastFocus_ lets it
 * tell a new focus from one that stayed.
 */
#include "game/frontend/SettingsTabs.h"

#include "engine/input/Input.h"
#include "engine/ui/UINavigation.h"

namespace ns {

// Clamps the index, so with 3 pages 7 shows page 2. With no pages, current_ stays as it was.
void SettingsTabs::Select(int index) {
  if (pages.empty()) return;
  current_ = Mathf::Clamp(index, 0, int(pages.size()) - 1);
  for (size_t i = 0; i < pages.size(); ++i)
    if (pages[i]) pages[i]->SetActive(int(i) == current_);
  for (size_t i = 0; i < tabs.size(); ++i)
    if (tabs[i])
      if (auto* img = tabs[i]->GetComponent<Image>())
        img->color = int(i) == current_ ? selected : normal;
}

int SettingsTabs::PageOf(const GameObject* go) const {
  for (const Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
    for (size_t i = 0; i < pages.size(); ++i)
      if (pages[i] && t->gameObject() == pages[i]) return int(i);
  return -1;
}

void SettingsTabs::Start() { Select(current_); }

void SettingsTabs::Update() {
  if (UINavigation::InputCaptured()) return;
  const int n = int(pages.size());
  if (n == 0) return;
  // The focus moving along the tabs turns the pages with it.
  GameObject* f = UINavigation::focused();
  // Only a change of focus turns the page; otherwise a focus resting on the old tab would undo a
  // page picked by other means.
  if (f != lastFocus_)
    for (size_t i = 0; i < tabs.size(); ++i)
      if (tabs[i] && tabs[i]->gameObject() == f && int(i) != current_) Select(int(i));
  lastFocus_ = f;
  // Left adds n - 1 to stay non-negative under the modulo: from page 0 of 3, (0 + 2) % 3 is page
  // 2.
  const int step = Input::GetPadButtonDown(PadButton::RightBumper)  ? 1
                   : Input::GetPadButtonDown(PadButton::LeftBumper) ? n - 1
                                                                    : 0;
  if (step == 0) return;
  const bool onTab = PageOf(f) < 0 && f && f->transform().parent() == transform();
  Select((current_ + step) % n);
  // A focus on the tabs follows; one on the page that went away starts on the new tab.
  if (UINavigation::focusVisible() && (onTab || !UINavigation::focused()) &&
      size_t(current_) < tabs.size())
    UINavigation::SetFocus(lastFocus_ = tabs[size_t(current_)]->gameObject(), true);
}

}  // namespace ns
