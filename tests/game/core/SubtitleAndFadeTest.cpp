/*
 * Checks the subtitle queue and the black fade panel against simulated game time. A case calls the
 * controller, lets a measured stretch of time pass, and reads the label, the panel's colour or the
 * recorded subtitle events. Time moves in whole frames, so checks are placed a little before or
 * after an expected change, or allow a small tolerance. The fade cases run on the same fixture
 * under a second name.
 */
#include <gtest/gtest.h>

#include "engine/physics/Physics.h"
#include "game/core/BlackPanel.h"
#include "game/core/LevelFixture.h"
#include "game/core/SubtitleCntrl.h"
#include "game/core/SubtitleTrigger.h"

namespace ns {
namespace {

using test::LevelTest;

// Subtitles and the fade need no level manager; the level fixture brings their widgets.
class SubtitleTest : public LevelTest {
 protected:
  // The single frame lets the components start, so the label is already cleared and a case can
  // queue its first line at once.
  void SetUp() override {
    LevelTest::SetUp();
    BuildLevel(0);
    RunFrames(1);
  }
  // When each line came on screen, in seconds of game time.
  std::vector<std::pair<std::string, float>> Shown() const {
    std::vector<std::pair<std::string, float>> out;
    for (auto& e : EventsOf("subtitle"))
      out.emplace_back(e["text"].get<std::string>(), e["t"].get<float>());
    return out;
  }
};

TEST_F(SubtitleTest, CreationClearsTheLabel) { EXPECT_EQ(subtitleTxt->text(), ""); }

TEST_F(SubtitleTest, ThreeLinesQueuedInOneFrameFollowEachOther) {
  float t0 = Time::time;
  // Durations of 1, 2 and 0.5 s put the changes at about 1, 3 and 3.5 s. The label is read at
  // about 0.9, 1.2, 3.1 and 3.7 s, clear of those moments.
  subtitles->ShowSubtitle(Subtitle("а", "one", 1), false);
  subtitles->ShowSubtitle(Subtitle("б", "two", 2), false);
  subtitles->ShowSubtitle(Subtitle("в", "three", 0.5f), false);
  RunFrames(1);
  EXPECT_EQ(subtitleTxt->text(), "one");
  RunSeconds(0.9f);
  EXPECT_EQ(subtitleTxt->text(), "one");
  RunSeconds(0.3f);
  EXPECT_EQ(subtitleTxt->text(), "two");
  RunSeconds(1.9f);
  EXPECT_EQ(subtitleTxt->text(), "three");
  RunSeconds(0.6f);
  EXPECT_EQ(subtitleTxt->text(), "");
  EXPECT_FALSE(subtitles->isShowing);

  auto shown = Shown();
  // A fatal check, because the lines below index three entries.
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].first, "one");
  EXPECT_NEAR(shown[1].second - shown[0].second, 1.0f, 0.05f);
  EXPECT_NEAR(shown[2].second - shown[1].second, 2.0f, 0.05f);
  EXPECT_NEAR(shown[0].second - t0, 0.0f, 0.05f);
  for (auto& e : EventsOf("subtitle")) EXPECT_EQ(e["important"], false);
}

TEST_F(SubtitleTest, AnImportantLineReplacesTheCurrentOneForItsFullDuration) {
  subtitles->ShowSubtitle(Subtitle("", "old", 2), false);
  subtitles->ShowSubtitle(Subtitle("", "queued", 2), false);
  RunSeconds(1.0f);
  subtitles->ShowSubtitle(Subtitle("", "IMPORTANT", 3), true);
  // The important call takes effect on the queue at once: the old line is no longer showing and
  // the waiting one is gone, which leaves just the new line. It reaches the label on the next
  // frame.
  EXPECT_TRUE(subtitles->queue.size() == 1 && !subtitles->isShowing);
  RunFrames(1);
  EXPECT_EQ(subtitleTxt->text(), "IMPORTANT");
  RunSeconds(1.5f);  // past the moment the old line's wait would have ended
  EXPECT_EQ(subtitleTxt->text(), "IMPORTANT");
  // 1.5 and 1.6 s make 3.1 s, just past the important line's own three seconds. A wait left over
  // from the old line would have cleared it earlier.
  RunSeconds(1.6f);
  EXPECT_EQ(subtitleTxt->text(), "");
  // Time enough for the dropped line to appear if it had survived in the queue.
  RunSeconds(3.0f);
  auto events = EventsOf("subtitle");
  ASSERT_EQ(events.size(), 2u);  // the queued line was dropped
  EXPECT_EQ(events[1]["text"], "IMPORTANT");
  EXPECT_EQ(events[1]["important"], true);
}

TEST_F(SubtitleTest, LanguageIsChosenWhenTheLineComesOnScreen) {
  subtitles->ShowSubtitle(Subtitle("первая", "first", 1), false);
  subtitles->ShowSubtitle(Subtitle("вторая", "second", 1), false);
  RunFrames(1);
  // Switched with one line on screen and one waiting: the shown text stays English, and the
  // waiting line picks its language when its turn comes.
  HalvornSDK::IsRus = true;
  EXPECT_EQ(subtitleTxt->text(), "first");
  RunSeconds(1.05f);
  EXPECT_EQ(subtitleTxt->text(), "вторая");
}

