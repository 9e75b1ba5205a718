#pragma once
// The game's recorded frames drawn through SDL_Renderer on a window of its own, the way an SDL
// program would draw them: a picture or a part of one as SDL_RenderCopyF (RenderCopyExF when
// it is turned or mirrored), a plain colour rectangle as SDL_RenderFillRectF, and
// SDL_RenderGeometry only for a quad that is no rectangle on the target (or has corners of
// different colours, or a part of a picture that is not whole texels). An opaque picture (a
// JPEG) is copied without blending, as SDL loads one.
#include <SDL.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "platform/render/image.h"
#include "recording_renderer.h"

namespace bench {

inline SDL_BlendFactor sdlFactor(uint32_t f) {
  namespace gl = engine::gl;
  switch (f) {
    case gl::ZERO: return SDL_BLENDFACTOR_ZERO;
    case gl::ONE: return SDL_BLENDFACTOR_ONE;
    case gl::SRC_COLOR: return SDL_BLENDFACTOR_SRC_COLOR;
    case gl::ONE_MINUS_SRC_COLOR: return SDL_BLENDFACTOR_ONE_MINUS_SRC_COLOR;
    case gl::SRC_ALPHA: return SDL_BLENDFACTOR_SRC_ALPHA;
    case gl::ONE_MINUS_SRC_ALPHA: return SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA;
    case gl::DST_COLOR: return SDL_BLENDFACTOR_DST_COLOR;
    case gl::ONE_MINUS_DST_COLOR: return SDL_BLENDFACTOR_ONE_MINUS_DST_COLOR;
    case gl::DST_ALPHA: return SDL_BLENDFACTOR_DST_ALPHA;
    default: return SDL_BLENDFACTOR_ONE_MINUS_DST_ALPHA;
  }
}

class SdlFrameDrawer {
 public:
  // How many quads went each way over the frames drawn.
  struct Counts {
    uint64_t copies = 0, turnedCopies = 0, fills = 0, geometry = 0;
  };

