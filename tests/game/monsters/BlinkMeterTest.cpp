/*
 * Drives the blink meter frame by frame: a countdown runs out, a panel darkens the screen for a
 * moment, and the count starts over. The fixture wires the meter's objects by hand, and the tests
 * steer it through Activate, Deactivate and ForceDeactivate. Results are read from three places
 * that have to agree: the meter and its panel, the recorded "blink" events with their times, and
 * blinksCount in GameData. The Statue stands by as the listener that must know when the eyes are
 * shut.
 */
#include <gtest/gtest.h>

#include "engine/ui/UI.h"
#include "game/core/GameData.h"
#include "game/monsters/BlinkMeter.h"
#include "game/monsters/StatueCntrl.h"
#include "game/platform/HalvornSDK.h"
#include "support/TestWorld.h"

namespace ns {
namespace {

// The meter with its bar, text and panel, and a Statue (asleep, mode 0) to be told of blinks.
class BlinkMeterTest : public test::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    // Fresh data for each test, since the assertions compare blinksCount with absolute numbers.
    GameData::Reset();
    GameData::data = GameData();
    GameObject* ui = GameObject::Create("GAME_UI");
    ui->AddComponent<Canvas>();
    GameObject::Instantiate([&] {
      GameObject* root = GameObject::Create("BlinkMeter", &ui->transform());
      GameObject* obj = GameObject::Create("Meter", &root->transform());
      GameObject* panel = GameObject::Create("BlinkPanel", &root->transform());
      panel->SetActive(false);
      meter = root->AddComponent<BlinkMeter>();
      meter->obj = obj;
      meter->progressBar = obj->AddComponent<Image>();
      meter->timerTxt = GameObject::Create("Time", &obj->transform())->AddComponent<Text>();
      meter->blinkPanel = panel;
      return root;
    });
    statue = GameObject::Create("Statue")->AddComponent<StatueCntrl>();
    // One frame runs before any test body, so HiddenAtCreation sees the meter as it stands after
    // that frame.
    RunFrames(1);
  }
  void TearDown() override {
    EngineTest::TearDown();
    GameData::Reset();
  }
  // The times of one kind of blink event, in the order recorded: closed true for eyes shutting,
  // false for opening. Entry i of both lists therefore belongs to the same blink.
  std::vector<float> BlinkTimes(bool closed) const {
    std::vector<float> out;
    for (auto& e : EventsOf("blink"))
      if (e["closed"] == closed) out.push_back(e["t"]);
    return out;
  }
  bool PanelShown() const { return meter->blinkPanel->activeSelf(); }

  BlinkMeter* meter = nullptr;
  StatueCntrl* statue = nullptr;
};

TEST_F(BlinkMeterTest, HiddenAtCreation) {
  EXPECT_EQ(BlinkMeter::Instance, meter);
  EXPECT_FALSE(meter->obj->activeSelf());
  EXPECT_FALSE(PanelShown());
}

TEST_F(BlinkMeterTest, BlinksForAThirdOfASecondEveryFourSecondsOfCounting) {
  const float dt = 1.f / 60.f;
  meter->Activate();
  EXPECT_TRUE(meter->obj->activeSelf());
  bool toldDuringBlink = true;
  for (int i = 0; i < 600; ++i) {  // 10 s
    RunFrames(1, dt);
    // Checked just on frames with the panel up; a single such frame with the Statue uninformed
    // turns the flag false for good.
    if (PanelShown()) toldDuringBlink &= statue->isPlayerBlinking();
    // Counted down without standing still; the pause below is the only one.
  }
  // With 4 s of counting and 0.35 s shut, the eyes shut near 4 s and 8.35 s and open near 4.35 s
  // and 8.7 s. The next blink would come near 12.7 s, past the 10 s run.
  const auto shut = BlinkTimes(true), open = BlinkTimes(false);
  ASSERT_EQ(shut.size(), 2u);
  ASSERT_EQ(open.size(), 2u);
  EXPECT_TRUE(toldDuringBlink);
  EXPECT_FALSE(statue->isPlayerBlinking());
  for (size_t i = 0; i < 2; ++i) EXPECT_NEAR(open[i] - shut[i], 0.35f, dt + 1e-3f);
  EXPECT_NEAR(shut[1] - shut[0], 4.35f, dt + 1e-3f) << "a cycle is 4.35 s and up to a frame";
  EXPECT_EQ(GameData::data->blinksCount, 2);

  // The pause holds the countdown where it is.
  const float left = meter->currentTime();
  Time::timeScale = 0;
  RunSeconds(2, dt);
  Time::timeScale = 1;
  EXPECT_FLOAT_EQ(meter->currentTime(), left);
}

