#pragma once
#include <vector>

#include "engine/core/Object.h"

namespace ns {

// Hands a set of objects that never move to the renderer's static batching, so that the pieces
// sharing a material draw together. One object alone has nothing to merge with.
class StaticBatcherRuntime : public Component {
 public:
  std::vector<GameObject*> objects;

  void Awake() override;
  int merged() const { return merged_; }  // renderers handed over

 private:
  int merged_ = 0;
};

}  // namespace ns
