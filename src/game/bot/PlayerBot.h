#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/input/Input.h"
#include "game/bot/BotSkill.h"

namespace ns {

class PlayerCntrl;

// The demo and test player (--autoplay). It plays through the ordinary input interface (keys
// and mouse motion of a scripted source) and knows only what a player could: the layout it
// walks through, what its eye has seen from where it stands, the subtitles' lever count and
// what it hears. It explores, pulls every lever it finds, hides from a chasing Smiler in a
// nearby cabinet, and leaves through the exit once it is open. Skills (BotSkill) add what the
// other monsters and devices need; they drive the bot through its public body below.
class PlayerBot : public Component {
 public:
  enum class BotState { WaitIntro, Explore, ToLever, ToExit, ToCabinet, InCabinet, Flee, Done };

  Ref<PlayerCntrl> player;
  // Places worth walking to while looking for things (room middles, corridor bends), set by
  // the scene from the level's layout.
  std::vector<Vector3> explorePoints;
  float viewDistance = 22;         // metres
  float viewHalfAngle = 70;        // degrees either side of the view direction
  float hideDistance = 20;         // metres: a Smiler seen this close sends the bot to a cabinet
  float cabinetReach = 20;         // metres of path a cabinet may be for hiding to be worth it
  float stepHearingDistance = 13;  // metres its steps and breath carry
  float hearingDistance = 30;      // metres the chase can be heard
  float calmTime = 8;  // seconds without seeing or hearing the Smiler before leaving a cabinet

  BotState state() const { return state_; }
  int leversPulled() const { return pulledCount_; }
  static const char* StateName(BotState s);

  void AddSkill(std::unique_ptr<BotSkill> skill);
  template <class T>
  T* Skill() const {
    for (const auto& s : skills_)
      if (auto* t = dynamic_cast<T*>(s.get())) return t;
    return nullptr;
  }

  // The bot's body, for its skills.
  ScriptedInput& input() { return input_; }
  Vector3 Feet() const;
  Vector3 Eye() const;
  Vector3 Forward() const;  // where the camera looks
  // Whether the point is in view and not hidden by a wall (target: the object the point
  // belongs to, whose own colliders do not hide it).
  bool CanSee(const Vector3& eye, const Vector3& forward, const Vector3& point,
              GameObject* target) const;
  // Turn the view towards the point by at most a hand's quick turn this frame.
  void Aim(const Vector3& point, float& yawError, float& pitchError);
  // Turn towards the point looking level, walking (and running) when roughly facing it.
  void Steer(const Vector3& toward, bool walk, bool run);
  // One press of the interact key: down this frame, up the next.
  void PressInteract();
  // Walk the planned path to the goal (planned again when it moves or goes stale).
  void GoTo(const Vector3& goal, bool run);
  float PathLength(const Vector3& from, const Vector3& to);
  const std::vector<Vector3>& path() const { return path_; }
  const Vector3& goal() const { return goal_; }  // where the planned path leads
  // Drops the planned path, so that the next walk plans afresh (a way just opened or shut).
  void Replan() { path_.clear(); }
  size_t nextCorner() const { return corner_; }
  // A danger heard or seen at a place: the bot hides (or runs) as from the Smiler.
  // mustHide: any cabinet will do, however far and wherever the danger is.
  void Threat(const Vector3& at, bool mustHide);
  bool AllLeversPulled() const;
  bool threatened() const { return threatened_; }  // the Smiler seen or heard just now

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct Known {
    Ref<GameObject> obj;
    Vector3 stand{0};   // where to stand to use it
    Vector3 aim{0};     // where to look when using it
    bool done = false;  // a pulled lever, or a cabinet found unusable
  };

  void SetState(BotState s, const std::string& why);
  // The frame's steps, in order.
  bool Ready(bool& inLocker);  // false while the bot must keep its hands off (or is done)
  bool LookAndListen();        // whether the Smiler is seen or heard now
  void StayHidden();
  void EscapeSmiler();
  void Pursue(bool threat);  // walk to the target or the place to explore, and use it there
  void UseAndLinger(Known& target);
  void Still(bool releaseAll);  // stand still, run key up (every key with releaseAll)
  void Observe();
  bool SmilerThreat(bool& audible);
  int FleePoint() const;
  void ChooseGoal();
  bool PlanTo(const Vector3& goal);
  bool UseTarget(const Known& k);
  int NearestOpen(const std::vector<Known>& list, float maxPath);
  Known* Target();
  void SetTarget(std::vector<Known>* list, int idx);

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
  bool mustHide_ = false;  // a skill's danger that only a cabinet escapes
  float mustHideAt_ = -1000;
  std::vector<std::unique_ptr<BotSkill>> skills_;
};

}  // namespace ns
