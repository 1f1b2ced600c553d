/*
 * Drives the player through small built scenes to check what the crosshair ray selects, what using
 * the target does, how almond water behaves and how hiding in a cabinet works. A typical test
 * places objects, waits in Cast until a ray has run, presses a key with Tap and reads the result
 * from the player, the counters in GameData and the recorded events. The order matters, because
 * the key acts on the target that the last ray found. PlayerCabinet adds an animated cabinet to
 * the same set-up.
 */
#include "PlayerTestScene.h"

namespace ns::test {
namespace {

class PlayerInteraction : public PlayerScene {
 protected:
  // go must carry an Outline, since the component is used without a null check.
  static bool Lit(GameObject* go) { return go->GetComponent<Outline>()->enabled(); }
  // Waits past the ray cast interval so that the next cast has run.
  void Cast() { RunSeconds(0.14f, 0.02f); }
};

// Eye height is 1.65: objects at that height straight ahead are under the crosshair.
constexpr float kEye = 1.65f;

TEST_F(PlayerInteraction, ObjectBehindAWallIsNeitherHighlightedNorUsable) {
  BuildPlayer();
  // Centred at height 1.5 and 3 tall, the wall spans 0 to 3 and so covers the eye at 1.65. The
  // bottle at distance 3 is within reach, which leaves the wall as the only reason to miss it.
  Box("Partition", {0, 1.5f, 2}, {4, 3, 0.2f});
  GameObject* bottle = Usable("AW", {0, kEye, 3});
  Cast();
  EXPECT_EQ(player->InteractObj(), nullptr);
  EXPECT_FALSE(Lit(bottle));
  Tap(KeyCode::E);
  EXPECT_TRUE(bottle->activeSelf());
  EXPECT_EQ(player->AWCount(), 0);
}

TEST_F(PlayerInteraction, ObjectBeyondReachIsIgnored) {
  BuildPlayer();
  GameObject* bottle = Usable("AW", {0, kEye, 6});
  Cast();
  EXPECT_EQ(player->InteractObj(), nullptr);
  EXPECT_FALSE(Lit(bottle));
}

TEST_F(PlayerInteraction, HighlightSwitchesInOneCastAndClearsWhenLookingAway) {
  BuildPlayer();
  GameObject* a = Usable("Battery", {0, kEye, 3});
  GameObject* b = Usable("Battery", {3, kEye, 3});
  Cast();
  EXPECT_EQ(player->InteractObj(), a);
  EXPECT_TRUE(Lit(a));
  EXPECT_TRUE(interactBtn->activeSelf());
  EXPECT_TRUE(crossInteract->activeSelf());
  EXPECT_FALSE(crossNormal->activeSelf());

  // b lies 3 to the side and 3 ahead, so a 45 degree turn faces it. It is about 4.2 away, still
  // within reach.
  Look(45, 0);
  Cast();
  EXPECT_EQ(player->InteractObj(), b);
  EXPECT_TRUE(Lit(b));
  EXPECT_FALSE(Lit(a));

  Look(-90, 0);
  Cast();
  EXPECT_EQ(player->InteractObj(), nullptr);
  EXPECT_FALSE(Lit(b));
  EXPECT_FALSE(interactBtn->activeSelf());
  EXPECT_FALSE(crossInteract->activeSelf());
  EXPECT_TRUE(crossNormal->activeSelf());
}

TEST_F(PlayerInteraction, PickingUpItemsHidesThemAndCounts) {
  BuildPlayer();
  GameObject* bottle = Usable("AW", {0, kEye, 2});
  Cast();
  Tap(KeyCode::E);
  EXPECT_FALSE(bottle->activeSelf());
  EXPECT_EQ(player->AWCount(), 1);
  EXPECT_EQ(player->awCounter->text(), "1");
  EXPECT_EQ(GameData::data->awLooted, 1);
  // The target is dropped along with the pick-up; otherwise the next press would act on a hidden
  // object.
  EXPECT_EQ(player->InteractObj(), nullptr);

  GameObject* battery = Usable("Battery", {0, kEye, 2.5f});
  Cast();
  // Mouse button 0 uses the target just as E does. It is down for one frame and up for the next,
  // which makes a single press.
  input.next.mouseButtons[0] = true;
  RunFrames(1, 0.02f);
  input.next.mouseButtons[0] = false;
  RunFrames(1, 0.02f);
  EXPECT_FALSE(battery->activeSelf());
  EXPECT_EQ(GameData::data->batteryLooted, 1);

  auto pickups = EventsOf("pickup");
  ASSERT_EQ(pickups.size(), 2u);
  EXPECT_EQ(pickups[0]["item"], "aw");
  EXPECT_EQ(pickups[1]["item"], "battery");
}

TEST_F(PlayerInteraction, FirstBottleLineOncePerLevel) {
  BuildPlayer();
  player->AddAW();
  player->AddAW();
  // Long enough for a second copy of the line to appear if the second bottle had queued one.
  RunSeconds(8, 0.02f);
  auto lines = Subtitles();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), "Almond water will help me to run longer"), 1);
  EXPECT_EQ(player->AWCount(), 2);
}

