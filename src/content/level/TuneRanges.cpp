/*
 * Checks one tune setting of a map against a fixed table of allowed ranges. CheckTune looks the
 * object and key up through FindTuneRange, parses the text as a float and compares it with the
 * row's bounds; the first failing step decides the message. Nothing here stores or applies the
 * value, and the table is constant, so calls share no changing state.
 */
#include "content/level/TuneRanges.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace ns::content {

namespace {

// object, key, lowest, highest (both allowed). Speeds in m/s, times in seconds.
constexpr TuneRange kRanges[] = {
    {"player", "walkSpeed", 0.5f, 15},
    {"player", "runK", 1, 4},
    {"smiler", "agentSpeed", 0.1f, 20},
    {"smiler", "normalSpeed", 0.1f, 20},
    {"smiler", "alertedSpeed", 0.1f, 20},
    {"smiler", "chaseSpeed", 0.1f, 20},
    {"smiler", "fleeSpeed", 0.1f, 20},
    {"smiler", "activateTime", 0, 600},
    {"smiler", "chaseTime", 0.5f, 600},
    {"smiler", "waitMin", 0, 120},
    {"smiler", "waitMax", 0, 120},
    {"manager", "saveDataCooldown", 0.1f, 3600},
    {"gate", "closedTime", 0.5f, 600},
    {"elevator", "navCost", 0, 1000},
    {"smiling", "chaseSpeed", 0.1f, 20},
    {"smiling", "nearbySpeed", 0.1f, 20},
    {"smiling", "nearbyDistance", 0, 100},
    {"smiling", "timeoutMin", 0, 600},
    {"smiling", "timeoutMax", 0, 600},
    {"lighting", "brightness", 0.1f, 4},
    {"lighting", "darkBrightness", 0, 4},
    {"lighting", "maxChangesPerSecond", 0, 60},
    {"aw", "minAWCount", 0, 100},
    {"aw", "maxAWCount", 0, 100},
    {"battery", "minBatteryCount", 0, 50},
    {"battery", "maxBatteryCount", 0, 50},
    {"scanner", "batteryWasteK", 0, 100},
    {"scanner", "markColorLerp", 0.01f, 100},
    {"scanner", "maxEnemyDistance", 1, 10000},
    {"scanner", "rotSpeed", 0.1f, 1000},
    {"scanner", "sweepSpeed", -3600, 3600},
    {"cctv", "detectionTime", 0, 600},
    {"cctv", "detectorEndPointDelay", 0, 600},
    {"cctv", "detectorSpeed", 0.01f, 50},
    {"cctv", "indDelay", 0.05f, 60},
    {"cctv", "radius", 0.3f, 3},
    {"elevator", "closeDoorsDelay", 0, 60},
    {"elevator", "startRideDelay", 0, 60},
    {"elevator", "rideTime", 0.5f, 120},
    {"statue", "blinkCooldown", 0.5f, 60},
    {"statue", "blinkTime", 0.05f, 5},
    {"statue", "acceleration", 1, 500},
    {"statue", "searchSpeed", 0.1f, 50},
    {"statue", "chaseSpeed", 0.1f, 50},
    {"statue", "blinkSpeed", 0.1f, 100},
    {"statue", "poseChangeDelay", 0, 60},
    {"statue", "chaseMin", 0, 600},
    {"statue", "chaseMax", 0, 600},
    {"statue", "pauseMin", 0, 600},
    {"statue", "pauseMax", 0, 600},
    {"shadow", "timeMin", 0, 600},
    {"shadow", "timeMax", 0, 600},
    {"shadow", "minDistanceToPlayer", 0, 100},
    {"gas", "amplitude", 0, 0.2f},
    {"gas", "killTime", 0.5f, 120},
    {"nullzone", "effectDelay", 0, 600},
};

std::string Number(float v) {
  char buf[32];
  // Six significant digits hide float rounding in the message: 0.1f widened to double prints as
  // 0.1.
  std::snprintf(buf, sizeof buf, "%g", double(v));
  return buf;
}

}  // namespace

const TuneRange* FindTuneRange(const std::string& object, const std::string& key) {
  // Object and key must both match, since chaseSpeed has separate rows for smiler, smiling and
  // statue. The pointer returned refers to the static table, so it stays valid and must not be
  // freed.
  for (const TuneRange& r : kRanges)
    if (object == r.object && key == r.key) return &r;
  return nullptr;
}

std::string CheckTune(const std::string& object, const std::string& key, const std::string& value) {
  const TuneRange* r = FindTuneRange(object, key);
  if (!r) return "tune " + object + ": unknown key '" + key + "'";
  char* end = nullptr;
  // An empty string skips strtof and leaves end null; the test below then stops at value.empty()
  // before it looks at end.
  const float v = value.empty() ? NAN : std::strtof(value.c_str(), &end);
  // The whole text must be consumed: "2.5m" stops at the m and is refused. strtof also accepts
  // "nan" and "inf" and turns 1e99 into infinity, so isfinite is needed; NaN would pass both range
  // comparisons below.
  if (value.empty() || end != value.c_str() + value.size() || !std::isfinite(v))
    return "tune " + object + ": " + key + "=" + value + " is not a number";
  if (v < r->min || v > r->max)
    return "tune " + object + ": " + key + "=" + value + " is outside " + Number(r->min) + ".." +
           Number(r->max);
  return {};
}

}  // namespace ns::content
