/*
 * Plays fake ads in game and reports their outcome through the same events as a real ad service.
 * Show either ends at once with an event or builds a panel whose Update redraws the countdown. Its
 * button calls Close, which passes to Finish whether the countdown had run out. The non-null
 * panel_ marks an ad on screen and blocks a second one. Panel and banner objects carry a destroy
 * hook that clears the owner's pointers, so code that destroys them on purpose must detach the
 * hook first.
 */
#include "game/platform/SimulatedAdService.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace ns {

namespace {

RectTransform* AddRect(GameObject* go, Vector2 aMin, Vector2 aMax, Vector2 pos, Vector2 size) {
  auto* r = go->AddComponent<RectTransform>();
  r->anchorMin = aMin;
  r->anchorMax = aMax;
  r->anchoredPosition = pos;
  r->sizeDelta = size;
  return r;
}

Text* AddLabel(GameObject* parent, const std::string& name, const std::string& text, Vector2 pos,
               float size) {
  GameObject* go = GameObject::Create(name, &parent->transform());
  // The box is 1.6 times the font size high, so a size of 40 gives 64.
  AddRect(go, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, {1200, size * 1.6f});
  auto* t = go->AddComponent<Text>();
  t->fontSize = size;
  // Labels can lie over a button, as the close caption does, and must not take its clicks.
  t->raycastTarget = false;
  t->SetText(text);
  return t;
}

}  // namespace

// Tells its owner when the engine destroys the object (scene clear, reset), so nobody keeps a
// dangling pointer to it.
class SimulatedAdVisual : public Component {
 public:
  std::function<void()> onDestroyed;
  void OnDestroy() override {
    // The callback is moved out before it runs, so it runs at most once even if it leads back
    // here.
    if (onDestroyed) std::exchange(onDestroyed, nullptr)();
  }
};

class SimulatedAdPanel : public SimulatedAdVisual {
 public:
  SimulatedAdService* service = nullptr;
  Text* countdown = nullptr;
  Text* closeCaption = nullptr;
  void Update() override {
    if (!service) return;
    float left = service->remaining();
    // Rounded up, so 1.8 seconds left reads "2 s" and zero is not shown while time remains.
    if (countdown)
      countdown->SetText(left > 0 ? "Reward in " + std::to_string(int(std::ceil(left))) + " s"
                                  : "Thanks for watching");
    if (closeCaption) closeCaption->SetText(left > 0 ? "Skip" : "Close");
  }
};

// Keeps the requested state apart from the drawn strip. visible_ and pos_ hold the last request
// even when the engine has destroyed the strip; go_ is null then, so the next Show builds a new
// one. A position set while hidden is applied by EnsureVisual.
class SimulatedBannerView : public AdBannerView {
 public:
  ~SimulatedBannerView() override { DestroyVisual(); }
  void Show() override {
    visible_ = true;
    EnsureVisual();
  }
  void Hide() override {
    visible_ = false;
    DestroyVisual();
  }
  void SetPosition(BannerPosition p) override {
    pos_ = p;
    if (rect_) Place();
  }
  bool visible() const override { return visible_; }
  BannerPosition position() const override { return pos_; }

