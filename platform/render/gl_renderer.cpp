#include "platform/render/gl_renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "platform/base/log.h"
#include "platform/render/batching_renderer.h"
#include "platform/render/gl_context_mark.h"
#include "platform/render/texel_grid.h"

namespace engine {
namespace {

static_assert(sizeof(Vertex) == 20 && sizeof(Quad) == 4 * sizeof(Vertex),
              "quads are uploaded to GL as they are");

constexpr const char* kVertexShader = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
uniform vec4 u_projection;  // scale xy, offset zw: point space to clip space
uniform vec2 u_vMap;        // v' = v * x + y; render-target textures are stored bottom-up
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
  gl_Position = vec4(a_position * u_projection.xy + u_projection.zw, 0.0, 1.0);
  v_texCoord = vec2(a_texCoord.x, a_texCoord.y * u_vMap.x + u_vMap.y);
  v_color = a_color;
}
)";

constexpr const char* kFragmentShader = R"(
precision mediump float;
uniform sampler2D u_texture;
varying vec2 v_texCoord;
varying vec4 v_color;
void main() {
  gl_FragColor = texture2D(u_texture, v_texCoord) * v_color;
}
)";

// A few small pictures in one draw call, each quad naming its unit. The branch is the same for
// every pixel of a quad, and without mipmaps no level is chosen, so each picture is sampled as
// the one-texture program samples it.
constexpr const char* kVertexShaderUnits = R"(
attribute vec2 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
attribute float a_unit;
uniform vec4 u_projection;
uniform vec2 u_vMap;
varying vec2 v_texCoord;
varying vec4 v_color;
varying float v_unit;
void main() {
  gl_Position = vec4(a_position * u_projection.xy + u_projection.zw, 0.0, 1.0);
  v_texCoord = vec2(a_texCoord.x, a_texCoord.y * u_vMap.x + u_vMap.y);
  v_color = a_color;
  v_unit = a_unit;
}
)";

// One sampler per unit; `texel` picks the quad's.
std::string unitsFragmentShader() {
  const size_t n = BatchingRenderer::kMaxBatchTextures;
  std::string source = "precision mediump float;\nuniform sampler2D u_textures[" + std::to_string(n) +
                       "];\nvarying vec2 v_texCoord;\nvarying vec4 v_color;\nvarying float v_unit;\n"
                       "vec4 texel() {\n";
  for (size_t i = 0; i + 1 < n; ++i)
    source += "  if (v_unit < " + std::to_string(i) + ".5) return texture2D(u_textures[" + std::to_string(i) +
              "], v_texCoord);\n";
  source += "  return texture2D(u_textures[" + std::to_string(n - 1) + "], v_texCoord);\n}\n";
  return source + "void main() {\n  gl_FragColor = texel() * v_color;\n}\n";
}

// Solid colour quads: what the textured program gives with a white texel, without the fetch.
constexpr const char* kSolidFragmentShader = R"(
precision mediump float;
varying vec4 v_color;
void main() {
  gl_FragColor = v_color;
}
)";

enum Attribute : GLuint { kPosition = 0, kTexCoord = 1, kColor = 2, kUnit = 3 };

