/*
 * Simulates playback by the clock and logs it, producing no sound. Playing adds a voice with a
 * computed end time; a pause shifts that end, and Expire turns finished voices into End entries.
 * Voices point at their source and read its loop flag and volume, so a source must go through
 * OnSourceDestroyed before it is freed. The log's queries see only entries not yet trimmed or
 * reset.
 */
#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/audio/Audio.h"
#include "engine/core/Time.h"

namespace ns {

namespace {
double Duration(const AudioClip& c, float pitch) {
  // Pitch 0.5 makes a 2 s clip last 4 s; the 0.01 floor keeps pitch 0 from dividing by zero.
  return double(c.length()) / double(std::max(std::fabs(pitch), 0.01f));
}
}  // namespace

void RecordingMixer::OnPlay(AudioSource& src, const AudioClipPtr& clip, bool oneShot) {
  if (!clip) return;
  const double now = Time::realtimeSinceStartup;
  // Voices already over get their End entry here, before the erase below could drop them unlogged.
  Expire(now);
  if (!oneShot)
    voices_.erase(std::remove_if(voices_.begin(), voices_.end(),
                                 [&](const Voice& v) { return v.src == &src && !v.oneShot; }),
                  voices_.end());
  const bool loop = !oneShot && src.loop;
  voices_.push_back(
      {&src, clip->name, src.name(), now + Duration(*clip, src.pitch), -1.0, loop, oneShot});
  log.push_back(
      {oneShot ? Entry::OneShot : Entry::Play, clip->name, src.name(), now, loop, src.volume});
}

void RecordingMixer::OnPlayOneShot(AudioSource& src, const AudioClipPtr& clip, float volumeScale) {
  OnPlay(src, clip, true);
  // OnPlay logs nothing for a null clip, so back() is this shot's entry only when clip is set.
  if (clip) log.back().volume = src.volume * volumeScale;
}

void RecordingMixer::OnStop(AudioSource& src) {
  const double now = Time::realtimeSinceStartup;
  Expire(now);
  std::string clip;
  bool any = false;
  for (const Voice& v : voices_)
    if (v.src == &src) {
      // The main clip names the Stop entry if there is one; otherwise the first one-shot does.
      if (!any || !v.oneShot) clip = v.clip;
      any = true;
    }
  if (!any) return;
  voices_.erase(
      std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.src == &src; }),
      voices_.end());
  log.push_back({Entry::Stop, clip, src.name(), now, false, src.volume});
}

void RecordingMixer::OnSourceDestroyed(AudioSource& src) {
  voices_.erase(
      std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.src == &src; }),
      voices_.end());
}

void RecordingMixer::OnPause(AudioSource& src, bool paused) {
  const double now = Time::realtimeSinceStartup;
  for (Voice& v : voices_) {
    if (v.src != &src) continue;
    if (paused && v.paused < 0) {
      v.paused = now;
    } else if (!paused && v.paused >= 0) {
      // Paused at 3 and resumed at 8, a voice due to end at 10 ends at 15.
      v.end += now - v.paused;
      v.paused = -1;
    }
  }
}

void RecordingMixer::OnReset() {
  voices_.clear();
  log.clear();
}

void RecordingMixer::Update() {
  Expire(Time::realtimeSinceStartup);
  // Headless runs play for hours: the oldest entries go, a quarter at a time.
  if (log.size() > kMaxLogEntries)
    log.erase(log.begin(), log.begin() + std::ptrdiff_t(kMaxLogEntries / 4));
}

void RecordingMixer::Expire(double now) {
  auto over = [now](const Voice& v) {
    // Loop is read live, so clearing it on the source lets a voice past its end finish at the next
    // check.
    const bool loop = !v.oneShot && v.src->loop;
    return !loop && v.paused < 0 && now >= v.end;
  };
  for (const Voice& v : voices_)
    if (over(v)) log.push_back({Entry::End, v.clip, v.source, now, false, v.src->volume});
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), over), voices_.end());
}

bool RecordingMixer::IsPlaying(const AudioSource& src) const {
  const double now = Time::realtimeSinceStartup;
  for (const Voice& v : voices_) {
    if (v.src != &src) continue;
    if (v.paused >= 0) continue;
    // Compares with the clock itself, since a finished voice stays in the list until the next
    // Expire.
    if ((!v.oneShot && src.loop) || now < v.end) return true;
  }
  return false;
}

int RecordingMixer::ActiveVoices() const {
  const double now = Time::realtimeSinceStartup;
  int n = 0;
  for (const Voice& v : voices_)
    if (v.paused < 0 && ((!v.oneShot && v.src->loop) || now < v.end)) ++n;
  return n;
}

int RecordingMixer::CountPlays(const std::string& clipName) const {
  return Count(Entry::Play, clipName) + Count(Entry::OneShot, clipName);
}

int RecordingMixer::Count(Entry::Kind kind, const std::string& clipName) const {
  return int(std::count_if(log.begin(), log.end(),
                           [&](const Entry& e) { return e.kind == kind && e.clip == clipName; }));
}

bool RecordingMixer::Heard(const std::string& clipName, const std::string& sourceName) const {
  return std::any_of(log.begin(), log.end(), [&](const Entry& e) {
    return (e.kind == Entry::Play || e.kind == Entry::OneShot) && e.clip == clipName &&
           e.source == sourceName;
  });
}

}  // namespace ns
