#pragma once
// What the tracing board's files share: its constants, the layout scale and the store with its
// write-then-flush rule.
#include <cstdint>
#include <string>

#include "platform/base/geometry.h"
#include "platform/scene/director.h"
#include "platform/store/key_value_store.h"
#include "shell/device_profile.h"

namespace tracing::board {

inline constexpr uint8_t kDimmed = 150;
inline constexpr uint8_t kActiveAbove = 223;
inline constexpr int kPencils = 12;
inline constexpr float kFarAway = 100000000.f;

inline constexpr engine::Color3B kPencilColors[kPencils] = {
    {100, 173, 69}, {205, 220, 57}, {246, 235, 57}, {248, 186, 21}, {248, 153, 29}, {239, 85, 34},
    {236, 51, 35},  {166, 29, 75},  {124, 54, 146}, {70, 46, 144},  {62, 92, 169},  {7, 145, 204},
};

inline double sx() { return shell::layoutScaleX(); }
inline double sy() { return shell::layoutScaleY(); }

inline engine::KeyValueStore& store() { return engine::Director::shared().store(); }

inline void writeAndFlush(const std::string& key, const std::string& value) {
  store().setString(key, value);
  store().flush();
}

}  // namespace tracing::board
