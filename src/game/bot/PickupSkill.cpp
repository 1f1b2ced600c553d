/*
 * Remembers bottles, batteries and machines once seen, and fetches them one at a time when nothing
 * hunts the bot. Act runs Drink first, because Drink refreshes chased_, which then decides whether
 * fetching is allowed. Choose picks an index into items_, and Fetch works on it over many frames,
 * with usedAt_ marking the short wait after the key press. Items are only appended, never removed,
 * so target_ keeps pointing at the same one; finished items are flagged done instead.
 */
#include "game/bot/PickupSkill.h"

#include <cmath>

#include "engine/audio/Audio.h"
#include "engine/core/Events.h"
#include "engine/core/Time.h"
#include "engine/nav/Nav.h"
#include "game/bot/PlayerBot.h"
#include "game/devices/ScannerCntrl.h"
#include "game/player/PlayerCntrl.h"

namespace ns {
namespace {

constexpr float kReach = 1.1f;  // close enough to stop walking and look at it

float Flat(const Vector3& a, const Vector3& b) {
  return glm::length(Vector2(a.x - b.x, a.z - b.z));
}

bool Usable(const Ref<GameObject>& g) { return g && g->activeInHierarchy(); }

}  // namespace

// After the last lever the bot can stay in ToExit while hunted, so the state alone would miss that
// chase; the music within hearing distance covers it.
bool PickupSkill::Chased(PlayerBot& bot) const {
  if (bot.state() == PlayerBot::BotState::Flee || bot.state() == PlayerBot::BotState::ToCabinet)
    return true;
  // The chase has its own music.
  for (GameObject* s : GameObject::FindGameObjectsWithTag("Smiler"))
    for (AudioSource* src : s->GetComponentsInChildren<AudioSource>())
      if (src->isPlaying() && src->clip && src->clip->name.find("chase") != std::string::npos &&
          Flat(s->transform().position(), bot.Feet()) < bot.hearingDistance)
        return true;
  return false;
}

void PickupSkill::Drink(PlayerBot& bot) {
  PlayerCntrl* p = bot.player.get();
  const bool chased = Chased(bot);
  // True only on the call where the chase begins, so the higher limit gets a single chance. With
  // three bottles it is 40 + 3 * 12 = 76: stamina 70 drinks now, but on the next call the limit is
  // back to 40.
  const bool started = chased && !chased_;
  chased_ = chased;
  if (started && p) Events::Emit("bot", {{"chased", true}, {"stamina", p->Stamina()}});
  if (!chased || !p || p->AWCount() <= 0 || p->IsAWUsed() || !p->ControlsEnabled()) return;
  // On the last run to the exit there is nothing left to save them for.
  const float limit = bot.AllLeversPulled() ? 101.f
                      : started ? drinkAtChaseStart + drinkPerBottle * float(p->AWCount())
                                : drinkInChase;
  // The limit of 101 lies above the 0-100 stamina scale, so on the last run this test passes at
  // full stamina too.
  if (p->Stamina() < limit) {
    bot.input().Press(KeyCode::Q);
    qHeld_ = true;
    Events::Emit("bot", {{"drink", p->AWCount()}, {"stamina", p->Stamina()}});
  }
}

void PickupSkill::Observe(PlayerBot& bot) {
  const Vector3 eye = bot.Eye(), fwd = bot.Forward();
  auto look = [&](const char* tag, Kind kind) {
    for (GameObject* g : GameObject::FindGameObjectsWithTag(tag)) {
      bool known = false;
      for (const Item& it : items_) known |= it.obj == g;
      if (known) continue;
      const Transform& t = g->transform();
      const Vector3 aim = kind == Kind::Machine
                              ? t.position() + t.forward() * 0.72f + Vector3(0, 1.1f, 0)
                              : t.position() + Vector3(0, 0.1f, 0);
      if (!bot.CanSee(eye, fwd, aim, g)) continue;
      items_.push_back({g, kind, aim, false});
      Events::Emit("bot", {{"saw", tag}, {"name", g->name}});
    }
  };
  look("AW", Kind::Bottle);
  look("Battery", Kind::Battery);
  look("AWMachine", Kind::Machine);
}

int PickupSkill::Choose(PlayerBot& bot) {
  PlayerCntrl* p = bot.player.get();
  // Without a scanner this stays false, and batteries are ignored.
  const bool scannerEmpty = ScannerCntrl::Instance && !ScannerCntrl::Instance->BatteryActive();
  int best = -1;
  float bestLen = 1e9f;
  for (size_t i = 0; i < items_.size(); ++i) {
    const Item& it = items_[i];
    if (it.done || !Usable(it.obj)) continue;
    float reach = 0;
    switch (it.kind) {
      case Kind::Bottle:
        reach = p->AWCount() < 6 ? bottleDetour : 0;
        break;
      case Kind::Battery:
        reach = scannerEmpty ? batteryDetour : 0;
        break;
      case Kind::Machine:
        reach = p->AWCount() < 2 ? machineDetour : 0;
        break;
    }
    // A reach of 0 means the item is not wanted now. The straight distance goes first because a
    // path cannot be much shorter, which spares a path search for far items.
    if (reach <= 0 || Flat(it.obj->transform().position(), bot.Feet()) > reach) continue;
    const float len = bot.PathLength(bot.Feet(), NavGrid::ClosestWalkable(it.aim));
    if (len < reach && len < bestLen) bestLen = len, best = int(i);
  }
  return best;
}

bool PickupSkill::Fetch(PlayerBot& bot, Item& item) {
  PlayerCntrl* p = bot.player.get();
  const Vector3 at = item.obj->transform().position();
  // Stand a little short of it on our side, or in front of a machine.
  Vector3 stand =
      item.kind == Kind::Machine
          ? at + item.obj->transform().forward() * 1.25f
          : at + Vec3::Normalized(Vector3(bot.Feet().x - at.x, 0, bot.Feet().z - at.z)) * 0.8f;
  stand = NavGrid::ClosestWalkable(stand);
  // Once the key has been pressed the bot no longer walks, even if it has drifted from the spot,
  // until the wait below is over.
  if (Flat(bot.Feet(), stand) > kReach && usedAt_ < 0) {
    bot.GoTo(stand, false);
    return true;
  }
  bot.input().SetAxes(0, 0);
  bot.input().Release(KeyCode::LeftShift);
  float yawErr = 0, pitchErr = 0;
  bot.Aim(item.aim, yawErr, pitchErr);
  if (usedAt_ >= 0) {
    // A machine answers with a bottle or with nothing: once is enough to tell.
    if (Time::time - usedAt_ > 0.6f) {
      if (item.kind == Kind::Machine && p->AWCount() <= countBefore_) item.done = true;
      usedAt_ = -1;
      // Letting go of the target lets Choose return to a machine that did give a bottle, as long
      // as fewer than two are carried.
      target_ = -1;
    }
    return true;
  }
  if (p->InteractObj() == item.obj && std::fabs(yawErr) < 12) {
    countBefore_ = p->AWCount();
    bot.PressInteract();
    usedAt_ = Time::time;
    Events::Emit("bot", {{"use", item.obj->tag}, {"name", item.obj->name}});
  }
  return true;
}

bool PickupSkill::Act(PlayerBot& bot) {
  // Comes before the early returns, so the Q pressed by Drink on an earlier call is let go even if
  // the player is gone.
  if (qHeld_) {
    bot.input().Release(KeyCode::Q);
    qHeld_ = false;
  }
  if (!bot.player) return false;
  Drink(bot);
  using S = PlayerBot::BotState;
  const bool free = (bot.state() == S::Explore || bot.state() == S::ToLever) && !chased_;
  if (!free) {
    // The item is dropped but not marked done, so it can be chosen again after the chase.
    target_ = -1;
    usedAt_ = -1;
    return false;
  }
  if (target_ >= 0 && (target_ >= int(items_.size()) || !Usable(items_[size_t(target_)].obj) ||
                       items_[size_t(target_)].done)) {
    target_ = -1;
    usedAt_ = -1;
  }
  if (target_ >= 0 && Time::time - targetSince_ > giveUpAfter) {
    // Done is never cleared, so an item that took too long is left alone for good.
    items_[size_t(target_)].done = true;
    target_ = -1;
    usedAt_ = -1;
  }
  if (target_ < 0) {
    if (Time::time < nextChoice_) return false;
    nextChoice_ = Time::time + 0.5f;  // paths are not free
    target_ = Choose(bot);
    if (target_ < 0) return false;
    targetSince_ = Time::time;
    usedAt_ = -1;
  }
  return Fetch(bot, items_[size_t(target_)]);
}

}  // namespace ns
