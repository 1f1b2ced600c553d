/*
 * Turns the settings into JSON text and back, and hands them to the engine. Load fills the one
 * live object behind current() from the store and ends with Apply; Save writes that object back as
 * ToJson text. Reading is tolerant per value: FromJson starts from the defaults and lets a Reader
 * overwrite what fits, so one bad entry costs only itself. Save and Apply are independent, so a
 * change made in current() needs both to be kept and to take effect in the engine.
 */
#include "game/core/GameSettings.h"

#include <cmath>
#include <nlohmann/json.hpp>

#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/platform/DisplaySettings.h"
#include "engine/platform/SettingsStore.h"
#include "engine/render/ComfortSettings.h"
#include "engine/render/Render.h"
#include "game/core/CoreLinks.h"

namespace ns {

namespace {

using Json = nlohmann::ordered_json;

// Holds references only, so the parsed document and the problem list must outlive it. Its methods
// leave `out` untouched when a key is missing; the caller must have put the default there
// beforehand.
struct Reader {
  const Json& j;
  std::vector<std::string>& problems;

  // The pointer leads into the document itself; null means the key is absent, while a stored JSON
  // null comes back as a value and fails the type checks.
  const Json* Find(const char* key) const {
    auto it = j.find(key);
    return it == j.end() ? nullptr : &*it;
  }
  // The replace handler matters: with the strict one, dump throws on text that is not valid UTF-8.
  void Bad(const char* key, const Json& v) {
    problems.push_back(std::string("\"") + key + "\" = " +
                       Log::Outside(v.dump(-1, ' ', false, Json::error_handler_t::replace), 80) +
                       " does not fit; the default is used");
  }
  // Out of range means rejected, not clamped: a fieldOfView of 110 leaves 60, not 100. Both bounds
  // are allowed, and the check is made in double before the value is narrowed to float.
  void Number(const char* key, float& out, GameSettings::Range r) {
    const Json* v = Find(key);
    if (!v) return;
    if (!v->is_number() || !std::isfinite(v->get<double>()) || v->get<double>() < r.min ||
        v->get<double>() > r.max)
      return Bad(key, *v);
    out = v->get<float>();
  }
  void Bool(const char* key, bool& out) {
    const Json* v = Find(key);
    if (!v) return;
    if (!v->is_boolean()) return Bad(key, *v);
    out = v->get<bool>();
  }
  // Accepts exact members of kFrameCaps only: 60 fits, 90 is reported, and so is 60.0, which JSON
  // holds as a float.
  void FrameCap(const char* key, int& out) {
    const Json* v = Find(key);
    if (!v) return;
    if (v->is_number_integer())
      for (int cap : GameSettings::kFrameCaps)
        if (v->get<long long>() == cap) {
          out = cap;
          return;
        }
    Bad(key, *v);
  }
  // Each action: an array of up to three names (two keys or mouse buttons, one pad button).
  // A binding that is unknown, reserved, in the wrong slot or already taken keeps the default
  // of its slot, or nothing when the default is taken by now.
  void Bindings(const char* key, ControlBindings& out) {
    const Json* v = Find(key);
    if (!v) return;
    if (!v->is_object()) return Bad(key, *v);
    // Stored bindings go into an emptied set, so a default cannot hold a key that the player gave
    // to another action.
    const ControlBindings defaults = ControlBindings::Defaults();
    ControlBindings read;
    for (auto& s : read.slots) s = {};
    // Slots that need their default wait here until every stored binding has been placed; filled
    // in at once, a default could take a key that a later action has stored.
    std::vector<std::pair<PlayerAction, int>> fallBack;
    for (int a = 0; a < kPlayerActions; ++a) {
      const PlayerAction action = PlayerAction(a);
      const char* id = ControlBindings::Id(action);
      auto it = v->find(id);
      if (it == v->end()) {
        for (int s = 0; s < ControlBindings::kSlots; ++s) fallBack.push_back({action, s});
        continue;
      }
      if (!it->is_array() || it->size() > size_t(ControlBindings::kSlots)) {
        Bad(id, *it);
        for (int s = 0; s < ControlBindings::kSlots; ++s) fallBack.push_back({action, s});
        continue;
      }
      for (int s = 0; s < ControlBindings::kSlots; ++s) {
        // A short array is no problem to report: with two names stored, the third slot silently
        // gets its default.
        if (size_t(s) >= it->size()) {
          fallBack.push_back({action, s});
          continue;
        }
        const Json& name = (*it)[size_t(s)];
        // A name that is not a string becomes nullopt, and so ends up in the same branch as one
        // that Parse refuses.
        auto b = name.is_string() ? InputBinding::Parse(name.get<std::string>()) : std::nullopt;
        if (!b || !read.Bind(action, s, *b).ok) {
          Bad(id, name);
          fallBack.push_back({action, s});
        }
      }
    }
    // Stored bindings have won by now. A default that no longer binds leaves its slot empty, and
    // an empty default needs no call because the slots started out cleared.
    for (auto [action, s] : fallBack) {
      const InputBinding& def = defaults.Get(action, s);
      if (!def.empty() && !read.Bind(action, s, def).ok) read.Clear(action, s);
    }
    out = read;
  }
};

}  // namespace

GameSettings& GameSettings::current() {
  static GameSettings s;
  // Registered once, on the first call, after `s` has been constructed. The comma expression
  // merely gives the static something to be initialised with; the handler can use `s` without a
  // capture because it is static.
  static const bool resetRegistered = (Engine::AddResetHandler([] {
                                         s = GameSettings();
                                         memoryOnly = false;
                                         DisplaySettings::ResetToStock();
                                       }),
                                       true);
  (void)resetRegistered;
  return s;
}

// The key names must match those FromJson looks up, or a saved value would silently return as its
// default. The ordered JSON type keeps the keys in the order written here.
std::string GameSettings::ToJson() const {
  Json j;
  j["version"] = kVersion;
  j["fieldOfView"] = fieldOfView;
  j["brightness"] = brightness;
  j["renderScale"] = renderScale;
  j["frameCap"] = frameCap;
  j["vsync"] = vsync;
  j["masterVolume"] = masterVolume;
  j["subtitles"] = subtitles;
  j["subtitleSize"] = subtitleSize;
  j["reduceFlashing"] = reduceFlashing;
  j["headBob"] = headBob;
  j["cameraShake"] = cameraShake;
  j["flashingWarningShown"] = flashingWarningShown;
  j["invertLook"] = invertLook;
  j["toggleRun"] = toggleRun;
  Json b = Json::object();
  for (int a = 0; a < kPlayerActions; ++a) {
    Json names = Json::array();
    for (const InputBinding& slot : bindings.slots[size_t(a)]) names.push_back(slot.Name());
    b[ControlBindings::Id(PlayerAction(a))] = names;
  }
  j["bindings"] = b;
  return j.dump(2) + "\n";
}

// True does not mean that everything fitted: replaced values show only in `problems`, which is
// appended to and not cleared.
bool GameSettings::FromJson(const std::string& text, GameSettings& out,
                            std::vector<std::string>& problems) {
  out = GameSettings();
  const Json j = JsonText::Parse(text);
  if (j.is_discarded() || !j.is_object()) return false;
  Reader r{j, problems};
  r.Number("fieldOfView", out.fieldOfView, kFieldOfView);
  r.Number("brightness", out.brightness, kBrightness);
  // Zero lies outside kRenderScale (0.5 to 1) yet is a valid choice, so it is taken before the
  // range check. A value of 0.3 still goes to Number, is reported and leaves the default.
  if (const Json* v = r.Find("renderScale"); v && v->is_number() && v->get<double>() == 0)
    out.renderScale = 0;
  else
    r.Number("renderScale", out.renderScale, kRenderScale);
  r.FrameCap("frameCap", out.frameCap);
  r.Bool("vsync", out.vsync);
  r.Number("masterVolume", out.masterVolume, kUnit);
  r.Bool("subtitles", out.subtitles);
  r.Number("subtitleSize", out.subtitleSize, kSubtitleSize);
  r.Bool("reduceFlashing", out.reduceFlashing);
  r.Number("headBob", out.headBob, kUnit);
  r.Number("cameraShake", out.cameraShake, kUnit);
  r.Bool("flashingWarningShown", out.flashingWarningShown);
  r.Bool("invertLook", out.invertLook);
  r.Bool("toggleRun", out.toggleRun);
  r.Bindings("bindings", out.bindings);
  return true;
}

// The live settings are reset first, so a missing or unreadable text leaves plain defaults. Apply
// runs on every path, since the engine needs the defaults too.
void GameSettings::Load() {
  SettingsStore& store = SettingsStore::Current();
  GameSettings& s = current();
  s = GameSettings();
  const auto text = store.Read();
  if (!text) {
    // Having no text is normal on a first run; the message is held back when the store has a
    // problem to tell of.
    if (store.problem().empty()) Log::Info("Settings: none stored yet, the defaults are used");
  } else {
    std::vector<std::string> problems;
    GameSettings read;
    if (!FromJson(*text, read, problems)) {
      store.KeepAside(*text);
      Log::Error("Settings in " + store.Where() +
                 " are unreadable; the defaults are used and the text was kept aside");
    } else {
      s = read;
      for (const std::string& p : problems) Log::Warning("Settings: " + p);
      Log::Info("Settings loaded from " + store.Where());
    }
  }
  Apply();
}

// With memoryOnly set this reports success without touching the store, so callers see no failure.
bool GameSettings::Save() {
  if (memoryOnly) return true;
  SettingsStore& store = SettingsStore::Current();
  if (!store.Write(current().ToJson())) {
    Log::Warning("Settings could not be saved to " + store.Where());
    return false;
  }
  return true;
}

// The engine gets copies, so later edits to current() reach these fields only through another
// call. Values not pushed here, such as the subtitle size, have to be read from current().
void GameSettings::Apply() {
  const GameSettings& s = current();
  ComfortSettings::reduceFlashing = s.reduceFlashing;
  ComfortSettings::headBob = s.headBob;
  ComfortSettings::cameraShake = s.cameraShake;
  DisplaySettings::frameCap = s.frameCap;
  DisplaySettings::vsync = s.vsync;
  QualitySettings::renderScale = s.renderScale;
  AudioMix::masterGain = s.masterVolume;
  CoreLinks::SetPlayerBrightness(s.brightness);
}

}  // namespace ns
