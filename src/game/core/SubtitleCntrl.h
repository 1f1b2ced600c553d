#pragma once
#include <deque>

#include "engine/core/Object.h"
#include "engine/ui/UI.h"
#include "game/core/Subtitle.h"

namespace ns {

// Shows queued subtitle lines one after another on its own text label. An important line
// cancels the one on screen and drops everything queued.
class SubtitleCntrl : public Component, public SingleInstance<SubtitleCntrl> {
 public:
  Text* txt = nullptr;
  std::deque<Subtitle> queue;
  bool isShowing = false;

  void ShowSubtitle(const Subtitle& subtitle, bool isImportant);

  void Awake() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  Routine Display(Subtitle subtitle, bool important);
  RoutineHandle display_ = 0;
  // An important line empties the queue first, so it is always at the front.
  bool frontImportant_ = false;
};

}  // namespace ns
