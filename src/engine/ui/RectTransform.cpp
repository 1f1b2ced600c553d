/*
 * Turns anchors, pivots, offsets and local scales into screen-pixel rectangles by resolving the
 * parent first and placing the child inside it. The public queries go through Resolve, which
 * climbs the hierarchy until a Canvas or the lack of a parent rect yields the full screen. While a
 * LayoutPass is alive, results and component lookups are kept in two static maps, so a rect
 * already resolved and then changed still reports its earlier layout.
 */
#include <unordered_map>

#include "engine/input/Input.h"
#include "engine/ui/UI.h"
#include "engine/ui/UIModule.h"

namespace ns {

namespace {

struct Resolved {
  Vector2 min, size;  // screen pixels
  Vector2 scale;      // screen pixels per reference pixel
};

const RectTransform* ParentRect(const RectTransform& rt, bool& underCanvas) {
  underCanvas = false;
  for (const Transform* t = rt.transform()->parent(); t; t = t->parent()) {
    GameObject* go = t->gameObject();
    if (auto r = ui::RectOf(go)) return r;
    if (go->GetComponent<Canvas>()) {
      underCanvas = true;
      return nullptr;
    }
  }
  return nullptr;
}

Resolved Screen01() {
  const float s = float(Screen::height) / Canvas::kReferenceHeight;
  return {Vector2(0), Vector2(float(Screen::width), float(Screen::height)), Vector2(s)};
}

int gPassDepth = 0;
std::unordered_map<const RectTransform*, Resolved>& Memo() {
  static std::unordered_map<const RectTransform*, Resolved> m;
  return m;
}

Resolved Compute(const RectTransform& rt);

Resolved Resolve(const RectTransform& rt) {
  if (gPassDepth == 0) return Compute(rt);
  auto& memo = Memo();
  if (auto it = memo.find(&rt); it != memo.end()) return it->second;
  const Resolved r = Compute(rt);
  memo.emplace(&rt, r);
  return r;
}

Resolved Compute(const RectTransform& rt) {
  if (rt.gameObject()->GetComponent<Canvas>()) return Screen01();
  bool underCanvas = false;
  const RectTransform* parent = ParentRect(rt, underCanvas);
  const Resolved p = parent ? Resolve(*parent) : Screen01();
  const Vector3 ls = rt.transform()->localScale();
  const Vector2 local(ls.x, ls.y);
  const Vector2 amin = p.min + rt.anchorMin * p.size;
  const Vector2 amax = p.min + rt.anchorMax * p.size;
  const Vector2 pivotPos = amin + (amax - amin) * rt.pivot + rt.anchoredPosition * p.scale;
  // Local scale grows or shrinks the rect about its pivot: with centred anchors and pivot on a
  // 1920x1080 screen, sizeDelta 100 and local scale 2, the pivot stays at (960, 540), the size is
  // 200 and min is (860, 440).
  const Vector2 size = ((amax - amin) + rt.sizeDelta * p.scale) * local;
  return {pivotPos - size * rt.pivot, size, p.scale * local};
}

}  // namespace

namespace ui {
namespace {
std::unordered_map<const GameObject*, RectTransform*>& Rects() {
  static std::unordered_map<const GameObject*, RectTransform*> m;
  return m;
}
}  // namespace
LayoutPass::LayoutPass() { ++gPassDepth; }
LayoutPass::~LayoutPass() {
  // Nested passes share the maps; the outermost one empties them, so no raw pointer key stays
  // behind after it.
  if (--gPassDepth > 0) return;
  Memo().clear();
  Rects().clear();
}
bool LayoutPass::active() { return gPassDepth > 0; }
RectTransform* RectOf(const GameObject* go) {
  if (!go) return nullptr;
  if (gPassDepth == 0) return go->GetComponent<RectTransform>();
  // A null result is stored too, so an object without a RectTransform is looked up once per pass.
  auto [it, fresh] = Rects().try_emplace(go, nullptr);
  if (fresh) it->second = go->GetComponent<RectTransform>();
  return it->second;
}
}  // namespace ui

Vector4 RectTransform::ScreenRect() const {
  const Resolved r = Resolve(*this);
  return {r.min.x, r.min.y, r.size.x, r.size.y};
}

bool RectTransform::Contains(Vector2 p) const {
  const Vector4 r = ScreenRect();
  return p.x >= r.x && p.y >= r.y && p.x <= r.x + r.z && p.y <= r.y + r.w;
}

Vector2 RectTransform::ScreenScale() const { return Resolve(*this).scale; }

Vector2 RectTransform::ScreenPivot() const {
  const Resolved r = Resolve(*this);
  return r.min + r.size * pivot;
}

void RectTransform::SetScreenPivot(Vector2 screenPoint) {
  bool underCanvas = false;
  const RectTransform* parent = ParentRect(*this, underCanvas);
  const Resolved p = parent ? Resolve(*parent) : Screen01();
  const Vector2 now = ScreenPivot();
  // Offsets are in the parent's scale, so a 30 pixel move at scale 2 adds 15. A zero scale is
  // replaced by 1 to avoid dividing by zero.
  const Vector2 s(p.scale.x != 0 ? p.scale.x : 1, p.scale.y != 0 ? p.scale.y : 1);
  anchoredPosition += (screenPoint - now) / s;
}

}  // namespace ns
