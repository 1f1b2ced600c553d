#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "backend/GlFixture.h"
#include "backend/desktop/PngWriter.h"
#include "content/LevelSceneFixture.h"
#include "content/Scenes.h"
#include "content/level/PlaceMarker.h"
#include "engine/nav/Nav.h"
#include "engine/physics/Physics.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "game/core/GameData.h"
#include "game/devices/DoorCntrl.h"
#include "game/devices/GateCntrl.h"
#include "game/devices/RedButtonCntrl.h"
#include "game/monsters/SmilerCntrl.h"
#include "game/player/PlayerCntrl.h"
#include "support/TestWorld.h"

namespace ns::content {
namespace {

// The real level, its map read from assets/levels/level1.txt.
class LevelDoors : public LevelSceneFixture {
 protected:
  void Load(int mode = 0) {
    GameData::data->gameMode = mode;
    LoadLevel(1);
  }
  static DoorCntrl* DoorNamed(const std::string& name) {
    GameObject* go = GameObject::Find(name);
    return go ? go->GetComponent<DoorCntrl>() : nullptr;
  }
  // A point of the map's grid (column, row) in the world, at the given height.
  static Vector3 Cell(float col, float row, float y = 0) { return {col, y, 64 - row}; }
  static float PathLength(Vector3 a, Vector3 b) {
    std::vector<Vector3> path;
    if (!NavGrid::FindPath(a, b, path)) return 1e9f;
    float len = 0;
    for (const Vector3& p : path) len += glm::distance(Vector2(a.x, a.z), Vector2(p.x, p.z)), a = p;
    return len;
  }
};

TEST_F(LevelDoors, MapPlacesBecomeUsableDoorsGatesAndButtons) {
  Load();
  auto doors = GameObject::FindObjectsOfType<DoorCntrl>();
  ASSERT_EQ(doors.size(), 4u);
  int locked = 0;
  for (DoorCntrl* d : doors) {
    SCOPED_TRACE(d->gameObject()->name);
    locked += d->isLocked;
    ASSERT_NE(d->doorColl, nullptr);
    EXPECT_TRUE(d->doorColl->enabled());
    EXPECT_FALSE(d->doorColl->isTrigger);
    // Looked at from a step in front, the ray finds a "Door" on the interaction layer that
    // leads back to this door, as the player's interaction needs.
    const Vector3 mid = d->doorColl->bounds().center;
    const Vector3 eye = Vector3(mid.x, 1.6f, mid.z) + d->trans->forward() * 1.5f;
    auto hit = Physics::Raycast(eye, Vector3(mid.x, 1.2f, mid.z) - eye, 3,
                                LayerMask::GetMask("Default", "Interact"));
    ASSERT_TRUE(hit && hit->transform);
    GameObject* obj = hit->transform->gameObject();
    EXPECT_EQ(obj->tag, "Door");
    EXPECT_EQ(obj->layer, LayerMask::NameToLayer("Interact"));
    EXPECT_EQ(obj->GetComponentInParent<DoorCntrl>(), d);
    EXPECT_NE(obj->GetComponent<Outline>(), nullptr);
  }
  EXPECT_EQ(locked, 1);
  auto gates = GameObject::FindObjectsOfType<GateCntrl>();
  ASSERT_EQ(gates.size(), 1u);
  EXPECT_EQ(gates[0]->state, GateCntrl::GateState::Opened);
  EXPECT_FALSE(gates[0]->aiObstacle->enabled());
  auto buttons = GameObject::FindObjectsOfType<RedButtonCntrl>();
  ASSERT_EQ(buttons.size(), 1u);
  EXPECT_EQ(buttons[0]->linkedGates, std::vector<GateCntrl*>{gates[0]});
  EXPECT_EQ(buttons[0]->gameObject()->tag, "RedButton");
  EXPECT_TRUE(SmilerCntrl::doorLink);
  for (const char* kind : {"door", "locked_door", "gate", "red_button"})
    EXPECT_TRUE(PlaceMarker::OfKind(kind).empty()) << kind;
}

TEST_F(LevelDoors, PathsGoThroughDoorsButRoundTheLockedOneAndTheWalledUpHalves) {
  Load();
  // Door_0 fills the upper cell of a two-cell passage; the lower one is walled up.
  EXPECT_LT(PathLength(Cell(23, 6.5f), Cell(27, 6.5f)), 5);
  EXPECT_FALSE(NavGrid::IsWalkable(Cell(25.5f, 7.5f)));
  // Room to room past the locked door means the long way round.
  EXPECT_GT(PathLength(Cell(35, 6.5f), Cell(41, 6.5f)), 30);
}

TEST_F(LevelDoors, PlayerOpensADoorByLookingAtItAndWalksThrough) {
  Load();
  RunSeconds(6);  // past the intro
  PlayerCntrl* p = PlayerCntrl::Instance;
  ASSERT_TRUE(p->ControlsEnabled());
  DoorCntrl* d = DoorNamed("Door_0");
  ASSERT_NE(d, nullptr);
  // Sent to the corridor west of the door, facing it (east).
  GameObject* spot = GameObject::Create("Spot");
  spot->transform().SetPositionAndRotation(Cell(23, 6.5f, 0.05f), Quat::Euler(0, 90, 0));
  p->TeleportTo(&spot->transform());
  RunSeconds(2.5f);
  ASSERT_TRUE(RunUntil([&] { return p->ControlsEnabled(); }, 10));
  RunSeconds(0.5f);
  ASSERT_NE(p->InteractObj(), nullptr);
  EXPECT_EQ(p->InteractObj()->GetComponentInParent<DoorCntrl>(), d);
  input.Press(KeyCode::E);
  RunFrames(1);
  input.Release(KeyCode::E);
  EXPECT_TRUE(d->isOpened);
  EXPECT_EQ(d->openDir, 1);  // from behind: it swings away, into the room
  RunSeconds(1);
  EXPECT_TRUE(d->doorColl->enabled());
  input.Press(KeyCode::W);
  RunSeconds(2.5f);
  input.Release(KeyCode::W);
  EXPECT_GT(p->transform()->position().x, 26.5f);
  EXPECT_EQ(GameData::data->doorsOpenedCount, 1);
}

TEST_F(LevelDoors, SmilerOpensTheDoorInItsWayAndShutsItBehindItself) {
  Load(1);
  RunSeconds(21);  // it wakes after its activation time
  SmilerCntrl* s = SmilerCntrl::Instance;
  ASSERT_NE(s, nullptr);
  // The player waits far away; the Smiler is called through Door_1 from the corridor above.
  PlayerCntrl::Instance->transform()->SetPosition(Cell(8.5f, 56.5f, 0.05f));
  DoorCntrl* d = DoorNamed("Door_1");
  ASSERT_NE(d, nullptr);
  s->agent()->Warp(Cell(30.5f, 13.5f));
  GameObject* noise = GameObject::Create("Noise");
  noise->transform().SetPosition(Cell(28.5f, 20.5f));
  s->SoundReaction(&noise->transform(), false);
  ASSERT_TRUE(RunUntil([&] { return d->isOpened; }, 10));
  EXPECT_GT(glm::distance(s->trans()->position(), d->trans->position()), 1.f)
      << "the door should open before the Smiler reaches it";
  ASSERT_TRUE(RunUntil([&] { return !d->isOpened; }, 10));
  EXPECT_LT(s->trans()->position().z, d->trans->position().z - 1.f)
      << "it shuts once the Smiler is through";
  auto events = EventsOf("door");
  ASSERT_GE(events.size(), 2u);
  EXPECT_EQ(events[0]["by"], "Smiler");
  EXPECT_EQ(events[1]["by"], "Smiler");
}

TEST_F(LevelDoors, RedButtonShutsTheGateForAWhileForPathsAndBodies) {
  Load();
  RunFrames(1);
  GateCntrl* g = GameObject::FindObjectOfType<GateCntrl>();
  RedButtonCntrl* b = GameObject::FindObjectOfType<RedButtonCntrl>();
  ASSERT_TRUE(g && b);
  const Vector3 north = Cell(55, 45), south = Cell(55, 50);
  const float open = PathLength(north, south);
  EXPECT_LT(open, 6);
  auto blocked = [&] {
    return Physics::Raycast(north + Vector3(0, 1, 0), Vec3::back, 6, LayerMask::GetMask("Default"))
        .has_value();
  };
  EXPECT_FALSE(blocked());
  b->Interact();
  RunSeconds(2.8f);
  EXPECT_EQ(g->state, GateCntrl::GateState::Closed);
  EXPECT_GT(PathLength(north, south), open + 10);
  EXPECT_TRUE(blocked());
  EXPECT_EQ(GameData::data->gatesClosedCount, 1);
  ASSERT_TRUE(RunUntil([&] { return g->state == GateCntrl::GateState::Opened; }, 15));
  EXPECT_LT(PathLength(north, south), 6);
  EXPECT_FALSE(blocked());
}

TEST_F(LevelDoors, BotInAChaseShutsTheGateBetweenItselfAndTheSmiler) {
  LaunchOptions::Get().autoplay = true;
  Load();
  RunSeconds(6);
  // The bot is put by the red button, facing it, north of the open gate.
  GameObject* spot = GameObject::Create("Spot");
  spot->transform().SetPositionAndRotation(Cell(57.5f, 45.6f, 0.05f), Quat::Euler(0, 0, 0));
  PlayerCntrl::Instance->TeleportTo(&spot->transform());
  ASSERT_TRUE(RunUntil(
      [&] {
        for (auto& e : EventsOf("bot"))
          if (e.value("saw", "") == "RedButton") return true;
        return false;
      },
      10));
  // Its chase music comes from beyond the gate.
  GameObject* smiler = GameObject::Create("Smiler");
  smiler->tag = "Smiler";
  smiler->transform().SetPosition(Cell(55, 53));
  auto music = std::make_shared<AudioClip>();
  music->name = "smiler_chase";
  music->SetSamples(std::vector<float>(22050, 0.f));
  auto* voice = smiler->AddComponent<AudioSource>();
  voice->clip = music;
  voice->loop = true;
  GateCntrl* g = GameObject::FindObjectOfType<GateCntrl>();
  RunSeconds(1);
  EXPECT_EQ(g->state, GateCntrl::GateState::Opened) << "pressed before anything was heard";
  voice->Play();
  EXPECT_TRUE(RunUntil([&] { return g->state != GateCntrl::GateState::Opened; }, 6));
  EXPECT_EQ(GameData::data->gatesClosedCount, 1);
  bool said = false;
  for (auto& e : EventsOf("bot")) said |= e.value("why", "") == "chase" && e.contains("button");
  EXPECT_TRUE(said);
}

TEST_F(LevelDoors, BotPutInFrontOfTheLockedDoorGoesOnElsewhere) {
  LaunchOptions::Get().autoplay = true;
  Load();
  RunSeconds(6);
  DoorCntrl* locked = DoorNamed("LockedDoor_3");
  ASSERT_NE(locked, nullptr);
  GameObject* spot = GameObject::Create("Spot");
  spot->transform().SetPositionAndRotation(Cell(36.6f, 6.5f, 0.05f), Quat::Euler(0, 90, 0));
  PlayerCntrl::Instance->TeleportTo(&spot->transform());
  RunSeconds(3);
  float nearFor = 0;
  for (int i = 0; i < 40 * 10; ++i) {
    RunSeconds(0.1f, 1.f / 30.f);
    const Vector3 at = PlayerCntrl::Instance->transform()->position();
    if (glm::distance(Vector2(at.x, at.z),
                      Vector2(locked->trans->position().x, locked->trans->position().z)) < 3)
      nearFor += 0.1f;
  }
  EXPECT_LT(nearFor, 8) << "seconds spent at the locked door";
  EXPECT_FALSE(locked->isOpened);
}

// Pictures of the three devices from where a player would stand, through the game's renderer.
// NOSIGNAL_TEST_SHOTS=DIR keeps them.
class DoorPictures : public LevelPictures<LevelDoors> {
 protected:
  // The device alone, without the tips and the lines over it.
  void LookFrom(Vector3 eye, Vector3 at) {
    LevelPictures::LookFrom(eye, at);
    if (GameObject* ui = GameObject::Find("GAME_UI")) ui->SetActive(false);
  }
};

TEST_F(DoorPictures, DoorHalfOpenClosedGateAndRedButton) {
  Load();
  RunSeconds(6);
  // From inside the room east of Door_0, while someone behind it pushes it open.
  DoorCntrl* d = DoorNamed("Door_0");
  ASSERT_NE(d, nullptr);
  LookFrom(Cell(28, 7.2f, 1.6f), Cell(25, 6.6f, 1.1f));
  const auto closed = Shot("door_closed");
  GameObject* opener = GameObject::Create("Opener");
  opener->transform().SetPosition(Cell(23.5f, 6.5f));
  d->Interact(&opener->transform(), false);
  RunSeconds(0.3f);
  const auto half = Shot("door_half_open");
  EXPECT_GT(Changed(closed, half), 0.05f);

  GateCntrl* g = GameObject::FindObjectOfType<GateCntrl>();
  LookFrom(Cell(55.6f, 44.4f, 1.6f), Cell(55, 47.5f, 1.3f));
  const auto open = Shot("gate_open");
  g->CloseGate();
  RunSeconds(2.8f);
  ASSERT_EQ(g->state, GateCntrl::GateState::Closed);
  const auto shut = Shot("gate_closed");
  EXPECT_GT(Changed(open, shut), 0.2f);

  LookFrom(Cell(57.1f, 45.6f, 1.6f), Cell(57.5f, 44.1f, 1.3f));
  const auto button = Shot("red_button");
  // The cap glows red in the middle of the view.
  int red = 0;
  for (int y = kH * 2 / 5; y < kH * 3 / 5; ++y)
    for (int x = kW * 2 / 5; x < kW * 3 / 5; ++x) {
      const size_t i = (size_t(y) * kW + x) * 4;
      red += button[i] > 90 && button[i] > 2 * button[i + 1] && button[i] > 2 * button[i + 2];
    }
  EXPECT_GT(red, 50);
}

}  // namespace
}  // namespace ns::content
