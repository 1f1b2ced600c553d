/*
 * Parses the tips text once, picks a tip at random and writes the piece for the current language
 * into the translator's suffix. UpdateTip shows the tip at tipId; NextTip only moves tipId, so
 * UpdateTip must follow it to change the label.
 */
#include "game/frontend/TipsText.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "game/core/Language.h"
#include "game/frontend/TextTranslator.h"

namespace ns {

namespace {
// Never returns an empty list: "a+b" gives two pieces, "a+" gives "a" and an empty one, and an
// empty string gives one empty piece.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t at = s.find(sep, start);
    out.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return out;
    start = at + 1;
  }
}
}  // namespace

std::vector<std::string> TipsText::ParseTips(const std::string& text) {
  std::string flat;
  flat.reserve(text.size());
  for (char c : text)
    if (c != '\n' && c != '\r') flat.push_back(c);
  return Split(flat, '/');
}

void TipsText::Awake() { Prepare(); }
void TipsText::Start() { Prepare(); }

void TipsText::Prepare() {
  // Whichever caller comes first does the work, so tipsData must be set before then; later calls
  // keep the tip already picked.
  if (prepared_) return;
  prepared_ = true;
  txt = GetComponent<TextTranslator>();
  if (tipsData) tips = ParseTips(tipsData->text);
  tipId = tips.empty() ? 0 : Random::Range(0, int(tips.size()));
}

void TipsText::UpdateTip() {
  Prepare();
  if (!txt) return;
  if (tipId < 0 || tipId >= int(tips.size())) {
    // No tips to show: keep the label's own text.
    txt->AddAdditionalText("");
    return;
  }
  auto pieces = Split(tips[tipId], '+');
  if (pieces.size() < 2) Log::Warning("Tip " + std::to_string(tipId) + " has no English piece");
  size_t piece = Language::IsRus ? 0 : 1;
  // A tip without a second piece falls back to its first, which Split guarantees to exist.
  txt->additionalText = piece < pieces.size() ? pieces[piece] : pieces[0];
  txt->UpdateText();
}

void TipsText::NextTip() {
  if (tips.empty()) return;
  tipId = (tipId + 1) % int(tips.size());
}

}  // namespace ns