 private:
  void Place() {
    bool top = pos_ == BannerPosition::TopCenter;
    // Anchor and pivot share the same edge point, so the strip lies inside the screen, flush with
    // its top or bottom.
    rect_->anchorMin = rect_->anchorMax = {0.5f, top ? 1.f : 0.f};
    rect_->pivot = {0.5f, top ? 1.f : 0.f};
    rect_->anchoredPosition = {0, 0};
  }
  void EnsureVisual() {
    if (go_) return;
    go_ = GameObject::Create("SimulatedAdBanner");
    DontDestroyOnLoad(go_);
    // Kept below the sorting order of 1000 used by the full-screen ad.
    go_->AddComponent<Canvas>()->sortingOrder = 900;
    AddRect(go_, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    GameObject* strip = GameObject::Create("Strip", &go_->transform());
    rect_ = AddRect(strip, {0.5f, 0}, {0.5f, 0}, {0, 0}, {640, 100});
    auto* img = strip->AddComponent<Image>();
    img->color = {0.85f, 0.85f, 0.8f, 1};
    Text* t = AddLabel(strip, "Caption", "AD  ·  simulated banner", {0, 0}, 34);
    t->color = {0.1f, 0.1f, 0.1f, 1};
    Place();
    auto* v = go_->AddComponent<SimulatedAdVisual>();
    v->onDestroyed = [this] {
      go_ = nullptr;
      rect_ = nullptr;
    };
  }
  void DestroyVisual() {
    if (!go_) return;
    // The hook captures this view, so it must be gone before the view is, in case the object is
    // destroyed later.
    if (auto* v = go_->GetComponent<SimulatedAdVisual>()) v->onDestroyed = nullptr;
    if (IsAlive(go_)) Destroy(go_);
    go_ = nullptr;
    rect_ = nullptr;
  }
  bool visible_ = false;
  BannerPosition pos_ = BannerPosition::BottomCenter;
  GameObject* go_ = nullptr;
  RectTransform* rect_ = nullptr;
};

// Takes down an ad still on screen without raising any event. The panel loses both its hook and
// its service pointer, since either would lead back to a deleted service.
SimulatedAdService::~SimulatedAdService() {
  if (panel_) {
    if (auto* p = panel_->GetComponent<SimulatedAdPanel>()) {
      p->onDestroyed = nullptr;
      p->service = nullptr;
    }
    if (IsAlive(panel_)) Destroy(panel_);
  }
  delete banner_;
}

bool SimulatedAdService::IsReady(AdFormat format) const {
  if (panel_) return false;  // one full-screen ad at a time
  return format == AdFormat::Interstitial ? interstitialReady : rewardedReady;
}

// Every call returns the same view. The service owns it and deletes it, so callers must not.
AdBannerView* SimulatedAdService::CreateBannerView() {
  if (!banner_) banner_ = new SimulatedBannerView();
  return banner_;
}

float SimulatedAdService::remaining() const {
  if (!panel_) return 0;
  // The subtraction is done in double and only then narrowed, which keeps it exact after a long
  // run. With adSeconds 5, an ad shown at 100 has 1.8 left at 103.2.
  return std::max(0.f, adSeconds - float(Time::realtimeSinceStartup - shownAt_));
}

void SimulatedAdService::Show(AdFormat format) {
  if (panel_) {
    RaiseFailedToShow(format, "Another ad is on screen");
    return;
  }
  if (nextOutcome == Outcome::FailedToShow) {
    RaiseFailedToShow(format, "Simulated failure to show");
    return;
  }
  showingFormat_ = format;
  // The events are raised before Show returns, so a caller must have its callbacks in place before
  // calling. panel_ stays null on this path.
  if (instant) {
    bool watched = nextOutcome == Outcome::WatchedToEnd;
    if (watched && format == AdFormat::Rewarded) RaiseCompleted();
    RaiseClosed(format);
    return;
  }
  shownAt_ = Time::realtimeSinceStartup;
  panel_ = GameObject::Create("SimulatedAd");
  DontDestroyOnLoad(panel_);
  panel_->AddComponent<Canvas>()->sortingOrder = 1000;
  AddRect(panel_, {0, 0}, {1, 1}, {0, 0}, {0, 0});
  auto* bg = panel_->AddComponent<Image>();
  bg->color = {0.02f, 0.02f, 0.03f, 0.97f};
  auto* panel = panel_->AddComponent<SimulatedAdPanel>();
  panel->service = this;
  panel->onDestroyed = [this] { panel_ = nullptr; };
  AddLabel(panel_, "Title",
           format == AdFormat::Rewarded ? "REWARDED AD (simulated)" : "ADVERTISEMENT (simulated)",
           {0, 160}, 64);
  panel->countdown = AddLabel(panel_, "Countdown", "", {0, 40}, 44);
  GameObject* close = GameObject::Create("Close", &panel_->transform());
  AddRect(close, {1, 1}, {1, 1}, {-150, -90}, {220, 90});
  close->AddComponent<Image>()->color = {0.3f, 0.3f, 0.32f, 1};
  auto* btn = close->AddComponent<Button>();
  btn->onClick.push_back([this] { Close(); });
  panel->closeCaption = AddLabel(close, "Caption", "Skip", {0, 0}, 40);
  // Fills in the countdown, created empty, without waiting for the next frame.
  panel->Update();
}

void SimulatedAdService::Close() {
  if (!panel_) return;
  Finish(remaining() <= 0);
}

void SimulatedAdService::Finish(bool watched) {
  // Copied because a handler of the completed event may show another ad and overwrite
  // showingFormat_.
  AdFormat f = showingFormat_;
  if (GameObject* go = panel_) {
    if (auto* p = go->GetComponent<SimulatedAdPanel>()) {
      p->onDestroyed = nullptr;
      p->service = nullptr;
    }
    // Cleared before the events, so a handler already finds the service free for the next ad. The
    // old panel's hook is detached above, or its destruction could wipe the pointer to a new
    // panel.
    panel_ = nullptr;
    if (IsAlive(go)) Destroy(go);
  }
  // The reward comes before the close, so a close handler can already know whether it was earned.
  // Closing early raises the close alone.
  if (watched && f == AdFormat::Rewarded) RaiseCompleted();
  RaiseClosed(f);
}

}  // namespace ns
