#pragma once
#include <functional>
#include <string>

namespace ns {

// Scenes are builder functions registered by build index (0 menu, 1 level, 2 level completed,
// 3 death). LoadScene takes effect at the end of the frame: every object not marked to survive
// is destroyed, the builder runs, then Awake on the new objects; Start before their first Update.
class SceneManager {
 public:
  using Builder = std::function<void()>;
  static void Register(int buildIndex, const std::string& name, Builder builder);
  static bool HasScene(int buildIndex);
  static void ClearRegistry();
  static void LoadScene(int buildIndex);
  // Index of the scene built last; -1 before the first load.
  static int activeSceneIndex();
  static std::string activeSceneName();
  static bool loadPending();
  // Runs a pending load now (the frame loop calls this at the end of the frame).
  static void ProcessPendingLoad();
};

}  // namespace ns
