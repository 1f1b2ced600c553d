/*
 * Scenes are builder functions kept by index. LoadScene only records a request, and
 * ProcessPendingLoad later tears down the old objects and runs the builder. Until then the active
 * index still names the old scene, and a second request replaces the first.
 */
#include "engine/core/Scene.h"

#include <map>

#include "engine/core/Events.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace ns {

namespace {
struct Entry {
  std::string name;
  SceneManager::Builder builder;
};
std::map<int, Entry>& Registry() {
  static std::map<int, Entry> r;
  return r;
}
int gPending = -1;
int gActive = -1;
}  // namespace

void SceneManager::Register(int i, const std::string& name, Builder b) {
  Registry()[i] = {name, std::move(b)};
}
bool SceneManager::HasScene(int i) { return Registry().count(i) != 0; }
void SceneManager::ClearRegistry() {
  Registry().clear();
  gPending = -1;
  gActive = -1;
}
void SceneManager::LoadScene(int i) {
  if (!HasScene(i)) {
    Log::Error("Scene " + std::to_string(i) + " is not registered");
    return;
  }
  gPending = i;
}
int SceneManager::activeSceneIndex() { return gActive; }
std::string SceneManager::activeSceneName() {
  auto it = Registry().find(gActive);
  return it == Registry().end() ? std::string() : it->second.name;
}
bool SceneManager::loadPending() { return gPending >= 0; }

void SceneManager::ProcessPendingLoad() {
  if (gPending < 0) return;
  int index = gPending;
  // Cleared before any teardown or build code runs, so a LoadScene made from there stays pending
  // for the next call.
  gPending = -1;
  auto& w = World::Get();
  // Everything but the survivors goes, with its OnDisable and OnDestroy.
  std::vector<GameObject*> roots;
  for (GameObject* g : w.objects())
    if (!g->destroyed() && !g->transform().parent() && !g->dontDestroyOnLoad()) roots.push_back(g);
  // Roots were gathered first, so destroying them cannot disturb the walk over the world's object
  // list.
  for (GameObject* g : roots) w.DestroyNow(g);
  w.EndOfFrame();
  w.Collect();
  gActive = index;
  Events::Emit("scene", {{"index", index}});
  // A copy, so the running builder survives its registry entry being replaced or cleared.
  auto builder = Registry()[index].builder;
  w.BeginBuild();
  if (builder) builder();
  w.EndBuild();
}

}  // namespace ns
