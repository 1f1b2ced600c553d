/*
 * Steps a gate from Opened through InProgress to Closed and back the same way. CloseGate and a
 * timer start the movements, while events in the clips report their ends. InProgress is left only
 * through GateClosed and GateOpened, so a clip without its event would leave the gate stuck there.
 */
#include "game/devices/GateCntrl.h"

#include "engine/core/Events.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/core/GameData.h"

namespace ns {

const char* GateCntrl::StateName(GateState s) {
  switch (s) {
    case GateState::Opened:
      return "Opened";
    case GateState::Closed:
      return "Closed";
    case GateState::InProgress:
      return "InProgress";
  }
  return "?";
}

void GateCntrl::Awake() {
  anim = GetComponent<Animator>();
  aiObstacle = GetComponent<NavObstacle>();
  sfx = GetComponent<AudioSource>();
  if (anim) {
    anim->RegisterEvent("GateClosed", [this] { GateClosed(); });
    anim->RegisterEvent("GateOpened", [this] { GateOpened(); });
    anim->RegisterEvent("ActivateAIObstacle", [this] { ActivateAIObstacle(); });
    anim->RegisterEvent("DeactivateAIObstacle", [this] { DeactivateAIObstacle(); });
  }
}

void GateCntrl::SetState(GateState s) {
  state = s;
  Events::Emit("gate", {{"id", gameObject()->name}, {"state", StateName(s)}});
}

void GateCntrl::PlayRandom(const std::vector<AudioClipPtr>& clips, const char* kind) {
  // A gate without clips of a kind still moves; it only stays silent.
  if (clips.empty()) {
    Log::Warning("Gate \"" + gameObject()->name + "\" has no " + kind + " sounds");
    return;
  }
  if (!sfx) return;
  sfx->clip = clips[size_t(Random::Range(0, int(clips.size())))];
  sfx->Play();
}

void GateCntrl::CloseGate() {
  // A request during a movement or while the gate is shut is dropped: it neither restarts the clip
  // nor prolongs the closed time.
  if (state != GateState::Opened) return;
  if (anim) anim->Play("Close");
  PlayRandom(closeClips, "closing");
  SetState(GateState::InProgress);
  if (GameData::data) ++GameData::data->gatesClosedCount;
}

void GateCntrl::GateClosed() {
  SetState(GateState::Closed);
  // The wait counts from the end of the closing clip. With a clip of 2 s and closedTime 10, the
  // gate starts to open 12 s after the request.
  Invoke("OpenGate", closedTime, [this] { OpenGate(); });
}

void GateCntrl::OpenGate() {
  if (state != GateState::Closed) return;
  if (anim) anim->Play("Open");
  PlayRandom(openClips, "opening");
  SetState(GateState::InProgress);
}

void GateCntrl::GateOpened() { SetState(GateState::Opened); }

// Separate from the state events, so the clip decides at which moment of the movement navigation
// is blocked.
void GateCntrl::ActivateAIObstacle() {
  if (aiObstacle) aiObstacle->SetEnabled(true);
}

void GateCntrl::DeactivateAIObstacle() {
  if (aiObstacle) aiObstacle->SetEnabled(false);
}

}  // namespace ns
