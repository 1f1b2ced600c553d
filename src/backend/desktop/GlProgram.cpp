/*
 * Compiles and links GLSL ES programs and sets up the vertex layout that mesh buffers share. Build
 * gives both stages the same header, links them and stores the id only on success, so a failed
 * build leaves the program invalid with the reason in the log. Uniform caches locations by name
 * until Destroy, which Build calls first because locations belong to one link.
 */
#include "backend/desktop/GlProgram.h"
#include "engine/render/Render.h"

#include <cstddef>

#include <vector>

#include "engine/core/Log.h"

namespace ns {

namespace {

GLuint CompileStage(GLenum type, const std::string& name, const std::string& defines,
                    const char* src) {
  // GLSL wants the version directive before any other code, so the defines follow it and `src`
  // must not carry a version line of its own.
  const std::string header = "#version 300 es\n" + defines + "\n";
  const char* parts[2] = {header.c_str(), src};
  GLuint s = glCreateShader(type);
  glShaderSource(s, 2, parts, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // At least one byte, so that msg.data() is a terminated, empty string when the driver has no
    // message.
    std::vector<char> msg(static_cast<size_t>(len > 1 ? len : 1), '\0');
    glGetShaderInfoLog(s, len, nullptr, msg.data());
    Log::Error("Shader " + name + (type == GL_VERTEX_SHADER ? " (vertex)" : " (fragment)") +
               " failed to compile: " + msg.data());
    glDeleteShader(s);
    return 0;
  }
  return s;
}

}  // namespace

GlProgram::~GlProgram() { Destroy(); }

void GlProgram::Destroy() {
  if (id_) glDeleteProgram(id_);
  id_ = 0;
  uniforms_.clear();
}

bool GlProgram::Build(const std::string& name, const std::string& defines, const char* vertexSrc,
                      const char* fragmentSrc) {
  Destroy();
  name_ = name;
  GLuint vs = CompileStage(GL_VERTEX_SHADER, name, defines, vertexSrc);
  GLuint fs = vs ? CompileStage(GL_FRAGMENT_SHADER, name, defines, fragmentSrc) : 0;
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    return false;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Deleting an attached shader only marks it; it goes when the program does.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetProgramiv(p, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> msg(static_cast<size_t>(len > 1 ? len : 1), '\0');
    glGetProgramInfoLog(p, len, nullptr, msg.data());
    Log::Error("Shader " + name + " failed to link: " + msg.data());
    glDeleteProgram(p);
    return false;
  }
  id_ = p;
  return true;
}

GLint GlProgram::Uniform(const char* name) {
  auto it = uniforms_.find(name);
  if (it != uniforms_.end()) return it->second;
  GLint loc = glGetUniformLocation(id_, name);
  // A -1 is cached too, so a missing uniform is looked up once; GL ignores writes to location -1.
  uniforms_.emplace(name, loc);
  return loc;
}

void BindMeshBuffers(GLuint& vao, GLuint& vbo, GLuint& ibo) {
  // An existing vertex array remembers its element buffer and attribute layout but not the array
  // buffer binding, so that one is bound again for the glBufferData that may follow.
  if (vao) {
    glBindVertexArray(vao);
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    return;
  }
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &vbo);
  glGenBuffers(1, &ibo);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo);
  const GLsizei stride = sizeof(Vertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, uv)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex, color)));
}

}  // namespace ns
