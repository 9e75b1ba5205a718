#pragma once
// Assets read through the host's reader, a Java object with "byte[] read(String name)" (on
// Android a wrapper of AssetManager.open). The reader may return null for a missing asset or
// throw; either is a log line naming the asset, and the game goes on.
#include <jni.h>

#include <memory>

#include "platform/assets/asset_source.h"

namespace engine::jni {

// Null, with a log line, when `reader` is null or has no such method.
std::shared_ptr<const AssetSource> makeHostAssetSource(JNIEnv* env, jobject reader);

}  // namespace engine::jni
