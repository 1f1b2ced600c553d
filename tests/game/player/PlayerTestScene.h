/*
 * Sets up the stage shared by the player tests and the helpers that act on it. SetUp puts the
 * static game state back to known values, and BuildPlayer then makes the room, the interface and a
 * player with a hand-made animator. Look and Tap feed input and run the frames that make it count,
 * while Subtitles reads back what was recorded. The pointers at the end are null until BuildPlayer
 * has run, so it must come before Look and before any use of them.
 */
#pragma once
#include <memory>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/audio/Audio.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Application.h"
#include "engine/render/Render.h"
#include "engine/ui/UI.h"
#include "game/core/BlackPanel.h"
#include "game/core/GameData.h"
#include "game/core/GameManager.h"
#include "game/core/SubtitleCntrl.h"
#include "game/platform/HalvornSDK.h"
#include "game/player/CabinetAnimHelper.h"
#include "game/player/CabinetCntrl.h"
#include "game/player/CamAnimHelper.h"
#include "game/player/JoystickLeft.h"
#include "game/player/JoystickRight.h"
#include "game/player/PlayerCntrl.h"
#include "support/TestWorld.h"

namespace ns::test {

// SetUp registers this layer as "Interact", and Usable puts its objects on it.
inline constexpr int kInteractLayer = 8;

// A small room: floor, four walls, the player with its camera rig and interface, a subtitle
// line and the black panel. Usable objects are added per test.
class PlayerScene : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    GameData::Reset();
    // A fresh default record, because the tests read and write through GameData::data directly.
    GameData::data = GameData();
    HalvornSDK::IsMobile = false;
    // The stick values are statics and would otherwise carry over from one test to the next.
    JoystickLeft::positionX = JoystickLeft::positionY = 0;
    JoystickRight::positionX = JoystickRight::positionY = 0;
    JoystickRight::rotX = JoystickRight::rotY = 0;
    AudioListener::volume = 1;
    // Matches the 0.02 s frames used by most helpers, which gives about one physics step per
    // frame.
    Time::fixedDeltaTime = 0.02f;
    LayerMask::AddLayer(kInteractLayer, "Interact");
  }
  void TearDown() override {
    // The world goes first, so whatever runs during its teardown still finds the game data.
    EngineTest::TearDown();
    GameData::Reset();
  }

  static std::shared_ptr<AnimationClip> Clip(const std::string& name, float length,
                                             const std::string& event = "", bool loop = false) {
    auto c = std::make_shared<AnimationClip>();
    c->name = name;
    c->length = length;
    c->loop = loop;
    // The event sits at 95% of the clip, just before it ends or loops: 0.95 s for a 1 s clip and
    // 0.475 s for the 0.5 s walk. An empty name adds no event.
    if (!event.empty()) c->events.push_back({length * 0.95f, event});
    return c;
  }

  static BoxCollider* Box(const std::string& name, Vector3 pos, Vector3 size, int layer = 0,
                          const std::string& tag = "Untagged") {
    GameObject* go = GameObject::Create(name);
    go->transform().SetPosition(pos);
    go->layer = layer;
    go->tag = tag;
    auto* box = go->AddComponent<BoxCollider>();
    box->size = size;
    return box;
  }

  // A usable object with its highlight switched off.
  static GameObject* Usable(const std::string& tag, Vector3 pos) {
    // The tag doubles as the object's name. The layer makes it different from the walls, which
    // stay on layer 0.
    GameObject* go = Box(tag, pos, Vector3(0.4f), kInteractLayer, tag)->gameObject();
    go->AddComponent<Outline>()->SetEnabled(false);
    return go;
  }

  // The floor is 1 thick and centred at -0.5, so its top is at y = 0. The walls reach from 0 to 3,
  // with their inner faces 19.5 from the middle.
  void BuildRoom() {
    Box("Floor", {0, -0.5f, 0}, {40, 1, 40});
    Box("WallN", {0, 1.5f, 20}, {40, 3, 1});
    Box("WallS", {0, 1.5f, -20}, {40, 3, 1});
    Box("WallE", {20, 1.5f, 0}, {1, 3, 40});
    Box("WallW", {-20, 1.5f, 0}, {1, 3, 40});
  }

  // Builds the room and the player; the player starts its intro on the first frame.
  void BuildPlayer(bool skipIntro = true) {
    BuildRoom();
    GameObject* ui = GameObject::Create("GAME_UI");
    ui->AddComponent<Canvas>();
    auto* sub = GameObject::Create("Subtitle", &ui->transform());
    sub->AddComponent<Text>();
    sub->AddComponent<SubtitleCntrl>();
    GameObject* black = GameObject::Create("Black");
    black->AddComponent<Canvas>();
    blackPanel = black->AddComponent<BlackPanel>();
    blackPanel->img = black->AddComponent<Image>();

    player = nullptr;
    // The rig is put together inside the callback, and its references are filled in before the
    // root is returned.
    GameObject::Instantiate([&] {
      GameObject* root = GameObject::Create("Player");
      root->transform().SetPosition(Vector3(0, 0.05f, 0));
      root->AddComponent<CharacterController>();
      root->AddComponent<AudioSource>();
      GameObject* camObj = GameObject::Create("Camera", &root->transform());
      // With the root at 0.05 this puts the eyes at 1.65, the height at which tests place things
      // to be looked at.
      camObj->transform().SetLocalPosition(Vector3(0, 1.6f, 0));
      cam = camObj->AddComponent<Camera>();
      camAnim = camObj->AddComponent<Animator>();
      auto ctrl = std::make_shared<AnimatorController>();
      // The tests compare these state names, and the clip lengths set the timing they expect.
      // Intro and fall carry AnimEnd, walking repeats StepSound on each loop, and the death clips
      // have no event.
      ctrl->states = {{"startCamAnim", Clip("start", 1, "AnimEnd")},
                      {"fallCamAnim", Clip("fall", 1, "AnimEnd")},
                      {"deathCamAnim_0", Clip("death0", 2)},
                      {"deathCamAnim_1", Clip("death1", 2)},
                      {"deathCamAnim_2", Clip("death2", 2)},
                      {"idle", Clip("idle", 1, "", true)},
                      {"walk", Clip("walk", 0.5f, "StepSound", true)}};
      // The intro and the fall end on their last frame; walking leaves them from there.
      ctrl->transitions = {{"startCamAnim", "walk", "IsWalking", true},
                           {"fallCamAnim", "walk", "IsWalking", true},
                           {"idle", "walk", "IsWalking", true},
                           {"walk", "idle", "IsWalking", false}};
      // The animator rests in idle until something plays another state.
      ctrl->defaultState = "idle";
      camAnim->controller = ctrl;
      camObj->AddComponent<CamAnimHelper>();

      player = root->AddComponent<PlayerCntrl>();
      player->camT = &camObj->transform();
      player->camAnim = camAnim;
      player->cams = {cam, nullptr};
      // The lowest and highest pitch in degrees, looking down and up.
      player->yBorders = {-60, 70};
      player->fovs = {60, 65, 75};
      player->smColors = {Color::White(), Color(0.3f, 0.6f, 1, 1)};
      crossNormal = GameObject::Create("Crosshair", &ui->transform());
      crossInteract = GameObject::Create("CrosshairInteract", &ui->transform());
      // The crosshair for usable objects and the button start hidden, as nothing is in view yet.
      crossInteract->SetActive(false);
      interactBtn = GameObject::Create("InteractBtn", &ui->transform());
      interactBtn->SetActive(false);
      player->crosshairs = {crossNormal, crossInteract};
      player->interactBtn = interactBtn;
      meterObj = GameObject::Create("Meter", &ui->transform());
      player->staminaMeterObj = meterObj;
      player->staminaMeterPP = meterObj->AddComponent<Image>();
      player->awCounter = GameObject::Create("AWCounter", &ui->transform())->AddComponent<Text>();
      return root;
    });
    playerT = &player->gameObject()->transform();
    // Runs until the intro hands over control, for at most 2 s, and then two frames more. A test
    // that passes false gets the player before its first frame and can watch the intro or finish
    // the setup.
    if (skipIntro) {
      RunUntil([&] { return player->ControlsEnabled(); }, 2);
      RunFrames(2, 0.02f);
    }
  }

  // Turns the view to look straight at a world point (yaw, then pitch), with the mouse.
  void Look(float yawDeg, float pitchDeg) {
    float dx = yawDeg - player->CamX(), dy = pitchDeg - player->CamY();
    // "Mouse X" is pixels x 0.1 and the look turns by axis x sensitivity x 0.5.
    float k = 0.1f * player->sensitivity * 0.5f;
    // The angles are turned into a distance in pixels from the current view. With a sensitivity of
    // 2, k is 0.1, so 30 degrees take 300 px. A sensitivity of 0 would divide by zero. The player
    // still clamps the pitch, so the view can stop short of what was asked.
    input.MoveMouse(Vector2(dx / k, dy / k));
    RunFrames(1, 0.02f);
  }

  // Presses a key for one frame.
  void Tap(KeyCode k) {
    input.Press(k);
    RunFrames(1, 0.02f);
    // The frame after the release lets a later Tap of the same key count as a new press.
    input.Release(k);
    RunFrames(1, 0.02f);
  }

  std::vector<std::string> Subtitles() const {
    std::vector<std::string> out;
    // Lines come in the order they were recorded, and one without a text becomes an empty string.
    for (auto& e : EventsOf("subtitle")) out.push_back(e.value("text", ""));
    return out;
  }

  // These point into the scene and own nothing.
  PlayerCntrl* player = nullptr;
  Transform* playerT = nullptr;
  Camera* cam = nullptr;
  Animator* camAnim = nullptr;
  BlackPanel* blackPanel = nullptr;
  GameObject* crossNormal = nullptr;
  GameObject* crossInteract = nullptr;
  GameObject* interactBtn = nullptr;
  GameObject* meterObj = nullptr;
};

}  // namespace ns::test
