#pragma once
#include <cstdint>
#include <random>
#include <vector>

#include "engine/render/Render.h"

namespace ns {

// Camera-facing particles (smoke, dust) simulated in world space on scaled game time. They
// emit from a small disc along the object's +Z, spread over a cone. The frame list draws them
// with `material` (by default a shared transparent unlit one), tinted by each particle's colour.
class ParticleSystem : public Component {
 public:
  float duration = 5;  // one emission cycle, seconds
  bool looping = true;
  bool playOnAwake = true;
  float startLifetime = 5;
  float startSpeed = 1;
  float startSize = 0.5f;
  Color startColor{1, 1, 1, 1};
  float rateOverTime = 10;  // particles per second while emitting
  int maxParticles = 1000;
  float gravityModifier = 0;  // times 9.81 m/s^2 downward
  float drag = 0;             // fraction of the speed lost per second
  float coneAngle = 25;       // degrees from +Z
  float coneRadius = 0.1f;    // metres
  float endSizeMultiplier = 1;
  float endAlpha = 0;  // alpha multiplier at the end of a particle's life (fades linearly)
  float fadeIn = 0;    // share of a particle's life over which it fades in from clear
  MaterialPtr material;

  // These act on the child systems too, as one effect.
  void Play(bool withChildren = true);
  // Stops emitting; live particles finish their lives unless cleared.
  void Stop(bool withChildren = true, bool clear = false);
  void Clear(bool withChildren = true);
  // Runs the effect ahead by t seconds (from its start when restart) and leaves it paused;
  // Play continues from there.
  void Simulate(float t, bool withChildren = true, bool restart = true);
  void Emit(int count);

  bool isPlaying() const { return state_ == State::Playing; }
  bool isPaused() const { return state_ == State::Paused; }
  bool isEmitting() const;
  bool IsAlive() const { return isPlaying() || !particles_.empty(); }
  int particleCount() const { return int(particles_.size()); }
  float time() const { return time_; }
  void SetRandomSeed(uint32_t seed) { rng_.seed(seed); }

  // Rebuilds the quads for a camera (world space) and returns them; empty without particles.
  const Mesh& BuildMesh(const Camera* cam);
  Bounds bounds() const;  // world, of the live particles

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  enum class State { Stopped, Playing, Paused };
  struct Particle {
    Vector3 position, velocity;
    float age, life, size;
    Color color;
  };
  template <class F>
  void ForSelfAndChildren(bool withChildren, F f);
  void Step(float dt, bool coarse = false);
  bool OutOfSight();
  float Uniform(float lo, float hi);

  std::vector<Particle> particles_;
  State state_ = State::Stopped;
  float time_ = 0;
  float emitCarry_ = 0;
  float owed_ = 0;  // game time not simulated yet (while out of sight)
  bool far_ = false;
  float sightDue_ = 0;  // game time until sight is judged again
  Vector3 sightEye_{0};
  std::minstd_rand rng_{12345};
  Mesh mesh_;
};

}  // namespace ns
