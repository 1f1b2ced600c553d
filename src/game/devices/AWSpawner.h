#pragma once
#include <vector>

#include "engine/core/Object.h"

namespace ns {

class AWMachineCntrl;

// Decides once per level how much almond water there is and how it is split between the
// bottles lying about (tag "AW") and the machines' stock; the surplus bottles are hidden.
class AWSpawner : public Component {
 public:
  std::vector<GameObject*> possibleAWPickups;
  std::vector<AWMachineCntrl*> awMachines;
  int minAWCount = 8;
  int maxAWCount = 12;  // inclusive

  void Start() override;

  // What the last start drew, for the record and the tests.
  int total() const { return total_; }
  int inMachines() const { return inMachines_; }

 private:
  int total_ = 0, inMachines_ = 0;
};

}  // namespace ns