  SdlFrameDrawer(const char* driver, int width, int height, const RecordingRenderer& game)
      : driver_(driver), width_(width), height_(height) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, driver);
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
    window_ = SDL_CreateWindow(driver, 0, 0, width, height, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    if (!window_) return;
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    if (!renderer_) return;
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) != 0 || std::string(info.name) != driver) {
      SDL_DestroyRenderer(renderer_);
      renderer_ = nullptr;
      return;
    }
    for (const auto& [id, image] : game.images()) {
      SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STATIC, image.width,
                                         image.height);
      if (!t) continue;
      SDL_UpdateTexture(t, nullptr, image.pixels.data(), image.width * 4);
      SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
      bool opaque = true;
      for (size_t p = 3; p < image.pixels.size() && opaque; p += 4) opaque = image.pixels[p] == 255;
      textures_[id] = {t, image.width, image.height, opaque};
    }
    for (const auto& [id, target] : game.targets()) {
      SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_TARGET, target.width,
                                         target.height);
      if (!t) continue;
      SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
      SDL_SetRenderTarget(renderer_, t);
      SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
      SDL_RenderClear(renderer_);
      targets_[id] = {t, target.width, target.height};
      textures_[target.texture] = {t, target.width, target.height};
    }
    SDL_SetRenderTarget(renderer_, nullptr);
    const std::vector<Recorded> setUp = game.setUpTargetDrawing();
    draw(setUp);
    // A target of the window's own pixels, copied whole onto the frame, is a screen's still
    // parts drawn once: an SDL program that keeps no such copy draws those pictures themselves.
    for (const auto& [id, target] : game.targets()) {
      if (target.width != width || target.height != height) continue;
      std::vector<Recorded>& pictures = stillParts_[target.texture];
      for (const Recorded& q : setUp)
        if (q.kind == Recorded::Quad && q.target == id && !coversAsGround(q, width, height)) pictures.push_back(q);
    }
  }
  ~SdlFrameDrawer() {
    if (renderer_) SDL_DestroyRenderer(renderer_);  // its textures go with it
    if (window_) SDL_DestroyWindow(window_);
  }
  SdlFrameDrawer(const SdlFrameDrawer&) = delete;
  SdlFrameDrawer& operator=(const SdlFrameDrawer&) = delete;

  bool ok() const { return renderer_ != nullptr; }
  const char* driver() const { return driver_; }
  const Counts& counts() const { return counts_; }
  void raise() {
    SDL_RaiseWindow(window_);
    SDL_PumpEvents();
  }

  void draw(const std::vector<Recorded>& calls) {
    for (const Recorded& c : calls) {
      switch (c.kind) {
        case Recorded::BeginFrame:
          flushGeometry();
          stack_.clear();
          design_ = c.design;
          bindTop();
          SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
          SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
          SDL_RenderClear(renderer_);
          break;
        case Recorded::EndFrame:
          flushGeometry();
          stack_.clear();
          bindTop();
          break;
        case Recorded::BeginTarget:
          flushGeometry();
          stack_.push_back(c.target);
          bindTop();
          break;
        case Recorded::EndTarget:
          flushGeometry();
          if (!stack_.empty()) stack_.pop_back();
          bindTop();
          break;
        case Recorded::Quad: quad(c); break;
      }
    }
    flushGeometry();
  }

  // Waits for the frame with a one-pixel read-back, then shows it in the window.
  void finishAndPresent() {
    syncOnePixel();
    SDL_RenderPresent(renderer_);
  }
  void syncOnePixel() {
    SDL_SetRenderTarget(renderer_, nullptr);
    uint32_t pixel = 0;
    SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(renderer_, &one, SDL_PIXELFORMAT_ABGR8888, &pixel, 4);
    volatile uint32_t sink = pixel;
    (void)sink;
  }
  // The window's pixels as drawn, top row first (before the present).
  engine::Image readWindow() {
    SDL_SetRenderTarget(renderer_, nullptr);
    engine::Image image;
    image.width = width_;
    image.height = height_;
    image.pixels.resize(size_t(width_) * height_ * 4);
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ABGR8888, image.pixels.data(), width_ * 4);
    return image;
  }

 private:
  struct Texture {
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;
    bool opaque = false;
  };
  struct Point {
    float x, y;
  };

  void bindTop() {
    target_ = nullptr;
    SDL_Texture* t = nullptr;
    if (!stack_.empty()) {
      auto it = targets_.find(stack_.back());
      if (it != targets_.end()) {
        target_ = &it->second;
        t = target_->texture;
      }
    }
    SDL_SetRenderTarget(renderer_, t);
  }
  bool drawingIntoLostTarget() const { return !stack_.empty() && !target_; }

  static SDL_BlendMode blendMode(engine::BlendFunc blend) {
    return SDL_ComposeCustomBlendMode(sdlFactor(blend.src), sdlFactor(blend.dst), SDL_BLENDOPERATION_ADD,
                                      sdlFactor(blend.src), sdlFactor(blend.dst), SDL_BLENDOPERATION_ADD);
  }

  // Over-blending an opaque source changes nothing: such a copy goes unblended.
  static SDL_BlendMode blendMode(engine::BlendFunc blend, bool opaqueSource) {
    namespace gl = engine::gl;
    if (opaqueSource && (blend.src == gl::ONE || blend.src == gl::SRC_ALPHA) && blend.dst == gl::ONE_MINUS_SRC_ALPHA)
      return SDL_BLENDMODE_NONE;
    return blendMode(blend);
  }

  static bool near(float a, float b, float tolerance = 1e-3f) { return std::fabs(a - b) <= tolerance; }

  // The solid black a still target starts from, which the frame's clear already is.
  static bool coversAsGround(const Recorded& q, int width, int height) {
    if (q.texture != 0 || q.blend != engine::BlendFunc{engine::gl::ONE, engine::gl::ZERO}) return false;
    for (const engine::Vertex& v : q.quad.v)
      if ((v.x != 0 && v.x != float(width)) || (v.y != 0 && v.y != float(height)) || v.a != 255 || v.r || v.g || v.b)
        return false;
    return true;
  }

  void quad(const Recorded& c) {
    if (drawingIntoLostTarget()) return;
    if (stack_.empty() && c.blend == engine::BlendFunc{engine::gl::ONE, engine::gl::ZERO}) {
      if (auto still = stillParts_.find(c.texture); still != stillParts_.end()) {
        for (Recorded q : still->second) {
          for (engine::Vertex& v : q.quad.v) {
            v.x *= design_.width / float(width_);
            v.y *= design_.height / float(height_);
          }
          q.target = 0;
          quad(q);
        }
        return;
      }
    }
    // Point space (origin bottom left) to the target's pixels (origin top left).
    float sx = 1, sy = 1, height = float(height_);
    if (!target_) {
      sx = float(width_) / design_.width;
      sy = float(height_) / design_.height;
    } else {
      height = float(target_->height);
    }
    Point p[4];
    for (int i = 0; i < 4; ++i) p[i] = {c.quad.v[i].x * sx, height - c.quad.v[i].y * sy};
    const engine::Vertex* v = c.quad.v;
    const bool oneColour = [&] {
      for (int i = 1; i < 4; ++i)
        if (v[i].r != v[0].r || v[i].g != v[0].g || v[i].b != v[0].b || v[i].a != v[0].a) return false;
      return true;
    }();
    // Corners bottom-left, bottom-right, top-left, top-right: a rectangle when the top-right
    // closes the parallelogram and the two sides are square.
    const Point across{p[1].x - p[0].x, p[1].y - p[0].y}, down{p[0].x - p[2].x, p[0].y - p[2].y};
    const bool rectangle = near(p[3].x, p[1].x + p[2].x - p[0].x, 0.01f) &&
                           near(p[3].y, p[1].y + p[2].y - p[0].y, 0.01f) &&
                           std::fabs(across.x * down.x + across.y * down.y) <=
                               1e-4f * (across.x * across.x + across.y * across.y + down.x * down.x + down.y * down.y);
    if (!oneColour || !rectangle) return geometry(c, p);
    const float w = std::hypot(across.x, across.y), h = std::hypot(down.x, down.y);
    // Turned when the bottom edge is not level; mirrored top to bottom when "down" points the
    // other way round from "across".
    const bool mirrored = across.x * down.y - across.y * down.x < 0;
    const double angle = std::atan2(double(across.y), double(across.x)) * 180.0 / M_PI;
    const bool level = near(across.y, 0) && across.x > 0 && !mirrored;
    const Point centre{(p[0].x + p[3].x) / 2, (p[0].y + p[3].y) / 2};
    const SDL_FRect dst{centre.x - w / 2, centre.y - h / 2, w, h};

    if (!c.texture) {
      if (!level) return geometry(c, p);
      flushGeometry();
      SDL_SetRenderDrawColor(renderer_, v[0].r, v[0].g, v[0].b, v[0].a);
      SDL_SetRenderDrawBlendMode(renderer_, blendMode(c.blend, v[0].a == 255));
      SDL_RenderFillRectF(renderer_, &dst);
      ++counts_.fills;
      return;
    }
    auto it = textures_.find(c.texture);
    if (it == textures_.end()) return;
    const Texture& t = it->second;
    // The part of the picture: a rectangle of whole texels, maybe mirrored either way.
    if (!near(v[0].u, v[2].u) || !near(v[1].u, v[3].u) || !near(v[0].v, v[1].v) || !near(v[2].v, v[3].v))
      return geometry(c, p);
    const float u0 = std::min(v[0].u, v[1].u) * t.width, u1 = std::max(v[0].u, v[1].u) * t.width;
    const float v0 = std::min(v[0].v, v[2].v) * t.height, v1 = std::max(v[0].v, v[2].v) * t.height;
    auto whole = [](float x) { return near(x, std::round(x), 0.01f); };
    if (!whole(u0) || !whole(u1) || !whole(v0) || !whole(v1) || u1 <= u0 || v1 <= v0) return geometry(c, p);
    const SDL_Rect src{int(std::lround(u0)), int(std::lround(v0)), int(std::lround(u1 - u0)),
                       int(std::lround(v1 - v0))};
    int flip = SDL_FLIP_NONE;
    if (v[0].u > v[1].u) flip |= SDL_FLIP_HORIZONTAL;
    if ((v[2].v > v[0].v) != mirrored) flip |= SDL_FLIP_VERTICAL;

    flushGeometry();
    SDL_SetTextureBlendMode(t.texture, blendMode(c.blend, t.opaque && v[0].a == 255));
    SDL_SetTextureColorMod(t.texture, v[0].r, v[0].g, v[0].b);
    SDL_SetTextureAlphaMod(t.texture, v[0].a);
    if (level && flip == SDL_FLIP_NONE) {
      SDL_RenderCopyF(renderer_, t.texture, &src, &dst);
      ++counts_.copies;
    } else {
      SDL_RenderCopyExF(renderer_, t.texture, &src, &dst, angle, nullptr, SDL_RendererFlip(flip));
      ++counts_.turnedCopies;
    }
  }

  // Consecutive quads of one picture and blend that are no rectangles go as one call.
  void geometry(const Recorded& c, const Point* p) {
    if (!vertices_.empty() && (c.texture != geometryTexture_ || c.blend.src != geometryBlend_.src ||
                               c.blend.dst != geometryBlend_.dst))
      flushGeometry();
    geometryTexture_ = c.texture;
    geometryBlend_ = c.blend;
    const int base = int(vertices_.size());
    for (int i = 0; i < 4; ++i) {
      const engine::Vertex& v = c.quad.v[i];
      vertices_.push_back(SDL_Vertex{{p[i].x, p[i].y}, {v.r, v.g, v.b, v.a}, {v.u, v.v}});
    }
    for (int k : {0, 1, 2, 2, 1, 3}) indices_.push_back(base + k);
    ++counts_.geometry;
  }

  void flushGeometry() {
    if (vertices_.empty()) return;
    SDL_Texture* texture = nullptr;
    if (geometryTexture_) {
      auto it = textures_.find(geometryTexture_);
      if (it != textures_.end()) texture = it->second.texture;
    }
    if (texture) {
      SDL_SetTextureBlendMode(texture, blendMode(geometryBlend_));
      SDL_SetTextureColorMod(texture, 255, 255, 255);
      SDL_SetTextureAlphaMod(texture, 255);
    } else {
      SDL_SetRenderDrawBlendMode(renderer_, blendMode(geometryBlend_));
    }
    SDL_RenderGeometry(renderer_, texture, vertices_.data(), int(vertices_.size()), indices_.data(),
                       int(indices_.size()));
    vertices_.clear();
    indices_.clear();
  }

  const char* driver_;
  int width_, height_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::map<engine::TextureId, Texture> textures_;
  std::map<engine::RenderTargetId, Texture> targets_;
  std::map<engine::TextureId, std::vector<Recorded>> stillParts_;  // in the target's pixels
  std::vector<engine::RenderTargetId> stack_;
  const Texture* target_ = nullptr;  // the target drawn into, none for the window
  engine::Size design_{1, 1};
  std::vector<SDL_Vertex> vertices_;
  std::vector<int> indices_;
  engine::TextureId geometryTexture_ = 0;
  engine::BlendFunc geometryBlend_;
  Counts counts_;
};

}  // namespace bench
