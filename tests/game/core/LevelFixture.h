/*
 * Builds a small playable level from engine objects so that a case can drive the game's
 * controllers frame by frame and look at the results. Setup clears the static game state and
 * creates fresh game data, the case then calls BuildLevel and runs a frame to start the
 * components, and teardown clears the static state again. BuildLevel leaves raw pointers to what
 * it made, so a case can set fields and read them directly. What has come on screen is read from
 * the recorded events instead.
 */
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/Audio.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "game/core/BlackPanel.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/core/SubtitleCntrl.h"
#include "game/devices/ExitDoorCntrl.h"
#include "game/devices/LeverCntrl.h"
#include "game/frontend/SettingsPanel.h"
#include "game/platform/HalvornSDK.h"
#include "support/TestWorld.h"

namespace ns::test {

// A tiny level: the manager with its pause panel widgets, subtitles, the black panel, levers
// tagged "Lever" and an exit door. Scenes 0, 2 and 3 are empty so their loads can be seen.
class LevelTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    GameData::Reset();
    HalvornSDK::IsRus = false;
    HalvornSDK::IsMobile = false;
    // Engine-wide switches that a previous case may have left changed.
    AudioListener::volume = 1;
    FXAA::enabledGlobal = true;
    VHSEffect::enabledGlobal = true;
    QualitySettings::SetQualityLevel(1);
    Cursor::lockState = CursorLockMode::None;
    for (int i : {0, 2, 3}) SceneManager::Register(i, "Scene" + std::to_string(i), [] {});
    // Cases dereference the data directly, so it has to exist before they begin; it is created
    // after the reset, which would otherwise leave them without it.
    GameData::data.emplace();
  }
  void TearDown() override {
    GameData::Reset();
    HalvornSDK::IsRus = false;
    HalvornSDK::IsMobile = false;
    EngineTest::TearDown();
  }

  // A new object is made per call, so widgets do not share an object even when their names match.
  template <class W>
  W* Widget(const std::string& name) {
    return GameObject::Create(name)->AddComponent<W>();
  }
  // The clip carries a name and no samples. The name is enough for checks that ask the mixer what
  // was played.
  static AudioClipPtr Clip(const std::string& name) {
    auto c = std::make_shared<AudioClip>();
    c->name = name;
    return c;
  }
  static GameObject* Hidden(const std::string& name) {
    GameObject* g = GameObject::Create(name);
    g->SetActive(false);
    return g;
  }

  // Builds the level; nothing has started until the first frame runs.
  void BuildLevel(int levers = 3) {
    GameObject* root = GameObject::Create("GameManager");
    root->AddComponent<AudioSource>();  // ambience
    gm = root->AddComponent<GameManager>();
    // Effects get a source on an object of their own, apart from the ambience source on the root.
    // The mixer records a sound under its object's name, so a case can ask for "Sfx".
    gm->sfx = GameObject::Create("Sfx")->AddComponent<AudioSource>();
    gm->leverClip = Clip("lever");
    gm->exitDoorClip = Clip("exit");
    gm->pausePanel = Hidden("PausePanel");
    gm->keyTips = {GameObject::Create("TipMove"), GameObject::Create("TipRun")};
    gm->timerTxt = Widget<Text>("Timer");
    settings = GameObject::Create("Settings")->AddComponent<SettingsPanel>();
    gm->settings = settings;
    settings->sensitivitySlider = Widget<Slider>("Sensitivity");
    settings->sensitivitySlider->minValue = 0.1f;
    settings->sensitivitySlider->maxValue = 10;
    settings->soundToggle = Widget<Toggle>("Sound");
    settings->languageDropdown = Widget<Dropdown>("Language");
    settings->languageDropdown->options = {{"Русский"}, {"English"}};
    settings->textureQualityDropdown = Widget<Dropdown>("Textures");
    settings->textureQualityDropdown->options = {{"?"}, {"?"}};
    settings->FXAAToggle = Widget<Toggle>("FXAA");
    settings->vhsToggle = Widget<Toggle>("VHS");
    settings->disableVHSConfirmPanel = Hidden("DisableVHSConfirm");
    settings->forceLowTexturesLabel = Hidden("ForceLowTextures");
    settings->clickAudio = GameObject::Create("Click")->AddComponent<AudioSource>();
    gm->loadingPanel = Hidden("Loading");

    GameObject* subtitleObj = GameObject::Create("Subtitle");
    subtitleTxt = subtitleObj->AddComponent<Text>();
    // Text that is not empty lets a case see that starting the subtitles clears the label.
    subtitleTxt->SetText("placeholder");
    subtitles = subtitleObj->AddComponent<SubtitleCntrl>();

    GameObject* blackObj = GameObject::Create("BlackPanel");
    blackImg = blackObj->AddComponent<Image>();
    black = blackObj->AddComponent<BlackPanel>();

    for (int i = 0; i < levers; ++i) {
      GameObject* lever = GameObject::Create("Lever" + std::to_string(i));
      lever->tag = "Lever";
      lever->layer = 6;
      LeverCntrl* l = lever->AddComponent<LeverCntrl>();
      l->mark = GameObject::Create("Mark", &lever->transform());
      // The parameter hides the member of the same name, hence this->. The vector is appended to
      // and not cleared, so a second build in one case would keep the earlier levers as well.
      this->levers.push_back(l);
    }
    GameObject* exitObj = GameObject::Create("ExitDoor");
    exitObj->tag = "ExitDoor";
    exitObj->layer = 6;
    exit = exitObj->AddComponent<ExitDoorCntrl>();
    exit->markObj = Hidden("ExitMark");
  }

  // Lines that came on screen, in order.
  std::vector<std::string> Lines() const {
    std::vector<std::string> out;
    for (auto& e : EventsOf("subtitle")) out.push_back(e["text"].get<std::string>());
    return out;
  }

  // Takes two frames, one with the key down and one with it up, so a following tap of the same key
  // is a new press.
  void Tap(KeyCode k) {
    input.Press(k);
    RunFrames(1);
    input.Release(k);
    RunFrames(1);
  }

  // These stay null until BuildLevel has run.
  GameManager* gm = nullptr;
  SettingsPanel* settings = nullptr;
  SubtitleCntrl* subtitles = nullptr;
  Text* subtitleTxt = nullptr;
  BlackPanel* black = nullptr;
  Image* blackImg = nullptr;
  std::vector<LeverCntrl*> levers;
  ExitDoorCntrl* exit = nullptr;
};

}  // namespace ns::test
