#pragma once
#include <string>
#include <vector>

#include "game/core/ControlBindings.h"

namespace ns {

// The player's settings beyond the saved record: view, sound, subtitles, comfort and controls.
// Kept as named keys in their own store (settings.json on the desktop), so the record keeps its
// fields and records of other versions keep loading. Missing keys take the defaults; a value that
// does not fit is replaced by its default with a log line; a text that is not a JSON object is
// kept aside and all defaults are used.
struct GameSettings {
  static constexpr int kVersion = 1;

  // View.
  float fieldOfView =
      60;                // the camera's vertical angle standing still; walking and running widen it
  float brightness = 1;  // on top of the level's own brightness
  float renderScale = 0;  // 0: chosen by the window's size, else kRenderScale
  int frameCap = -1;      // -1 each scene's own rate, 0 uncapped, else frames per second
  bool vsync = true;
  // Sound: the master volume (the record's sound switch stays the mute).
  float masterVolume = 1;
  // Subtitles: size in pixels of a 1080-line screen, scaled with the window's height.
  bool subtitles = true;
  float subtitleSize = 48;
  // Comfort and accessibility.
  bool reduceFlashing = false;
  float headBob = 1;
  float cameraShake = 1;
  bool flashingWarningShown = false;
  // Controls.
  bool invertLook = false;
  bool toggleRun = false;
  ControlBindings bindings = ControlBindings::Defaults();

  struct Range {
    float min, max;
  };
  static constexpr Range kFieldOfView{60, 100}, kBrightness{0.5f, 1.5f}, kRenderScale{0.5f, 1},
      kUnit{0, 1}, kSubtitleSize{32, 80};
  static constexpr int kFrameCaps[] = {-1, 30, 60, 120, 0};

  // The live settings of the run.
  static GameSettings& current();
  // Reads the store into current() and applies them. Problems go to the log; nothing throws.
  static void Load();
  // Writes current() to the store; false when it could not (or the run keeps them in memory).
  static bool Save();
  // Pushes current() into the engine: comfort, display, render scale, master volume, brightness.
  static void Apply();
  // Runs that must not change the player's file (the bot plays on the defaults).
  static inline bool memoryOnly = false;

  std::string ToJson() const;
  // Settings from a stored text. `problems` gets one line per value that was replaced by its
  // default; false when the text is not a JSON object at all (everything is default then).
  static bool FromJson(const std::string& text, GameSettings& out,
                       std::vector<std::string>& problems);

  bool operator==(const GameSettings&) const = default;
};

}  // namespace ns
