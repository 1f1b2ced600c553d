/*
 * Moves a focus between interface controls with the arrow keys, a pad or its stick, and lets keys
 * and pad adjust, activate or cancel. Process runs the frame: it yields to capture or a locked
 * cursor, hides the focus when the mouse acts, reads the direction, then handles cancel, submit
 * and movement in that order. Candidates come from the most recently enabled usable
 * NavigationScope, or from the root canvases when there is none. The focus is a raw pointer in
 * static state, so it is checked with ui::Usable or ui::Exists before being followed.
 */
#include "engine/ui/UINavigation.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIModule.h"

namespace ns {

namespace {

std::vector<NavigationScope*>& Scopes() {
  static std::vector<NavigationScope*> s;
  return s;
}

GameObject* gFocus = nullptr;
bool gVisible = false;
// Frame stamps instead of flags: the queries compare them with the current frameCount, so they
// lapse by themselves on the next frame.
long long gSubmitFrame = -1, gCancelFrame = -1, gCaptureEndFrame = -1;
bool gCapture = false;
// A scope opened under keys or a pad: its first control takes the focus at the next frame.
bool gPendingFirst = false;
// Held direction: which, and when it repeats next (unscaled seconds).
int gHeldDir = -1;
float gRepeatAt = 0;
// A press at 10.0 s acts at once, repeats from 10.4 s and then no sooner than 0.11 s after the
// previous repeat.
constexpr float kFirstRepeat = 0.4f, kRepeat = 0.11f;

enum Dir { Up, Down, Left, Right };

Selectable* UsableSelectable(GameObject* go) {
  // Checked first, because go may be a pointer kept from an earlier frame.
  if (!ui::Usable(go)) return nullptr;
  for (Selectable* s : go->GetComponents<Selectable>())
    if (s->enabled() && s->interactable && s->raycastTarget) return s;
  return nullptr;
}

bool OnScreen(const Vector4& r) {
  return r.z > 1 && r.w > 1 && r.x + r.z > 0 && r.y + r.w > 0 && r.x < float(Screen::width) &&
         r.y < float(Screen::height);
}

NavigationScope* TopScope() {
  auto& s = Scopes();
  for (auto it = s.rbegin(); it != s.rend(); ++it)
    if (ui::Usable((*it)->gameObject()) && (*it)->enabled()) return *it;
  return nullptr;
}

void Collect(GameObject* go, GameObject* skip, std::vector<GameObject*>& out) {
  if (!go->activeSelf() || go->destroyed()) return;
  // The scope's own object is passed as skip: it can't be focused, but its children are still
  // walked.
  if (go != skip && UsableSelectable(go)) {
    const RectTransform* rt = go->GetComponent<RectTransform>();
    if (rt && OnScreen(rt->ScreenRect())) out.push_back(go);
  }
  for (Transform* ch : go->transform().children()) Collect(ch->gameObject(), skip, out);
}

std::vector<GameObject*> Candidates() {
  std::vector<GameObject*> out;
  if (NavigationScope* scope = TopScope()) {
    Collect(scope->gameObject(), scope->gameObject(), out);
  } else {
    for (Canvas* c : ui::RootCanvases()) Collect(c->gameObject(), nullptr, out);
  }
  return out;
}

bool Contains(const std::vector<GameObject*>& v, GameObject* go) {
  return std::find(v.begin(), v.end(), go) != v.end();
}

// The rect the focus moves by: a row's, when the control names one.
Vector4 NavRect(GameObject* go) {
  for (Selectable* s : go->GetComponents<Selectable>())
    if (s->navigationRect && ui::Exists(s->navigationRect->gameObject()))
      return s->navigationRect->ScreenRect();
  // Needs a RectTransform; Collect admits no object without one and FocusRect tests for it first.
  return go->GetComponent<RectTransform>()->ScreenRect();
}

Vector2 Centre(GameObject* go) {
  const Vector4 r = NavRect(go);
  return {r.x + r.z * 0.5f, r.y + r.w * 0.5f};
}

// The scope's chosen control, else the topmost (then leftmost) one.
GameObject* First(const std::vector<GameObject*>& c) {
  if (NavigationScope* scope = TopScope())
    if (scope->firstSelected && Contains(c, scope->firstSelected)) return scope->firstSelected;
  GameObject* best = nullptr;
  Vector2 bestP{0};
  for (GameObject* go : c) {
    const Vector2 p = Centre(go);
    // Centres within one pixel count as the same row, so heights 500.4 and 500 are told apart by x
    // instead.
    if (!best || p.y > bestP.y + 1 || (std::fabs(p.y - bestP.y) <= 1 && p.x < bestP.x)) {
      best = go;
      bestP = p;
    }
  }
  return best;
}

GameObject* Neighbour(GameObject* from, Dir d, const std::vector<GameObject*>& c) {
  const Vector2 dir = d == Up     ? Vector2(0, 1)
                      : d == Down ? Vector2(0, -1)
                      : d == Left ? Vector2(-1, 0)
                                  : Vector2(1, 0);
  const Vector4 fr = NavRect(from);
  const Vector2 p0 = Centre(from);
  GameObject* best = nullptr;
  float bestScore = 0;
  for (GameObject* go : c) {
    if (go == from) continue;
    const Vector4 r = NavRect(go);
    const Vector2 v = Centre(go) - p0;
    const float along = glm::dot(v, dir);
    // Drops controls behind or level with the start; they are no move in this direction.
    if (along <= 1) continue;
    // Across the move: how far the rects miss each other, so a row's wide toggle and its
    // neighbour's narrow slider line up.
    float gap;
    if (dir.x == 0)
      gap = std::max({0.f, r.x - (fr.x + fr.z), fr.x - (r.x + r.z)});
    else
      gap = std::max({0.f, r.y - (fr.y + fr.w), fr.y - (r.y + r.w)});
    // The lowest score wins. At 100 along, no gap and 50 off centre it is 101; at 60 along with a
    // gap of 20 and 120 off centre it is 142.4, so the farther but aligned control is chosen.
    const float score = along + gap * 4 + std::fabs(dir.x == 0 ? v.x : v.y) * 0.02f;
    if (!best || score < bestScore) {
      best = go;
      bestScore = score;
    }
  }
  return best;
}

void SetHighlight(GameObject* go, bool on) {
  if (!ui::Exists(go)) return;
  for (Selectable* s : go->GetComponents<Selectable>()) s->SetHovered(on);
}

// This frame's direction: a fresh press, or one held long enough to repeat.
int Direction() {
  const Vector2 stick = Input::current().leftStick;
  const bool held[4] = {
      Input::GetKey(KeyCode::UpArrow) || Input::GetPadButton(PadButton::DpadUp) || stick.y > 0.5f,
      Input::GetKey(KeyCode::DownArrow) || Input::GetPadButton(PadButton::DpadDown) ||
          stick.y < -0.5f,
      Input::GetKey(KeyCode::LeftArrow) || Input::GetPadButton(PadButton::DpadLeft) ||
          stick.x < -0.5f,
      Input::GetKey(KeyCode::RightArrow) || Input::GetPadButton(PadButton::DpadRight) ||
          stick.x > 0.5f};
  const bool pressed[4] = {
      Input::GetKeyDown(KeyCode::UpArrow) || Input::GetPadButtonDown(PadButton::DpadUp),
      Input::GetKeyDown(KeyCode::DownArrow) || Input::GetPadButtonDown(PadButton::DpadDown),
      Input::GetKeyDown(KeyCode::LeftArrow) || Input::GetPadButtonDown(PadButton::DpadLeft),
      Input::GetKeyDown(KeyCode::RightArrow) || Input::GetPadButtonDown(PadButton::DpadRight)};
  const float now = Time::unscaledTime;
  // The stick has no press event here, so a held direction that differs from gHeldDir counts as
  // one and restarts the delay.
  for (int d = 0; d < 4; ++d)
    if (pressed[d] || (held[d] && gHeldDir != d)) {
      gHeldDir = d;
      gRepeatAt = now + kFirstRepeat;
      return d;
    }
  if (gHeldDir >= 0 && !held[gHeldDir]) gHeldDir = -1;
  if (gHeldDir >= 0 && now >= gRepeatAt) {
    gRepeatAt = now + kRepeat;
    return gHeldDir;
  }
  return -1;
}

// Left and right change a focused slider or dropdown; true when they did.
bool Adjust(GameObject* go, Dir d) {
  if (d != Left && d != Right) return false;
  const float sign = d == Right ? 1.f : -1.f;
  if (auto* s = go->GetComponent<Slider>(); s && s->interactable) {
    const float span = std::fabs(s->maxValue - s->minValue);
    // A 0 to 1 slider moves by 0.05; a whole-number one by 1, or by 5 when its range is 0 to 100.
    float step = s->wholeNumbers ? 1.f : span / 20.f;
    if (s->wholeNumbers && span > 40) step = std::round(span / 20.f);
    s->SetValue(s->value() + sign * step);
    // True even when the value is already at its limit, so the focus does not slip sideways off a
    // slider.
    return true;
  }
  if (auto* dd = go->GetComponent<Dropdown>(); dd && dd->interactable && !dd->IsExpanded()) {
    dd->SetValue(dd->value() + int(sign));
    return true;
  }
  return false;
}

void Activate(GameObject* go) {
  if (auto* b = go->GetComponent<Button>(); b && b->interactable) {
    b->Click();
  } else if (auto* t = go->GetComponent<Toggle>(); t && t->interactable) {
    t->SetIsOn(!t->isOn());
  } else if (auto* d = go->GetComponent<Dropdown>(); d && d->interactable) {
    if (d->IsExpanded())
      d->Hide();
    else
      d->Show();
  }
}

}  // namespace

void NavigationScope::OnEnable() {
  auto& s = Scopes();
  // Re-added at the back, so the latest scope enabled is on top and appears once.
  std::erase(s, this);
  s.push_back(this);
  previousFocus_ = gFocus;
  // Opened from the keyboard or a pad, it starts with its focus shown.
  if (gVisible) {
    SetHighlight(gFocus, false);
    gFocus = nullptr;
    gPendingFirst = true;
  }
}
void NavigationScope::OnDisable() {
  std::erase(Scopes(), this);
  // Closed: the focus goes back to where it was when the scope opened.
  if (gVisible && ui::Usable(previousFocus_)) UINavigation::SetFocus(previousFocus_, true);
  previousFocus_ = nullptr;
}
void NavigationScope::OnDestroy() { std::erase(Scopes(), this); }

GameObject* UINavigation::focused() { return ui::Usable(gFocus) ? gFocus : nullptr; }
bool UINavigation::focusVisible() { return gVisible && focused(); }

void UINavigation::SetFocus(GameObject* go, bool visible) {
  if (go != gFocus) SetHighlight(gFocus, false);
  gFocus = go;
  gVisible = visible && go;
  if (gVisible) SetHighlight(go, true);
}

bool UINavigation::SubmitDown() {
  return Input::GetKeyDown(KeyCode::Return) || Input::GetPadButtonDown(PadButton::A);
}
bool UINavigation::CancelDown() {
  return Input::GetKeyDown(KeyCode::Escape) || Input::GetPadButtonDown(PadButton::B);
}
bool UINavigation::SubmitTaken() { return gSubmitFrame == Time::frameCount; }
bool UINavigation::CancelTaken() { return gCancelFrame == Time::frameCount; }

void UINavigation::SetCapture(bool on) {
  // Stamped on a real change from on to off, so InputCaptured stays true for the rest of the frame
  // in which capture ended.
  if (gCapture && !on) gCaptureEndFrame = Time::frameCount;
  gCapture = on;
}
bool UINavigation::InputCaptured() { return gCapture || gCaptureEndFrame == Time::frameCount; }

bool UINavigation::FocusRect(Vector4& out) {
  GameObject* go = focused();
  if (!gVisible || !go) return false;
  if (!go->GetComponent<RectTransform>()) return false;
  // out is filled even when the rect is off screen and the result is false.
  out = NavRect(go);
  return OnScreen(out);
}

void UINavigation::Reset() {
  Scopes().clear();
  gFocus = nullptr;
  gVisible = false;
  gSubmitFrame = gCancelFrame = gCaptureEndFrame = -1;
  gCapture = false;
  gHeldDir = -1;
}

void UINavigation::Process() {
  if (gCapture || Cursor::lockState == CursorLockMode::Locked) {
    // Forgetting the held direction makes one still down afterwards count as a new press, with the
    // full first delay.
    gHeldDir = -1;
    return;
  }
  // The mouse takes over: the frame goes until keys or a pad move again.
  const InputFrame& f = Input::current();
  if (gVisible && (glm::length(f.mouseDelta) > 2 || f.mouseDown[0])) {
    // gFocus is kept, so the next direction press can show it again in the same place.
    gVisible = false;
    SetHighlight(gFocus, false);
  }

  // Read before the early returns below, so releases and repeat times are tracked on frames that
  // do nothing else.
  const int dir = Direction();
  const bool submit = SubmitDown(), cancel = CancelDown();
  if (gPendingFirst && gVisible && !ui::Usable(gFocus)) {
    gPendingFirst = false;
    if (GameObject* first = First(Candidates())) SetFocus(first, true);
  }
  // The request lasts for one run; if the mouse has just taken over, it lapses.
  gPendingFirst = false;
  if (dir < 0 && !submit && !cancel) return;

  NavigationScope* scope = TopScope();
  if (cancel) {
    // A scope with its own "back" (an open list) takes it; panels handle every other one.
    if (scope && scope->onCancel) {
      gCancelFrame = Time::frameCount;
      // Copied because the callback may close or destroy its scope, which would destroy the
      // function while it runs.
      auto back = scope->onCancel;
      back();
    }
    return;
  }
  const std::vector<GameObject*> c = Candidates();
  // A focus outside the top scope counts as none, so keys can't act on controls behind an open
  // panel.
  GameObject* cur = ui::Usable(gFocus) && Contains(c, gFocus) ? gFocus : nullptr;
  if (!cur || !gVisible) {
    // The first press shows where the focus is; it does not act yet. Enter with nothing
    // focused is left to the panels (it confirms them).
    if (dir < 0) return;
    SetFocus(cur ? cur : First(c), true);
    return;
  }
  if (submit) {
    // Stamped before Activate so that click handlers asking SubmitTaken already get true.
    gSubmitFrame = Time::frameCount;
    Activate(cur);
    return;
  }
  if (Adjust(cur, Dir(dir))) return;
  if (GameObject* next = Neighbour(cur, Dir(dir), c)) SetFocus(next, true);
}

}  // namespace ns
