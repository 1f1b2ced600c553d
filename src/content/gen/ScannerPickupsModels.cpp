#include "content/gen/ScannerPickupsModels.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/gen/AnimationClips.h"
#include "content/gen/ProceduralMeshes.h"

namespace ns::content {
namespace {

constexpr float kTau = 6.28318530718f;

// Triangles with vertex colours; winding follows the outward normal given.
class Shape {
 public:
  explicit Shape(const char* name) : b_(name) {}

  Shape& Box(Vector3 c, Vector3 s, Color col) {
    b_.Box(c, s, 1, MeshBuilder::kAllFaces, col);
    return *this;
  }
  // Upright cylinder from base centre c, flat-shaded sides with smooth normals.
  Shape& Cylinder(Vector3 c, float radius, float height, int segments, Color col, bool top = true,
                  bool bottom = false) {
    for (int i = 0; i < segments; ++i) {
      const float a0 = kTau * float(i) / float(segments),
                  a1 = kTau * float(i + 1) / float(segments);
      const Vector3 n0(std::cos(a0), 0, std::sin(a0)), n1(std::cos(a1), 0, std::sin(a1));
      const Vector3 p0 = c + n0 * radius, p1 = c + n1 * radius, up(0, height, 0);
      Tri(p0, p1, p1 + up, n0, n1, n1, col);
      Tri(p0, p1 + up, p0 + up, n0, n1, n0, col);
      if (top) Tri(c + up, p0 + up, p1 + up, Vec3::up, Vec3::up, Vec3::up, col);
      if (bottom) Tri(c, p1, p0, -Vec3::up, -Vec3::up, -Vec3::up, col);
    }
    return *this;
  }
  MeshPtr Finish() { return b_.Finish(); }

 private:
  void Tri(Vector3 a, Vector3 b, Vector3 c, Vector3 na, Vector3 nb, Vector3 nc, Color col) {
    const Vector3 face = na + nb + nc;
    // Front faces run clockwise seen from outside: cross(b - a, c - a) points out.
    if (glm::dot(glm::cross(b - a, c - a), face) < 0) {
      std::swap(b, c);
      std::swap(nb, nc);
    }
    Mesh& m = Raw();
    const uint32_t base = uint32_t(m.vertices.size());
    m.vertices.push_back({a, na, {0, 0}, col});
    m.vertices.push_back({b, nb, {1, 0}, col});
    m.vertices.push_back({c, nc, {1, 1}, col});
    m.indices.insert(m.indices.end(), {base, base + 1, base + 2});
  }
  // The builder's own mesh: boxes and triangles go into the same one, and Finish sizes it.
  Mesh& Raw() {
    if (!raw_) raw_ = b_.Finish();
    return *raw_;
  }