GLuint compile(GLenum type, const char* source) {
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char info[512] = {};
    glGetShaderInfoLog(shader, sizeof info, nullptr, info);
    log("gl: shader does not compile: %s", info);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

// Rows from GL order (bottom first) to image order (top first), in place.
void flipRows(Image& image) {
  const size_t stride = size_t(image.width) * 4;
  std::vector<uint8_t> row(stride);
  for (int top = 0, bottom = image.height - 1; top < bottom; ++top, --bottom) {
    uint8_t* a = &image.pixels[size_t(top) * stride];
    uint8_t* b = &image.pixels[size_t(bottom) * stride];
    std::memcpy(row.data(), a, stride);
    std::memcpy(a, b, stride);
    std::memcpy(b, row.data(), stride);
  }
}

void setTextureParameters() {
  // Linear, clamped, no mipmaps: what GLES2 allows for textures of any size.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

// For the texture bound to unit 0.
void setFilter(GLint filter) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

GLuint makeTexture(int width, int height, const uint8_t* pixels) {
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  setTextureParameters();
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
  return name;
}

class GlRenderer final : public BatchingRenderer {
 public:
  explicit GlRenderer(const GlRendererOptions& options) : options_(options) {}
  ~GlRenderer() override { releaseEverything(); }

  bool init() {
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    hostFramebuffer_ = GLuint(bound);
    return createDeviceObjects();
  }

  std::optional<Image> readFrame() override {
    flush();
    if (!frameSeen() || !screen().valid) return std::nullopt;
    GLuint framebuffer = options_.offscreenScreen ? screenFbo_ : hostFramebuffer_;
    if (options_.offscreenScreen && !screenFbo_) return std::nullopt;
    return readPixels(framebuffer, screen().surfaceWidth, screen().surfaceHeight);
  }

  std::optional<Image> readRenderTarget(RenderTargetId id) override {
    flush();
    const TargetInfo* info = findTarget(id);
    auto it = gpuTargets_.find(id);
    if (!info || it == gpuTargets_.end() || !it->second.fbo) return std::nullopt;
    return readPixels(it->second.fbo, info->width, info->height);
  }

  void saveRenderTargets() override {
    flush();
    for (auto& [id, target] : gpuTargets_) {
      if (!target.drawnSinceSave && target.saved) continue;
      const TargetInfo* info = findTarget(id);
      if (!info || !target.fbo) continue;
      target.saved = readPixels(target.fbo, info->width, info->height);
      target.drawnSinceSave = false;
    }
  }

  void contextLost() override {
    // The context that owned these names is gone; deleting them would hit the new one.
    discardPending();
    textured_ = solid_ = units_ = Program{};
    currentProgram_ = 0;
    whiteTexture_ = vertexBuffer_ = unitBuffer_ = indexBuffer_ = screenFbo_ = screenRenderbuffer_ = 0;
    screenFboWidth_ = screenFboHeight_ = 0;
    for (auto& [id, name] : gpuTextures_) name = 0;
    for (auto& [id, target] : gpuTargets_) target.fbo = 0;
    mark_.forget();
  }

  bool ownsCurrentContext() const override { return mark_.isInCurrentContext(); }

  void contextRestored() override {
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    hostFramebuffer_ = GLuint(bound);
    if (!createDeviceObjects()) return;
    for (auto& [id, info] : textures()) {
      if (info.target) continue;
      std::optional<Image> image = info.source ? info.source() : std::nullopt;
      if (image && (image->empty() || image->width > maxTextureSide() ||
                    image->height > maxTextureSide() ||
                    image->pixels.size() != size_t(image->width) * size_t(image->height) * 4))
        image.reset();
      if (!image) {
        log("gl: texture %u cannot be rebuilt after the context loss; it stays transparent", id);
        image = transparentImage(1, 1);
      }
      info.size = Size(float(image->width), float(image->height));
      info.opaque = isOpaque(*image);
      info.content = pictureContent(*image);
      info.opaquePart = pictureOpaquePart(*image);
      gpuTextures_[id] = makeTexture(image->width, image->height, image->pixels.data());
    }
    for (auto& [id, target] : gpuTargets_) {
      const TargetInfo* info = findTarget(id);
      if (!info) continue;
      if (target.drawnSinceSave || !target.saved)
        log("gl: render target %u was not saved before the context loss; its paint is lost", id);
      std::optional<Image> pixels;
      if (target.saved && !target.drawnSinceSave) {
        pixels = *target.saved;
        flipRows(*pixels);  // back to GL's bottom-up rows
      }
      createTargetObjects(id, info->texture, info->width, info->height,
                          pixels ? pixels->pixels.data() : nullptr);
      target.drawnSinceSave = false;
    }
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, hostFramebuffer_);
  }

 protected:
  int maxTextureSide() const override { return maxTextureSide_; }

  bool uploadTexture(TextureId id, const Image& image) override {
    gpuTextures_[id] = makeTexture(image.width, image.height, image.pixels.data());
    return true;
  }

  void releaseTexture(TextureId id) override {
    auto it = gpuTextures_.find(id);
    if (it == gpuTextures_.end()) return;
    if (it->second) glDeleteTextures(1, &it->second);
    gpuTextures_.erase(it);
  }

  bool allocateTarget(RenderTargetId id, TextureId texture, int width, int height) override {
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    const bool ok = createTargetObjects(id, texture, width, height, nullptr);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
    if (!ok) {
      glDeleteFramebuffers(1, &gpuTargets_[id].fbo);
      glDeleteTextures(1, &gpuTextures_[texture]);
      gpuTargets_.erase(id);
      gpuTextures_.erase(texture);
    }
    return ok;
  }

  void releaseTarget(RenderTargetId id) override {
    auto it = gpuTargets_.find(id);
    if (it == gpuTargets_.end()) return;
    if (it->second.fbo) glDeleteFramebuffers(1, &it->second.fbo);
    if (const TargetInfo* info = findTarget(id)) releaseTexture(info->texture);
    gpuTargets_.erase(it);
  }

  void frameStarted(const Destination& screen, const std::optional<PixelBox>& clip) override {
    if (!screen.valid) return;
    // A new framebuffer only comes with a new size or context, whose first frame is whole.
    if (options_.offscreenScreen &&
        (!screenFbo_ || screenFboWidth_ != screen.surfaceWidth || screenFboHeight_ != screen.surfaceHeight))
      createScreenFbo(screen.surfaceWidth, screen.surfaceHeight);
    glBindFramebuffer(GL_FRAMEBUFFER, screenFramebuffer());
    glViewport(0, 0, screen.surfaceWidth, screen.surfaceHeight);
    if (clip) {
      glEnable(GL_SCISSOR_TEST);
      glScissor(clip->x0 + screen.x, clip->y0 + screen.y, clip->x1 - clip->x0, clip->y1 - clip->y0);
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }

  void frameFinished() override { glBindFramebuffer(GL_FRAMEBUFFER, screenFramebuffer()); }
  // A host may draw each frame into another framebuffer of its own (a swap chain it keeps).
  void hostHandsOver() override {
    if (!options_.framebufferPerFrame) return;
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    // One of ours still bound is no host's choice.
    const auto ours = [&](GLuint fb) {
      if (fb == screenFbo_) return true;
      for (const auto& [id, target] : gpuTargets_)
        if (target.fbo == fb) return true;
      return false;
    };
    if (bound == 0 || !ours(GLuint(bound))) hostFramebuffer_ = GLuint(bound);
  }
  void destinationsClosed() override { glBindFramebuffer(GL_FRAMEBUFFER, screenFramebuffer()); }

  void bindDestination(const Destination& d) override {
    GLuint framebuffer = screenFramebuffer();
    if (d.target) {
      auto it = gpuTargets_.find(d.target);
      if (it == gpuTargets_.end()) return;
      framebuffer = it->second.fbo;
    }
    boundTarget_ = d.target;
    boundX_ = d.x;
    boundY_ = d.y;
    pixelsPerPointX_ = d.points.width > 0 ? float(d.pixelWidth) / d.points.width : 0.f;
    pixelsPerPointY_ = d.points.height > 0 ? float(d.pixelHeight) / d.points.height : 0.f;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glViewport(d.x, d.y, d.pixelWidth, d.pixelHeight);
    // Hosts may have touched any of this between our calls.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDisable(GL_SCISSOR_TEST);
    scissoring_ = false;
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_BLEND);
    blending_ = true;
    glBlendFunc(blendFunc_.src, blendFunc_.dst);
    for (const Program* p : {&solid_, &units_, &textured_}) {
      glUseProgram(p->name);
      glUniform4f(p->projection, 2.f / d.points.width, 2.f / d.points.height, -1.f, -1.f);
    }
    currentProgram_ = textured_.name;
    glActiveTexture(GL_TEXTURE0);
    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glEnableVertexAttribArray(kPosition);
    glEnableVertexAttribArray(kTexCoord);
    glEnableVertexAttribArray(kColor);
    glDisableVertexAttribArray(kUnit);
    unitsEnabled_ = false;
    glVertexAttribPointer(kPosition, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(kTexCoord, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glVertexAttribPointer(kColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offsetof(Vertex, r)));
  }

  void submitBatch(std::span<const TextureId> textures, std::span<const uint8_t> units, BlendFunc blend,
                   bool blended, const std::optional<PixelBox>& scissor, std::span<const Quad> quads) override {
    const TextureInfo* info = textures.empty() ? nullptr : findTexture(textures.front());
    const bool several = textures.size() > 1;
    if (info) {
      Program& program = several ? units_ : textured_;
      useProgram(program);
      for (size_t i = textures.size(); i-- > 0;) {
        auto it = gpuTextures_.find(textures[i]);
        glActiveTexture(GLenum(GL_TEXTURE0 + i));
        glBindTexture(GL_TEXTURE_2D, it != gpuTextures_.end() ? it->second : whiteTexture_);
      }
      const float flip = info->target ? -1.f : 1.f;
      if (program.vMapScale != flip) {
        glUniform2f(program.vMap, flip, info->target ? 1.f : 0.f);
        program.vMapScale = flip;
      }
    } else {
      useProgram(solid_);
    }
    if (several) {
      unitBytes_.clear();
      for (uint8_t unit : units) unitBytes_.insert(unitBytes_.end(), 4, unit);
      glBindBuffer(GL_ARRAY_BUFFER, unitBuffer_);
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(unitBytes_.size()), unitBytes_.data(), GL_STREAM_DRAW);
      glVertexAttribPointer(kUnit, 1, GL_UNSIGNED_BYTE, GL_FALSE, 1, nullptr);
      glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    }
    if (several != unitsEnabled_) {
      if (several) glEnableVertexAttribArray(kUnit);
      else glDisableVertexAttribArray(kUnit);
      unitsEnabled_ = several;
    }
    setBlending(blended);
    if (blended && blend != blendFunc_) {
      glBlendFunc(blend.src, blend.dst);
      blendFunc_ = blend;
    }
    if (scissor) {
      if (!scissoring_) glEnable(GL_SCISSOR_TEST);
      // The scissor is in the surface's pixels; the box is in the placed frame's.
      glScissor(scissor->x0 + boundX_, scissor->y0 + boundY_, scissor->x1 - scissor->x0, scissor->y1 - scissor->y0);
    } else if (scissoring_) {
      glDisable(GL_SCISSOR_TEST);
    }
    scissoring_ = scissor.has_value();
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(quads.size_bytes()), quads.data(), GL_STREAM_DRAW);
    // A picture laid texel on pixel (a screen's still parts copied) samples the same with
    // nearest filtering, which a software rasteriser does for a fraction of the work.
    const bool nearest = info && !several && std::all_of(quads.begin(), quads.end(), [&](const Quad& q) {
      return texelsOnPixels(q, info->size, pixelsPerPointX_, pixelsPerPointY_);
    });
    if (nearest) setFilter(GL_NEAREST);
    glDrawElements(GL_TRIANGLES, GLsizei(quads.size() * 6), GL_UNSIGNED_SHORT, nullptr);
    if (nearest) setFilter(GL_LINEAR);
    if (boundTarget_) {
      auto it = gpuTargets_.find(boundTarget_);
      if (it != gpuTargets_.end()) it->second.drawnSinceSave = true;
    }
  }

 private:
  struct GpuTarget {
    GLuint fbo = 0;
    bool drawnSinceSave = false;
    std::optional<Image> saved;  // top row first, as readRenderTarget gives it
  };

  GLuint screenFramebuffer() const { return options_.offscreenScreen ? screenFbo_ : hostFramebuffer_; }

  bool createDeviceObjects() {
    GLint maxSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    maxTextureSide_ = std::clamp(int(maxSide), 1, kMaxTextureSide);

    if (!buildProgram(kVertexShader, kFragmentShader, textured_) ||
        !buildProgram(kVertexShader, kSolidFragmentShader, solid_) ||
        !buildProgram(kVertexShaderUnits, unitsFragmentShader().c_str(), units_))
      return false;
    glUseProgram(units_.name);
    GLint samplers[kMaxBatchTextures];
    for (size_t i = 0; i < kMaxBatchTextures; ++i) samplers[i] = GLint(i);
    glUniform1iv(glGetUniformLocation(units_.name, "u_textures"), GLsizei(kMaxBatchTextures), samplers);
    glUseProgram(textured_.name);
    glUniform1i(glGetUniformLocation(textured_.name, "u_texture"), 0);
    currentProgram_ = textured_.name;

    const uint8_t white[4] = {255, 255, 255, 255};
    whiteTexture_ = makeTexture(1, 1, white);

    std::vector<uint16_t> indices(kMaxBatchQuads * 6);
    for (size_t q = 0; q < kMaxBatchQuads; ++q) {
      // Corners bottom-left, bottom-right, top-left, top-right: two triangles.
      const uint16_t base = uint16_t(q * 4);
      const uint16_t quad[6] = {base, uint16_t(base + 1), uint16_t(base + 2),
                                uint16_t(base + 2), uint16_t(base + 1), uint16_t(base + 3)};
      std::copy(quad, quad + 6, indices.begin() + ptrdiff_t(q * 6));
    }
    glGenBuffers(1, &indexBuffer_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint16_t)),
                 indices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &vertexBuffer_);
    glGenBuffers(1, &unitBuffer_);
    mark_.make();
    return true;
  }

  struct Program {
    GLuint name = 0;
    GLint projection = -1;
    GLint vMap = -1;
    float vMapScale = 0;  // what u_vMap was last set to (0: not yet)
  };

  bool buildProgram(const char* vertexSource, const char* fragmentSource, Program& program) {
    GLuint vs = compile(GL_VERTEX_SHADER, vertexSource);
    GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSource);
    if (!vs || !fs) {
      if (vs) glDeleteShader(vs);
      if (fs) glDeleteShader(fs);
      return false;
    }
    GLuint name = glCreateProgram();
    glAttachShader(name, vs);
    glAttachShader(name, fs);
    glBindAttribLocation(name, kPosition, "a_position");
    glBindAttribLocation(name, kTexCoord, "a_texCoord");
    glBindAttribLocation(name, kColor, "a_color");
    glBindAttribLocation(name, kUnit, "a_unit");
    glLinkProgram(name);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = GL_FALSE;
    glGetProgramiv(name, GL_LINK_STATUS, &linked);
    if (!linked) {
      char info[512] = {};
      glGetProgramInfoLog(name, sizeof info, nullptr, info);
      log("gl: shader program does not link: %s", info);
      glDeleteProgram(name);
      return false;
    }
    program = Program{name, glGetUniformLocation(name, "u_projection"), glGetUniformLocation(name, "u_vMap")};
    return true;
  }

  void useProgram(const Program& program) {
    if (currentProgram_ == program.name) return;
    glUseProgram(program.name);
    currentProgram_ = program.name;
  }

  void setBlending(bool on) {
    if (blending_ == on) return;
    if (on) glEnable(GL_BLEND);
    else glDisable(GL_BLEND);
    blending_ = on;
  }

  bool createTargetObjects(RenderTargetId id, TextureId texture, int width, int height,
                           const uint8_t* pixels) {
    GLuint name = makeTexture(width, height, pixels);
    gpuTextures_[texture] = name;
    GpuTarget& target = gpuTargets_[id];
    glGenFramebuffers(1, &target.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, target.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, 0);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      log("gl: a %d x %d render target is not usable on this device", width, height);
      return false;
    }
    if (!pixels) {
      glDisable(GL_SCISSOR_TEST);
      glClearColor(0, 0, 0, 0);
      glClear(GL_COLOR_BUFFER_BIT);
    }
    return true;
  }

  void createScreenFbo(int width, int height) {
    if (screenFbo_) glDeleteFramebuffers(1, &screenFbo_);
    if (screenRenderbuffer_) glDeleteRenderbuffers(1, &screenRenderbuffer_);
    while (glGetError() != GL_NO_ERROR) {
    }
    glGenRenderbuffers(1, &screenRenderbuffer_);
    glBindRenderbuffer(GL_RENDERBUFFER, screenRenderbuffer_);
    // RGBA4 is all GLES2 promises for renderbuffers; RGBA8 where the device has it.
    glRenderbufferStorage(GL_RENDERBUFFER, 0x8058 /* GL_RGBA8_OES */, width, height);
    if (glGetError() != GL_NO_ERROR)
      glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA4, width, height);
    glGenFramebuffers(1, &screenFbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, screenFbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                              screenRenderbuffer_);
    screenFboWidth_ = width;
    screenFboHeight_ = height;
  }

  std::optional<Image> readPixels(GLuint framebuffer, int width, int height) {
    Image image = transparentImage(width, height);
    while (glGetError() != GL_NO_ERROR) {
    }
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, image.pixels.data());
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
    if (glGetError() != GL_NO_ERROR) {
      log("gl: reading back %d x %d pixels failed", width, height);
      return std::nullopt;
    }
    flipRows(image);
    return image;
  }

  void releaseEverything() {
    for (auto& [id, name] : gpuTextures_)
      if (name) glDeleteTextures(1, &name);
    for (auto& [id, target] : gpuTargets_)
      if (target.fbo) glDeleteFramebuffers(1, &target.fbo);
    if (screenFbo_) glDeleteFramebuffers(1, &screenFbo_);
    if (screenRenderbuffer_) glDeleteRenderbuffers(1, &screenRenderbuffer_);
    if (whiteTexture_) glDeleteTextures(1, &whiteTexture_);
    if (vertexBuffer_) glDeleteBuffers(1, &vertexBuffer_);
    if (unitBuffer_) glDeleteBuffers(1, &unitBuffer_);
    if (indexBuffer_) glDeleteBuffers(1, &indexBuffer_);
    if (textured_.name) glDeleteProgram(textured_.name);
    if (solid_.name) glDeleteProgram(solid_.name);
    if (units_.name) glDeleteProgram(units_.name);
    mark_.release();
  }

  GlRendererOptions options_;
  int maxTextureSide_ = kMaxTextureSide;
  Program textured_;
  Program solid_;
  Program units_;  // several pictures in one draw call
  bool unitsEnabled_ = false;
  std::vector<uint8_t> unitBytes_;
  GLuint currentProgram_ = 0;
  bool blending_ = true;
  BlendFunc blendFunc_;
  bool scissoring_ = false;
  GLuint whiteTexture_ = 0;
  GLuint vertexBuffer_ = 0;
  GLuint unitBuffer_ = 0;
  GLuint indexBuffer_ = 0;
  GLuint hostFramebuffer_ = 0;
  GLuint screenFbo_ = 0;
  GLuint screenRenderbuffer_ = 0;
  int screenFboWidth_ = 0;
  int screenFboHeight_ = 0;
  RenderTargetId boundTarget_ = 0;
  int boundX_ = 0, boundY_ = 0;  // where the bound destination's frame starts on its surface
  float pixelsPerPointX_ = 0, pixelsPerPointY_ = 0;  // the bound destination's scale
  std::map<TextureId, GLuint> gpuTextures_;
  std::map<RenderTargetId, GpuTarget> gpuTargets_;
  GlContextMark mark_;  // whether all of the above live in the current context
};

}  // namespace

std::unique_ptr<Renderer> makeGlRenderer(const GlRendererOptions& options) {
  auto renderer = std::make_unique<GlRenderer>(options);
  if (!renderer->init()) return nullptr;
  return renderer;
}

std::unique_ptr<Renderer> makeGlRenderer() { return makeGlRenderer(GlRendererOptions{}); }

}  // namespace engine