TEST_F(PlayerInteraction, SecondDrinkRefusedWhileAlmondWaterActs) {
  BuildPlayer();
  player->AddAW();
  player->AddAW();
  player->SetStamina(10);
  player->UseAW();
  EXPECT_EQ(player->Stamina(), 100.f);
  EXPECT_EQ(player->AWCount(), 1);
  // The meter's colour marks the effect: blue is at full while the water acts, and red is at full
  // once it has worn off.
  EXPECT_EQ(player->staminaMeterPP->color.b, 1.f);

  Tap(KeyCode::Q);
  EXPECT_EQ(player->AWCount(), 1);
  EXPECT_EQ(GameData::data->awUsed, 1);

  // By 10.1 seconds the effect is over, so the next press is accepted and the count falls from 1
  // to 0.
  RunSeconds(10.1f, 0.02f);
  EXPECT_FALSE(player->IsAWUsed());
  EXPECT_EQ(player->staminaMeterPP->color.r, 1.f);
  Tap(KeyCode::Q);
  EXPECT_EQ(player->AWCount(), 0);
  EXPECT_TRUE(player->IsAWUsed());
}

TEST_F(PlayerInteraction, NoDrinkWithoutBottlesOrWithControlsOff) {
  BuildPlayer();
  player->SetStamina(10);
  player->UseAW();
  EXPECT_EQ(player->Stamina(), 10.f);
  player->AddAW();
  // A bottle is in hand now, so the refusal comes from the controls being off and not from an
  // empty count.
  player->SetState(false, true, true);
  player->UseAW();
  EXPECT_EQ(player->AWCount(), 1);
}

class PlayerCabinet : public PlayerInteraction {
 protected:
  // The root carries what the ray needs: collider, layer, tag and outline. The model below it
  // carries the animation, and CamPoint marks where the camera goes while the player hides.
  void BuildCabinet() {
    GameObject* root = GameObject::Create("Cabinet");
    root->transform().SetPosition(Vector3(0, 1, 2.5f));
    root->tag = "Cabinet";
    root->layer = kInteractLayer;
    // The box is centred at depth 2.5 and 0.6 deep, so its front is 2.2 ahead. It spans heights
    // -0.5 to 2.5, which includes the eye at 1.65.
    root->AddComponent<BoxCollider>()->size = Vector3(1.4f, 3, 0.6f);
    root->AddComponent<Outline>()->SetEnabled(false);
    cabinet = root->AddComponent<CabinetCntrl>();
    GameObject* model = GameObject::Create("Model", &root->transform());
    auto* anim = model->AddComponent<Animator>();
    auto ctrl = std::make_shared<AnimatorController>();
    // Both clips finish with AnimEnd. They last 1 and 0.5 seconds, and the tests wait 1.5 and 1
    // seconds so that the event has fired.
    ctrl->states = {{"lockerAnim", Clip("locker", 1, "AnimEnd")},
                    {"lockerBurstOpen", Clip("burst", 0.5f, "AnimEnd")}};
    anim->controller = ctrl;
    model->AddComponent<CabinetAnimHelper>();
    cabinet->anim = anim;
    GameObject* point = GameObject::Create("CamPoint", &root->transform());
    point->transform().SetLocalPosition(Vector3(0, 0.6f, 0));
    // Turned by 180 degrees so that the hidden player looks back out of the cabinet.
    point->transform().SetLocalRotation(Quat::Euler(0, 180, 0));
    cabinet->camPoint = &point->transform();
  }
  CabinetCntrl* cabinet = nullptr;
};

