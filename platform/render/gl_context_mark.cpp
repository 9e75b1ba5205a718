#include "platform/render/gl_context_mark.h"

#include <random>

namespace engine {

void GlContextMark::make() {
  std::random_device random;
  const uint32_t bits = random();
  for (size_t i = 0; i < colour_.size(); ++i) colour_[i] = uint8_t(bits >> (8 * i));
  GLint boundFramebuffer = 0, boundTexture = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &boundFramebuffer);
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundTexture);
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, colour_.data());
  glGenFramebuffers(1, &framebuffer_);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(boundFramebuffer));
  glBindTexture(GL_TEXTURE_2D, GLuint(boundTexture));
}

bool GlContextMark::isInCurrentContext() const {
  // Framebuffers are never shared between contexts, not even within a share group.
  if (!framebuffer_ || glIsFramebuffer(framebuffer_) != GL_TRUE) return false;
  GLint bound = 0, packAlignment = 4;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  glGetIntegerv(GL_PACK_ALIGNMENT, &packAlignment);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  std::array<uint8_t, 4> read{};
  const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  if (complete) {
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, read.data());
    glPixelStorei(GL_PACK_ALIGNMENT, packAlignment);
  }
  glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
  return complete && read == colour_;
}

void GlContextMark::release() {
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (texture_) glDeleteTextures(1, &texture_);
  forget();
}

}  // namespace engine