  MeshBuilder b_;
  MeshPtr raw_;
};

TexturePtr NewTexture(const char* name, int size) {
  auto t = std::make_shared<Texture>();
  t->name = name;
  t->width = t->height = size;
  t->rgba.assign(size_t(size * size * 4), 0);
  t->mipmaps = false;
  t->repeat = false;
  return t;
}

void Put(Texture& t, int x, int y, Color c) {
  uint8_t* p = &t.rgba[(size_t(y) * size_t(t.width) + size_t(x)) * 4];
  p[0] = uint8_t(Mathf::Clamp01(c.r) * 255);
  p[1] = uint8_t(Mathf::Clamp01(c.g) * 255);
  p[2] = uint8_t(Mathf::Clamp01(c.b) * 255);
  p[3] = uint8_t(Mathf::Clamp01(c.a) * 255);
}

// Soft edge of width w around the distance d = 0.
float Edge(float d, float w) { return Mathf::Clamp01(0.5f - d / w); }

// The radar's face: a dim green disc with range rings and a cross, brighter at the rim.
TexturePtr RadarBase(int n) {
  auto t = NewTexture("RadarBase", n);
  const float px = 2.f / float(n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float dx = (float(x) + 0.5f) * px - 1, dy = (float(y) + 0.5f) * px - 1;
      const float r = std::sqrt(dx * dx + dy * dy);
      const float disc = Edge(r - 0.985f, px * 1.5f);
      if (disc <= 0) continue;
      float line = 0;
      for (float ring : {0.3333f, 0.6667f})
        line = std::max(line, Edge(std::fabs(r - ring) - px * 0.5f, px));
      line = std::max(line, Edge(std::fabs(r - 0.965f) - px, px) * 1.6f);
      line = std::max(line, 0.7f * Edge(std::min(std::fabs(dx), std::fabs(dy)) - px * 0.4f, px));
      const float glow = 0.06f + 0.08f * r * r;
      Put(*t, x, y, Color(0.05f + 0.25f * line, glow + 0.55f * line, 0.07f + 0.25f * line, disc));
    }
  return t;
}

// The turning sweep, one quarter of the radar with its corner at the centre: a bright leading
// edge along +X and a trail fading counter-clockwise behind it, so the picture turns clockwise.
// Only the quarter that shows is painted.
TexturePtr RadarSweep(int n) {
  auto t = NewTexture("RadarSweep", n);
  const float px = 1.f / float(n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float dx = (float(x) + 0.5f) * px, dy = 1 - (float(y) + 0.5f) * px;  // y up
      const float r = std::sqrt(dx * dx + dy * dy);
      if (r > 0.97f) continue;
      const float a = std::atan2(dy, dx);  // counter-clockwise from +X, 0..90 degrees
      const float trail = 1.f - a / (kTau * 0.25f);
      const float alpha = 0.5f * trail * trail + (a < 0.03f ? 0.45f : 0.f);
      Put(*t, x, y, Color(0.35f, 1, 0.5f, alpha * Edge(r - 0.96f, px * 2)));
    }
  return t;
}

TexturePtr Dot(int n) {
  auto t = NewTexture("RadarDot", n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const float dx = (float(x) + 0.5f) / float(n) * 2 - 1,
                  dy = (float(y) + 0.5f) / float(n) * 2 - 1;
      const float r = std::sqrt(dx * dx + dy * dy);
      // A hard core with a halo, like a phosphor blip.
      const float a = std::max(Edge(r - 0.55f, 0.12f), 0.45f * Mathf::Clamp01(1 - r));
      Put(*t, x, y, Color(1, 1, 1, a));
    }
  return t;
}

// The low-battery picture: a battery outline with one red cell.
TexturePtr BatteryIcon(int w) {
  auto t = NewTexture("BatteryIcon", w);
  const int h = w;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const float u = (float(x) + 0.5f) / float(w), v = (float(y) + 0.5f) / float(h);
      const bool body = u > 0.12f && u < 0.82f && v > 0.3f && v < 0.7f;
      const bool inner = u > 0.17f && u < 0.77f && v > 0.36f && v < 0.64f;
      const bool nub = u >= 0.82f && u < 0.88f && v > 0.42f && v < 0.58f;
      const bool cell = u > 0.2f && u < 0.3f && v > 0.39f && v < 0.61f;
      if ((body && !inner) || nub || cell) Put(*t, x, y, Color(1, 1, 1, 1));
    }
  return t;
}

// Mixed in float, handed to the clip once done.
struct Synth {
  std::shared_ptr<AudioClip> c = std::make_shared<AudioClip>();
  std::vector<float> samples;
  static constexpr int kRate = 22050;
  Synth(const char* name, float seconds) {
    c->name = name;
    c->sampleRate = kRate;
    c->channels = 1;
    samples.assign(size_t(seconds * kRate), 0.f);
  }
  // A tone gliding from f0 to f1 between t0 and t1, with a quick attack and a decay.
  void Tone(float t0, float t1, float f0, float f1, float amp) {
    float phase = 0;
    const size_t i0 = size_t(t0 * kRate), i1 = std::min(samples.size(), size_t(t1 * kRate));
    for (size_t i = i0; i < i1; ++i) {
      const float k = float(i - i0) / float(std::max<size_t>(1, i1 - i0));
      phase += kTau * (f0 + (f1 - f0) * k) / float(kRate);
      const float env = std::min(1.f, k * 40.f) * (1 - k) * (1 - k);
      // A square-ish wave through a soft clip: the sound of a small cheap speaker.
      samples[i] += amp * env * std::tanh(2.5f * std::sin(phase));
    }
  }
  AudioClipPtr Done() {
    c->SetSamples(samples);
    std::vector<float>().swap(samples);
    return c;
  }
};

MaterialPtr Mat(const char* name, Color color, Color emission = Color::Black()) {
  auto m = std::make_shared<Material>();
  m->name = name;
  m->color = color;
  m->emission = emission;
  return m;
}

std::shared_ptr<AnimatorController> ScannerController() {
  using AC = AnimationClips;
  const Vector3 held = ScannerPickupsModels::HeldPosition();
  const Vector3 low = held + Vector3(0.02f, -0.26f, -0.06f);
  const Quaternion heldRot = AC::Euler(20, 12, 0), lowRot = AC::Euler(60, 20, -15);
  const float T = ScannerPickupsModels::kScannerMoveTime;
  auto clip = [](const char* name, float length) {
    auto c = std::make_shared<AnimationClip>();
    c->name = name;
    c->length = length;
    return c;
  };
  auto move = [&](const char* name, Vector3 p0, Quaternion r0, Vector3 p1, Quaternion r1) {
    auto c = clip(name, T);
    TransformCurve cv;
    cv.path = "Model";
    // Eased: quick off the mark, settling into place.
    cv.position = {{0, p0}, {T * 0.6f, p1 + (p0 - p1) * 0.12f}, {T, p1}};
    cv.rotation = {{0, r0}, {T * 0.6f, Quat::Slerp(r1, r0, 0.12f)}, {T, r1}};
    c->curves.push_back(cv);
    return c;
  };
  auto hold = [&](const char* name, Vector3 p, Quaternion r, const char* event) {
    auto c = clip(name, 0.1f);
    TransformCurve cv;
    cv.path = "Model";
    cv.position = {{0, p}, {0.1f, p}};
    cv.rotation = {{0, r}, {0.1f, r}};
    c->curves.push_back(cv);
    c->events.push_back({0, event});
    return c;
  };
  auto show = move("Show", low, lowRot, held, heldRot);
  show->events = {{0, "ShowModel"}, {T, "AnimEnd"}};
  auto hide = move("Hide", held, heldRot, low, lowRot);
  hide->events = {{T * 0.98f, "HideModel"}, {T, "AnimEnd"}};
  auto ctl = std::make_shared<AnimatorController>();
  ctl->states = {{"Show", show, 1},
                 {"Hide", hide, 1},
                 {"Shown", hold("Shown", held, heldRot, "ShowModel"), 1},
                 {"Hidden", hold("Hidden", low, lowRot, "HideModel"), 1}};
  ctl->defaultState = "Hidden";
  return ctl;
}

std::shared_ptr<const ScannerPickupsModels> Build() {
  auto m = std::make_shared<ScannerPickupsModels>();
  const Color shell(0.2f, 0.21f, 0.19f), rubber(0.08f, 0.08f, 0.08f), bezel(0.05f, 0.05f, 0.05f);
  const float S = ScannerPickupsModels::kScreenSize;
  Shape body("ScannerBody");
  body.Box({0, 0, 0}, {0.112f, 0.158f, 0.028f}, shell)
      .Box({0, 0.024f, -0.0145f}, {S + 0.01f, S + 0.01f, 0.003f}, bezel)
      .Box({0, -0.062f, 0.002f}, {0.118f, 0.04f, 0.032f}, rubber)
      .Box({-0.03f, -0.036f, -0.0152f}, {0.016f, 0.008f, 0.004f}, Color(0.55f, 0.1f, 0.08f))
      .Box({0.0f, -0.036f, -0.0152f}, {0.016f, 0.008f, 0.004f}, Color(0.3f, 0.3f, 0.28f))
      .Box({0.03f, -0.036f, -0.0152f}, {0.016f, 0.008f, 0.004f}, Color(0.1f, 0.4f, 0.15f))
      .Cylinder({0.038f, 0.079f, 0.004f}, 0.0055f, 0.045f, 8, rubber)
      .Cylinder({0.038f, 0.124f, 0.004f}, 0.008f, 0.006f, 8, Color(0.6f, 0.1f, 0.05f));
  m->scannerBody = body.Finish();
  m->scannerScreen = MeshBuilder("ScannerScreen")
                         .Quad({0, 0.024f, -0.0165f}, {0, 0, -1}, {1, 0, 0}, {S, S})
                         .Finish();
  m->scannerBodyMat = Mat("ScannerShell", Color::White(), Color(0.03f, 0.03f, 0.028f));

  m->radarBase = RadarBase(216);
  m->radarSweep = RadarSweep(108);
  m->markDot = Dot(24);
  m->batteryIcon = BatteryIcon(96);

  Synth beep("scanner_beep", 0.09f);
  beep.Tone(0, 0.09f, 1480, 1450, 0.5f);
  m->beep = beep.Done();
  Synth on("scanner_on", 0.32f);
  on.Tone(0, 0.1f, 700, 900, 0.4f);
  on.Tone(0.11f, 0.3f, 1200, 1500, 0.45f);
  m->activate = on.Done();
  Synth off("scanner_off", 0.3f);
  off.Tone(0, 0.1f, 1300, 1100, 0.4f);
  off.Tone(0.11f, 0.28f, 800, 500, 0.45f);
  m->deactivate = off.Done();
  m->scannerAnim = ScannerController();

  // An almond water bottle: clear plastic gone milky, a pale label, a blue cap.
  const Color plastic(0.78f, 0.86f, 0.9f), label(0.93f, 0.9f, 0.78f), cap(0.2f, 0.4f, 0.85f);
  m->bottle = Shape("AWBottle")
                  .Cylinder({0, 0, 0}, 0.042f, 0.05f, 12, plastic, false, true)
                  .Cylinder({0, 0.05f, 0}, 0.0435f, 0.08f, 12, label, false)
                  .Cylinder({0, 0.13f, 0}, 0.042f, 0.05f, 12, plastic)
                  .Cylinder({0, 0.18f, 0}, 0.018f, 0.03f, 10, plastic)
                  .Cylinder({0, 0.205f, 0}, 0.021f, 0.022f, 10, cap)
                  .Finish();
  // A scanner battery pack: dark casing, a yellow band and brass contacts on top.
  m->battery = Shape("BatteryPack")
                   .Box({0, 0.045f, 0}, {0.07f, 0.09f, 0.045f}, Color(0.12f, 0.12f, 0.13f))
                   .Box({0, 0.06f, 0}, {0.072f, 0.022f, 0.047f}, Color(0.95f, 0.72f, 0.1f))
                   .Box({-0.015f, 0.093f, 0}, {0.012f, 0.006f, 0.012f}, Color(0.8f, 0.65f, 0.3f))
                   .Box({0.015f, 0.093f, 0}, {0.012f, 0.006f, 0.012f}, Color(0.8f, 0.65f, 0.3f))
                   .Finish();
  m->pickupMat = Mat("PickupPlastic", Color::White(), Color(0.12f, 0.12f, 0.11f));

  // A vending machine, its back on the wall: cream body, dark plinth, a lit window full of
  // bottles set into the front, a keypad and the dispenser hatch below.
  const Color cream(0.8f, 0.76f, 0.62f), dark(0.12f, 0.12f, 0.12f);
  const float front = 0.72f, inset = 0.5f, fz = (front + inset) * 0.5f, fd = front - inset;
  Shape mach("AWMachine");
  mach.Box({0, 1.0f, inset * 0.5f}, {0.92f, 1.86f, inset}, cream)  // the cabinet behind
      .Box({-0.435f, 1.0f, fz}, {0.05f, 1.86f, fd}, cream)         // frame, left
      .Box({0.335f, 1.0f, fz}, {0.25f, 1.86f, fd}, cream)          // keypad side
      .Box({-0.1f, 0.3f, fz}, {0.62f, 0.46f, fd}, cream)           // below the window
      .Box({-0.1f, 1.82f, fz}, {0.62f, 0.22f, fd}, cream)          // above it
      .Box({-0.1f, 1.12f, inset + 0.005f}, {0.62f, 1.18f, 0.01f}, Color(0.95f, 0.97f, 1.f))
      .Box({0, 0.04f, 0.35f}, {0.88f, 0.08f, 0.68f}, dark)
      .Box({0, 1.88f, 0.64f}, {0.9f, 0.16f, 0.18f}, Color(0.15f, 0.35f, 0.7f))
      .Box({0.335f, 1.2f, front + 0.01f}, {0.14f, 0.34f, 0.02f}, Color(0.2f, 0.2f, 0.2f))
      .Box({0.335f, 0.88f, front + 0.01f}, {0.05f, 0.1f, 0.02f}, Color(0.05f, 0.05f, 0.05f))
      .Box({-0.1f, 0.3f, front + 0.005f}, {0.5f, 0.18f, 0.01f}, Color(0.06f, 0.06f, 0.06f));
  for (int r = 0; r < 4; ++r) {
    const float y = 0.6f + 0.28f * float(r);
    mach.Box({-0.1f, y - 0.01f, 0.6f}, {0.62f, 0.015f, 0.2f}, Color(0.6f, 0.6f, 0.6f));
    for (int c = 0; c < 5; ++c)
      mach.Cylinder({-0.34f + 0.12f * float(c), y, 0.6f}, 0.035f, 0.16f, 8,
                    c % 2 ? plastic : label);
  }
  for (int k = 0; k < 9; ++k) {
    const int kx = k % 3, ky = k / 3;
    mach.Box({0.295f + 0.04f * float(kx), 1.28f - 0.05f * float(ky), front + 0.025f},
             {0.028f, 0.028f, 0.01f}, Color(0.7f, 0.7f, 0.65f));
  }
  m->machine = mach.Finish();
  m->machineMat = Mat("AWMachineBody", Color::White(), Color(0.05f, 0.05f, 0.05f));
  m->machineGlass = MeshBuilder("AWMachineGlass")
                        .Quad({-0.1f, 1.12f, 0.712f}, {0, 0, 1}, {-1, 0, 0}, {0.62f, 1.18f})
                        .Finish();
  m->machineGlassMat =
      Mat("AWMachineGlass", Color(0.75f, 0.9f, 1.f, 0.28f), Color(0.25f, 0.3f, 0.3f));
  m->machineGlassMat->transparent = true;
  return m;
}

}  // namespace

const ScannerPickupsModels& ScannerPickupsModels::Get() {
  static const std::shared_ptr<const ScannerPickupsModels> models = Build();
  return *models;
}

}  // namespace ns::content
