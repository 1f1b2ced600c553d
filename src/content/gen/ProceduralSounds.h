#pragma once
#include <initializer_list>
#include <vector>

#include "engine/audio/Audio.h"

namespace ns::content {

// The game's sounds, synthesised at start-up (mono, 22.05 kHz). Deterministic: a variant number
// picks a different but fixed take. Loops (hum, chase) end on a whole period so they repeat
// without a click.
enum class StingerKind { ChaseStart, LastLever, Death, Glitch };

class ProceduralSounds {
 public:
  static constexpr int kRate = 22050;
  static AudioClipPtr Footstep(int variant);  // soft thud on damp carpet
  static std::vector<AudioClipPtr> Footsteps(int count = 4);
  static AudioClipPtr SmilerStep(int variant);  // heavier, wetter
  static AudioClipPtr Heartbeat();              // one lub-dub
  static AudioClipPtr Lever();                  // heavy clunk with a metallic ring
  static AudioClipPtr ExitDoor();               // creak and a latch
  static AudioClipPtr AmbienceHum();            // fluorescent buzz, loops
  static AudioClipPtr SmilerChase();            // pulsing dissonant drone, loops
  static AudioClipPtr SmilerIdle();             // low, breathy growl
  static AudioClipPtr Jumpscare();              // screech
  static AudioClipPtr CameraGlitch();           // tape dropout
  static AudioClipPtr Pickup();
  static AudioClipPtr Drinking();
  static AudioClipPtr TeleportGlitch();
  static AudioClipPtr Fall();
  static AudioClipPtr Cabinet();  // locker door squeak and clank
  static AudioClipPtr Click();

  // The soundscape.
  static AudioClipPtr LampHum();                 // one tube up close, loops
  static AudioClipPtr LampCrackle(int variant);  // a failing starter arcing
  static AudioClipPtr AirHandling();             // ducts and a far fan, loops
  static AudioClipPtr DistantThud(int variant);
  static AudioClipPtr FarDoor(int variant);
  static AudioClipPtr Drip(int variant);
  static AudioClipPtr DistantSteps(int variant);  // someone else's steps, going away
  static AudioClipPtr DangerDrone();              // low beating cluster, loops
  static AudioClipPtr Stinger(StingerKind kind);
};

}  // namespace ns::content
