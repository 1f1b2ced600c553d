#pragma once
#include <string>

namespace ns::content {

// The range each "tune <object> key=value" of a map must keep to, so that a level stays
// playable (a negative walking speed, a Smiler that never moves). The table lives in
// TuneRanges.cpp: a new tunable is one line there.
struct TuneRange {
  const char* object;
  const char* key;
  float min, max;
};

// The range of a tunable, or null when the map may not tune it.
const TuneRange* FindTuneRange(const std::string& object, const std::string& key);

// Empty when the value may be used; otherwise the problem, for the map's error line.
std::string CheckTune(const std::string& object, const std::string& key, const std::string& value);

}  // namespace ns::content
