#pragma once
#include <memory>
#include <string>
#include <utility>

#include "engine/core/Object.h"
#include "game/platform/AdService.h"

namespace ns {

// What the ad format controllers share: the first live copy stays and outlives scene loads, and
// the service's events for a format reach T's handlers only while T lives, since the service may
// outlive it.
template <class T>
class AdController : public Component, public SingleInstance<T> {
 public:
  void Awake() override {
    if (SingleInstance<T>::RegisterFirstStays(self())) DontDestroyOnLoad(gameObject());
  }
  void OnDestroy() override {
    alive_.reset();
    SingleInstance<T>::Unregister(self());
  }

 protected:
  // Keeps the manager and hooks its load failures, show failures and closes for format to T's
  // AdFailedToLoad, AdFailedToShow and AdClosed. Returns false when there is no manager.
  bool Listen(AdMediationManager* manager, AdFormat format) {
    manager_ = manager;
    if (!manager) return false;
    auto& ev = manager->events(format);
    ev.failedToLoad.push_back(WhileAlive([this](int e) { self()->AdFailedToLoad(e); }));
    ev.failedToShow.push_back(
        WhileAlive([this](const std::string& e) { self()->AdFailedToShow(e); }));
    ev.closed.push_back(WhileAlive([this] { self()->AdClosed(); }));
    return true;
  }

  // f, dropped once this controller is destroyed.
  template <class F>
  auto WhileAlive(F f) {
    return [alive = std::weak_ptr<bool>(alive_), f = std::move(f)](auto&&... args) {
      if (!alive.expired()) f(std::forward<decltype(args)>(args)...);
    };
  }

  // The service's message when it has one, else the bare code.
  std::string LoadErrorText(int error) const {
    return manager_ ? manager_->ErrorMessage(error) : std::to_string(error);
  }

  AdMediationManager* manager_ = nullptr;

 private:
  T* self() { return static_cast<T*>(this); }

  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ns
