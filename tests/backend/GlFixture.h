#pragma once
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <vector>

#include "backend/desktop/DesktopWindow.h"
#include "backend/desktop/GlRenderer.h"
#include "engine/render/Render.h"

namespace ns::test {

// A colour within `tol` of `expected` in each of r, g and b.
MATCHER_P2(Near, expected, tol, "") {
  return std::abs(arg.r - expected.r) <= tol && std::abs(arg.g - expected.g) <= tol &&
         std::abs(arg.b - expected.b) <= tol;
}

// A hidden window for its GL ES 3 context, a renderer and an off-screen picture to read back.
class OffscreenGl {
 public:
  bool Open(int w, int h) {
    width = w;
    height = h;
    WindowSettings s;
    s.width = std::max(w, WindowSettings::kMinSize);
    s.height = std::max(h, WindowSettings::kMinSize);
    if (!window.Open(s, false, "nosignal tests")) return false;
    if (!renderer.Init()) return false;
    glGenTextures(1, &color_);
    glBindTexture(GL_TEXTURE_2D, color_);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, w, h);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  void Close() {
    if (!window.isOpen()) return;
    renderer.Shutdown();
    glDeleteFramebuffers(1, &fbo);
    glDeleteTextures(1, &color_);
    glDeleteRenderbuffers(1, &depth_);
    window.Close();
  }
  const std::vector<uint8_t>& Draw(const FrameList& f, const UIDrawList* ui = nullptr) {
    renderer.Render(f, ui, fbo, width, height);
    pixels = GlRenderer::ReadPixels(fbo, width, height);
    return pixels;
  }
  // Pixel at (x, y) from the top-left corner.
  glm::ivec4 At(int x, int y) const {
    const size_t i = (size_t(y) * width + x) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
  }

  DesktopWindow window;
  GlRenderer renderer;
  GLuint fbo = 0;
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;

 private:
  GLuint color_ = 0, depth_ = 0;
};

// Frame lists filled by hand. Skips the test when no display can be opened.
class GlFixture : public ::testing::Test {
 protected:
  static constexpr int kW = 160, kH = 90;

  void SetUp() override {
    if (!gl.Open(kW, kH)) GTEST_SKIP() << "no display for a GL window";
  }
  void TearDown() override { gl.Close(); }

  // A camera at the origin looking down +Z with a 60 degree vertical field of view.
  FrameList Frame() const {
    FrameList f;
    f.view = Matrix4(1);
    f.projection = glm::perspectiveLH_NO(glm::radians(60.f), float(kW) / kH, 0.1f, 100.f);
    f.clearColor = Color(0, 0, 0, 1);
    f.vhs = f.fxaa = false;
    return f;
  }
  // Unit quad in the XY plane facing the camera (-Z), centred on the origin.
  static MeshPtr Quad() {
    auto m = std::make_shared<Mesh>();
    m->vertices = {{{-0.5f, -0.5f, 0}, {0, 0, -1}, {0, 0}, {1, 1, 1, 1}},
                   {{0.5f, -0.5f, 0}, {0, 0, -1}, {1, 0}, {1, 1, 1, 1}},
                   {{0.5f, 0.5f, 0}, {0, 0, -1}, {1, 1}, {1, 1, 1, 1}},
                   {{-0.5f, 0.5f, 0}, {0, 0, -1}, {0, 1}, {1, 1, 1, 1}}};
    m->indices = {0, 2, 1, 0, 3, 2};  // clockwise as the camera sees it: a front face
    m->bounds = Bounds(Vector3(0), Vector3(1, 1, 0.01f));
    return m;
  }
  static MaterialPtr Mat(const char* shader, Color c) {
    auto m = std::make_shared<Material>();
    m->shader = shader;
    m->color = c;
    return m;
  }
  static Matrix4 Place(Vector3 p, float scale = 1) {
    return glm::scale(glm::translate(Matrix4(1), p), Vector3(scale));
  }
  // A copy, so that two pictures can be compared.
  std::vector<uint8_t> Draw(const FrameList& f, const UIDrawList* ui = nullptr) {
    return gl.Draw(f, ui);
  }
  glm::ivec4 At(int x, int y) const { return gl.At(x, y); }

  OffscreenGl gl;
  GlRenderer& renderer = gl.renderer;
};

}  // namespace ns::test
