#pragma once
// Whether the GL objects a renderer made live in the context current now. Handles and object
// names prove nothing: a new context may get a freed context's handle, and its names start
// again from 1. The mark is a 1 x 1 texture on a framebuffer of its own holding a colour drawn
// at random when it was made; only the context that made it reads that colour back through it.
#include <GLES2/gl2.h>

#include <array>
#include <cstdint>

namespace engine {

class GlContextMark {
 public:
  // In the context current now.
  void make();
  bool isInCurrentContext() const;
  // The context that held the mark is gone: nothing to delete.
  void forget() { framebuffer_ = texture_ = 0; }
  // In the context that made it.
  void release();

 private:
  GLuint framebuffer_ = 0;
  GLuint texture_ = 0;
  std::array<uint8_t, 4> colour_{};
};

}  // namespace engine
