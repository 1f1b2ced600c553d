/*
 * Builds a complete main menu in code, so that tests can open it without loading the real scene.
 * BuildMenu creates the objects under an inactive root and wires their references; OpenMenu
 * activates the root and runs one frame. Between the two calls a test can still replace hooks.
 * Checks then go through the raw pointers kept here, or through Stored for what was really saved.
 */
#pragma once
#include "engine/core/Scene.h"
#include "game/core/GameManager.h"
#include "game/frontend/MainMenuManager.h"
#include "game/frontend/SettingsPanel.h"
#include "game/frontend/TextTranslator.h"
#include "game/frontend/TipsText.h"
#include "game/platform/PlatformFixture.h"

namespace ns::test {

// A started facade and a menu holding every reference it uses, its controls bound as in the
// menu scene. Scene 1 is an empty stand-in so a started mode can be seen loading.
class MenuTest : public PlatformTest {
 protected:
  void SetUp() override {
    PlatformTest::SetUp();
    SceneManager::Register(1, "Level", [] { GameObject::Create("LevelMarker"); });
    Application::SetUrlOpener([](const std::string& url) {
      openedUrls().push_back(url);
      return true;
    });
    // The list is static and outlives a test, so links opened by an earlier one are dropped here.
    openedUrls().clear();
  }
  static std::vector<std::string>& openedUrls() {
    static std::vector<std::string> v;
    return v;
  }

  // Needs root to exist, so it works only after BuildMenu has begun. The flag sets the object's
  // own state; while root is inactive, even an active child stays dormant.
  GameObject* Child(const std::string& name, bool active = true) {
    GameObject* g = GameObject::Create(name, &root->transform());
    g->SetActive(active);
    return g;
  }
  template <class T>
  T* Widget(const std::string& name) {
    return Child(name)->AddComponent<T>();
  }

  // Builds the menu (not yet started) under an inactive root; Open() activates it.
  MainMenuManager* BuildMenu() {
    root = GameObject::Create("Menu");
    // Deactivating before the components are added keeps them from starting with references that
    // are still null.
    root->SetActive(false);
    menu = root->AddComponent<MainMenuManager>();
    menu->loadingPanel = Child("Loading", false);
    menu->versionTxt = Widget<Text>("Version");
    // The position in both lists is the mode id, so index 3 is the lock of mode 3.
    for (int i = 0; i < 5; ++i) {
      menu->modesLockPanels.push_back(Child("Lock" + std::to_string(i)));
      menu->modesCompleteIcons.push_back(Child("Done" + std::to_string(i)));
    }
    settings = Child("Settings")->AddComponent<SettingsPanel>();
    menu->settings = settings;
    settings->showTargetsToggle = Widget<Toggle>("ShowTargets");
    menu->adConfirmPanel = Child("AdConfirm", false);
    GameObject* tipsGo = Child("Tips");
    // The label's own text is its Russian version; the English one goes into the translator.
    tipsGo->AddComponent<Text>()->SetText("Совет: ");
    tipsGo->AddComponent<TextTranslator>()->engStr = "Tip: ";
    menu->tipsTxt = tipsGo->AddComponent<TipsText>();
    menu->tipsTxt->tipsData = TextAsset::FromString("tips", "р+e");
    menu->moreGamesBtn = Widget<Button>("MoreGames");
    menu->quitBtn = Widget<Button>("Quit");
    menu->updateNotesPanel = Child("Notes", false);
    menu->saveDataPortedLabel = Child("Ported", false);
    menu->saveDataDamagedLabel = Child("Damaged", false);
    settings->disableVHSConfirmPanel = Child("VHSConfirm", false);
    settings->showTargetsConfirmPanel = Child("TargetsConfirm", false);
    menu->updateNotesTxt = Widget<Text>("NotesText");
    // Differs from both halves of the notes asset, so a test can tell that the menu replaced it.
    menu->updateNotesTxt->SetText("scene notes");
    menu->updateNotesData = TextAsset::FromString("notes", "Новое&New");
    menu->statsTxt = Widget<Text>("Stats");
    menu->speedrunStatsTxt = Widget<Text>("Best");
    settings->sensitivitySlider = Widget<Slider>("Sensitivity");
    settings->sensitivitySlider->minValue = 0.1f;
    settings->sensitivitySlider->maxValue = 10;
    settings->soundToggle = Widget<Toggle>("Sound");
    settings->languageDropdown = Widget<Dropdown>("Language");
    // The order is fixed: 0 is Russian and 1 is English, the same numbers that ForceChangeLang
    // takes.
    settings->languageDropdown->options = {{"Русский"}, {"English"}};
    settings->textureQualityDropdown = Widget<Dropdown>("Quality");
    settings->textureQualityDropdown->options = {{"?"}, {"?"}};
    settings->FXAAToggle = Widget<Toggle>("FXAA");
    settings->vhsToggle = Widget<Toggle>("VHS");
    settings->forceLowTexturesLabel = Child("ForceLow", false);
    settings->clickAudio = Widget<AudioSource>("Click");
    return menu;
  }
  MainMenuManager* OpenMenu() {
    // An existing menu is reused. After an engine reset inside a test, menu must be set to null
    // first, or this would touch a destroyed root.
    if (!menu) BuildMenu();
    root->SetActive(true);
    RunFrames(1);
    return menu;
  }
  // The stored record, as the next launch would read it.
  GameData Stored() {
    // A missing or unreadable record yields a default one. A check that expects a default value
    // therefore does not prove that anything was saved.
    auto text = store().Get(GameData::kStoreKey);
    auto d = GameData::FromJson(text.value_or(""));
    return d ? *d : GameData();
  }

  // The engine owns these objects and the pointers are plain views. BuildMenu renews all three
  // together.
  GameObject* root = nullptr;
  MainMenuManager* menu = nullptr;
  SettingsPanel* settings = nullptr;
};

}  // namespace ns::test
