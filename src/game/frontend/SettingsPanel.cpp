/*
 * Moves settings between the controls, the saved record and the engine. ShowStored binds the
 * handlers and fills the controls; a player's change then goes through a handler into GameData,
 * and Changed marks it unsaved and emits the whole set as an event. ApplySettings writes the
 * record later. The added groups keep their own values and take part in showing, describing,
 * translating and applying. The initializing flag is up while controls are filled, which mutes
 * clicks and skips the confirmation panels.
 */
#include "game/frontend/SettingsPanel.h"

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/render/Render.h"
#include "game/core/GameData.h"
#include "game/platform/HalvornSDK.h"

namespace ns {

namespace {

bool IsBrowser() { return Application::platform() == RuntimePlatform::Browser; }

void Show(GameObject* go, bool on) {
  if (go) go->SetActive(on);
}

}  // namespace

// The bound handlers hold weak pointers to alive_, so after this reset a control that still fires
// finds no panel and does nothing.
void SettingsPanel::OnDestroy() { alive_.reset(); }

void SettingsPanel::AddGroup(std::unique_ptr<SettingsGroup> group) {
  if (group) groups_.push_back(std::move(group));
}

void SettingsPanel::BindControls() {
  // Handlers are appended to the controls' lists, so binding again on a second ShowStored would
  // run each of them twice per change.
  if (bound_) return;
  bound_ = true;
  // The handler, then the click sound (a slider being dragged would rattle, so it has none).
  auto on = [alive = std::weak_ptr<SettingsPanel*>(alive_)](auto fn, bool click) {
    return [alive, fn, click](auto value) {
      auto self = alive.lock();
      if (!self) return;
      fn(**self, value);
      if (click) (*self)->PlayClickOption();
    };
  };
  if (sensitivitySlider)
    sensitivitySlider->onValueChanged.push_back(
        on([](SettingsPanel& p, float v) { p.ChangeSensitivity(v); }, false));
  if (soundToggle)
    soundToggle->onValueChanged.push_back(
        on([](SettingsPanel& p, bool v) { p.ChangeSoundState(v); }, true));
  if (languageDropdown)
    languageDropdown->onValueChanged.push_back(
        on([](SettingsPanel& p, int v) { p.ForceChangeLang(v); }, true));
  if (textureQualityDropdown)
    textureQualityDropdown->onValueChanged.push_back(
        on([](SettingsPanel& p, int v) { p.ChangeTextureQuality(v); }, true));
  if (FXAAToggle)
    FXAAToggle->onValueChanged.push_back(
        on([](SettingsPanel& p, bool v) { p.ToggleFXAA(v); }, true));
  if (vhsToggle)
    vhsToggle->onValueChanged.push_back(on([](SettingsPanel& p, bool v) { p.ToggleVHS(v); }, true));
  if (showTargetsToggle)
    showTargetsToggle->onValueChanged.push_back(
        on([](SettingsPanel& p, bool v) { p.ToggleShowTargets(v); }, true));
}

void SettingsPanel::ShowStored() {
  BindControls();
  initializing = true;
  // Each control fires its handler here as a player's change would; the record is read afresh
  // at every step because a handler may not hold on to it.
  if (GameData::data) {
    if (showTargetsToggle) showTargetsToggle->SetIsOn(GameData::data->showTargets);
    if (sensitivitySlider) sensitivitySlider->SetValue(GameData::data->sensitivity);
    if (soundToggle) soundToggle->SetIsOn(GameData::data->soundEnabled);
  }
  // Option 0 is Russian and 1 is the other language. ForceChangeLang ignores the language already
  // in use, so showing it here switches nothing.
  if (languageDropdown) languageDropdown->SetValue(HalvornSDK::IsRus ? 0 : 1);
  if (GameData::data) {
    if (textureQualityDropdown) textureQualityDropdown->SetValue(GameData::data->textureQuality);
    if (FXAAToggle) FXAAToggle->SetIsOn(GameData::data->fxaaEnabled);
    if (vhsToggle) vhsToggle->SetIsOn(GameData::data->vhsEnabled);
    if (IsBrowser()) {
      if (textureQualityDropdown) {
        // The browser shows the low option and locks it. ChangeTextureQuality returns early there,
        // so the stored quality is kept.
        textureQualityDropdown->SetValue(0);
        textureQualityDropdown->interactable = false;
      }
      Show(forceLowTexturesLabel, true);
    }
    ApplyImageSettings();
  }
  TranslateDropdowns();
  // Still under the initializing flag, so the groups' handlers do not take the shown values for
  // changes.
  for (auto& g : groups_) g->ShowStored(*this);
  initializing = false;
}

void SettingsPanel::OnEnable() {
  // Before ShowStored has bound the controls there is nothing to refresh. Later openings re-read
  // the groups' values, but not the record's.
  if (!bound_ || groups_.empty()) return;
  const bool was = initializing;
  initializing = true;
  for (auto& g : groups_) g->ShowStored(*this);
  // Restores the earlier value rather than false, so enabling the panel in the middle of
  // ShowStored does not end its initializing state early.
  initializing = was;
}

// Emits the same event as Changed but leaves unsavedSettings alone: a group tracks its own unsaved
// state and saves in its own Apply.
void SettingsPanel::GroupChanged() {
  Events::Json fields;
  if (GameData::data) {
    const GameData& d = *GameData::data;
    fields = {{"sensitivity", d.sensitivity},       {"soundEnabled", d.soundEnabled},
              {"textureQuality", d.textureQuality}, {"fxaaEnabled", d.fxaaEnabled},
              {"vhsEnabled", d.vhsEnabled},         {"showTargets", d.showTargets}};
  }
  for (auto& g : groups_) g->Describe(fields);
  Events::Emit("settings", fields);
}

void SettingsPanel::Changed() {
  unsavedSettings = true;
  if (!GameData::data) return;
  const GameData& d = *GameData::data;
  Events::Json fields = {{"sensitivity", d.sensitivity},       {"soundEnabled", d.soundEnabled},
                         {"textureQuality", d.textureQuality}, {"fxaaEnabled", d.fxaaEnabled},
                         {"vhsEnabled", d.vhsEnabled},         {"showTargets", d.showTargets}};
  // Groups add their fields to the record's, so the event carries the complete settings and not
  // just the one that changed.
  for (auto& g : groups_) g->Describe(fields);
  Events::Emit("settings", fields);
}

void SettingsPanel::ChangeSensitivity(float sens) {
  if (!GameData::data || GameData::data->sensitivity == sens) return;
  GameData::data->sensitivity = sens;
  if (sensitivityChanged) sensitivityChanged(sens);
  Changed();
}

void SettingsPanel::ChangeSoundState(bool state) {
  if (!GameData::data || GameData::data->soundEnabled == state) return;
  GameData::data->soundEnabled = state;
  Changed();
  // When soundAudible is set and returns false, the choice is stored but the listener's volume
  // stays untouched.
  if (!soundAudible || soundAudible()) AudioListener::volume = state ? 1.f : 0.f;
}

void SettingsPanel::ForceChangeLang(int langId) {
  // Passes only a real switch: 0 while the language is not Russian, or 1 while it is. Any other id
  // is ignored.
  const bool wanted = (langId == 0 && !HalvornSDK::IsRus) || (langId == 1 && HalvornSDK::IsRus);
  if (!wanted) return;
  if (HalvornSDK::Instance)
    HalvornSDK::Instance->ForceLang(langId);
  else
    Log::Warning("Settings: no platform facade to switch the language");
  TranslateDropdowns();
  for (auto& g : groups_) g->Translate(*this);
  if (languageChanged) languageChanged();
}

void SettingsPanel::TranslateDropdowns() {
  if (!textureQualityDropdown) return;
  auto& o = textureQualityDropdown->options;
  // Guarantees the two entries written below; options beyond them keep their text.
  if (o.size() < 2) o.resize(2);
  const bool rus = HalvornSDK::IsRus;
  o[0].text = rus ? "Низкое Качество" : "Low Quality";
  o[1].text = rus ? "Высокое Качество" : "High Quality";
  textureQualityDropdown->RefreshShownValue();
}

void SettingsPanel::ChangeTextureQuality(int quality) {
  if (IsBrowser() || !GameData::data || GameData::data->textureQuality == quality) return;
  GameData::data->textureQuality = quality;
  Changed();
  ApplyImageSettings();
}

void SettingsPanel::ToggleShowTargets(bool show) {
  if (show) {
    // Turning targets on needs a confirmation, so until ConfirmShowTargets(true) the toggle is on
    // while the record still says off. Initialization, or a missing panel, confirms at once.
    if (initializing || !showTargetsConfirmPanel)
      ConfirmShowTargets(true);
    else
      Show(showTargetsConfirmPanel, true);
  } else if (GameData::data) {
    const bool was = GameData::data->showTargets;
    GameData::data->showTargets = false;
    if (was) Changed();
  }
}

void SettingsPanel::ConfirmShowTargets(bool confirmed) {
  if (confirmed) {
    if (!GameData::data) return;
    const bool was = GameData::data->showTargets;
    GameData::data->showTargets = true;
    if (!was) Changed();
  } else if (showTargetsToggle) {
    // Declining flips the toggle back, which leads to ToggleShowTargets(false); the record was
    // never switched on, so no event follows.
    showTargetsToggle->SetIsOn(false);
  }
}

void SettingsPanel::ToggleFXAA(bool val) {
  if (!GameData::data) return;
  const bool was = GameData::data->fxaaEnabled;
  GameData::data->fxaaEnabled = val;
  if (was != val)
    Changed();
  else
    unsavedSettings = true;
  ApplyImageSettings();
}

void SettingsPanel::ToggleVHS(bool val) {
  if (val) {
    if (!GameData::data) return;
    const bool was = GameData::data->vhsEnabled;
    GameData::data->vhsEnabled = true;
    if (!was) Changed();
    ApplyImageSettings();
  } else if (initializing || !disableVHSConfirmPanel) {
    ConfirmDisableVHS(true);
  } else {
    Show(disableVHSConfirmPanel, true);
  }
}

void SettingsPanel::ConfirmDisableVHS(bool confirmed) {
  if (!confirmed) {
    if (vhsToggle)
      vhsToggle->SetIsOn(true);
    else
      ToggleVHS(true);
    return;
  }
  if (!GameData::data) return;
  const bool was = GameData::data->vhsEnabled;
  GameData::data->vhsEnabled = false;
  if (was) Changed();
  ApplyImageSettings();
}

void SettingsPanel::ApplySettings() {
  // Groups save first and on every call, each deciding for itself whether it has something to
  // write; the flag below guards only the GameData record.
  for (auto& g : groups_) g->Apply(*this);
  if (!unsavedSettings) return;
  GameData::SaveData();
  unsavedSettings = false;
}

void SettingsPanel::ApplyImageSettings() {
  if (!GameData::data) return;
  // The browser takes webQualityLevel whatever the record holds; elsewhere the stored texture
  // quality is used directly as the quality level.
  QualitySettings::SetQualityLevel(IsBrowser() ? webQualityLevel : GameData::data->textureQuality);
  FXAA::enabledGlobal = GameData::data->fxaaEnabled;
  VHSEffect::enabledGlobal = GameData::data->vhsEnabled;
}

void SettingsPanel::PlayClickOption() {
  if (!initializing && clickAudio) clickAudio->Play();
}

}  // namespace ns
