#pragma once
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Events.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/platform/KeyValueStore.h"

namespace ns::test {

// A clean engine per test: empty world, in-memory store, scripted input, captured log and
// events, recording audio mixer, seed 1. Frames run on a virtual clock.
class EngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs frames of dt seconds of real time (scaled by Time::timeScale as usual).
  void RunFrames(int n, float dt = 1.f / 60.f);
  void RunSeconds(float seconds, float dt = 1.f / 60.f);
  // Runs frames until pred() holds or the time runs out; returns pred().
  bool RunUntil(const std::function<bool()>& pred, float maxSeconds, float dt = 1.f / 60.f);

  MemoryKeyValueStore& store();
  // Events seen since SetUp, optionally of one type.
  std::vector<Events::Json> EventsOf(const std::string& type) const;

  ScriptedInput input;
  std::vector<Events::Json> events;

 private:
  int listener_ = 0;
};

}  // namespace ns::test
