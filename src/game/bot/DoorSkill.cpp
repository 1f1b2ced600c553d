/*
 * Lets the bot deal with doors, gates and red buttons it has caught sight of. Observe lists each
 * one when it is first seen; Act works from those lists and the planned path, trying a button that
 * shuts a gate on a chaser, then a shut door ahead, then a gate to wait for. The first that needs
 * the frame takes it. A door or button attempt spans many frames, so its target and start time
 * stay in members, and it is dropped after kGiveUp seconds.
 */
#include "game/bot/DoorSkill.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/core/Events.h"
#include "engine/core/Time.h"
#include "engine/nav/Nav.h"
#include "engine/physics/Physics.h"
#include "engine/render/Render.h"
#include "game/bot/PlayerBot.h"
#include "game/devices/DoorCntrl.h"
#include "game/devices/GateCntrl.h"
#include "game/devices/RedButtonCntrl.h"
#include "game/player/PlayerCntrl.h"

namespace ns {
namespace {

constexpr float kGiveUp = 4;  // seconds at one door before trying something else
// A world height: DoorLine writes it straight into y instead of adding it to the door's position.
constexpr float kAimHeight = 1.15f;

Vector2 Flat(const Vector3& v) { return {v.x, v.z}; }

float Cross2(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

// Where along p-q (0..1) it crosses a-b, or a negative value.
float SegmentHit(Vector2 p, Vector2 q, Vector2 a, Vector2 b) {
  // Solves p + t * r = a + u * s; parallel lines count as no hit. From (0,0) to (4,0) against
  // (1,-1) to (1,1), den is 8, t is 0.25 and u is 0.5, so the result is 0.25.
  const Vector2 r = q - p, s = b - a;
  const float den = Cross2(r, s);
  if (std::fabs(den) < 1e-6f) return -1;
  const float t = Cross2(a - p, s) / den, u = Cross2(a - p, r) / den;
  return t >= 0 && t <= 1 && u >= 0 && u <= 1 ? t : -1;
}

bool Owns(const GameObject* owner, const GameObject* obj) {
  for (const Transform* t = obj ? &obj->transform() : nullptr; t; t = t->parent())
    if (t->gameObject() == owner) return true;
  return false;
}

// The closed leaf's span across its opening, a little wider for the bot's own girth.
void DoorLine(const DoorCntrl& d, Vector3& a, Vector3& b, Vector3& middle) {
  const Bounds bb = d.doorColl ? d.doorColl->bounds() : Bounds(d.trans->position(), Vector3(1));
  const Vector3 right = d.trans->right();
  // The box is axis-aligned, so its larger horizontal extent serves as half the leaf's width:
  // extents of 0.5 and 0.05 give 0.85 to each side.
  const float half = std::max(bb.extents.x, bb.extents.z) + 0.35f;
  middle = Vector3(bb.center.x, kAimHeight, bb.center.z);
  a = middle - right * half;
  b = middle + right * half;
}

}  // namespace

// Gives the distance along the path from the feet to the first crossing found, or -1 for none.
// With a first leg of 2 and a crossing halfway along a second leg of 3, it returns 3.5.
float DoorSkill::PathCrossing(PlayerBot& bot, const Vector3& a, const Vector3& b, float lookAhead) {
  const auto& path = bot.path();
  Vector3 from = bot.Feet();
  float walked = 0;
  for (size_t i = bot.nextCorner(); i < path.size() && walked < lookAhead; ++i) {
    const float len = glm::length(Flat(path[i]) - Flat(from));
    const float t = SegmentHit(Flat(from), Flat(path[i]), Flat(a), Flat(b));
    if (t >= 0) return walked + t * len;
    walked += len;
    from = path[i];
  }
  return -1;
}

void DoorSkill::Observe(PlayerBot& bot) {
  const Vector3 eye = bot.Eye(), fwd = bot.Forward();
  for (GameObject* leaf : GameObject::FindGameObjectsWithTag("Door")) {
    DoorCntrl* d = leaf->GetComponentInParent<DoorCntrl>();
    if (!d || !d->trans) continue;
    bool known = false;
    for (const KnownDoor& k : doors_) known |= k.door == d;
    if (known) continue;
    Vector3 a, b, mid;
    DoorLine(*d, a, b, mid);
    if (!bot.CanSee(eye, fwd, mid, leaf)) continue;
    doors_.push_back({d});
    Events::Emit("bot", {{"saw", "Door"}, {"name", d->gameObject()->name}});
  }
  for (GateCntrl* g : GameObject::FindObjectsOfType<GateCntrl>()) {
    if (std::find(gates_.begin(), gates_.end(), g) != gates_.end()) continue;
    if (!bot.CanSee(eye, fwd, g->transform()->position() + Vector3(0, 1.2f, 0), g->gameObject()))
      continue;
    gates_.push_back(g);
    Events::Emit("bot", {{"saw", "Gate"}, {"name", g->gameObject()->name}});
  }
  for (GameObject* go : GameObject::FindGameObjectsWithTag("RedButton")) {
    auto* btn = go->GetComponentInParent<RedButtonCntrl>();
    if (!btn) continue;
    bool known = false;
    for (const KnownButton& k : buttons_) known |= k.button == btn;
    if (known || !bot.CanSee(eye, fwd, go->transform().position(), go)) continue;
    KnownButton k;
    k.button = btn;
    k.aim = go->transform().position() + go->transform().forward() * 0.08f;
    // Worked out once, on first sight: a spot 0.9 in front of the button, moved to where the bot
    // can walk.
    k.stand =
        NavGrid::ClosestWalkable(go->transform().position() + go->transform().forward() * 0.9f);
    buttons_.push_back(k);
    Events::Emit("bot", {{"saw", "RedButton"}, {"name", go->name}});
  }
}

void DoorSkill::Hold(PlayerBot& bot) {
  bot.input().SetAxes(0, 0);
  bot.input().Release(KeyCode::LeftShift);
}

bool DoorSkill::Act(PlayerBot& bot) {
  if (!bot.player) return false;
  // Once a button is chosen, this keeps taking the frame until the press is made or given up, so
  // doors and gates wait.
  if (PressButtonInChase(bot)) return true;
  if (OpenDoorAhead(bot)) return true;
  return WaitForGate(bot);
}

// Picks the nearest shut door that the path crosses within openReach, then stops, aims and
// presses. working_ is the door in hand, and pressedAt_ is -1 while no press is pending. Once the
// door counts as opened the search passes over it, and the bot can walk on.
bool DoorSkill::OpenDoorAhead(PlayerBot& bot) {
  const float now = Time::time;
  KnownDoor* target = nullptr;
  float nearest = openReach;
  Vector3 aim{0};
  for (KnownDoor& k : doors_) {
    DoorCntrl* d = k.door.get();
    if (!d || k.locked || now < k.ignoreUntil || d->isOpened) continue;
    Vector3 a, b, mid;
    DoorLine(*d, a, b, mid);
    const float at = PathCrossing(bot, a, b, openReach + 1);
    if (at >= 0 && at <= nearest) {
      nearest = at;
      target = &k;
      aim = mid;
    }
  }
  if (!target) {
    working_ = nullptr;
    return false;
  }
  DoorCntrl* d = target->door.get();
  if (working_ != d) {
    working_ = d;
    workStarted_ = now;
    pressedAt_ = -1;
  }
  if (pressedAt_ >= 0) {
    // Pressed and still shut: a rattle means it is locked, and the way must go round it.
    if (d->anim && d->anim->IsInState("Locked")) {
      target->locked = true;
      working_ = nullptr;
      Events::Emit("bot", {{"locked", d->gameObject()->name}});
      return false;
    }
    if (now - pressedAt_ < 0.6f) {
      Hold(bot);
      return true;
    }
    pressedAt_ = -1;  // the press did not take: aim and press again
  }
  // Reached only after the wait above, so a press made at 3.9 seconds still gets its 0.6. The door
  // is then passed over for 6 seconds.
  if (now - workStarted_ > kGiveUp) {
    target->ignoreUntil = now + 6;
    working_ = nullptr;
    bot.Replan();
    return false;
  }
  Hold(bot);
  float yawErr = 0, pitchErr = 0;
  bot.Aim(aim, yawErr, pitchErr);
  GameObject* under = bot.player->InteractObj();
  // The interaction target can be a child of the door, and must belong to it, or the press would
  // go to something else.
  if (under && Owns(d->gameObject(), under) && std::fabs(yawErr) < 15) {
    bot.PressInteract();
    pressedAt_ = now;
    ++doorPresses_;
    Events::Emit("bot", {{"opens", d->gameObject()->name}});
  }
  return true;
}

bool DoorSkill::WaitForGate(PlayerBot& bot) {
  for (const Ref<GateCntrl>& gate : gates_) {
    GateCntrl* g = gate.get();
    if (!g || g->state == GateCntrl::GateState::Opened) continue;
    const Vector3 c = g->transform()->position(), right = g->transform()->right();
    const float at = PathCrossing(bot, c - right * 1.3f, c + right * 1.3f, 3.5f);
    if (at < 0) continue;
    // Shut for the monsters' paths too: a new plan goes round it, or up to it.
    const bool blocked = g->aiObstacle && g->aiObstacle->isActiveAndEnabled();
    const bool chased =
        bot.state() == PlayerBot::BotState::Flee || bot.state() == PlayerBot::BotState::ToCabinet;
    if (blocked || chased) {
      // At most one new plan every half second while a gate stays in the way.
      if (Time::time >= nextReplan_) {
        nextReplan_ = Time::time + 0.5f;
        bot.Replan();
      }
      // Chased and not yet blocked, the bot keeps moving towards the gate; with the way blocked,
      // or with no chase on, it stands and waits.
      if (!blocked) return false;
    }
    // Still coming down, or not yet up: a wall for now.
    Hold(bot);
    float yawErr = 0, pitchErr = 0;
    bot.Aim(c + Vector3(0, 1.5f, 0), yawErr, pitchErr);
    return true;
  }
  return false;
}

// Either sense is enough: a playing clip with "chase" in its name within hearingDistance, or an
// enabled renderer and a clear view. out is written only on success.
bool DoorSkill::SmilerAt(PlayerBot& bot, Vector3& out) const {
  for (GameObject* s : GameObject::FindGameObjectsWithTag("Smiler")) {
    const Vector3 p = s->transform().position();
    // Its chase music tells where it is as well as the sight of it does.
    bool known = false;
    for (AudioSource* src : s->GetComponentsInChildren<AudioSource>())
      known |= src->isPlaying() && src->clip &&
               src->clip->name.find("chase") != std::string::npos &&
               glm::distance(p, bot.Feet()) < bot.hearingDistance;
    bool shown = false;
    for (MeshRenderer* r : s->GetComponentsInChildren<MeshRenderer>()) shown |= r->enabled();
    known |= shown && bot.CanSee(bot.Eye(), bot.Forward(), p + Vector3(0, 1.5f, 0), s);
    if (known) {
      out = p;
      return true;
    }
  }
  return false;
}

bool DoorSkill::PressButtonInChase(PlayerBot& bot) {
  const float now = Time::time;
  const Vector3 me = bot.Feet();
  // Choosing happens only while no button is in hand. After that neither the bot's state nor the
  // Smiler's place is looked at again until the attempt ends.
  if (pressing_.empty()) {
    if (bot.state() != PlayerBot::BotState::Flee && bot.state() != PlayerBot::BotState::ToExit &&
        bot.state() != PlayerBot::BotState::ToCabinet)
      return false;
    Vector3 smiler;
    if (buttons_.empty() || !SmilerAt(bot, smiler)) return false;
    for (const KnownButton& k : buttons_) {
      if (!k.button || glm::length(Flat(k.stand) - Flat(me)) > buttonReach) continue;
      for (GateCntrl* g : k.button->linkedGates) {
        if (!g || g->state != GateCntrl::GateState::Opened) continue;
        const Vector3 c = g->transform()->position(), f = g->transform()->forward();
        // Signed distances along the gate's forward axis, so the sign tells the side. With the bot
        // at -2, the Smiler at 4 and the button's spot at -1 the test below passes; with the
        // Smiler at 2 it is too close.
        const float mine = glm::dot(me - c, f), its = glm::dot(smiler - c, f);
        const float mark = glm::dot(k.stand - c, f);
        // The gate must come down between us, with room to spare on both sides.
        if (mine * its < 0 && mine * mark > 0 && std::fabs(mine) > 1.5f && std::fabs(its) > 3.f) {
          pressing_ = k.button;
          pressStarted_ = now;
          Events::Emit("bot", {{"button", k.button->gameObject()->name}, {"why", "chase"}});
          break;
        }
      }
      if (!pressing_.empty()) break;
    }
    if (pressing_.empty()) return false;
  }
  const KnownButton* k = nullptr;
  for (const KnownButton& b : buttons_)
    if (b.button == pressing_) k = &b;
  if (!k || now - pressStarted_ > kGiveUp || !pressing_) {
    pressing_ = nullptr;
    return false;
  }
  if (glm::length(Flat(k->stand) - Flat(me)) > 1.1f) {
    bot.GoTo(k->stand, true);
    return true;
  }
  Hold(bot);
  float yawErr = 0, pitchErr = 0;
  bot.Aim(k->aim, yawErr, pitchErr);
  GameObject* under = bot.player->InteractObj();
  if (under && Owns(pressing_->gameObject(), under) && std::fabs(yawErr) < 12) {
    bot.PressInteract();
    ++buttonPresses_;
    // One press ends the attempt, without waiting to see the gate move.
    pressing_ = nullptr;
  }
  return true;
}

}  // namespace ns
