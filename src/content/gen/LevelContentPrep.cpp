#include "content/gen/LevelContentPrep.h"

#include <algorithm>
#include <thread>
#include <type_traits>

#include "content/gen/AheadWork.h"
#include "content/gen/CctvElevatorAssets.h"
#include "content/gen/DoorAssets.h"
#include "content/gen/HazardAssets.h"
#include "content/gen/ScannerPickupsModels.h"
#include "content/gen/SmilingAssets.h"
#include "content/level/LevelAssets.h"
#include "engine/render/Render.h"

namespace ns::content {

bool LevelContentPrep::workerAllowed = false;

namespace {

using Part = LevelContentPrep::Part;

std::shared_ptr<const void> Make(Part part, int quality) {
  switch (part) {
    case Part::Level:
      return LevelAssets::Build(quality);
    case Part::Doors:
      return DoorAssets::Build(quality);
    case Part::Smiling:
      return SmilingAssets::Build(quality);
    case Part::Cctv:
      return CctvElevatorAssets::Build(quality);
    // The rest do not depend on the quality: their own Get() fills them, thread-safely.
    case Part::Hazards:
      HazardAssets::Get();
      break;
    case Part::Scanner:
      ScannerPickupsModels::Get();
      break;
    case Part::Soundscape:
      PrepareSoundscapeClips();
      break;
    case Part::Effects:
      PrepareEffectsAssets();
      break;
    case Part::Statue:
      PrepareStatueContent();
      break;
  }
  return nullptr;
}

// Never destroyed: the worker may still be running while the run's statics go away.
AheadWork& W() {
  static AheadWork* w = new AheadWork(
      LevelContentPrep::kParts, [](int part, int quality) { return Make(Part(part), quality); });
  return *w;
}

}  // namespace

void LevelContentPrep::Start(int threads) {
#ifdef __EMSCRIPTEN__
  // No threads in the browser build: the parts are made when the level asks for them.
  (void)threads;
#else
  if (workerAllowed) W().Start(QualitySettings::GetQualityLevel(), threads);
#endif
}

bool LevelContentPrep::Ready() { return W().Ready(); }

void LevelContentPrep::Finish() {
  // Nobody began: the cores there are to spare help this thread (the parts do not depend on
  // each other).
  Start(std::clamp(int(std::thread::hardware_concurrency()) - 1, 1, 3));
  W().Finish(QualitySettings::GetQualityLevel());
}

void LevelContentPrep::Shutdown() { W().Shutdown(); }

std::shared_ptr<const void> LevelContentPrep::TakeAny(Part part, int quality) {
  return W().Take(int(part), quality);
}

std::shared_ptr<const void> LevelContentPrep::Peek(Part part, bool& claimed) {
  AheadWork::Made made;
  const AheadWork::State state = W().Peek(int(part), &made);
  // The parts that do not depend on the quality live in their Get() once made.
  claimed = state == AheadWork::State::Claimed ||
            (state == AheadWork::State::Done && part >= Part::Hazards);
  return made;
}

void LevelContentPrep::VisitMade(const std::function<void(const MaterialPtr&)>& material,
                                 const std::function<void(const MeshPtr&)>& mesh) {
  // A part already in its Get() is asked there; one made and waiting is looked at in place, so
  // that the texture quality in force when the level opens still decides which copy it takes.
  auto held = [](Part part, auto get) {
    using T = std::remove_reference_t<decltype(get())>;
    bool claimed = false;
    auto made = std::static_pointer_cast<T>(Peek(part, claimed));
    // Not owned: a family's Get() keeps its content for the whole run.
    if (!made && claimed) made = std::shared_ptr<T>(std::shared_ptr<T>(), &get());
    return made;
  };
  auto mats = [&](std::initializer_list<MaterialPtr> list) {
    for (const MaterialPtr& m : list) material(m);
  };
  auto meshes = [&](std::initializer_list<MeshPtr> list) {
    for (const MeshPtr& m : list) mesh(m);
  };
  if (auto a = held(Part::Level, []() -> const LevelAssets& { return LevelAssets::Get(); })) {
    // Not the exit door: the level build paints its Russian sign from the picture it holds.
    mats({a->wall, a->pillar, a->carpet, a->ceiling, a->lampOn, a->lampDead, a->lever, a->leverMark,
          a->exitFrame, a->exitMark, a->cabinet, a->smilerBody, a->smilerFace, a->doorFrame,
          a->blobShadow, a->cabinetVents});
    meshes({a->lightPanel, a->leverPlate, a->leverHandle, a->marker, a->exitDoorMesh,
            a->exitFrameMesh, a->cabinetBody, a->cabinetDoor, a->smilerBodyMesh, a->smilerArm,
            a->smilerLeg, a->smilerFaceMesh, a->doorFrameMesh});
  }
  if (auto d = held(Part::Doors, []() -> const DoorAssets& { return DoorAssets::Get(); })) {
    mats({d->leaf, d->metal, d->lockPlate, d->gateSteel, d->gateFrame, d->buttonPlate,
          d->buttonCap});
    meshes({d->leafMesh, d->handleMesh, d->hingeMesh, d->padlockMesh, d->frameMesh, d->gateSlab,
            d->gateJamb, d->buttonPlateMesh, d->buttonCapMesh});
  }
  if (auto s = held(Part::Smiling, []() -> const SmilingAssets& { return SmilingAssets::Get(); })) {
    mats({s->skin, s->face, s->grin});
    meshes({s->torso, s->head, s->faceQuad, s->arm, s->leg});
  }
  if (auto c = held(Part::Cctv,
                    []() -> const CctvElevatorAssets& { return CctvElevatorAssets::Get(); })) {
    mats({c->camBody, c->camLens, c->ledOff, c->ledOn, c->zoneNormal, c->zoneAlarm, c->beamNormal,
          c->beamAlarm, c->cabinWall, c->cabinFloor, c->cabinDoor, c->cabinFrame, c->cabinLamp,
          c->lampReady, c->lampBusy, c->lampOff, c->callPanel});
    meshes({c->camMount, c->camBodyMesh, c->camLensMesh, c->camLed, c->beam, c->zone, c->cabinShell,
            c->cabinFloorMesh, c->cabinFrameMesh, c->doorLeaf, c->cabinLampMesh, c->indicator,
            c->callPanelMesh});
  }
  if (auto h = held(Part::Hazards, []() -> const HazardAssets& { return HazardAssets::Get(); })) {
    mats({h->shadow, h->pipe, h->pipeRust, h->portal});
    meshes({h->shadowBody, h->pipeSegment, h->flange, h->bracket, h->burstStub, h->portalQuad});
  }
  if (auto m = held(Part::Scanner,
                    []() -> const ScannerPickupsModels& { return ScannerPickupsModels::Get(); })) {
    mats({m->scannerBodyMat, m->pickupMat, m->machineMat, m->machineGlassMat});
    meshes({m->scannerBody, m->scannerScreen, m->bottle, m->battery, m->machine, m->machineGlass});
  }
}

}  // namespace ns::content
