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
  Transform* eye = cam.get();
  if (!eye) {
    Camera* c = Camera::main();
    eye = c ? c->transform() : nullptr;
    cam = eye;
    if (!eye) return;
  }
  const Vector3 to = eye->position() - trans->position();
  if (Vec3::SqrMagnitude(to) < 1e-10f) return;
  trans->LookAt(eye->position());
}

}  // namespace ns
