/*
 * Makes a fixed list of parts in advance on worker threads, while a caller can still take over a
 * part that nobody has begun. One mutex guards the slots, the key and the flags; the maker itself
 * runs outside it. A slot only moves forward, from Pending through Running and Done to Claimed, or
 * straight from Pending to Claimed, and each finished part wakes those waiting in Take and Finish.
 */
#include "content/gen/AheadWork.h"

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace ns::content {

AheadWork::AheadWork(int parts, Maker make)
    : make_(std::move(make)), slots_(size_t(parts > 0 ? parts : 0)) {}

AheadWork::~AheadWork() { Shutdown(); }

void AheadWork::Start(int key, int threads) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (started_ || stopped_) return;
  started_ = true;
  key_ = key;
  for (int i = 0; i < threads; ++i)
    workers_.emplace_back([this] {
#if defined(__linux__)
      // Behind the main thread and the GPU driver's: what shows on screen must not wait for it.
      setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
#endif
      MakePending();
    });
}

void AheadWork::MakePending() {
  // Workers and Finish may scan the same list at once; marking a slot Running under the lock keeps
  // two threads from making one part.
  for (size_t i = 0; i < slots_.size(); ++i) {
    int key = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (slots_[i].state != State::Pending) continue;
      slots_[i].state = State::Running;
      key = key_;
    }
    Made made = make_(int(i), key);
    {
      std::lock_guard<std::mutex> lock(mutex_);
      slots_[i].made = std::move(made);
      slots_[i].state = State::Done;
    }
    changed_.notify_all();
  }
}

void AheadWork::Finish(int key) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!started_) {
      started_ = true;
      key_ = key;
    }
  }
  MakePending();
  std::unique_lock<std::mutex> lock(mutex_);
  // MakePending leaves no slot Pending, so only parts still Running on a worker are waited for.
  changed_.wait(lock, [this] {
    for (const Slot& s : slots_)
      if (s.state == State::Running) return false;
    return true;
  });
  // Nothing is left for the workers: they are on their way out, and a thread still ending while
  // the process exits is what the leak checker's thread walk trips over.
  std::vector<std::thread> workers;
  workers.swap(workers_);
  // Released before the joins, since a worker needs this mutex to look at the remaining slots.
  lock.unlock();
  for (std::thread& w : workers) w.join();
}

bool AheadWork::Ready() const {
  std::lock_guard<std::mutex> lock(mutex_);
  for (const Slot& s : slots_)
    if (s.state == State::Pending || s.state == State::Running) return false;
  return true;
}

AheadWork::Made AheadWork::Take(int part, int key) {
  if (part < 0 || size_t(part) >= slots_.size()) return nullptr;
  std::unique_lock<std::mutex> lock(mutex_);
  Slot& s = slots_[size_t(part)];
  if (s.state == State::Pending) {
    // Claimed makes MakePending pass over the slot, leaving the part to the caller.
    s.state = State::Claimed;
    return nullptr;
  }
  changed_.wait(lock, [&s] { return s.state != State::Running; });
  if (s.state != State::Done) return nullptr;
  s.state = State::Claimed;
  Made made = std::move(s.made);
  s.made.reset();
  // A part made for another key is used up all the same: it is dropped and the slot stays Claimed.
  return key == key_ ? made : nullptr;
}

AheadWork::State AheadWork::Peek(int part, Made* made) const {
  if (part < 0 || size_t(part) >= slots_.size()) return State::Claimed;
  std::lock_guard<std::mutex> lock(mutex_);
  const Slot& s = slots_[size_t(part)];
  if (made) *made = s.state == State::Done ? s.made : nullptr;
  return s.state;
}

void AheadWork::Shutdown() {
  std::vector<std::thread> workers;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopped_ = true;
    workers.swap(workers_);
  }
  for (std::thread& w : workers) w.join();
}

}  // namespace ns::content
