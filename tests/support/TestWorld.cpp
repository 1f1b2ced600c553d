/*
 * Resets the engine's shared state around each test, steps frames by a given dt and collects
 * emitted events for later queries.
 */
#include "support/TestWorld.h"

#include "engine/platform/Application.h"
#include "engine/platform/SettingsStore.h"

namespace ns::test {

void EngineTest::SetUp() {
  Engine::Reset();
  Application::Reset();
  KeyValueStore::SetCurrent(std::make_unique<MemoryKeyValueStore>());
  SettingsStore::SetCurrent(std::make_unique<MemorySettingsStore>());
  Input::SetSource(&input);
  Random::InitState(1);
  Log::SetStderr(false);
  Log::StartCapture();
  Events::ClearListeners();
  listener_ = Events::AddListener([this](const Events::Json& e) { events.push_back(e); });
}

void EngineTest::TearDown() {
  Engine::Reset();
  Events::ClearListeners();
  // Input was given a pointer to this fixture's own member, which dies with the test.
  Input::SetSource(nullptr);
  Log::StopCapture();
}

void EngineTest::RunFrames(int n, float dt) {
  for (int i = 0; i < n; ++i) Engine::Frame(dt);
}

void EngineTest::RunSeconds(float seconds, float dt) {
  // Rounds to the nearest frame: 0.99 s at dt 0.1 gives 10.4, so 10 frames.
  int n = int(seconds / dt + 0.5f);
  RunFrames(n, dt);
}

bool EngineTest::RunUntil(const std::function<bool()>& pred, float maxSeconds, float dt) {
  double t = 0;
  while (!pred()) {
    // Checked after pred, so success on the last frame still counts.
    if (t >= maxSeconds) return false;
    Engine::Frame(dt);
    t += dt;
  }
  return true;
}

MemoryKeyValueStore& EngineTest::store() {
  // The unchecked cast holds only while the store installed by SetUp is current.
  return static_cast<MemoryKeyValueStore&>(KeyValueStore::Current());
}

std::vector<Events::Json> EngineTest::EventsOf(const std::string& type) const {
  std::vector<Events::Json> out;
  for (auto& e : events)
    if (type.empty() || e.value("type", "") == type) out.push_back(e);
  return out;
}

}  // namespace ns::test
