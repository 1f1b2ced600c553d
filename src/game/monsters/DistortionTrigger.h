#pragma once
#include "engine/audio/Audio.h"
#include "engine/core/Object.h"

namespace ns {

// Gas: while the player stands in it the picture bends, after half the kill time the player
// coughs, and at the kill time they suffocate. Stepping out clears the lungs: the count starts
// again from zero on the next entry. Once it has killed it stays inert.
class DistortionTrigger : public Component {
 public:
  float amplitude = 0.02f;  // the full-screen distortion asked for while inside
  float killTime = 5;       // seconds inside until death
  AudioClipPtr coughClip;

  float timer = 0;  // seconds inside since the last entry
  bool playerInside = false;
  bool hasKilled = false;
  bool coughPlayed = false;

  void Update() override;
  void OnDisable() override;
  void OnTriggerEnter(Collider& other) override;
  void OnTriggerExit(Collider& other) override;

 private:
  void Leave();
};

}  // namespace ns