TEST_F(PlayerCabinet, LeavingWithEWhileControlsOffKeepsTheView) {
  BuildPlayer();
  BuildCabinet();
  // Both angles differ from zero, so a view reset to straight ahead on leaving would be caught. At
  // the cabinet's front, 8 degrees moves the aim about 0.3 sideways, well inside the half width of
  // 0.7.
  Look(8, 12);
  const float yaw = player->CamX(), pitch = player->CamY();
  Cast();
  ASSERT_EQ(player->InteractObj(), cabinet->gameObject());

  Tap(KeyCode::E);
  EXPECT_TRUE(player->IsInLocker());
  EXPECT_FALSE(player->ControlsEnabled());
  EXPECT_EQ(player->gameObject()->tag, "Untagged");
  EXPECT_TRUE(cabinet->PlayerInside());
  EXPECT_EQ(GameData::data->hidesInLocker, 1);

  RunSeconds(1.5f, 0.02f);  // door animation over, camera glided in
  EXPECT_EQ(player->InteractObj(), cabinet->gameObject());
  EXPECT_TRUE(interactBtn->activeSelf());
  EXPECT_LT(Vec3::Distance(player->camT->position(), cabinet->camPoint->position()), 0.05f);
  EXPECT_FALSE(player->ControlsEnabled());

  input.MoveMouse(Vector2(300, 300));  // ignored while hidden
  // E has to work here although the controls are off, or the player could not get out.
  Tap(KeyCode::E);
  EXPECT_FALSE(cabinet->PlayerInside());
  // Leaving takes time: PlayerInside clears at once, but the controls return later, within 2
  // seconds at most.
  ASSERT_TRUE(RunUntil([&] { return player->ControlsEnabled(); }, 2, 0.02f));
  RunFrames(1, 0.02f);
  EXPECT_FALSE(player->IsInLocker());
  EXPECT_EQ(player->gameObject()->tag, "Player");
  EXPECT_NEAR(player->CamX(), yaw, 1e-3f);
  EXPECT_NEAR(player->CamY(), pitch, 1e-3f);
  EXPECT_EQ(player->camT->localPosition(), Vector3(0));
  // CamY and the camera's x angle have opposite signs, so a pitch of 12 is a rotation of -12 about
  // x.
  EXPECT_NEAR(Quat::Angle(player->camT->localRotation(), Quat::Euler(-pitch, 0, 0)), 0, 0.1f);

  auto hides = EventsOf("hide");
  ASSERT_EQ(hides.size(), 2u);
  EXPECT_EQ(hides[0]["inside"], true);
  EXPECT_EQ(hides[1]["inside"], false);
}

TEST_F(PlayerCabinet, BurstThrowsThePlayerOutOnceWithControlsBack) {
  BuildPlayer();
  BuildCabinet();
  Cast();
  Tap(KeyCode::E);
  RunSeconds(1.5f, 0.02f);
  // Unlike leaving with E, a burst gives the controls back within the call, so the checks follow
  // without a wait.
  cabinet->BurstOpen();
  EXPECT_FALSE(player->IsInLocker());
  EXPECT_TRUE(player->ControlsEnabled());
  EXPECT_FALSE(cabinet->PlayerInside());
  // The burst animation's end must not let the player out a second time.
  RunSeconds(1, 0.02f);
  // One event for going in and one for being thrown out; a second exit would make it 3.
  EXPECT_EQ(EventsOf("hide").size(), 2u);
}

}  // namespace
}  // namespace ns::test
