#pragma once
#include <functional>
#include <memory>

#include "engine/render/Render.h"

namespace ns::content {

// Makes the level's content (its textures, meshes, sounds and clips, each family's once-per-run
// cache) before the level opens, so that opening the map only builds the scene.
//
// The generators touch no engine object, no shared random stream and no GPU or audio device:
// they fill plain data from their own seeds, so a worker thread may run them while the menu
// shows. Each family's Get() asks here first (Take) and makes its content itself when nothing
// was made ahead, so a level opened before the work ends still opens, only later.
class LevelContentPrep {
 public:
  // The caches, in the order the level build reads them.
  enum class Part { Level, Doors, Smiling, Cctv, Hazards, Scanner, Soundscape, Effects, Statue };
  static constexpr int kParts = 9;

  // Starts making every part on `threads` worker threads; once per run, and only where threads
  // exist and the run allows it (see workerAllowed). The texture quality in force now is the one
  // made.
  static void Start(int threads = 1);
  // Every part is made (or was made by its own Get()). Never blocks.
  static bool Ready();
  // Makes the parts that are still missing on this thread, alongside the worker (a few workers
  // when none was started), and returns when every one exists.
  static void Finish();
  // Waits for the worker and lets no new one start (the run is ending).
  static void Shutdown();

  // For a family's Get(): what was made ahead for `quality`, or null, and then the caller makes
  // it. A part the worker has not begun is left to the caller; one it is making is waited for.
  template <class T>
  static std::shared_ptr<const T> Take(Part part, int quality) {
    return std::static_pointer_cast<const T>(TakeAny(part, quality));
  }

  // Calls `material` and `mesh` for what the level draws among the parts made so far, without
  // taking them from their Get(), on the main thread.
  static void VisitMade(const std::function<void(const MaterialPtr&)>& material,
                        const std::function<void(const MeshPtr&)>& mesh);

  // Set by the game at launch: tests and tools make content on the thread that asks for it.
  static bool workerAllowed;

 private:
  static std::shared_ptr<const void> TakeAny(Part part, int quality);
  // What `part` holds when made and waiting; `claimed` when its Get() has it (asking there
  // makes nothing).
  static std::shared_ptr<const void> Peek(Part part, bool& claimed);
};

// Fill the caches kept inside the level's content files (each defined beside its cache).
void PrepareSoundscapeClips();
void PrepareEffectsAssets();
void PrepareStatueContent();

}  // namespace ns::content
