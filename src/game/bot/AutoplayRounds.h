#pragma once
#include "engine/core/Object.h"

namespace ns {

class ResultSceneManager;

// --autoplay plays round after round until the run's limit: on a result screen it retries after
// a short look, and every fifth round it goes back through the main menu instead, which starts
// the same mode again. A long headless run is then a real soak of every scene.
class AutoplayRounds : public Component {
 public:
  ResultSceneManager* manager = nullptr;
  float lookSeconds = 2;  // game time on the result screen before choosing
  static constexpr int kMenuEvery = 5;

  // Rounds finished in this run.
  static int rounds();

  void Start() override;
};

}  // namespace ns
