/*
 * Ties controls to settings through closures. Each Add method hooks a handler to the control and
 * stores an entry that can show, describe and, for choices, translate the value. Handlers do
 * nothing until ShowStored has set the panel. A player's change takes effect at once through
 * Changed, while Apply alone writes the store.
 */
#include "game/frontend/PlayerSettingsGroup.h"

#include <cmath>

#include "game/core/Language.h"

namespace ns {

namespace {
// Wraps a handler so that it can outlive the group: the control keeps only a weak pointer, which
// expires with the group and turns later calls into no-ops.
template <class T>
auto Guard(std::weak_ptr<PlayerSettingsGroup*> alive, T fn) {
  return [alive, fn](auto value) {
    if (auto self = alive.lock()) fn(**self, value);
  };
}
}  // namespace

void PlayerSettingsGroup::Changed(SettingsPanel& panel, bool click) {
  // The setter has already run, so the new value is applied before onChanged and the panel's event
  // read it.
  GameSettings::Apply();
  dirty_ = true;
  if (onChanged) onChanged();
  panel.GroupChanged();
  if (click) panel.PlayClickOption();
}

void PlayerSettingsGroup::AddToggle(Toggle* t, const std::string& field, std::function<bool()> get,
                                    std::function<void(bool)> set) {
  if (!t) return;
  t->onValueChanged.push_back(Guard(alive_, [get, set](PlayerSettingsGroup& g, bool v) {
    // Showing a stored value can fire this handler too; the initializing flag and the equality
    // test keep that from counting as a change.
    if (!g.panel_ || g.panel_->initializing || get() == v) return;
    set(v);
    g.Changed(*g.panel_, true);
  }));
  entries_.push_back({field,
                      [t, get] { t->SetIsOn(get()); },
                      [field, get](Events::Json& j) { j[field] = get(); },
                      {}});
}

void PlayerSettingsGroup::AddToggle(Toggle* t, const std::string& field,
                                    bool GameSettings::*member) {
  AddToggle(
      t, field, [member] { return GameSettings::current().*member; },
      [member](bool v) { GameSettings::current().*member = v; });
}

void PlayerSettingsGroup::AddSlider(Slider* s, const std::string& field,
                                    float GameSettings::*member, float scale,
                                    std::function<float(float)> shown) {
  if (!s) return;
  s->onValueChanged.push_back(Guard(alive_, [member, scale](PlayerSettingsGroup& g, float v) {
    float& stored = GameSettings::current().*member;
    // Undoes the display scale: with a scale of 100, a slider at 75 stores 0.75. The tolerance
    // below absorbs the rounding of this division.
    const float value = v / scale;
    if (!g.panel_ || g.panel_->initializing || std::fabs(stored - value) < 1e-6f) return;
    stored = value;
    g.Changed(*g.panel_, false);
  }));
  entries_.push_back(
      {field,
       [s, member, scale, shown] {
         // The substitute from shown reaches only the slider. The stored value stays as it is,
         // because the handler ignores changes while the panel is initializing.
         const float v = GameSettings::current().*member;
         s->SetValue((shown ? shown(v) : v) * scale);
       },
       [field, member](Events::Json& j) { j[field] = GameSettings::current().*member; },
       {}});
}

void PlayerSettingsGroup::AddChoice(Dropdown* d, const std::string& field, std::function<int()> get,
                                    std::function<void(int)> set, Captions captions) {
  if (!d) return;
  d->onValueChanged.push_back(Guard(alive_, [get, set](PlayerSettingsGroup& g, int v) {
    if (!g.panel_ || g.panel_->initializing || get() == v) return;
    set(v);
    g.Changed(*g.panel_, true);
  }));
  auto translate = [d, captions](bool rus) {
    if (!captions) return;
    const std::vector<std::string> texts = captions(rus);
    d->options.resize(texts.size());
    for (size_t i = 0; i < texts.size(); ++i) d->options[i].text = texts[i];
    d->RefreshShownValue();
  };
  translate(Language::IsRus);
  entries_.push_back({field, [d, get] { d->SetValue(get()); },
                      [field, get](Events::Json& j) { j[field] = get(); }, translate});
}

void PlayerSettingsGroup::ShowStored(SettingsPanel& panel) {
  // From here on the handlers can act. Running onChanged at the end brings previews and notes in
  // line with the stored values.
  panel_ = &panel;
  Translate(panel);
  for (auto& e : entries_) e.show();
  if (onChanged) onChanged();
}

void PlayerSettingsGroup::Apply(SettingsPanel&) {
  if (!dirty_) return;
  // A failed save leaves the group dirty, so the next Apply tries again.
  if (GameSettings::Save()) dirty_ = false;
}

void PlayerSettingsGroup::Translate(SettingsPanel&) {
  for (auto& e : entries_)
    if (e.translate) e.translate(Language::IsRus);
}

void PlayerSettingsGroup::Describe(Events::Json& out) const {
  for (auto& e : entries_) e.describe(out);
}

}  // namespace ns
