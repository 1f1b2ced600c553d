#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Time.h"
#include "engine/render/RenderModule.h"

namespace ns {

namespace {
constexpr float kGravity = 9.81f;
constexpr float kMaxStep = 1.f / 30.f;
// Out of sight a system is stepped this often, in steps this long.
constexpr float kFarStep = 0.25f;
constexpr float kEyeSlack = 2.f;  // metres the camera may move before sight is judged again

// Camera::main() for the systems' sight checks, looked up again each frame or as soon as a
// camera could have come, gone, or been switched.
const Camera* SightCamera() {
  static long long frame = -1;
  static uint64_t structure = 0, activation = 0, enabled = 0;
  static const Camera* cam = nullptr;
  if (frame != Time::frameCount || structure != detail::gStructureVersion ||
      activation != detail::gActivationVersion || enabled != detail::gEnabledVersion) {
    cam = Camera::main();
    frame = Time::frameCount;
    structure = detail::gStructureVersion;
    activation = detail::gActivationVersion;
    enabled = detail::gEnabledVersion;
  }
  return cam;
}
}  // namespace

template <class F>
void ParticleSystem::ForSelfAndChildren(bool withChildren, F f) {
  if (!withChildren || !gameObject()) {
    f(*this);
    return;
  }
  for (ParticleSystem* p : gameObject()->GetComponentsInChildren<ParticleSystem>(true)) f(*p);
}

float ParticleSystem::Uniform(float lo, float hi) {
  return lo + (hi - lo) * std::uniform_real_distribution<float>(0.f, 1.f)(rng_);
}

bool ParticleSystem::isEmitting() const {
  return state_ == State::Playing && (looping || time_ < duration);
}

void ParticleSystem::Play(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& p) {
    if (p.state_ == State::Stopped) {
      p.time_ = 0;
      p.emitCarry_ = 0;
    }
    p.state_ = State::Playing;
  });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
  ForSelfAndChildren(withChildren, [clear](ParticleSystem& p) {
    p.state_ = State::Stopped;
    if (clear) p.particles_.clear();
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& p) {
    p.particles_.clear();
    p.owed_ = 0;
  });
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart) {
  ForSelfAndChildren(withChildren, [t, restart](ParticleSystem& p) {
    if (restart) {
      p.particles_.clear();
      p.time_ = 0;
      p.emitCarry_ = 0;
      p.owed_ = 0;
      p.sightDue_ = 0;
    }
    p.state_ = State::Playing;
    for (float left = std::max(t, 0.f); left > 0;) {
      const float dt = std::min(left, kMaxStep);
      p.Step(dt);
      left -= dt;
    }
    p.state_ = State::Paused;
  });
}

void ParticleSystem::Emit(int count) {
  const Transform* t = transform();
  const float spread = Mathf::Clamp(coneAngle, 0.f, 180.f) * Mathf::Deg2Rad;
  for (int i = 0; i < count && int(particles_.size()) < maxParticles; ++i) {
    const float a = Uniform(0, 2 * Mathf::PI);
    const float r = coneRadius * std::sqrt(Uniform(0, 1));
    const Vector3 local(std::cos(a) * r, std::sin(a) * r, 0);
    // Uniform over the cone's cap, not bunched at its axis.
    const float cosTheta = Uniform(std::cos(spread), 1);
    const float sinTheta = std::sqrt(std::max(0.f, 1 - cosTheta * cosTheta));
    const float b = Uniform(0, 2 * Mathf::PI);
    const Vector3 dir(std::cos(b) * sinTheta, std::sin(b) * sinTheta, cosTheta);
    particles_.push_back({t->TransformPoint(local), t->TransformDirection(dir) * startSpeed, 0,
                          std::max(startLifetime, 1e-3f), startSize, startColor});
  }
}

void ParticleSystem::Step(float dt, bool coarse) {
  if (dt <= 0) return;
  const Vector3 g(0, -kGravity * gravityModifier, 0);
  const float keep = std::max(0.f, 1 - drag * dt);
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity = (p.velocity + g * dt) * keep;
    p.position += p.velocity * dt;
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
  if (isEmitting()) {
    const float span = looping ? dt : std::min(dt, std::max(duration - time_, 0.f));
    emitCarry_ += std::max(rateOverTime, 0.f) * span;
    const int n = int(emitCarry_);
    emitCarry_ -= float(n);
    const size_t first = particles_.size();
    Emit(n);
    // A long step spreads what it emits over its span, as short steps would have, so the
    // effect does not come back into sight in clumps.
    const size_t count = particles_.size() - first;
    if (coarse)
      for (size_t i = first; i < particles_.size(); ++i) {
        Particle& p = particles_[i];
        const float ahead = span * (float(particles_.size() - i) - 0.5f) / float(count);
        p.age += ahead;
        p.position += p.velocity * ahead;
      }
  }
  time_ += dt;
  if (looping && duration > 0 && time_ >= duration) time_ = std::fmod(time_, duration);
  if (!looping && time_ >= duration && particles_.empty() && state_ == State::Playing)
    state_ = State::Stopped;
}

