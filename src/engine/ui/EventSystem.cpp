/*
 * Routes mouse and touch input to interface objects. Process runs once per frame and turns input
 * into Press, Move and Release calls, with id -1 for the mouse and the finger id for a touch; a
 * PointerState per id carries the press from one frame to the next. Raycast finds the topmost
 * graphic, and FindUp climbs from it to the object that handles the event. Handlers can change the
 * scene or reset this system, so objects and pointer records are checked again after calls into
 * them. FindLabelled is a separate lookup of clickable controls by their visible text.
 */
#include <cctype>
#include <map>

#include "engine/input/Input.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIModule.h"

namespace ns {

namespace {

// Lives from Press to Release. The object pointers do not own anything and may outlive their
// objects, so they go through ui::Exists or ui::Usable before events are sent.
struct PointerState {
  GameObject* pressHandler = nullptr;  // receives up and click
  GameObject* dragHandler = nullptr;   // receives begin drag and drag
  GameObject* pressHit = nullptr;
  Vector2 pressPosition{0}, lastPosition{0};
  bool dragging = false;
  // Cleared at the start of Process and set again by Press and Move; a record still unset at the
  // end is canceled.
  bool seen = false;
};

std::map<int, PointerState>& Pointers() {
  static std::map<int, PointerState> p;
  return p;
}

// The mouse only highlights once it has moved, so a touch screen never shows a hover.
GameObject* gHover = nullptr;
bool gMouseMoved = false;
Vector2 gLastMouse{0};

void SetHover(GameObject* go) {
  if (go == gHover) return;
  // The hovered object may have been destroyed since the last frame, so it is checked before its
  // components are touched.
  if (ui::Exists(gHover))
    for (Selectable* s : gHover->GetComponents<Selectable>()) s->SetHovered(false);
  gHover = go;
  if (go)
    for (Selectable* s : go->GetComponents<Selectable>()) s->SetHovered(true);
}

bool HitsGraphic(GameObject* go, Vector2 p) {
  const auto& comps = go->components();
  for (auto it = comps.rbegin(); it != comps.rend(); ++it) {
    auto* g = dynamic_cast<Graphic*>(it->get());
    if (!g || g->destroyed() || !g->enabled() || !g->raycastTarget) continue;
    if (RectTransform* rt = g->rect(); rt && rt->Contains(p)) return true;
  }
  return false;
}

// Topmost first: later children draw over earlier ones and over their parent.
GameObject* HitIn(GameObject* go, Vector2 p) {
  // Checking activeSelf is enough, since the walk comes down from the canvas and stops at the
  // first inactive object.
  if (!go->activeSelf() || go->destroyed()) return nullptr;
  const auto& ch = go->transform().children();
  for (auto it = ch.rbegin(); it != ch.rend(); ++it)
    if (GameObject* hit = HitIn((*it)->gameObject(), p)) return hit;
  return HitsGraphic(go, p) ? go : nullptr;
}

template <class T>
std::vector<T*> Enabled(GameObject* go) {
  std::vector<T*> out;
  for (T* c : go->GetComponents<T>())
    if (c->enabled()) out.push_back(c);
  return out;
}

bool HandlesPress(GameObject* go) {
  return !Enabled<Selectable>(go).empty() || !Enabled<PointerHandler>(go).empty();
}
bool HandlesDrag(GameObject* go) {
  return !Enabled<Slider>(go).empty() || !Enabled<PointerHandler>(go).empty();
}

// Starts with the object itself, so a hit on a button's text climbs to the button, while a hit on
// the button's own graphic stops there at once.
GameObject* FindUp(GameObject* go, bool (*pred)(GameObject*)) {
  for (Transform* t = go ? &go->transform() : nullptr; t; t = t->parent())
    if (pred(t->gameObject())) return t->gameObject();
  return nullptr;
}

// The delta runs from lastPosition, which Move updates only at its end; for a press it is zero.
PointerEventData Data(int id, const PointerState& st, Vector2 pos) {
  return {id, pos, pos - st.lastPosition, st.pressPosition};
}

void Press(int id, Vector2 pos) {
  PointerState st;
  st.pressPosition = st.lastPosition = pos;
  st.pressHit = EventSystem::Raycast(pos);
  st.pressHandler = FindUp(st.pressHit, HandlesPress);
  st.seen = true;
  // Stored before the handlers run, so they already see this pointer through IsPointerOverUI.
  Pointers()[id] = st;
  GameObject* h = st.pressHandler;
  if (!h) return;
  const PointerEventData data = Data(id, st, pos);
  for (PointerHandler* ph : Enabled<PointerHandler>(h)) ph->OnPointerDown(data);
  // OnPointerDown may have disabled or removed the object, so it is checked again before its
  // controls react.
  if (!ui::Usable(h)) return;
  for (Selectable* s : Enabled<Selectable>(h)) {
    if (!s->interactable) continue;
    s->SetPressed(true);
    if (auto* slider = dynamic_cast<Slider*>(s)) slider->SetFromScreenPoint(pos);
  }
}

// The pointer stays good until the entry is erased. Look it up again after calling a handler.
PointerState* Find(int id) {
  auto it = Pointers().find(id);
  return it == Pointers().end() ? nullptr : &it->second;
}

void Move(int id, Vector2 pos) {
  PointerState* st = Find(id);
  if (!st) return;
  st->seen = true;
  // The threshold keeps a shaky press from becoming a drag. If it were 10, a press at (100, 100)
  // moved to (106, 108) would be exactly 10 away and start one.
  if (!st->dragging && glm::length(pos - st->pressPosition) >= EventSystem::dragThreshold &&
      ui::Usable(st->pressHit)) {
    // Searched from the hit object, not from pressHandler: a button inside a draggable panel takes
    // the press while the panel takes the drag.
    st->dragHandler = FindUp(st->pressHit, HandlesDrag);
    // Set even when no drag handler was found, so the search is not repeated on each move.
    st->dragging = true;
    if (GameObject* h = st->dragHandler) {
      const PointerEventData data = Data(id, *st, pos);
      for (PointerHandler* ph : Enabled<PointerHandler>(h)) ph->OnBeginDrag(data);
    }
    // A handler may have reset the event system.
    if (!(st = Find(id))) return;
  }
  // A drag that has just begun gets its first OnDrag in this same call, with the same delta as
  // OnBeginDrag, because lastPosition has not moved yet.
  if (st->dragging && pos != st->lastPosition && ui::Usable(st->dragHandler)) {
    const PointerEventData data = Data(id, *st, pos);
    GameObject* h = st->dragHandler;
    for (PointerHandler* ph : Enabled<PointerHandler>(h)) ph->OnDrag(data);
    if (ui::Usable(h))
      for (Slider* s : Enabled<Slider>(h))
        if (s->interactable) s->SetFromScreenPoint(pos);
    if (!(st = Find(id))) return;
  }
  st->lastPosition = pos;
}

void Click(GameObject* go) {
  for (Selectable* s : Enabled<Selectable>(go)) {
    // Checked for each control, since the click of an earlier one may have made the object
    // unusable.
    if (!s->interactable || !ui::Usable(go)) continue;
    if (auto* b = dynamic_cast<Button*>(s)) {
      b->Click();
    } else if (auto* t = dynamic_cast<Toggle*>(s)) {
      t->SetIsOn(!t->isOn());
    } else if (auto* d = dynamic_cast<Dropdown*>(s)) {
      if (d->IsExpanded())
        d->Hide();
      else
        d->Show();
    }
  }
}

void Release(int id, Vector2 pos, bool canceled) {
  auto it = Pointers().find(id);
  if (it == Pointers().end()) return;
  // Copied and erased before any handler runs, so a handler that resets the system or asks about
  // this pointer finds it already gone.
  const PointerState st = it->second;
  Pointers().erase(it);
  GameObject* h = st.pressHandler;
  if (!ui::Exists(h)) return;
  // Uses GetComponents rather than Enabled, so a control disabled while held down is let go as
  // well.
  for (Selectable* s : h->GetComponents<Selectable>()) s->SetPressed(false);
  if (!h->activeInHierarchy()) return;
  PointerState now = st;
  const PointerEventData data = Data(id, now, pos);
  for (PointerHandler* ph : Enabled<PointerHandler>(h)) ph->OnPointerUp(data);
  // A canceled pointer still gets OnPointerUp, so handlers can end what they began, but it does
  // not click.
  if (canceled || !ui::Usable(h)) return;
  // The release must resolve to the handler that was pressed, though not to the same graphic:
  // pressing a button's text and letting go on its background clicks. A drag in between does not
  // prevent the click.
  if (FindUp(EventSystem::Raycast(pos), HandlesPress) == h) Click(h);
}

// Sliders are left out because Click has no action for them.
bool IsClickable(GameObject* go) {
  for (Selectable* s : Enabled<Selectable>(go))
    if (s->interactable && !dynamic_cast<Slider*>(s)) return true;
  return false;
}

// What a label shows, without markup: line breaks read as blanks.
std::string PlainText(const std::string& rich) {
  std::string out;
  for (size_t i = 0; i < rich.size(); ++i) {
    if (rich[i] == '<') {
      const size_t close = rich.find('>', i);
      // A '<' with no '>' after it is kept as ordinary text.
      if (close != std::string::npos) {
        if (rich.compare(i, close - i + 1, "<br>") == 0) out += ' ';
        i = close;
        continue;
      }
    }
    out += rich[i] == '\n' ? ' ' : rich[i];
  }
  // Runs of blanks become one and those at the ends go: "<b>Play</b>", a line break and " now"
  // read as "Play now".
  std::string collapsed;
  for (char c : out) {
    if (c == ' ' && (collapsed.empty() || collapsed.back() == ' ')) continue;
    collapsed += c;
  }
  while (!collapsed.empty() && collapsed.back() == ' ') collapsed.pop_back();
  return collapsed;
}

bool SameLabel(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The texts of the control itself and of its children, short of another control's.
bool LabelReads(GameObject* go, const std::string& want, bool top) {
  if (!go->activeSelf() || go->destroyed()) return false;
  // The control being tested is clickable itself, so only objects below it are stopped here.
  // Otherwise a panel would answer to the label of a button inside it.
  if (!top && IsClickable(go)) return false;
  for (Text* t : Enabled<Text>(go))
    if (SameLabel(PlainText(t->text()), want)) return true;
  for (Transform* ch : go->transform().children())
    if (LabelReads(ch->gameObject(), want, false)) return true;
  return false;
}

bool OnScreen(GameObject* go) {
  const RectTransform* rt = ui::RectOf(go);
  if (!rt) return false;
  const Vector4 r = rt->ScreenRect();
  // x and y are a corner, z and w the width and height. Partly visible is enough: x = -50 with
  // width 60 leaves 10 pixels in view.
  return r.z > 0 && r.w > 0 && r.x + r.z > 0 && r.y + r.w > 0 && r.x < float(Screen::width) &&
         r.y < float(Screen::height);
}

// In drawing order, so the last one found is the topmost.
void CollectLabelled(GameObject* go, const std::string& want, GameObject*& found) {
  if (!go->activeSelf() || go->destroyed()) return;
  if (IsClickable(go) && OnScreen(go) && LabelReads(go, want, true)) found = go;
  for (Transform* ch : go->transform().children()) CollectLabelled(ch->gameObject(), want, found);
}

}  // namespace

GameObject* EventSystem::FindLabelled(const std::string& label) {
  const std::string want = PlainText(label);
  // A label of only markup or blanks would match any empty text, so it finds nothing.
  if (want.empty()) return nullptr;
  ui::LayoutPass pass;
  GameObject* found = nullptr;
  for (Canvas* c : ui::RootCanvases()) CollectLabelled(c->gameObject(), want, found);
  return found;
}

GameObject* EventSystem::Raycast(Vector2 p) {
  ui::LayoutPass pass;
  const auto canvases = ui::RootCanvases();
  // The last canvas is asked first, matching FindLabelled, where a later find replaces an earlier
  // one.
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it)
    if (GameObject* hit = HitIn((*it)->gameObject(), p)) return hit;
  return nullptr;
}

// Tells whether the current press began on a graphic, even one that handles no events. It is false
// for a pointer that is not pressed, such as a hovering mouse.
bool EventSystem::IsPointerOverUI(int pointerId) {
  auto it = Pointers().find(pointerId);
  return it != Pointers().end() && it->second.pressHit != nullptr;
}

void EventSystem::Reset() {
  Pointers().clear();
  gHover = nullptr;
  gMouseMoved = false;
  gLastMouse = Vector2(0);
}

void EventSystem::Process() {
  ui::EnsureModule();
  for (auto& [id, st] : Pointers()) st.seen = false;

  if (Cursor::lockState != CursorLockMode::Locked) {
    const Vector2 m = Input::mousePosition();
    const bool down = Input::GetMouseButtonDown(0), up = Input::GetMouseButtonUp(0);
    const bool held = Input::current().mouseButtons[0];
    if (down && up && held) {
      // Let go and pressed again since the last frame: the old press ends first.
      Release(-1, m, false);
      Press(-1, m);
    } else {
      // A click shorter than a frame presses and releases here, in that order.
      if (down) {
        // A record left here means the earlier release was not delivered, so that press ends
        // without a click.
        if (Pointers().count(-1)) Release(-1, m, true);
        Press(-1, m);
      } else if (held) {
        Move(-1, m);
      }
      if (up) Release(-1, m, false);
    }
    if (auto it = Pointers().find(-1); it != Pointers().end() && held) it->second.seen = true;
    if (m != gLastMouse) gMouseMoved = true;
    gLastMouse = m;
    SetHover(gMouseMoved ? FindUp(Raycast(m), HandlesPress) : nullptr);
  } else {
    SetHover(nullptr);
  }

  // Copy: handlers may change what the input system holds.
  const std::vector<Touch> touches = Input::touches();
  for (const Touch& t : touches) {
    // -1 is the mouse's key in Pointers(), so such a touch would share its record.
    if (t.fingerId == -1) continue;  // the mouse is routed above
    switch (t.phase) {
      case TouchPhase::Began:
        if (Pointers().count(t.fingerId)) Release(t.fingerId, t.position, true);
        Press(t.fingerId, t.position);
        break;
      case TouchPhase::Moved:
      case TouchPhase::Stationary:
        // A finger without a record, for instance after a Reset while it was held, starts a new
        // press here.
        if (!Pointers().count(t.fingerId)) Press(t.fingerId, t.position);
        Move(t.fingerId, t.position);
        break;
      case TouchPhase::Ended:
        // A tap that began and ended between two frames.
        if (!Pointers().count(t.fingerId)) Press(t.fingerId, t.position);
        Release(t.fingerId, t.position, false);
        break;
      case TouchPhase::Canceled:
        Release(t.fingerId, t.position, true);
        break;
    }
  }

  // A pointer that vanished without an end (a lost touch, the cursor got locked) is canceled,
  // so nothing stays pressed.
  std::vector<std::pair<int, Vector2>> lost;
  // Gathered first because Release erases from the map, which would break this loop.
  for (auto& [id, st] : Pointers())
    if (!st.seen) lost.push_back({id, st.lastPosition});
  for (auto& [id, pos] : lost) Release(id, pos, true);
}

}  // namespace ns
