/*
 * Queues its line as an unimportant one, so it waits its turn, then marks itself used even if no
 * controller was there.
 */
#include "game/core/SubtitleTrigger.h"

#include "engine/physics/Physics.h"
#include "game/core/SubtitleCntrl.h"

namespace ns {

void SubtitleTrigger::OnTriggerEnter(Collider& other) {
  if (activated || !other.CompareTag("Player")) return;
  if (SubtitleCntrl::Instance) SubtitleCntrl::Instance->ShowSubtitle(data, false);
  activated = true;
}

}  // namespace ns
