#pragma once
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "game/bot/BotSkill.h"

namespace ns {

// Almond water and batteries: picks up the bottles it comes across, draws from a machine when it
// runs low, drinks when a chase catches it short of breath, and fetches a battery once the
// scanner has run empty.
class PickupSkill : public BotSkill {
 public:
  float bottleDetour = 14;  // metres of path worth walking for a bottle
  float machineDetour = 22;
  float batteryDetour = 70;  // an empty scanner is worth a long walk
  // A new chase calls for a drink below this much stamina (0-100), and more readily the more
  // bottles are carried (each one adds drinkPerBottle); within a chase below drinkInChase.
  float drinkAtChaseStart = 40;
  float drinkPerBottle = 12;
  float drinkInChase = 40;
  float giveUpAfter = 20;  // seconds for one fetch before it is left alone

  const char* name() const override { return "pickup"; }
  void Observe(PlayerBot& bot) override;
  bool Act(PlayerBot& bot) override;

 private:
  enum class Kind { Bottle, Battery, Machine };
  struct Item {
    Ref<GameObject> obj;
    Kind kind = Kind::Bottle;
    Vector3 aim{0};
    bool done = false;  // an empty machine, or one that could not be reached
  };

  bool Chased(PlayerBot& bot) const;
  void Drink(PlayerBot& bot);
  int Choose(PlayerBot& bot);
  bool Fetch(PlayerBot& bot, Item& item);

  std::vector<Item> items_;
  int target_ = -1;
  float targetSince_ = 0;
  float nextChoice_ = 0;
  float usedAt_ = -1;  // when the interact key went to the target
  int countBefore_ = 0;
  bool chased_ = false;
  bool qHeld_ = false;
};

}  // namespace ns
