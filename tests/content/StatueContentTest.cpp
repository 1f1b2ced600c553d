#include <gtest/gtest.h>

#include <cstdlib>

#include "backend/GlFixture.h"
#include "backend/desktop/PngWriter.h"
#include "content/LevelSceneFixture.h"
#include "content/Scenes.h"
#include "content/gen/StatueModel.h"
#include "engine/nav/Nav.h"
#include "engine/physics/Physics.h"
#include "engine/platform/LaunchOptions.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "game/bot/PlayerBot.h"
#include "game/core/GameData.h"
#include "game/devices/DoorCntrl.h"
#include "game/frontend/MenuStatueCntrl.h"
#include "game/monsters/BlinkMeter.h"
#include "game/monsters/StatueCntrl.h"
#include "game/player/PlayerCntrl.h"
#include "support/TestWorld.h"

namespace ns::content {
namespace {

using State = StatueCntrl::StatueAIState;

// The real level, its map read from assets/levels/level1.txt, in "Don't blink".
// On the record's fresh mode until a test loads the level in its own.
class LevelStatue : public LevelSceneFixture {
 protected:
  LevelStatue() : LevelSceneFixture(GameData().gameMode) {}
  void Load(int mode = 2) {
    GameData::data->gameMode = mode;
    LoadLevel(2);
    statue = StatueCntrl::Instance;
  }
  // A point of the map's grid (column, row) in the world, at the given height.
  static Vector3 Cell(float col, float row, float y = 0) { return {col, y, 64 - row}; }
  // Out of the pause at once, at the given place.
  void AppearAt(Vector3 p, float yaw = 0) {
    ASSERT_NE(statue, nullptr);
    statue->spawnPoints = {statue->spawnPoints.front()};
    statue->spawnPoints.front()->SetPositionAndRotation(p, Quat::Euler(0, yaw, 0));
    statue->CancelInvoke("StartSearch");
    statue->StartSearch();
  }
  void SendPlayer(Vector3 p, float yaw) {
    GameObject* spot = GameObject::Create("Spot");
    spot->transform().SetPositionAndRotation(p + Vector3(0, 0.05f, 0), Quat::Euler(0, yaw, 0));
    PlayerCntrl::Instance->TeleportTo(&spot->transform());
    ASSERT_TRUE(RunUntil([&] { return !PlayerCntrl::Instance->ControlsEnabled(); }, 2));
    ASSERT_TRUE(RunUntil([&] { return PlayerCntrl::Instance->ControlsEnabled(); }, 10));
  }
  static float Flat(const Vector3& a, const Vector3& b) {
    return glm::length(Vector2(a.x - b.x, a.z - b.z));
  }

