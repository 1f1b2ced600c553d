#pragma once
#include <vector>

#include "engine/ui/UI.h"

namespace ns {

// The settings panel's pages and the row of tabs that picks one. A click or Enter on a tab, the
// keyboard's or a pad's focus landing on it, or the shoulder buttons LB and RB show its page.
class SettingsTabs : public Component {
 public:
  std::vector<Button*> tabs;
  std::vector<GameObject*> pages;
  Color normal{0.16f, 0.16f, 0.17f, 1}, selected{0.42f, 0.38f, 0.16f, 1};

  void Select(int index);
  int current() const { return current_; }
  // The page holding the object (its index), or -1.
  int PageOf(const GameObject* go) const;

  void Start() override;
  void Update() override;

 private:
  int current_ = 0;
  GameObject* lastFocus_ = nullptr;
};

}  // namespace ns
