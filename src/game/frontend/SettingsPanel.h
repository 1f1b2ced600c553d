#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Events.h"
#include "engine/core/Object.h"
#include "engine/ui/UI.h"

namespace ns {

class SettingsPanel;

// A block of settings the panel shows and keeps besides its own: each group stores its values
// where it likes and is asked at the same moments as the panel's own settings.
class SettingsGroup {
 public:
  virtual ~SettingsGroup() = default;
  // Put the stored values on the group's controls; the panel is initializing meanwhile.
  virtual void ShowStored(SettingsPanel&) {}
  // Store what changed: the panel is closing, or a level is about to start.
  virtual void Apply(SettingsPanel&) {}
  // The language changed: rewrite the group's own captions.
  virtual void Translate(SettingsPanel&) {}
  // The group's values for the "settings" event, by stored field name.
  virtual void Describe(Events::Json&) const {}
};

// The one settings panel of the menu and of the level's pause screen: its controls, their
// handlers and the image settings. What differs between the two places comes in as hooks.
class SettingsPanel : public Component {
 public:
  // Controls, set by the builder; any of them may be missing.
  Slider* sensitivitySlider = nullptr;
  Toggle* soundToggle = nullptr;
  Dropdown* languageDropdown = nullptr;  // option 0 Russian, 1 English
  Dropdown* textureQualityDropdown = nullptr;
  Toggle* FXAAToggle = nullptr;
  Toggle* vhsToggle = nullptr;
  Toggle* showTargetsToggle = nullptr;
  GameObject* disableVHSConfirmPanel = nullptr;
  GameObject* showTargetsConfirmPanel = nullptr;
  GameObject* forceLowTexturesLabel = nullptr;
  AudioSource* clickAudio = nullptr;
  // The render quality level of the browser platform, where textures stay low.
  int webQualityLevel = 1;

  // Hooks of the holder. Whether a sound change is heard at once (not while a level is paused).
  std::function<bool()> soundAudible;
  // The look sensitivity changed (the level's player and look joystick follow it).
  std::function<void(float)> sensitivityChanged;
  // The language was switched (the menu rewrites its tip and version line).
  std::function<void()> languageChanged;

  bool unsavedSettings = false;
  // True until the stored values have been shown: their change notifications open no
  // confirmation and play no click.
  bool initializing = true;

  // Shows the stored record on the controls (their handlers run as for a player's change),
  // applies the image settings and translates the captions.
  void ShowStored();

  void ChangeSensitivity(float sens);
  void ChangeSoundState(bool state);
  void ForceChangeLang(int langId);
  void ChangeTextureQuality(int quality);
  void ToggleShowTargets(bool show);
  void ConfirmShowTargets(bool confirmed);
  void ToggleFXAA(bool val);
  void ToggleVHS(bool val);
  void ConfirmDisableVHS(bool confirmed);
  // Saves the record if a setting changed, and lets every group store its own.
  void ApplySettings();
  // Render quality, FXAA and VHS from the record.
  void ApplyImageSettings();
  void TranslateDropdowns();
  void PlayClickOption();

  void AddGroup(std::unique_ptr<SettingsGroup> group);
  // A group's setting changed: the "settings" event tells it (the record is not touched).
  void GroupChanged();
  const std::vector<std::unique_ptr<SettingsGroup>>& groups() const { return groups_; }

  // Hooks the controls to the handlers; runs once, at the latest when the record is shown.
  void BindControls();
  // Shown again: the groups show what is stored now (another screen may have changed it).
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void Changed();
  std::vector<std::unique_ptr<SettingsGroup>> groups_;
  bool bound_ = false;
  // Lets a control that outlives the panel for a frame see that it is gone.
  std::shared_ptr<SettingsPanel*> alive_ = std::make_shared<SettingsPanel*>(this);
};

}  // namespace ns
