#pragma once
// Assets read through the host's reader, a Java object with "byte[] read(String name)" (on
// Android a wrapper of AssetManager.open). The reader may return null for a missing asset or
// throw; either is a log line naming the asset, and the game goes on. A name that was missing
// or failed is not asked for again until forgetMissing() (an app's assets do not change while
// it runs; a failure under memory pressure may pass).
#include <jni.h>

#include <memory>
#include <string>
#include <unordered_map>

#include "platform/assets/asset_source.h"
#include "platform/jni/jni_global_ref.h"

namespace engine::jni {

class HostAssetSource final : public AssetSource {
 public:
  HostAssetSource(GlobalRef reader, jmethodID read) : reader_(std::move(reader)), read_(read) {}

  void forgetMissing() const;
  // Lets go of the host's reader (the activity is gone): every read answers nothing.
  void release() const;
  // A new activity's reader takes the place of this one's: what was loaded through this source
  // (a texture rebuilt in a new GL context) reads through the new reader from now on.
  void takeReaderOf(const HostAssetSource& newer) const;

 protected:
  std::optional<AssetBytes> readBytes(const std::string& name) const override;
  bool exists(const std::string& name) const override;

 private:
  std::optional<AssetBytes> fetch(const std::string& name, bool logMissing) const;

  mutable GlobalRef reader_;
  mutable jmethodID read_;
  // Name -> whether it is there; a name answered as missing or failed stays false.
  mutable std::unordered_map<std::string, bool> known_;
};

// Null, with a log line, when `reader` is null or has no such method.
std::shared_ptr<HostAssetSource> makeHostAssetSource(JNIEnv* env, jobject reader);

}  // namespace engine::jni
