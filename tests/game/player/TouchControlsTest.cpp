/*
 * Tests the touch sticks, the run button and the control tips, first alone and then joined to a
 * full player. Pointer events reach the sticks through direct handler calls or through simulated
 * touches and mouse moves. The sticks publish their results in static fields, from which the
 * player takes its movement and view. PlayerScene::SetUp clears those fields, so each test starts
 * with both sticks at rest.
 */
#include "PlayerTestScene.h"
#include "engine/core/Engine.h"
#include "game/player/ControlsTips.h"
#include "game/player/JoystickStickyArea.h"
#include "game/player/RunBtnCntrl.h"
#include "game/player/TouchRect.h"

namespace ns::test {
namespace {

class TouchControls : public PlayerScene {
 protected:
  void SetUp() override {
    PlayerScene::SetUp();
    // The screen has the size of the reference canvas, so widget positions and pointer positions
    // are the same pixels. The stick radius of 120 expected below depends on it.
    Screen::width = 1920;
    Screen::height = 1080;
  }
  // A widget centred on a screen point of the 1920 x 1080 reference canvas.
  static GameObject* Widget(const std::string& name, Vector2 center, Transform* parent) {
    GameObject* go = GameObject::Create(name, parent);
    auto* rt = go->AddComponent<RectTransform>();
    // Only a widget whose parent has no RectTransform is placed by `center`, counted from the
    // lower left corner. Below another widget `center` is ignored and the default anchors stay,
    // which is how the knobs sit on their bases.
    if (!parent || !parent->gameObject()->GetComponent<RectTransform>()) {
      rt->anchorMin = rt->anchorMax = Vector2(0, 0);
      rt->anchoredPosition = center;
    }
    rt->sizeDelta = Vector2(200, 200);
    go->AddComponent<Image>();
    return go;
  }
  static PointerEventData At(Vector2 p) { return PointerEventData{0, p, Vector2(0), p}; }

