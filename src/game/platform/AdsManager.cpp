/*
 * Starts the ad service once and shares its manager with the format controllers. Awake settles
 * which instance stays, and Start builds the manager if the platform and the SDK settings allow
 * ads. The manager is static and outlives this component; ResetStatics frees it.
 */
#include "game/platform/AdsManager.h"

#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "game/platform/AdsInterstitialController.h"
#include "game/platform/AdsRewardedController.h"
#include "game/platform/AdsStickyController.h"
#include "game/platform/HalvornSDK.h"

namespace ns {

void AdsManager::ResetStatics() {
  Instance = nullptr;
  MediationManager = nullptr;
  // The banner view belongs to the manager, so the pointer to it goes before the manager is
  // deleted.
  AdsStickyController::AdView = nullptr;
  delete owned_;
  owned_ = nullptr;
}

void AdsManager::Awake() {
  static const bool resetRegistered = (Engine::AddResetHandler(&AdsManager::ResetStatics), true);
  (void)resetRegistered;
  if (!RegisterFirstStays(this)) {
    isDuplicate_ = true;
    return;
  }
  DontDestroyOnLoad(gameObject());
}

void AdsManager::Start() {
  // A later instance finds the manager already set and must not hook the controllers' handlers a
  // second time.
  if (isDuplicate_ || MediationManager) return;
  bool adPlatform = Application::isEditor() || Application::platform() == RuntimePlatform::Phone;
  bool enabled = HalvornSDK::Instance && HalvornSDK::Instance->enableMobileAds;
  if (!adPlatform || !enabled) return;
  MediationManager = GetAdManager();
  // Controllers register themselves in Awake; one that is not registered by now is skipped.
  if (AdsRewardedController::Instance) AdsRewardedController::Instance->Ready(MediationManager);
  if (AdsStickyController::Instance) AdsStickyController::Instance->Ready(MediationManager);
  if (AdsInterstitialController::Instance)
    AdsInterstitialController::Instance->Ready(MediationManager);
}

AdMediationManager* AdsManager::GetAdManager() {
  if (!owned_) owned_ = AdService::Build().release();
  return owned_;
}

void AdsManager::OnDestroy() { Unregister(this); }

}  // namespace ns