TEST_F(SubtitleTest, PauseHoldsTheLineOnScreen) {
  subtitles->ShowSubtitle(Subtitle("", "held", 1), false);
  RunFrames(1);
  Time::timeScale = 0;
  // RunSeconds keeps running frames at a time scale of zero, so three seconds go by for a line
  // that lasts one. Nearly its whole second is still left when the scale returns to 1.
  RunSeconds(3);
  EXPECT_EQ(subtitleTxt->text(), "held");
  Time::timeScale = 1;
  RunSeconds(1.05f);
  EXPECT_EQ(subtitleTxt->text(), "");
}

TEST_F(SubtitleTest, ATriggerSpeaksOnlyTheFirstTimeThePlayerWalksIn) {
  GameObject* zone = GameObject::Create("Zone");
  zone->AddComponent<BoxCollider>()->isTrigger = true;
  SubtitleTrigger* trigger = zone->AddComponent<SubtitleTrigger>();
  trigger->data = Subtitle("тут", "here", 0.5f);
  GameObject* stranger = GameObject::Create("Crate");
  stranger->AddComponent<BoxCollider>();
  stranger->transform().SetPosition({0, 0, 0.2f});
  GameObject* player = GameObject::Create("Player");
  player->tag = "Player";
  player->AddComponent<BoxCollider>();
  player->transform().SetPosition({10, 0, 0});
  RunFrames(3);
  EXPECT_FALSE(trigger->activated);  // something else inside does not count

  // Both stays last a second, twice the line's length, so a second activation would show up as
  // another entry in Lines().
  for (int visit = 0; visit < 2; ++visit) {
    player->transform().SetPosition({0, 0, 0});
    RunSeconds(1);
    player->transform().SetPosition({10, 0, 0});
    RunSeconds(1);
  }
  EXPECT_TRUE(trigger->activated);
  EXPECT_EQ(Lines(), std::vector<std::string>{"here"});
}

TEST_F(SubtitleTest, HidingTheLabelDropsTheCurrentLineButNotTheQueue) {
  subtitles->ShowSubtitle(Subtitle("", "cut", 2), false);
  subtitles->ShowSubtitle(Subtitle("", "next", 1), false);
  RunFrames(1);
  subtitles->gameObject()->SetActive(false);
  RunSeconds(3);
  subtitles->gameObject()->SetActive(true);
  // The first frame after reactivation shows the waiting line; the one that was cut off does not
  // come back for the rest of its two seconds.
  RunFrames(1);
  EXPECT_EQ(subtitleTxt->text(), "next");
}

using FadeTest = SubtitleTest;

TEST_F(FadeTest, FadeInRunsItsCallbackOnceAfterHalfASecondAndStaysBlack) {
  int calls = 0;
  float firedAt = -1;
  float t0 = Time::time;
  // The first argument is a speed, not a duration: at 2 per second the fade takes 0.5 s, and alpha
  // is about 0.5 after 0.25 s.
  black->FadeIn(2, [&] {
    ++calls;
    firedAt = Time::time;
  });
  // The call itself does not change the picture; alpha moves once frames run.
  EXPECT_FLOAT_EQ(blackImg->color.a, 0);
  RunSeconds(0.25f);
  EXPECT_NEAR(blackImg->color.a, 0.5f, 0.05f);
  EXPECT_EQ(calls, 0);
  // Runs far past the end to show that the callback is not repeated and the panel stays black.
  RunSeconds(2);
  EXPECT_EQ(calls, 1);
  EXPECT_NEAR(firedAt - t0, 0.5f, 0.02f);
  EXPECT_EQ(blackImg->color, Color(0, 0, 0, 1));
  EXPECT_FLOAT_EQ(black->progress, 1);
}

TEST_F(FadeTest, PauseFreezesAFade) {
  black->FadeOut(1);
  RunSeconds(0.5f);
  float progress = black->progress;
  float alpha = blackImg->color.a;
  Time::timeScale = 0;
  RunSeconds(2);
  EXPECT_FLOAT_EQ(black->progress, progress);
  EXPECT_FLOAT_EQ(blackImg->color.a, alpha);
  Time::timeScale = 1;
  // Half a second of the one-second fade was done before the pause, so 0.6 s more is enough to
  // finish it.
  RunSeconds(0.6f);
  EXPECT_FLOAT_EQ(blackImg->color.a, 0);
}

TEST_F(FadeTest, ACallbackCanStartTheNextFadeInTheSameFrame) {
  int secondCalls = 0;
  // At speed 4 either fade takes 0.25 s. At 0.26 s the first is over and its callback has begun
  // the second, so progress is back below 1 and the target is 0; by 0.56 s both are done. Nothing
  // the panel does after calling back may overwrite the fade started inside the callback.
  black->FadeIn(4, [&] { black->FadeOut(4, [&] { ++secondCalls; }); });
  RunSeconds(0.26f);
  EXPECT_LT(black->progress, 1);
  EXPECT_EQ(black->targetAlpha, 0);
  RunSeconds(0.3f);
  EXPECT_EQ(secondCalls, 1);
  EXPECT_FLOAT_EQ(blackImg->color.a, 0);
}

TEST_F(FadeTest, WithoutAnImageTheFadeStillCallsBack) {
  // The panel created last becomes the instance, taking over from the one the fixture built.
  BlackPanel* bare = GameObject::Create("Bare")->AddComponent<BlackPanel>();
  EXPECT_EQ(BlackPanel::Instance, bare);
  bool done = false;
  // At speed 5 the fade ends after 0.2 s, inside the 0.3 s that are run. Callers that wait for the
  // callback therefore go on even when there is nothing to draw.
  bare->FadeIn(5, [&] { done = true; });
  RunSeconds(0.3f);
  EXPECT_TRUE(done);
}

}  // namespace
}  // namespace ns
