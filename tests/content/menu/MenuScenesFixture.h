#pragma once
#include <string>

#include "content/Scenes.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/platform/LaunchOptions.h"
#include "game/core/GameData.h"
#include "support/TestWorld.h"

namespace ns::test {

// The real scenes 0, 2 and 3 on a fresh record; scene 1 is a stand-in that leaves a marker.
class MenuScenesFixture : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    GameData::Reset();
    LaunchOptions::Get().hostCalls.clear();
    content::RegisterScenes();
    SceneManager::Register(1, "Level", [] { GameObject::Create("LevelMarker"); });
  }
  void TearDown() override {
    EngineTest::TearDown();
    GameData::Reset();
  }
  // Starts the game in the menu on a platform and system language.
  void Launch(RuntimePlatform p, const std::string& lang = "en") {
    Application::SetPlatform(p);
    Application::SetSystemLanguage(lang);
    SceneManager::LoadScene(0);
    RunSeconds(1.5f);  // start-up, record loaded, fade done
  }
};

}  // namespace ns::test