  JoystickLeft* BuildLeft(Transform* parent) {
    GameObject* base = Widget("LeftBase", {300, 300}, parent);
    GameObject* knob = Widget("LeftKnob", {0, 0}, &base->transform());
    auto* j = base->AddComponent<JoystickLeft>();
    j->backgroundImage = base;
    j->stick = knob;
    return j;
  }
  JoystickRight* BuildRight(Transform* parent) {
    GameObject* base = Widget("RightBase", {1500, 400}, parent);
    GameObject* knob = Widget("RightKnob", {0, 0}, &base->transform());
    auto* j = base->AddComponent<JoystickRight>();
    j->backgroundImage = base;
    j->stick = knob;
    // The same range as the player's yBorders, so stick and camera stop at the same pitch.
    j->rotationYMaxAngles = {-60, 70};
    return j;
  }
  // A drag of `pixels` to the right in steps of `step`, then release. The first step of a drag
  // only sets the reference, so it does not turn the view.
  static void DragRight(JoystickRight* j, Vector2 from, float pixels, float step = 1) {
    j->OnPointerDown(At(from));
    j->OnBeginDrag(At(from));
    // A drag of 120 px makes 120 calls, of which 119 turn the view. At 20 degrees per 120 px that
    // is 19.8, which is why the tests allow a small tolerance. The 1e-3 keeps rounding from
    // dropping the last step.
    for (float x = step; x <= pixels + 1e-3f; x += step) j->OnDrag(At(from + Vector2(x, 0)));
    j->OnPointerUp(At(from + Vector2(pixels, 0)));
  }
};

TEST_F(TouchControls, MoveStickRadiusAndClampOnFullHdScreen) {
  GameObject* ui = GameObject::Create("UI");
  ui->AddComponent<Canvas>();
  JoystickLeft* j = BuildLeft(&ui->transform());
  // The stick works out its radius once it runs, so a frame must pass before the first event.
  RunFrames(1);
  EXPECT_EQ(j->stickMovement, 120);

  j->OnPointerDown(At({300, 300}));
  // 240 px to the right is twice the radius, so the value stops at 1 and the knob at 120.
  j->OnDrag(At({540, 300}));
  EXPECT_FLOAT_EQ(JoystickLeft::positionX, 1);
  EXPECT_FLOAT_EQ(JoystickLeft::positionY, 0);
  EXPECT_NEAR(j->stickRectTransform->anchoredPosition.x, 120, 1e-3f);

  // 60 px below the centre is half the radius, which gives -0.5.
  j->OnDrag(At({300, 240}));
  EXPECT_FLOAT_EQ(JoystickLeft::positionX, 0);
  EXPECT_FLOAT_EQ(JoystickLeft::positionY, -0.5f);

  j->OnPointerUp(At({300, 240}));
  EXPECT_EQ(JoystickLeft::positionY, 0.f);
  EXPECT_EQ(j->stickRectTransform->anchoredPosition, Vector2(0));
}

TEST_F(TouchControls, AStickyStickComesUpUnderTheFingerOnItsAreaAndGoesOnRelease) {
  GameObject* ui = GameObject::Create("UI");
  ui->AddComponent<Canvas>();
  GameObject* area = Widget("MoveArea", {480, 540}, &ui->transform());
  // Covers the left half of the screen, and the clear colour keeps the area itself from being
  // seen.
  area->GetComponent<RectTransform>()->sizeDelta = {960, 1080};
  area->GetComponent<Image>()->color = Color::Clear();
  JoystickLeft* j = BuildLeft(&ui->transform());
  j->sticky = true;
  j->leftAreaForStickyJoystick = area;
  area->AddComponent<JoystickStickyArea>()->joystick = j;
  RunFrames(1);
  ASSERT_FALSE(j->backgroundImage->activeSelf()) << "hidden until a thumb lands";

  // The touch lands away from the stick's own place at (300, 300), so the base has to move to the
  // finger.
  input.BeginTouch(1, {600, 500});
  RunFrames(1);
  EXPECT_TRUE(j->backgroundImage->activeSelf());
  EXPECT_EQ(TouchRect::ScreenCenter(j->backgroundImage), Vector2(600, 500));
  // The finger climbs 300 px in steps of 20, well past the radius, so the value must end at
  // exactly 1.
  for (int y = 520; y <= 800; y += 20) {
    input.MoveTouch(1, {600, float(y)});
    RunFrames(1);
  }
  EXPECT_FLOAT_EQ(JoystickLeft::positionY, 1);
  EXPECT_FLOAT_EQ(JoystickLeft::positionX, 0);
  input.EndTouch(1);
  RunFrames(1);
  EXPECT_FALSE(j->backgroundImage->activeSelf());
  EXPECT_EQ(JoystickLeft::positionY, 0.f);
}

TEST_F(TouchControls, LookDragTurnsTenDegreesPerRadiusTimesSensitivityWithoutJumps) {
  GameObject* ui = GameObject::Create("UI");
  ui->AddComponent<Canvas>();
  JoystickRight* j = BuildRight(&ui->transform());
  j->sensitivity = 2;
  RunFrames(1);
  EXPECT_EQ(j->stickMovement, 120);

  // A drag of one radius turns 10 x 2 = 20 degrees.
  DragRight(j, {1500, 400}, 120);
  EXPECT_NEAR(JoystickRight::rotX, 20, 0.5f);
  // A second drag continues from there, whatever the finger's new start.
  DragRight(j, {1300, 500}, 120);
  // The new start must not add a turn of its own: 20 + 20 gives 40. The tolerance doubles because
  // each drag loses its first step.
  EXPECT_NEAR(JoystickRight::rotX, 40, 1);
  EXPECT_EQ(JoystickRight::positionX, 0.f);
}

TEST_F(TouchControls, LookPitchStaysInItsRangeAndYawWraps) {
  GameObject* ui = GameObject::Create("UI");
  ui->AddComponent<Canvas>();
  JoystickRight* j = BuildRight(&ui->transform());
  // At 10 the view turns 100 degrees per 120 px, so the 400 px climb asks for more than 300
  // degrees and must stop at 70.
  j->sensitivity = 10;
  RunFrames(1);
  j->OnPointerDown(At({1500, 400}));
  j->OnBeginDrag(At({1500, 400}));
  for (int y = 4; y <= 400; y += 4) j->OnDrag(At({1500.f, 400.f + y}));
  EXPECT_FLOAT_EQ(JoystickRight::rotY, 70);
  j->OnPointerUp(At({1500, 800}));

  JoystickRight::rotX = 350;
  DragRight(j, {1500, 400}, 60);  // about +50 degrees
  // 59 px count, which is about 49 degrees, and 350 + 49 = 399 comes round to about 39. Without
  // the wrap the value would lie far above the upper bound.
  EXPECT_GT(JoystickRight::rotX, -20.f);
  EXPECT_LT(JoystickRight::rotX, 40.f);
}

class MobilePlayer : public TouchControls {
 protected:
  void BuildMobile() {
    // The platform is set before the player exists, so the player starts out as a mobile one.
    Application::SetPlatform(RuntimePlatform::Phone);
    // The intro is left running here because the sticks and the button must be attached before the
    // player's first frame. It is waited out at the end instead.
    BuildPlayer(false);
    controls = GameObject::Create("MobileControls", &GameObject::Find("GAME_UI")->transform());
    left = BuildLeft(&controls->transform());
    right = BuildRight(&controls->transform());
    GameObject* run = Widget("RunBtn", {1700, 200}, &controls->transform());
    runBtn = run->AddComponent<RunBtnCntrl>();
    runBtn->imgs = {run->GetComponent<Image>()};
    // White at rest and red while held, so the tests read the green part as the button's state: 1
    // when free, 0 when pressed.
    runBtn->colors = {Color::White(), Color(1, 0, 0, 1)};
    player->mobileControls = controls;
    player->rightJoystick = right;
    RunUntil([&] { return player->ControlsEnabled(); }, 2, 0.02f);
    RunFrames(2, 0.02f);
  }
  GameObject* controls = nullptr;
  JoystickLeft* left = nullptr;
  JoystickRight* right = nullptr;
  RunBtnCntrl* runBtn = nullptr;
};

TEST_F(MobilePlayer, HalfDeflectionMovesAtFullSpeedAndLookFollowsTheDrag) {
  BuildMobile();
  EXPECT_TRUE(player->IsMobile());
  EXPECT_TRUE(controls->activeSelf());
  left->OnPointerDown(At({300, 300}));
  // Half the radius, yet the step measured below is the full walking distance of 0.04: the stick
  // gives the direction, not the speed.
  left->OnDrag(At({300, 360}));
  EXPECT_FLOAT_EQ(JoystickLeft::positionY, 0.5f);
  RunFrames(2, 0.02f);
  Vector3 start = playerT->position();
  int steps = 0;
  for (int i = 0; i < 50; ++i) {
    Engine::Frame(0.02f);
    steps += Engine::lastFrameSteps();
  }
  EXPECT_NEAR(Vec3::Distance(playerT->position(), start) / float(steps), 0.04f, 1e-3f);

  // The player passes its sensitivity on to the right stick, and the turn of 20 degrees below
  // depends on that.
  player->SetSensitivity(2);
  EXPECT_EQ(right->sensitivity, 2.f);
  DragRight(right, {1500, 400}, 120);
  RunFrames(1, 0.02f);
  EXPECT_NEAR(player->CamX(), 20, 0.5f);
}

TEST_F(MobilePlayer, HidingTheControlsWhileRunHeldStopsRunning) {
  BuildMobile();
  runBtn->OnPointerDown(At({1700, 200}));
  EXPECT_TRUE(player->RunRequest());
  EXPECT_EQ(runBtn->imgs[0]->color.g, 0.f);
  // The finger is still down and no release event follows, so the button has to drop its request
  // and its colour when it is hidden.
  player->SetState(false, true, true);
  EXPECT_FALSE(controls->activeSelf());
  EXPECT_FALSE(player->RunRequest());
  EXPECT_EQ(runBtn->imgs[0]->color.g, 1.f);
}

TEST_F(MobilePlayer, LeavingACabinetPutsTheJoysticksBackOnTheView) {
  BuildMobile();
  JoystickRight::rotX = 77;
  JoystickRight::rotY = 5;
  RunFrames(1, 0.02f);
  // Set after the frame, like a stick that was still held on leaving. It must be cleared, or the
  // player would walk off by itself.
  JoystickLeft::positionX = 1;
  player->ComeOutOfCabinet();
  EXPECT_EQ(JoystickLeft::positionX, 0.f);
  // Stick and camera must agree, or the next drag would start from another angle and make the view
  // jump.
  EXPECT_EQ(JoystickRight::rotX, player->CamX());
  EXPECT_EQ(JoystickRight::rotY, player->CamY());
}

TEST_F(MobilePlayer, MouseActsAsATouchPointerOnBothSticks) {
  BuildMobile();
  Cursor::lockState = CursorLockMode::None;
  // Presses at `from` for one frame, then moves to `to` in equal steps. The button is still down
  // when it returns, so the caller decides how long to hold and when to let go.
  auto drag = [&](Vector2 from, Vector2 to, int frames) {
    input.next.mousePosition = from;
    input.next.mouseButtons[0] = true;
    RunFrames(1, 0.02f);
    for (int i = 1; i <= frames; ++i) {
      input.next.mousePosition = from + (to - from) * (float(i) / float(frames));
      RunFrames(1, 0.02f);
    }
  };
  drag({300, 300}, {300, 420}, 10);
  EXPECT_FLOAT_EQ(JoystickLeft::positionY, 1);
  Vector3 start = playerT->position();
  // Ten frames at 0.04 make about 0.4 units while the stick is held still, so 0.3 leaves some
  // room.
  RunFrames(10, 0.02f);
  EXPECT_GT(playerT->position().z - start.z, 0.3f);
  input.next.mouseButtons[0] = false;
  RunFrames(2, 0.02f);
  EXPECT_EQ(JoystickLeft::positionY, 0.f);

  player->SetSensitivity(2);
  // Forty steps of 5 px. Even the full 200 px would give only 200 / 120 x 20 = 33.3 degrees, so a
  // result above 34 would mean the view had jumped.
  drag({1500, 400}, {1700, 400}, 40);
  input.next.mouseButtons[0] = false;
  RunFrames(2, 0.02f);
  // 200 px less the drag threshold and the first step, at 10 x 2 degrees per 120 px.
  EXPECT_GT(player->CamX(), 25.f);
  EXPECT_LT(player->CamX(), 34.f);
}

class Tips : public PlayerScene {
 protected:
  // The tips need no player, so only their own object is made.
  ControlsTips* Build() {
    GameObject* go = GameObject::Create("Tips");
    return go->AddComponent<ControlsTips>();
  }
};

TEST_F(Tips, HiddenAfterShowTime) {
  ControlsTips* tips = Build();
  RunSeconds(29.5f, 0.05f);
  EXPECT_TRUE(tips->gameObject()->activeSelf());
  // They are still up at 29.5 s and gone at 30.5 s. Running out of time leaves the setting on, so
  // they can show again later.
  RunSeconds(1, 0.05f);
  EXPECT_FALSE(tips->gameObject()->activeSelf());
  EXPECT_TRUE(GameData::data->showControlTips);
}

TEST_F(Tips, TKeyHidesThemForGood) {
  ControlsTips* tips = Build();
  RunFrames(2);
  input.Press(KeyCode::T);
  RunFrames(1);
  EXPECT_FALSE(tips->gameObject()->activeSelf());
  // Unlike the timeout, the key also clears the setting in the game data.
  EXPECT_FALSE(GameData::data->showControlTips);
}

TEST_F(Tips, NeverShownWhenSwitchedOffOrWithoutARecord) {
  GameData::data->showControlTips = false;
  ControlsTips* tips = Build();
  RunFrames(1);
  EXPECT_FALSE(tips->gameObject()->activeSelf());
  // With no game data at all the tips must hide as well, without reading the missing record.
  GameData::data.reset();
  tips = Build();
  RunFrames(1);
  EXPECT_FALSE(tips->gameObject()->activeSelf());
}

}  // namespace
}  // namespace ns::test
