#include "content/gen/LevelContentPrep.h"

#include <array>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <type_traits>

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

enum class State {
  Pending,  // nobody has begun it
  Running,  // being made here
  Done,     // made here, waiting for its Get()
  Claimed,  // its Get() makes it, or made it
};

struct Slot {
  State state = State::Pending;
  std::shared_ptr<const void> made;
};

struct Prep {
  std::mutex mutex;
  std::condition_variable changed;
  std::array<Slot, LevelContentPrep::kParts> slots;
  int quality = -1;  // the one the parts are made for; -1 until the work begins
  bool started = false, stopped = false;
  std::thread worker;
};

// Never destroyed: the worker may still run while the run's statics go away.
Prep& P() {
  static Prep* p = new Prep;
  return *p;
}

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

// Makes every part nobody has begun, on the calling thread.
void MakePending(Prep& p) {
  for (int i = 0; i < LevelContentPrep::kParts; ++i) {
    int quality = 0;
    {
      std::lock_guard<std::mutex> lock(p.mutex);
      Slot& s = p.slots[size_t(i)];
      if (s.state != State::Pending) continue;
      s.state = State::Running;
      quality = p.quality;
    }
    std::shared_ptr<const void> made;
    try {
      made = Make(Part(i), quality);
    } catch (...) {
      // Its Get() tries again on the main thread and reports what went wrong there.
      made = nullptr;
    }
    {
      std::lock_guard<std::mutex> lock(p.mutex);
      Slot& s = p.slots[size_t(i)];
      s.made = std::move(made);
      s.state = State::Done;
    }
    p.changed.notify_all();
  }
}

bool AnyRunning(const Prep& p) {
  for (const Slot& s : p.slots)
    if (s.state == State::Running) return true;
  return false;
}

void BeginLocked(Prep& p) {
  p.started = true;
  if (p.quality < 0) p.quality = QualitySettings::GetQualityLevel();
}

}  // namespace

void LevelContentPrep::Start() {
#ifdef __EMSCRIPTEN__
  // No threads in the browser build: the parts are made when the level asks for them.
  return;
#else
  Prep& p = P();
  std::lock_guard<std::mutex> lock(p.mutex);
  if (p.started || p.stopped || !workerAllowed) return;
  BeginLocked(p);
  p.worker = std::thread([&p] { MakePending(p); });
#endif
}

bool LevelContentPrep::Ready() {
  Prep& p = P();
  std::lock_guard<std::mutex> lock(p.mutex);
  for (const Slot& s : p.slots)
    if (s.state == State::Pending || s.state == State::Running) return false;
  return true;
}

void LevelContentPrep::Finish() {
  Prep& p = P();
  {
    std::lock_guard<std::mutex> lock(p.mutex);
    if (!p.started) BeginLocked(p);
  }
  MakePending(p);
  std::unique_lock<std::mutex> lock(p.mutex);
  p.changed.wait(lock, [&p] { return !AnyRunning(p); });
}

void LevelContentPrep::Shutdown() {
  Prep& p = P();
  std::thread worker;
  {
    std::lock_guard<std::mutex> lock(p.mutex);
    p.stopped = true;
    worker = std::move(p.worker);
  }
  if (worker.joinable()) worker.join();
}

std::shared_ptr<const void> LevelContentPrep::TakeAny(Part part, int quality) {
  Prep& p = P();
  std::unique_lock<std::mutex> lock(p.mutex);
  Slot& s = p.slots[size_t(part)];
  if (s.state == State::Pending) {
    s.state = State::Claimed;
    return nullptr;
  }
  p.changed.wait(lock, [&s] { return s.state != State::Running; });
  if (s.state != State::Done) return nullptr;
  s.state = State::Claimed;
  std::shared_ptr<const void> made = std::move(s.made);
  s.made.reset();
  // Made for a texture quality the player has changed since: made again for the new one.
  return p.quality == quality ? made : nullptr;
}

std::shared_ptr<const void> LevelContentPrep::Peek(Part part, bool& claimed) {
  Prep& p = P();
  std::lock_guard<std::mutex> lock(p.mutex);
  const Slot& s = p.slots[size_t(part)];
  // The parts that do not depend on the quality live in their Get() once made.
  claimed = s.state == State::Claimed || (s.state == State::Done && part >= Part::Hazards);
  return s.state == State::Done ? s.made : nullptr;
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
    mats({a->wall, a->pillar, a->carpet, a->ceiling, a->lampOn, a->lampDead, a->lever, a->leverMark,
          a->exitDoor, a->exitFrame, a->exitMark, a->cabinet, a->smilerBody, a->smilerFace,
          a->doorFrame, a->blobShadow, a->cabinetVents});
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
