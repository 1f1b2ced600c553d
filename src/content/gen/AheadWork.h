#pragma once
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace ns::content {

// A fixed list of parts, each made once: by a worker thread ahead of need, or by whoever needs
// it first. A part the worker has not begun goes to the one who asks (so both work at once);
// one it is making is waited for. Every part is made for a key (the texture quality): what was
// made for another key is not handed out.
class AheadWork {
 public:
  enum class State {
    Pending,  // nobody has begun it
    Running,  // being made here
    Done,     // made here, not taken yet
    Claimed,  // taken, or left to the one who asked
  };
  using Made = std::shared_ptr<const void>;
  using Maker = std::function<Made(int part, int key)>;

  AheadWork(int parts, Maker make);
  // Waits for the workers.
  ~AheadWork();
  AheadWork(const AheadWork&) = delete;
  AheadWork& operator=(const AheadWork&) = delete;

  // Begins the work for `key` on `threads` worker threads (0: not yet; Finish or Take then make
  // the parts). Only the first call counts; none after Shutdown.
  void Start(int key, int threads);
  // Makes every part nobody has begun on the calling thread, then waits for the workers' parts
  // and for the workers to end.
  // Without a Start, begins for `key`.
  void Finish(int key);
  // No part is pending or being made.
  bool Ready() const;
  // What `part` made for `key`, taking it; null when it was not made here (make it yourself).
  Made Take(int part, int key);
  // A look without taking: the part's state, and what it holds when Done.
  State Peek(int part, Made* made = nullptr) const;
  // Waits for the workers; no new one starts.
  void Shutdown();

 private:
  struct Slot {
    State state = State::Pending;
    Made made;
  };
  void MakePending();

  Maker make_;
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<Slot> slots_;
  int key_ = 0;
  bool started_ = false, stopped_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace ns::content