// Beyond the camera's far plane, or so deep in the fog that a particle draws as the fog's own
// colour, nothing of the system can be seen: there it is stepped a few times a second in long
// steps (the same emission, ages and deaths; its own random numbers only), and finely again,
// from where it stands, once it could come into sight.
bool ParticleSystem::OutOfSight() {
  const Camera* cam = SightCamera();
  if (!cam) return far_ = false;
  // Looked at again a few times a second, or at once when the camera has moved on (a
  // teleporter): the margin covers what particles and camera can travel in between.
  const Vector3 eye = cam->transform()->position();
  sightDue_ -= Time::deltaTime;
  if (sightDue_ > 0 && glm::distance(eye, sightEye_) < kEyeSlack) return far_;
  sightDue_ = kFarStep;
  sightEye_ = eye;
  const float fall = kGravity * std::abs(gravityModifier) * startLifetime;
  const float reach = 1.f + kEyeSlack + (std::abs(startSpeed) + fall) * kFarStep;
  const Bounds b = bounds();
  const Vector3 at = transform()->position();  // it may have been moved since its last step
  const Vector3 lo = glm::min(b.min(), at) - Vector3(reach);
  const Vector3 hi = glm::max(b.max(), at) + Vector3(reach);
  float sight = cam->farClipPlane;
  // The fog keeps exp(-(d * density)^2) of a colour: under 1/500 from 2.5 / density on.
  if (RenderSettings::fog && RenderSettings::fogDensity > 0)
    sight = std::min(sight, 2.5f / RenderSettings::fogDensity);
  far_ = glm::distance(eye, glm::clamp(eye, lo, hi)) > sight;
  return far_;
}

void ParticleSystem::Update() {
  if (state_ == State::Paused) return;
  if (state_ == State::Stopped && particles_.empty()) return;
  owed_ += Time::deltaTime;
  const bool far = OutOfSight();
  if (far && owed_ < kFarStep) return;
  const float most = far ? kFarStep : kMaxStep;
  for (float left = owed_; left > 0;) {
    const float dt = std::min(left, most);
    Step(dt, far);
    left -= dt;
  }
  owed_ = 0;
}

Bounds ParticleSystem::bounds() const {
  if (particles_.empty()) return Bounds(transform()->position(), Vector3(0));
  Vector3 lo(particles_[0].position), hi(lo);
  float big = 0;
  for (const Particle& p : particles_) {
    lo = glm::min(lo, p.position);
    hi = glm::max(hi, p.position);
    big = std::max(big, p.size * std::max(endSizeMultiplier, 1.f));
  }
  lo -= Vector3(big * 0.5f);
  hi += Vector3(big * 0.5f);
  return Bounds((lo + hi) * 0.5f, hi - lo);
}

const Mesh& ParticleSystem::BuildMesh(const Camera* cam) {
  mesh_.vertices.clear();
  mesh_.indices.clear();
  Vector3 right = Vec3::right, up = Vec3::up, toward = Vec3::back;
  if (cam) {
    right = cam->transform()->right();
    up = cam->transform()->up();
    toward = -cam->transform()->forward();
    // Far to near along the view, so that blended quads compose.
    const Vector3 eye = cam->transform()->position();
    std::sort(particles_.begin(), particles_.end(), [&](const Particle& a, const Particle& b) {
      return glm::dot(a.position - eye, toward) < glm::dot(b.position - eye, toward);
    });
  }
  mesh_.vertices.reserve(particles_.size() * 4);
  mesh_.indices.reserve(particles_.size() * 6);
  for (const Particle& p : particles_) {
    const float f = Mathf::Clamp01(p.age / p.life);
    const float half = 0.5f * p.size * Mathf::LerpUnclamped(1, endSizeMultiplier, f);
    Color c = p.color;
    c.a *= Mathf::LerpUnclamped(1, endAlpha, f);
    if (fadeIn > 0) c.a *= Mathf::Clamp01(f / fadeIn);
    const Vector3 rx = right * half, uy = up * half;
    const uint32_t base = uint32_t(mesh_.vertices.size());
    mesh_.vertices.push_back({p.position - rx - uy, toward, {0, 1}, c});
    mesh_.vertices.push_back({p.position + rx - uy, toward, {1, 1}, c});
    mesh_.vertices.push_back({p.position + rx + uy, toward, {1, 0}, c});
    mesh_.vertices.push_back({p.position - rx + uy, toward, {0, 0}, c});
    for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u}) mesh_.indices.push_back(base + k);
  }
  mesh_.bounds = bounds();
  ++mesh_.version;
  return mesh_;
}

void ParticleSystem::Start() {
  if (playOnAwake && state_ == State::Stopped && particles_.empty()) Play(false);
}

void ParticleSystem::OnEnable() {
  render::EnsureModule();
  render::Particles().Add(this);
  // Seeded from the object's name so a replayed run looks the same.
  if (gameObject()) rng_.seed(uint32_t(std::hash<std::string>()(name()) | 1u));
}

void ParticleSystem::OnDisable() {
  render::Particles().Remove(this);
  particles_.clear();
  owed_ = 0;
  state_ = State::Stopped;
}

}  // namespace ns
