#pragma once
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/input/Input.h"

namespace ns {

class PlayerCntrl;

// The demo and test player (--autoplay). It plays through the ordinary input interface (keys
// and mouse motion of a scripted source) and knows only what a player could: the layout it
// walks through, what its eye has seen from where it stands, the subtitles' lever count and
// what it hears. It explores, pulls every lever it finds, hides from a chasing Smiler in a
// nearby cabinet, and leaves through the exit once it is open.
class PlayerBot : public Component {
 public:
  enum class BotState { WaitIntro, Explore, ToLever, ToExit, ToCabinet, InCabinet, Flee, Done };

  PlayerCntrl* player = nullptr;
  // Places worth walking to while looking for things (room middles, corridor bends), set by
  // the scene from the level's layout.
  std::vector<Vector3> explorePoints;
  float viewDistance = 22;
  float viewHalfAngle = 70;        // degrees either side of the view direction
  float hideDistance = 20;         // a Smiler seen this close sends the bot to a cabinet
  float cabinetReach = 20;         // how far a cabinet may be for hiding to be worth it
  float stepHearingDistance = 13;  // its steps and breath carry this far
  float hearingDistance = 30;      // the chase can be heard this far
  float calmTime = 8;  // seconds without seeing or hearing the Smiler before leaving a cabinet

  BotState state() const { return state_; }
  int leversPulled() const { return pulledCount_; }
  static const char* StateName(BotState s);

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Known {
    GameObject* obj = nullptr;
    Vector3 stand{0};   // where to stand to use it
    Vector3 aim{0};     // where to look when using it
    bool done = false;  // a pulled lever, or a cabinet found unusable
  };

  void SetState(BotState s, const std::string& why);
  void Observe();
  bool CanSee(const Vector3& eye, const Vector3& forward, const Vector3& point,
              GameObject* target) const;
  bool SmilerThreat(bool& audible);
  int FleePoint() const;
  void ChooseGoal();
  bool PlanTo(const Vector3& goal);
  void Steer(const Vector3& toward, bool walk, bool run);
  void Aim(const Vector3& point, float& yawError, float& pitchError);
  bool UseTarget(const Known& k);
  void PressInteract();
  int NearestOpen(const std::vector<Known>& list, float maxPath);
  Known* Target();
  void SetTarget(std::vector<Known>* list, int idx);
  float PathLength(const Vector3& from, const Vector3& to);
  Vector3 Eye() const;
  Vector3 Feet() const;
  bool AllLeversPulled() const;

  ScriptedInput input_;
  InputSource* previous_ = nullptr;
  BotState state_ = BotState::WaitIntro;
  std::vector<Known> levers_, cabinets_;
  Known exit_;
  bool exitKnown_ = false;
  std::vector<bool> explored_;
  int exploreTarget_ = -1;
  std::vector<Known>* targetList_ = nullptr;  // levers_, cabinets_ or null for the exit
  int targetIdx_ = -1;
  std::vector<Vector3> path_;
  size_t corner_ = 0;
  Vector3 goal_{0};
  float nextPlan_ = 0, nextLook_ = 0, useStarted_ = 0, lastSmilerSign_ = -1000, nextStuckCheck_ = 0;
  float unstickUntil_ = 0, unstickDir_ = 1;
  float lingerUntil_ = 0;  // a moment to watch what was just used
  Vector3 stuckRef_{0};
  bool interactHeld_ = false;
  bool threatened_ = false;
  bool leaving_ = false;
  float hiddenSince_ = 0;
  Vector3 smilerAt_{0};  // where it was last seen or heard
  int fleeTarget_ = -1;
  float nextFleePick_ = 0;
  int pulledCount_ = 0;
  int useAttempts_ = 0;
};

}  // namespace ns
