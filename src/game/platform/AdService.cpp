/*
 * Delivers the ad service's events to their subscribers and builds the manager the game talks to.
 * Each raise picks the handler list of its format and runs it through RaiseAll. Build prefers an
 * installed factory and otherwise makes the simulated service.
 */
#include "game/platform/AdService.h"

#include "game/platform/SimulatedAdService.h"

namespace ns {

namespace {
AdService::Factory& CurrentFactory() {
  // Constructed on first use, so it is ready whichever source file asks first.
  static AdService::Factory f;
  return f;
}

template <class... A, class F>
void RaiseAll(const std::vector<F>& handlers, A&&... args) {
  // A handler may subscribe or unsubscribe; run the list as it was.
  auto copy = handlers;
  // The arguments are not forwarded, so the first handler cannot use them up for the rest.
  for (auto& h : copy)
    if (h) h(args...);
}
}  // namespace

std::string AdMediationManager::ErrorMessage(int errorCode) const {
  switch (errorCode) {
    case 0:
      return "Internal error";
    case 1:
      return "Invalid request";
    case 2:
      return "Network error";
    case 3:
      return "No fill";
    default:
      return "Error code " + std::to_string(errorCode);
  }
}

void AdMediationManager::RaiseFailedToLoad(AdFormat f, int code) {
  RaiseAll(events(f).failedToLoad, code);
}
void AdMediationManager::RaiseFailedToShow(AdFormat f, const std::string& error) {
  RaiseAll(events(f).failedToShow, error);
}
void AdMediationManager::RaiseClosed(AdFormat f) { RaiseAll(events(f).closed); }
void AdMediationManager::RaiseCompleted() { RaiseAll(events(AdFormat::Rewarded).completed); }

std::unique_ptr<AdMediationManager> AdService::Build() {
  if (CurrentFactory()) return CurrentFactory()();
  return std::make_unique<SimulatedAdService>();
}

// Affects later Build calls only; a manager already built stays in use.
void AdService::SetFactory(Factory f) { CurrentFactory() = std::move(f); }

}  // namespace ns
