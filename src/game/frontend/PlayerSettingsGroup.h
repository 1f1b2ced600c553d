#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/core/GameSettings.h"
#include "game/frontend/SettingsPanel.h"

namespace ns {

// One group of the player's settings (view, sound, subtitles, comfort, controls) on the shared
// panel: each control is tied to a value of GameSettings (or of the window) by a getter and a
// setter. A change is applied at once and written to the settings store when the panel applies.
class PlayerSettingsGroup : public SettingsGroup {
 public:
  using Captions = std::function<std::vector<std::string>(bool rus)>;

  void AddToggle(Toggle* t, const std::string& field, std::function<bool()> get,
                 std::function<void(bool)> set);
  void AddToggle(Toggle* t, const std::string& field, bool GameSettings::*member);
  // The slider shows value × scale (a percentage, for instance).
  // `shown`, when given, is the value the slider shows for the stored one (a stored 0 that
  // stands for a value chosen at run time).
  void AddSlider(Slider* s, const std::string& field, float GameSettings::*member, float scale = 1,
                 std::function<float(float)> shown = {});
  void AddChoice(Dropdown* d, const std::string& field, std::function<int()> get,
                 std::function<void(int)> set, Captions captions);
  // Runs after every change of this group (a preview, a note that follows a value).
  std::function<void()> onChanged;

  void ShowStored(SettingsPanel& panel) override;
  void Apply(SettingsPanel& panel) override;
  void Translate(SettingsPanel& panel) override;
  void Describe(Events::Json& out) const override;
  // Values of this group differ from the stored file.
  bool dirty() const { return dirty_; }

 private:
  struct Entry {
    std::string field;
    std::function<void()> show;
    std::function<void(Events::Json&)> describe;
    std::function<void(bool rus)> translate;
  };
  // A control's handler: ignored while the panel shows stored values; else applies and tells.
  void Changed(SettingsPanel& panel, bool click);
  std::vector<Entry> entries_;
  SettingsPanel* panel_ = nullptr;
  bool dirty_ = false;
  std::shared_ptr<PlayerSettingsGroup*> alive_ = std::make_shared<PlayerSettingsGroup*>(this);
};

}  // namespace ns
