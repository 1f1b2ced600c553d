#include "game/core/SubtitleCntrl.h"

#include "engine/core/Events.h"
#include "game/core/Language.h"

namespace ns {

void SubtitleCntrl::Awake() {
  RegisterLastWins(this);
  if (!txt) txt = GetComponent<Text>();
  if (txt) txt->SetText("");
}

void SubtitleCntrl::OnDestroy() { Unregister(this); }

void SubtitleCntrl::OnDisable() {
  // Hiding the label's object stops the display routine; without this the controller would
  // think a line is still on screen and never show another one.
  if (isShowing && txt) txt->SetText("");
  isShowing = false;
  display_ = 0;
}

void SubtitleCntrl::ShowSubtitle(const Subtitle& subtitle, bool isImportant) {
  if (isImportant) {
    // The cancelled display must neither finish its wait nor clear the new line later.
    if (display_) StopRoutine(display_);
    display_ = 0;
    isShowing = false;
    queue.clear();
    frontImportant_ = true;
  }
  queue.push_back(subtitle);
}

void SubtitleCntrl::Update() {
  if (queue.empty() || isShowing) return;
  isShowing = true;
  Subtitle next = std::move(queue.front());
  queue.pop_front();
  bool important = frontImportant_;
  frontImportant_ = false;
  display_ = StartRoutine("Display", Display(std::move(next), important));
}

Routine SubtitleCntrl::Display(Subtitle subtitle, bool important) {
  const std::string& line = Language::IsRus ? subtitle.rusTxt : subtitle.engTxt;
  if (txt) txt->SetText(line);
  Events::Emit("subtitle", {{"text", line}, {"important", important}});
  co_await WaitSeconds(subtitle.duration);
  if (txt) txt->SetText("");
  isShowing = false;
  display_ = 0;
}

}  // namespace ns