  StatueCntrl* statue = nullptr;
};

TEST_F(LevelStatue, TheMapsPlacesGiveTheStatueItsPointsFigureAndMeter) {
  Load();
  ASSERT_NE(statue, nullptr);
  EXPECT_EQ(statue->gameObject()->tag, "Statue");
  EXPECT_EQ(statue->spawnPoints.size(), 8u);
  EXPECT_EQ(statue->raycastPoints.size(), 6u);
  EXPECT_EQ(statue->walkClips.size(), 4u);
  EXPECT_EQ(statue->killClips.size(), 2u);
  EXPECT_EQ(statue->state(), State::Timeout);
  EXPECT_FALSE(statue->model->activeSelf());
  for (Transform* p : statue->spawnPoints) EXPECT_TRUE(NavGrid::IsWalkable(p->position()));
  // The kinds are built for real, not left as markers.
  EXPECT_EQ(GameObject::Find("statue_spawn_0"), nullptr);
  EXPECT_EQ(GameObject::Find("statue_point_0")->transform().parent()->gameObject()->name,
            "StatuePoints");

  BlinkMeter* meter = BlinkMeter::Instance;
  ASSERT_NE(meter, nullptr);
  const Transform* top = meter->transform();
  while (top->parent()) top = top->parent();
  EXPECT_EQ(top->gameObject()->name, "GAME_UI");
  EXPECT_FALSE(meter->obj->activeSelf());
  EXPECT_FALSE(meter->blinkPanel->activeSelf());
}

// Every check point sits inside the figure's stone in every pose, so that a ray that reaches
// it meets the Statue; and the body's bounds hold every part, so that a glimpse of any part
// counts as in view.
TEST_F(LevelStatue, CheckPointsAndBoundsFitTheFigureInEveryPose) {
  Load();
  AppearAt(Cell(12, 4), 90);  // in a room: arms flung wide stay clear of the walls
  statue->searchSpeed = statue->chaseSpeed = 0;
  RunFrames(1);
  const Vector3 base = statue->trans()->position();
  for (int pose = 0; pose < StatueModel::kPoses; ++pose) {
    SCOPED_TRACE("Pose_" + std::to_string(pose));
    statue->anim->Play("Pose_" + std::to_string(pose));
    statue->anim->ApplyPose();
    Physics::SyncTransforms();
    const Bounds body = statue->modelRenderer->bounds();
    for (MeshRenderer* r : statue->model->GetComponentsInChildren<MeshRenderer>()) {
      const Bounds b = r->bounds();
      EXPECT_TRUE(body.Contains(b.min()) && body.Contains(b.max())) << r->gameObject()->name;
    }
    for (Transform* cp : statue->raycastPoints) {
      // From three metres off along the corridor, at the point's own height.
      const Vector3 from = Vector3(base.x - 3, cp->position().y, cp->position().z);
      auto hit = Physics::Raycast(from, cp->position() - from, Vec3::Distance(from, cp->position()),
                                  statue->raycastLayerMask);
      ASSERT_TRUE(hit) << cp->gameObject()->name;
      EXPECT_EQ(hit->transform, statue->trans())
          << cp->gameObject()->name << " behind " << hit->collider->gameObject()->name;
    }
  }
}

TEST_F(LevelStatue, FourteenDistinctPosesThatStandOnTheFloor) {
  for (int a = 0; a < StatueModel::kPoses; ++a) {
    const auto pa = StatueModel::Pose(a);
    EXPECT_GT(pa.hipsHeight, 0.8f);
    EXPECT_LT(pa.hipsHeight, 1.1f);
    for (int b = a + 1; b < StatueModel::kPoses; ++b) {
      const auto pb = StatueModel::Pose(b);
      float most = 0;
      for (size_t i = 0; i < pa.euler.size(); ++i)
        most = std::max(
            most, Quat::Angle(Quat::Euler(pa.euler[i].second), Quat::Euler(pb.euler[i].second)));
      EXPECT_GT(most, 15.f) << "Pose_" << a << " and Pose_" << b << " look alike";
    }
  }
  const auto& ctl = StatueModel::Get().controller;
  ASSERT_EQ(ctl->states.size(), size_t(StatueModel::kPoses));
  for (int i = 0; i < StatueModel::kPoses; ++i)
    EXPECT_EQ(ctl->states[size_t(i)].name, "Pose_" + std::to_string(i));
}

TEST_F(LevelStatue, ItOpensTheDoorInItsWay) {
  Load();
  RunSeconds(6);
  // The player waits in the room below Door_1; the Statue comes from the corridor above.
  SendPlayer(Cell(28.5f, 21.5f), 90);
  DoorCntrl* d = GameObject::Find("Door_1")->GetComponent<DoorCntrl>();
  ASSERT_FALSE(d->isOpened);
  AppearAt(Cell(36.5f, 13.5f));
  ASSERT_TRUE(RunUntil([&] { return d->isOpened; }, 10));
  bool byStatue = false;
  for (auto& e : EventsOf("door")) byStatue |= e["by"] == "Statue";
  EXPECT_TRUE(byStatue);
  RunSeconds(3);
  EXPECT_TRUE(d->isOpened) << "the Statue never shuts a door";
}

TEST_F(LevelStatue, TheBotTurnsToTheStepsBehindItAndBacksAwayWatching) {
  LaunchOptions::Get().autoplay = true;
  Load();
  RunSeconds(6);
  // In the long corridor, looking east; the Statue comes up from the west, unseen.
  SendPlayer(Cell(30.5f, 45), 90);
  RunSeconds(0.5f);
  // Twelve metres behind its back, wherever it now looks along the corridor.
  const float behind = PlayerCntrl::Instance->camT->forward().x > 0 ? -12.f : 12.f;
  AppearAt(PlayerCntrl::Instance->transform()->position() + Vector3(behind, 0, 0), 90);
  ASSERT_TRUE(RunUntil([&] { return statue->frozen(); }, 6)) << "never looked at";
  EXPECT_EQ(statue->state(), State::Chase);
  RunSeconds(0.3f);
  const Vector3 to = statue->trans()->position() - PlayerCntrl::Instance->camT->position();
  EXPECT_GT(glm::dot(PlayerCntrl::Instance->camT->forward(), Vec3::Normalized(to)), 0.9f)
      << "looking straight at it";
  ASSERT_FALSE(EventsOf("bot").empty());
  bool heard = false;
  for (auto& e : EventsOf("bot")) heard |= e.value("statue", "") == "heard";
  EXPECT_TRUE(heard) << "it was behind: the steps gave it away";
  // It keeps its eyes on it and the distance open; only the blinks bring it nearer.
  const float start =
      Flat(statue->trans()->position(), PlayerCntrl::Instance->transform()->position());
  int frozenFrames = 0, frames = 0;
  for (; frames < 60 * 3; ++frames) {
    RunFrames(1);
    frozenFrames += statue->frozen();
  }
  EXPECT_GT(frozenFrames, frames * 3 / 4);
  EXPECT_GT(Flat(statue->trans()->position(), PlayerCntrl::Instance->transform()->position()),
            start);
  EXPECT_FALSE(PlayerCntrl::Instance->IsDead());
}

TEST_F(LevelStatue, NotInPracticeOrClassic) {
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    events.clear();
    Load(mode);
    RunSeconds(62);  // past the longest pause
    for (auto& e : EventsOf("state")) EXPECT_NE(e["object"], "Statue");
    EXPECT_TRUE(EventsOf("blink").empty());
  }
}

// The menu stands the same figure in its light, with all its poses to take.
TEST_F(LevelStatue, TheMenuShowsTheSameFigure) {
  SceneManager::LoadScene(0);
  RunFrames(2);
  auto* m = GameObject::FindObjectOfType<MenuStatueCntrl>();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->poseIds.size(), size_t(StatueModel::kPoses));
  ASSERT_NE(m->anim, nullptr);
  EXPECT_EQ(m->anim->controller, StatueModel::Get().controller);
  EXPECT_NE(m->transform()->Find("Hips/Torso/Head"), nullptr);
}

