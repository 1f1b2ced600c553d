#include "game/effects/GlitchTextEffect.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"

namespace ns {

void GlitchTextEffect::Awake() {
  if (!tmpText) tmpText = GetComponent<Text>();
}

void GlitchTextEffect::Cache() {
  tmpText->Rebuild();
  cachedMeshInfo = tmpText->glyphs();
}

void GlitchTextEffect::Start() {
  if (tmpText) Cache();
  glitchInterval = Random::Range(glitchIntervalMin, glitchIntervalMax);
}

void GlitchTextEffect::Update() {
  timer += Time::deltaTime;
  if (timer < glitchInterval) return;
  timer = 0;
  glitchInterval = Random::Range(glitchIntervalMin, glitchIntervalMax);
  if (tmpText) StartRoutine("TextGlitch", TextGlitch());
}

Routine GlitchTextEffect::TextGlitch() {
  Cache();
  // The label's quads are in screen pixels: scale the offset with its canvas.
  const RectTransform* rt = tmpText->rect();
  const Vector2 scale = rt ? rt->ScreenScale() : Vector2(1);
  // Only visible characters have quads, so spaces never move.
  std::vector<GlyphQuad>& quads = tmpText->glyphs();
  for (GlyphQuad& q : quads) {
    const float dx = Random::Range(-glitchMagnitude, glitchMagnitude) * scale.x;
    const float dy = Random::Range(-glitchMagnitude, glitchMagnitude) * scale.y;
    q.min += Vector2(dx, dy);
    q.max += Vector2(dx, dy);
  }
  co_await WaitSeconds(glitchDuration);
  // Laying the label out again puts every letter back, and also gives a label whose text
  // changed meanwhile its new layout: the cached copy is never written over a different text.
  tmpText->Rebuild();
}

}  // namespace ns
