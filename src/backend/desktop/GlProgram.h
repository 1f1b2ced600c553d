#pragma once
#include <GLES3/gl3.h>

#include <string>
#include <unordered_map>

namespace ns {

// A linked GLSL ES 3.00 program with its uniform locations looked up once.
class GlProgram {
 public:
  GlProgram() = default;
  GlProgram(const GlProgram&) = delete;
  GlProgram& operator=(const GlProgram&) = delete;
  ~GlProgram();

  // `defines` is a block of "#define X" lines put after the version line of both stages.
  // False (with the compiler's message in the log) when either stage or the link fails.
  bool Build(const std::string& name, const std::string& defines, const char* vertexSrc,
             const char* fragmentSrc);
  void Destroy();
  bool valid() const { return id_ != 0; }
  GLuint id() const { return id_; }
  void Use() const { glUseProgram(id_); }
  // -1 when the program has no such (active) uniform.
  GLint Uniform(const char* name);

 private:
  GLuint id_ = 0;
  std::string name_;
  std::unordered_map<std::string, GLint> uniforms_;
};

// Binds the vertex array of a mesh buffer, creating it with the engine's vertex layout
// (position, normal, uv, colour) on first use; the array and element buffers are left bound.
void BindMeshBuffers(GLuint& vao, GLuint& vbo, GLuint& ibo);

}  // namespace ns
