/*
 * Moves the detector zone from point to point by timestamps: startTime marks the beginning of a
 * leg or, while isDelaying is set, of the pause at its end. The zone reports the player's entries
 * and exits. PlayerDetected freezes the sweep through detectedPlayer, and the DetectionTimer
 * routine clears that flag once the wait after an exit runs out.
 */
#include "game/devices/CCTVCntrl.h"

#include "engine/core/Events.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "game/core/GameData.h"
#include "game/devices/CCTVDetector.h"
#include "game/monsters/SmilerCntrl.h"

namespace ns {

void CCTVCntrl::Start() {
  detector = GetComponentInChildren<CCTVDetector>();
  sfx = GetComponent<AudioSource>();
  // One null among the points rules out the whole path, which lets Update use every point without
  // checking it.
  canSweep_ = detectorT && detectorPoints.size() >= 2;
  for (Transform* p : detectorPoints) canSweep_ = canSweep_ && p;
  if (!canSweep_) {
    // The zone stays where the scene put it and still raises the alarm.
    Log::Error("CCTV " + gameObject()->name +
               ": needs a detector and two path points; not sweeping");
    return;
  }
  detectorT->SetPosition(detectorPoints[0]->position());
  startPos = detectorPoints[0];
  currentTargetIndex = 1;
  endPos = detectorPoints[1];
  journeyLength = glm::length(endPos->position() - detectorT->position());
  startTime = Time::time;
  PlayMove();
}

void CCTVCntrl::PlayMove() {
  if (!sfx) return;
  sfx->clip = moveClip;
  sfx->Play();
}

void CCTVCntrl::Update() {
  if (detectedPlayer || !canSweep_) return;
  const float now = Time::time;
  if (isDelaying) {
    if (now - startTime < detectorEndPointDelay) return;
    startPos = endPos;
    isDelaying = false;
    // With three points the targets run 1, 2, 0, 1: the modulo closes the loop. startPos has to
    // take the old endPos before endPos moves on.
    currentTargetIndex = (currentTargetIndex + 1) % int(detectorPoints.size());
    Transform* next = detectorPoints[size_t(currentTargetIndex)];
    journeyLength = glm::length(next->position() - endPos->position());
    endPos = next;
    startTime = now;
    PlayMove();
    return;
  }
  // Two points in one place make a leg with no length: it is over as soon as it begins.
  const float f = journeyLength > 1e-4f ? (now - startTime) * detectorSpeed / journeyLength : 1.f;
  // A leg of 3 units at speed 1.5 is half done after one second. The clamp keeps a late frame from
  // carrying the zone past the point.
  detectorT->SetPosition(Vec3::Lerp(startPos->position(), endPos->position(), Mathf::Clamp01(f)));
  if (f >= 1) {
    isDelaying = true;
    startTime = now;
    if (sfx) sfx->Stop();
  }
  if (camT) camT->LookAt(detectorT->position());
}

void CCTVCntrl::PlayerDetected() {
  // A repeated call during one alarm changes nothing, so the event, the sound and the count come
  // once.
  if (detectedPlayer) return;
  detectedPlayer = true;
  Events::Emit("cctv", {{"object", gameObject()->name}, {"alarm", true}});
  if (sfx) {
    sfx->clip = detectedClip;
    sfx->Play();
  }
  if (SmilerCntrl::Instance && detectorT) SmilerCntrl::Instance->SoundReaction(detectorT, false);
  if (GameData::data) ++GameData::data->cctvDetectionsCount;
}

void CCTVCntrl::CancelDetection() {
  // One pending end at a time: leaving again starts the full wait anew.
  StopRoutine("DetectionTimer");
  StartRoutine("DetectionTimer", DetectionTimer());
}

void CCTVCntrl::ContinueDetection() { StopRoutine("DetectionTimer"); }

Routine CCTVCntrl::DetectionTimer() {
  co_await WaitSeconds(detectionTime);
  // Both flags must fall together. If the detector's stayed up, the next entry would only cancel a
  // timer; if this one did, the next alarm would be ignored.
  if (detector) detector->DetectionEnd();
  detectedPlayer = false;
  Events::Emit("cctv", {{"object", gameObject()->name}, {"alarm", false}});
}

}  // namespace ns
