#pragma once
#include "engine/audio/Audio.h"
#include "engine/platform/Application.h"
#include "engine/platform/LaunchOptions.h"
#include "game/core/GameData.h"
#include "game/platform/AdsInterstitialController.h"
#include "game/platform/AdsManager.h"
#include "game/platform/AdsRewardedController.h"
#include "game/platform/AdsStickyController.h"
#include "game/platform/HalvornSDK.h"
#include "game/platform/SimulatedAdService.h"
#include "support/TestWorld.h"

namespace ns::test {

// The launch objects of the first scene (facade and ad components) on a phone, with the
// simulated ad service ending every ad at once unless a test says otherwise.
class PlatformTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    GameData::Reset();
    LaunchOptions::Get().hostCalls.clear();
    LaunchOptions::Get().mode.reset();
    Application::SetPlatform(RuntimePlatform::Phone);
    Application::SetSystemLanguage("en");
    AudioListener::volume = 1;
  }
  void TearDown() override {
    EngineTest::TearDown();
    LaunchOptions::Get().hostCalls.clear();
    GameData::Reset();
  }

  HalvornSDK* MakeLaunchObjects() {
    GameObject* go = GameObject::Create("Platform");
    sdk = go->AddComponent<HalvornSDK>();
    go->AddComponent<AdsInterstitialController>();
    go->AddComponent<AdsRewardedController>();
    go->AddComponent<AdsStickyController>();
    go->AddComponent<AdsManager>();
    RunFrames(1);
    if (auto* s = service()) s->instant = true;
    return sdk;
  }
  // Past the facade's one-second start-up.
  HalvornSDK* StartedFacade() {
    MakeLaunchObjects();
    RunSeconds(1.1f);
    return sdk;
  }
  SimulatedAdService* service() const {
    return dynamic_cast<SimulatedAdService*>(AdsManager::MediationManager);
  }
  int Outcomes(const std::string& format, const std::string& outcome) const {
    int n = 0;
    for (auto& e : EventsOf("ad"))
      if (e.value("format", "") == format && e.value("outcome", "") == outcome) ++n;
    return n;
  }

  // Log::Contains matches whole lines; this matches their start.
  static bool LogStartsWith(const std::string& prefix) {
    for (auto& l : Log::Captured())
      if (l.rfind(prefix, 0) == 0) return true;
    return false;
  }

  HalvornSDK* sdk = nullptr;
};

}  // namespace ns::test
