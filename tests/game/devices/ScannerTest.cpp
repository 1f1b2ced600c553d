/*
 * Drives the hand-held scanner through key presses, player links and direct calls, then reads its
 * display widgets, sounds, subtitles and events. Build sets up the level, camera, scanner and one
 * distant monster, runs a frame so that they start, and then unlocks the device; Raise brings it
 * up and waits for the animation to end. Radar checks rest on the squared ground distance, which
 * sets both where a mark sits and how fast the beeps come.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "game/bot/ScannerSkill.h"
#include "game/core/LevelFixture.h"
#include "game/devices/BatterySpawner.h"
#include "game/devices/ScannerCntrl.h"
#include "game/monsters/SmilerCntrl.h"
#include "game/player/PlayerLinks.h"

namespace ns {
namespace {

constexpr float kMove = 0.4f;  // length of the test's show and hide clips

std::shared_ptr<AnimationClip> Anim(const std::string& name, float length,
                                    std::vector<AnimationEvent> events) {
  auto c = std::make_shared<AnimationClip>();
  c->name = name;
  c->length = length;
  c->events = std::move(events);
  return c;
}

RecordingMixer& Mixer() { return *dynamic_cast<RecordingMixer*>(&AudioMixer::Current()); }

// The level fixture plus a camera at the origin looking along +Z, the scanner with its display
// widgets and animations, and a monster stand-in in the Smiler's slot.
class ScannerTest : public test::LevelTest {
 protected:
  void SetUp() override {
    LevelTest::SetUp();
    // Monster marks and beeps appear only while this static flag is set, so it is on for each test
    // and cleared afterwards to keep it from leaking into the next.
    SmilerCntrl::Active = true;
  }
  void TearDown() override {
    SmilerCntrl::Active = false;
    LevelTest::TearDown();
  }

  void Build(bool unlock = true, int levers = 1) {
    BuildLevel(levers);
    GameObject* camObj = GameObject::Create("Main Camera");
    camObj->tag = "MainCamera";
    cam = camObj->AddComponent<Camera>();
    camObj->transform().SetPosition({0, 1.6f, 0});

    GameObject* obj = GameObject::Create("Scanner");
    obj->AddComponent<AudioSource>();
    auto* anim = obj->AddComponent<Animator>();
    auto ctl = std::make_shared<AnimatorController>();
    // Show makes the model visible at its start and Hide removes it at its end, so it is seen
    // throughout both moves. AnimEnd marks the end of a move, after which X is accepted again;
    // Shown and Hidden are immediate poses and send none.
    ctl->states = {{"Show", Anim("Show", kMove, {{0, "ShowModel"}, {kMove, "AnimEnd"}}), 1},
                   {"Hide", Anim("Hide", kMove, {{kMove, "HideModel"}, {kMove, "AnimEnd"}}), 1},
                   {"Shown", Anim("Shown", 0.1f, {{0, "ShowModel"}}), 1},
                   {"Hidden", Anim("Hidden", 0.1f, {{0, "HideModel"}}), 1}};
    ctl->defaultState = "Hidden";
    anim->controller = ctl;
    sc = obj->AddComponent<ScannerCntrl>();
    sc->model = GameObject::Create("Model", &obj->transform());
    sc->timeTxt = Widget<Text>("Clock");
    sc->batteryTxt = Widget<Text>("Percent");
    sc->batteryPP = Widget<Image>("Charge");
    sc->radarGradient = Widget<RectTransform>("Sweep");
    sc->scannerUI = GameObject::Create("Radar");
    sc->lowBatteryMessage = Hidden("LowBattery");
    sc->exitMark = Widget<RectTransform>("ExitMark");
    sc->exitMark->gameObject()->SetActive(false);
    sc->markParent = &GameObject::Create("Marks")->transform();
    sc->leverMarkTemplate = [] {
      GameObject* m = GameObject::Create("LeverMark");
      m->AddComponent<RectTransform>();
      return m;
    };
    for (int i = 0; i < ScannerCntrl::kMonsterSlots; ++i) {
      GameObject* m = GameObject::Create("EnemyMark" + std::to_string(i));
      sc->enemyMarks[size_t(i)] = m->AddComponent<RectTransform>();
      sc->enemyMarkImgs[size_t(i)] = m->AddComponent<Image>();
      sc->enemyMarkImgs[size_t(i)]->color = Color(1, 0, 0, 0);
    }
    sc->beepClip = Clip("beep");
    sc->activateClip = Clip("on");
    sc->deactivateClip = Clip("off");
    monster = &GameObject::Create("Monster")->transform();
    // 50 units away is 2500 squared, far over the range of 100, so the monster stays off the radar
    // until a test moves it.
    monster->SetPosition({0, 0, 50});
    sc->monsters[0] = monster;
    // The frame lets the scanner start in its locked state before the unlock below.
    RunFrames(1);
    if (unlock) sc->SetLockState(false);
  }

  // X down for one frame, then up.
  void PressX() { Tap(KeyCode::X); }
  // Waits a little longer than the clip, because a press during the move would be refused.
  void Raise() {
    PressX();
    RunSeconds(kMove + 0.1f);
    ASSERT_TRUE(sc->IsActive());
    ASSERT_FALSE(sc->IsLocked());
  }
  int Heard(const std::string& clip) const { return Mixer().CountPlays(clip); }

  Camera* cam = nullptr;
  ScannerCntrl* sc = nullptr;
  Transform* monster = nullptr;
};

TEST_F(ScannerTest, XIsRefusedBeforeTheIntroEndsAndWhileTheDeviceMoves) {
  Build(false);
  EXPECT_FALSE(sc->model->activeSelf());
  PressX();  // the intro has not unlocked it yet
  EXPECT_FALSE(sc->IsActive());

  PlayerLinks::ScannerUnlock();  // the intro's end
  PressX();
  EXPECT_TRUE(sc->IsActive());
  EXPECT_TRUE(sc->model->activeSelf());
  EXPECT_EQ(Heard("on"), 1);
  PressX();  // still moving
  EXPECT_TRUE(sc->IsActive());
  RunSeconds(kMove);
  PressX();
  EXPECT_FALSE(sc->IsActive());
  RunSeconds(kMove + 0.1f);
  EXPECT_FALSE(sc->model->activeSelf());
  EXPECT_EQ(Heard("off"), 1);
  // One event for raising and one for lowering: the two refused presses leave no trace.
  EXPECT_EQ(EventsOf("scanner").size(), 2u);
}

TEST_F(ScannerTest, DeathPutsItAwayAnimatedAndTeleportHidesItAtOnce) {
  Build();
  Raise();
  PlayerLinks::ScannerPutAway();
  EXPECT_FALSE(sc->IsActive());
  EXPECT_TRUE(sc->IsLocked());
  EXPECT_EQ(Heard("off"), 1);
  RunSeconds(kMove + 0.1f);
  EXPECT_FALSE(sc->model->activeSelf());

  sc->SetLockState(false);
  Raise();
  PlayerLinks::ScannerHide();
  RunFrames(1);
  EXPECT_FALSE(sc->IsActive());
  EXPECT_FALSE(sc->model->activeSelf());
  EXPECT_TRUE(sc->IsLocked());
  EXPECT_EQ(Heard("off"), 1);  // no sound for the immediate pose
  PressX();
  EXPECT_FALSE(sc->IsActive());
}

TEST_F(ScannerTest, BatteryDrainsOnlyWhileRaisedAndRunsOutNoticedByItsPeriodicCheck) {
  Build();
  auto* spawner = GameObject::Create("BatterySpawner")->AddComponent<BatterySpawner>();
  for (int i = 0; i < 3; ++i) spawner->possibleBatteryPickups.push_back(GameObject::Create("B"));
  // This frame lets the spawner start and hide its batteries, so the ones visible later come from
  // the scanner running out.
  RunFrames(1);
  RunSeconds(5);
  EXPECT_FLOAT_EQ(sc->BatteryCharge(), 100);
  Raise();
  RunSeconds(4);
  // The drain is 0.5 per second over 4 s, the 0.5 s wait in Raise and the frame of the key press:
  // about 4.53 s, leaving 97.73.
  EXPECT_NEAR(sc->BatteryCharge(), 100 - 0.5f * (4 + kMove + 0.1f + 1.f / 30), 0.05f);

  // 0.3 lasts 0.6 s at that rate, but the device goes dead only at its next periodic check, so up
  // to 11 s are allowed.
  sc->SetBatteryCharge(0.3f);
  RunUntil([&] { return !sc->BatteryActive(); }, 11);
  ASSERT_FALSE(sc->BatteryActive());
  EXPECT_EQ(sc->batteryTxt->text(), "0%");
  EXPECT_FLOAT_EQ(sc->batteryPP->fillAmount, 0);
  EXPECT_FALSE(sc->scannerUI->activeSelf());
  EXPECT_TRUE(sc->lowBatteryMessage->activeSelf());
  int shown = 0;
  for (GameObject* b : spawner->possibleBatteryPickups) shown += b->activeSelf();
  EXPECT_EQ(shown, 3);  // fewer places than the least count: all of them
  RunFrames(2);
  EXPECT_EQ(subtitleTxt->text(), "Oh no! I need to find a replacement battery.");

  // Empty: X still moves it, silently, and nothing turns or drains.
  const int on = Heard("on"), off = Heard("off");
  const Quaternion sweep = sc->radarGradient->transform()->localRotation();
  PressX();
  RunSeconds(kMove + 0.1f);
  EXPECT_FALSE(sc->IsActive());
  PressX();
  RunSeconds(kMove + 0.1f);
  EXPECT_TRUE(sc->IsActive());
  EXPECT_EQ(Heard("on"), on);
  EXPECT_EQ(Heard("off"), off);
  EXPECT_EQ(sc->radarGradient->transform()->localRotation(), sweep);
  EXPECT_FLOAT_EQ(sc->BatteryCharge(), 0);
}

TEST_F(ScannerTest, RechargeRefillsAndPlaysTheSwitchOnSoundOnlyWhenRaisedAndEmpty) {
  struct Case {
    bool empty, raised;
    int switchOn;
  };
  for (Case c : {Case{false, false, 0}, Case{true, false, 0}, Case{true, true, 1}}) {
    SCOPED_TRACE(testing::Message() << "empty " << c.empty << " raised " << c.raised);
    Engine::Reset();
    levers.clear();
    Mixer().log.clear();
    Build();
    auto* spawner = GameObject::Create("BatterySpawner")->AddComponent<BatterySpawner>();
    spawner->possibleBatteryPickups = {GameObject::Create("B")};
    RunFrames(1);
    if (c.raised) Raise();
    sc->SetBatteryCharge(c.empty ? 0 : 40);
    // Setting the charge to 0 does not switch the battery off by itself; the wait is for the check
    // that does, which also runs while the scanner is lowered.
    if (c.empty) RunUntil([&] { return !sc->BatteryActive(); }, 11);
    const int before = Mixer().Count(RecordingMixer::Entry::Play, "on");
    sc->Recharge();
    EXPECT_FLOAT_EQ(sc->BatteryCharge(), 100);
    EXPECT_TRUE(sc->BatteryActive());
    EXPECT_TRUE(sc->scannerUI->activeSelf());
    EXPECT_FALSE(sc->lowBatteryMessage->activeSelf());
    EXPECT_FALSE(spawner->possibleBatteryPickups[0]->activeSelf());
    EXPECT_EQ(Mixer().Count(RecordingMixer::Entry::Play, "on") - before, c.switchOn);
    if (c.empty) {
      EXPECT_EQ(sc->batteryTxt->text(), "100%");
    }
    RunSeconds(3.5f);  // after the low-battery line, which is important
    ASSERT_FALSE(Lines().empty());
    EXPECT_EQ(Lines().back(), "Battery replaced");
  }
}

TEST_F(ScannerTest, MonsterMarksFollowTheRangeAndTheActiveFlag) {
  // The point (6, 8) gives 36 + 64 = 100, just in range, while 10.01 gives 100.2 and is out. The
  // last case is close enough but inactive, so it must stay hidden and silent.
  struct Case {
    Vector3 at;
    bool active;
    bool shown;
  };
  // The range is compared with the squared distance: 100 means 10 metres; heights are ignored.
  const Case cases[] = {{{0, 5, 10}, true, true},
                        {{6, 0, 8}, true, true},
                        {{0, 0, 10.01f}, true, false},
                        {{0, 0, 3}, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.at.x << "," << c.at.z << " active " << c.active);
    Engine::Reset();
    levers.clear();
    Mixer().log.clear();
    Build();
    Raise();
    RunSeconds(1);  // past the first beep's wait
    SmilerCntrl::Active = c.active;
    monster->SetPosition(c.at);
    RunFrames(1);
    EXPECT_EQ(sc->enemyMarkImgs[0]->color.a > 0.9f, c.shown);
    EXPECT_EQ(Heard("beep") > 0, c.shown);
    // At a squared distance of 100 the beeps are about 0.89 s apart, so half a second later the
    // mark has faded and no new beep has lit it.
    RunSeconds(0.5f);
    EXPECT_LT(sc->enemyMarkImgs[0]->color.a, 0.9f);  // fading between beeps
  }
}

TEST_F(ScannerTest, MarkRadiusAndBeepDelayFollowTheDistance) {
  Build();
  Raise();
  // The radius is the squared distance divided by 1.5, held between 10 and 100: 0.5 gives 0.33 and
  // is raised to 10, 100 gives 66.667, 400 gives 266.7 and is cut to 100. The delay grows with it
  // from 0.25 to 1, but not in proportion.
  struct Case {
    float d2, radius, delay;
  };
  for (Case c :
       {Case{0.5f, 10, 0.25f}, Case{100, 66.667f, 0.8889f}, Case{150, 100, 1}, Case{400, 100, 1}}) {
    SCOPED_TRACE(c.d2);
    sc->UpdateMarkPos(monster, sc->enemyMarks[1], c.d2, 1);
    EXPECT_NEAR(glm::length(sc->enemyMarks[1]->anchoredPosition), c.radius, 1e-3f);
    EXPECT_NEAR(sc->BeepDelay()[1], c.delay, 1e-3f);
  }
  // Levers and the exit leave the beeps alone.
  sc->UpdateMarkPos(monster, sc->exitMark, 0.5f, -1);
  // In slot 1 a distance of 0.5 would have set the delay to 0.25; it is still the 1 left by the
  // last case.
  EXPECT_NEAR(sc->BeepDelay()[1], 1, 1e-3f);
}

TEST_F(ScannerTest, MarksTurnWithTheView) {
  Build();
  // On the radar y is ahead of the view and x is to its right. Turned by 90 degrees the camera
  // faces +X, so a target there moves from the right to straight up, and one at +Z moves to the
  // left.
  struct Case {
    float yaw;
    Vector3 target;
    Vector2 mark;  // direction on the radar
  };
  const Case cases[] = {{0, {0, 0, 5}, {0, 1}},   {0, {5, 0, 0}, {1, 0}},
                        {0, {0, 0, -5}, {0, -1}}, {90, {5, 0, 0}, {0, 1}},
                        {90, {0, 0, 5}, {-1, 0}}, {-45, {-3, 0, 3}, {0, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "yaw " << c.yaw);
    cam->transform()->SetRotation(Quat::Euler(0, c.yaw, 0));
    monster->SetPosition(c.target);
    // The squares 25 and 18 give radii of 16.7 and 12, clear of both limits, so the mark still
    // holds the exact distance and can be turned back into a world position below.
    const float d2 = c.target.x * c.target.x + c.target.z * c.target.z;
    sc->UpdateMarkPos(monster, sc->enemyMarks[0], d2, 0);
    const Vector2 dir = glm::normalize(sc->enemyMarks[0]->anchoredPosition);
    EXPECT_NEAR(dir.x, c.mark.x, 1e-3f);
    EXPECT_NEAR(dir.y, c.mark.y, 1e-3f);
    // The bot reads the mark back into the world.
    const Vector3 back = ScannerSkill::MarkToWorld(sc->enemyMarks[0]->anchoredPosition, c.yaw,
                                                   cam->transform()->position(), 100, 14);
    EXPECT_NEAR(back.x, c.target.x, 0.05f);
    EXPECT_NEAR(back.z, c.target.z, 0.05f);
  }
}

TEST_F(ScannerTest, LeverMarksWithShowTargetsAndTheExitMarkAfterTheLastLeverInClassic) {
  // Both settings come before Build, because the lever marks are made as the scanner starts.
  GameData::data->gameMode = 1;
  GameData::data->showTargets = true;
  Build(true, 2);
  ASSERT_EQ(sc->LeverMarks().size(), 2u);
  EXPECT_EQ(sc->LeverMarks()[0].markT->transform()->parent(), sc->markParent);
  Raise();
  levers[0]->transform()->SetPosition({0, 1, 6});
  RunFrames(1);
  EXPECT_NEAR(sc->LeverMarks()[0].markT->anchoredPosition.y, 24, 1e-3f);
  sc->RemoveLeverFromMarkList(levers[0]->transform());
  ASSERT_EQ(sc->LeverMarks().size(), 1u);
  EXPECT_EQ(sc->LeverMarks()[0].objT, levers[1]->transform());

  EXPECT_FALSE(sc->ExitMarkEnabled());
  // Lever 0 is already off the list but has not been pulled, so both pulls are needed to bring up
  // the exit mark.
  for (LeverCntrl* l : levers) l->Interact();
  ASSERT_TRUE(sc->ExitMarkEnabled());
  EXPECT_TRUE(sc->exitMark->gameObject()->activeSelf());
  for (float x : {5.f, -6.f}) {
    exit->transform()->SetPosition({x, 0, 0});
    RunFrames(1);
    // The exit sits to one side, so its offset keeps the sign of x: 5 gives 16.67 and -6 gives
    // -24.
    EXPECT_NEAR(sc->exitMark->anchoredPosition.x, x * x / 1.5f * (x > 0 ? 1 : -1), 1e-2f);
  }
}

TEST_F(ScannerTest, NoLeverMarksWithoutShowTargets) {
  GameData::data->showTargets = false;
  Build(true, 2);
  EXPECT_TRUE(sc->LeverMarks().empty());
}

TEST_F(ScannerTest, ClockAndPercentText) {
  EXPECT_EQ(ScannerCntrl::FormatClock(7, 5), "07:05");
  EXPECT_EQ(ScannerCntrl::FormatClock(23, 59), "23:59");
  Build();
  EXPECT_EQ(sc->timeTxt->text().size(), 5u);  // set at once when it starts
  // 99.9 must read 99%, since the text drops the fraction while the bar keeps it.
  sc->SetBatteryCharge(99.9f);
  sc->UpdateBatteryCharge();
  EXPECT_EQ(sc->batteryTxt->text(), "99%");
  EXPECT_NEAR(sc->batteryPP->fillAmount, 0.999f, 1e-4f);
}

}  // namespace
}  // namespace ns