TEST_F(BlinkMeterTest, CountdownShowsTenthsAndTheUnitOfTheLanguage) {
  // The last row is a countdown that overshot zero by about one frame at 60 fps; it has to read
  // 0.0, without a minus sign.
  struct Case {
    float seconds;
    bool rus;
    const char* text;
  } cases[] = {{4, false, "4.0 sec"},    {4, true, "4.0 сек"},      {3.96f, false, "4.0 sec"},
               {2.54f, true, "2.5 сек"}, {0.04f, false, "0.0 sec"}, {-0.016f, false, "0.0 sec"}};
  for (const Case& c : cases)
    EXPECT_EQ(BlinkMeter::CountdownText(c.seconds, c.rus), c.text) << c.seconds;

  // On screen: from four seconds down, one tenth after another, with the bar draining.
  HalvornSDK::IsRus = true;
  meter->Activate();
  std::vector<std::string> shown;
  // Starts above the first fill, so the first comparison passes.
  float lastFill = 2;
  bool drains = true;
  while (!PanelShown() && shown.size() < 100) {
    const std::string& t = meter->timerTxt->text();
    // A tenth lasts about six frames, so a text is stored just when it changes.
    if (shown.empty() || shown.back() != t) shown.push_back(t);
    drains &= meter->progressBar->fillAmount <= lastFill;
    lastFill = meter->progressBar->fillAmount;
    RunFrames(1, 1.f / 60.f);
  }
  // 4.0 down to 0.0 makes 41 texts. A skipped tenth would shift the later entries and fail the
  // comparison below.
  ASSERT_GE(shown.size(), 41u);
  EXPECT_EQ(shown.front(), "4.0 сек");
  for (int i = 0; i <= 40; ++i) {
    char want[16];
    std::snprintf(want, sizeof want, "%.1f", double(4 - 0.1 * i));
    EXPECT_EQ(shown[size_t(i)], std::string(want) + " сек");
  }
  EXPECT_TRUE(drains);
  EXPECT_FLOAT_EQ(meter->progressBar->fillAmount, 0);
}

TEST_F(BlinkMeterTest, AfterTheChaseTheCycleUnderWayEndsWithOneCountedBlink) {
  meter->Activate();
  RunSeconds(1.5f);
  // Hides the meter at once but leaves the countdown running to its blink, after which counting()
  // turns false.
  meter->Deactivate();
  EXPECT_FALSE(meter->obj->activeSelf());
  bool darkened = false;
  for (int i = 0; i < 60 * 8; ++i) {
    RunFrames(1);
    darkened |= PanelShown();
  }
  EXPECT_TRUE(darkened) << "the last blink still darkens the screen";
  EXPECT_EQ(BlinkTimes(true).size(), 1u);
  EXPECT_EQ(GameData::data->blinksCount, 1);
  EXPECT_FALSE(meter->counting());
  EXPECT_FALSE(meter->obj->activeSelf());
}

TEST_F(BlinkMeterTest, DeathStopsItAtOnceEvenMidBlink) {
  meter->Activate();
  ASSERT_TRUE(RunUntil([&] { return PanelShown(); }, 5));
  RunSeconds(0.1f);
  meter->ForceDeactivate();
  EXPECT_FALSE(PanelShown());
  EXPECT_FALSE(meter->obj->activeSelf());
  EXPECT_FALSE(meter->counting());
  // Longer than a whole 4.35 s cycle, so a countdown still alive would record a second shutting.
  RunSeconds(6);
  EXPECT_EQ(BlinkTimes(true).size(), 1u);
  EXPECT_EQ(GameData::data->blinksCount, 0) << "the cut blink is not counted";
  EXPECT_FALSE(PanelShown());
}

TEST_F(BlinkMeterTest, ARestartInTheMiddleOfABlinkOpensTheEyesAndCountsFromFull) {
  meter->Activate();
  ASSERT_TRUE(RunUntil([&] { return PanelShown(); }, 5));
  // A second Activate with no Deactivate between: it has to undo the shut state itself, for the
  // panel and the Statue alike.
  meter->Activate();
  EXPECT_FALSE(PanelShown());
  EXPECT_FALSE(statue->isPlayerBlinking());
  EXPECT_NEAR(meter->currentTime(), meter->blinkCooldown, 0.05f);
  const float restarted = Time::time;
  ASSERT_TRUE(RunUntil([&] { return PanelShown(); }, 5));
  EXPECT_NEAR(Time::time - restarted, meter->blinkCooldown, 0.05f);
  // The interrupted blink adds nothing, and the new one has just begun, so the count is still
  // zero.
  EXPECT_EQ(GameData::data->blinksCount, 0);
}

}  // namespace
}  // namespace ns
