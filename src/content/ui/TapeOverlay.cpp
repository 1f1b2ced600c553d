/*
 * Puts a red dot and the word REC on one new canvas, then gives the dot's object to the VHSOverlay
 * component added there.
 */
#include "content/ui/TapeOverlay.h"

#include "content/gen/EffectsTextures.h"
#include "content/ui/Widgets.h"
#include "game/effects/VHSOverlay.h"

namespace ns::content {

VHSOverlay* BuildTapeOverlay(int sortingOrder, Vector2 anchor, Vector2 dotPos) {
  // Made on the first call and reused by later ones.
  static const TexturePtr dotTex = EffectsTextures::Dot(64);
  GameObject* canvas = ui::MakeCanvas("TapeOverlay", sortingOrder);
  Image* dot = ui::MakeImage(canvas, "RedDot", {dotPos, {30, 30}, anchor},
                             Color(0.92f, 0.08f, 0.06f, 0.95f));
  dot->sprite = dotTex;
  dot->raycastTarget = false;
  // The pivot is the word's left edge, 13 pixels past the dot's 15-pixel half width.
  ui::MakeLabel(canvas, "Rec", "REC", {dotPos + Vector2(28, 0), {160, 50}, anchor, {0, 0.5f}}, 40,
                TextAnchor::MiddleLeft, Color(0.95f, 0.93f, 0.88f, 0.9f));
  auto* overlay = canvas->AddComponent<VHSOverlay>();
  overlay->redDotObj = dot->gameObject();
  return overlay;
}

}  // namespace ns::content
