#include "game/effects/BillboardCntrl.h"

#include "engine/render/Render.h"

namespace ns {

void BillboardCntrl::Start() {
  trans = transform();
  if (Camera* c = Camera::main()) cam = c->transform();
}

void BillboardCntrl::LateUpdate() {
  if (!trans) return;
  // A camera made after this object started (a scene built in steps) is picked up here.
  if (!cam || !IsAlive(cam->gameObject())) {
    Camera* c = Camera::main();
    cam = c ? c->transform() : nullptr;
    if (!cam) return;
  }
  const Vector3 to = cam->position() - trans->position();
  if (Vec3::SqrMagnitude(to) < 1e-10f) return;
  trans->LookAt(cam->position());
}

}  // namespace ns