// Pictures through the game's renderer. NOSIGNAL_TEST_SHOTS=DIR keeps them.
class StatuePictures : public LevelPictures<LevelStatue> {
 protected:
  void Stand(Vector3 at, float yaw, int pose) {
    statue->model->SetActive(true);
    statue->blobShadow->SetActive(true);
    statue->trans()->SetPositionAndRotation(at, Quat::Euler(0, yaw, 0));
    statue->anim->Play("Pose_" + std::to_string(pose));
  }
  static float Brightness(const std::vector<uint8_t>& p) {
    double sum = 0;
    for (size_t i = 0; i < p.size(); i += 4) sum += p[i] + p[i + 1] + p[i + 2];
    return float(sum / (p.size() / 4 * 3));
  }
};

TEST_F(StatuePictures, DownTheCorridorCloseUpAndTheMeterCounting) {
  Load();
  RunSeconds(6);
  GameObject* ui = GameObject::Find("GAME_UI");
  ASSERT_NE(ui, nullptr);
  ui->SetActive(false);
  // Twelve metres down the long corridor, under a lamp.
  LookFrom(Cell(17, 44.5f, 1.62f), Cell(29, 44.5f, 1.2f));
  const auto empty = Shot("statue_corridor_empty");
  Stand(Cell(29, 44.5f), 270, 1);
  const auto far = Shot("statue_corridor");
  EXPECT_GT(Changed(empty, far, 0.47f, 0.4f, 0.53f, 0.6f), 0.1f) << "a figure at the far end";
  // Close: arm's length, lunging.
  LookFrom(Cell(27.3f, 44.5f, 1.62f), Cell(29, 44.5f, 1.5f));
  Stand(Cell(29, 44.5f), 270, 13);
  const auto close = Shot("statue_close");
  EXPECT_GT(Changed(empty, close, 0.4f, 0.1f, 0.6f, 0.9f), 0.4f);

  // The meter counting in the chase, over the view; then the dark of a blink.
  ui->SetActive(true);
  LookFrom(Cell(18, 44.5f, 1.62f), Cell(29, 44.5f, 1.2f));
  Stand(Cell(29, 44.5f), 270, 5);
  const auto calm = Shot("statue_meter_off");
  BlinkMeter* meter = BlinkMeter::Instance;
  meter->Activate();
  RunSeconds(1.5f);
  const auto counting = Shot("statue_meter_counting");
  EXPECT_EQ(meter->timerTxt->text(), "2.5 sec");
  EXPECT_GT(Changed(calm, counting, 0.35f, 0.0f, 0.65f, 0.2f), 0.05f) << "the meter at the top";
  ASSERT_TRUE(RunUntil([&] { return meter->eyesClosed(); }, 3));
  const auto shut = Shot("statue_blink");
  EXPECT_LT(Brightness(shut), 8);
  EXPECT_GT(Brightness(counting), Brightness(shut) + 8);
}

}  // namespace
}  // namespace ns::content
