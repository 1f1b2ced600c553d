/*
 * Merges three signs of the Smiling, its sounds, the warning subtitle and blinking lights, into
 * one threat that demands a cabinet; blinking alone then keeps the bot hidden.
 */
#include "game/bot/SmilingSkill.h"

#include <string>

#include "engine/audio/Audio.h"
#include "engine/ui/UI.h"
#include "game/bot/PlayerBot.h"
#include "game/core/GameManager.h"
#include "game/core/SubtitleCntrl.h"
#include "game/effects/FakeRealtimeLightning.h"
#include "game/monsters/SmilingCntrl.h"

namespace ns {
namespace {

// Matches the subtitle's wording in either language, so rewording that line means changing it here
// too.
bool WarningOnScreen() {
  const SubtitleCntrl* s = SubtitleCntrl::Instance;
  if (!s || !s->isShowing || !s->txt) return false;
  const std::string& t = s->txt->text();
  return t.find("I need to hide") != std::string::npos ||
         t.find("Мне нужно прятаться") != std::string::npos;
}

bool Flickering() {
  return FakeRealtimeLightning::Instance && FakeRealtimeLightning::Instance->IsBlinking();
}

}  // namespace

void SmilingSkill::Observe(PlayerBot& bot) {
  // The subtitle and the lights give no position, so without a sound the threat is placed at the
  // bot's own feet.
  Vector3 at = bot.Feet();
  bool heard = false;
  if (SmilingCntrl* s = SmilingCntrl::Instance) {
    const Vector3 p = s->transform()->position();
    // Searching with rfind from position 0 makes this a prefix test; the range is squared for the
    // comparison, 30 becoming 900.
    for (AudioSource* src : s->gameObject()->GetComponentsInChildren<AudioSource>())
      if (src->isPlaying() && src->clip && src->clip->name.rfind("smiling_", 0) == 0 &&
          GameManager::FastDistance(p, bot.Feet()) < hearingDistance * hearingDistance)
        heard = true;
    if (heard) at = p;
  }
  if (heard || WarningOnScreen() || Flickering()) bot.Threat(at, /*mustHide=*/true);
}

bool SmilingSkill::KeepHidden(PlayerBot&) { return Flickering(); }

}  // namespace ns
