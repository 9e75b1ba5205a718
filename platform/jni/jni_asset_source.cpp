#include "platform/jni/jni_asset_source.h"

#include <unordered_map>

#include "platform/base/log.h"
#include "platform/jni/jni_global_ref.h"
#include "platform/jni/jni_helper.h"

namespace engine::jni {
namespace {

enum class Missing { Log, Quiet };

class HostAssetSource final : public AssetSource {
 public:
  HostAssetSource(GlobalRef reader, jmethodID read) : reader_(std::move(reader)), read_(read) {}

 protected:
  std::optional<AssetBytes> readBytes(const std::string& name) const override { return fetch(name, Missing::Log); }

  // Sounds are played by the host from its own assets; the library only asks whether they are
  // there, once per name (an app's assets do not change while it runs).
  bool exists(const std::string& name) const override {
    if (auto it = known_.find(name); it != known_.end()) return it->second;
    bool threw = false;
    const bool there = fetch(name, Missing::Quiet, &threw).has_value();
    if (!threw) known_.emplace(name, there);
    return there;
  }

 private:
  std::optional<AssetBytes> fetch(const std::string& name, Missing missing, bool* threw = nullptr) const {
    JNIEnv* env = currentEnv();
    if (!env) {
      log("assets: no Java VM; \"%s\" not read", name.c_str());
      return std::nullopt;
    }
    jstring jname = utf8ToJstring(env, name);
    if (!jname) return std::nullopt;
    auto array = static_cast<jbyteArray>(env->CallObjectMethod(reader_.get(), read_, jname));
    env->DeleteLocalRef(jname);
    if (clearPendingException(env)) {
      if (array) env->DeleteLocalRef(array);
      if (threw) *threw = true;
      log("assets: the host's reader failed on \"%s\"; skipped", name.c_str());
      return std::nullopt;
    }
    if (!array) {
      if (missing == Missing::Log) log("assets: \"%s\" is not among the host's assets", name.c_str());
      return std::nullopt;
    }
    const jsize length = env->GetArrayLength(array);
    std::optional<AssetBytes> bytes;
    if (uintmax_t(length) > kMaxBytes) {
      log("assets: \"%s\" is too large (%d bytes)", name.c_str(), int(length));
    } else {
      bytes.emplace(size_t(length));
      env->GetByteArrayRegion(array, 0, length, reinterpret_cast<jbyte*>(bytes->data()));
    }
    env->DeleteLocalRef(array);
    return bytes;
  }

  GlobalRef reader_;
  jmethodID read_;
  mutable std::unordered_map<std::string, bool> known_;
};

}  // namespace

std::shared_ptr<const AssetSource> makeHostAssetSource(JNIEnv* env, jobject reader) {
  if (!env || !reader) {
    log("assets: the host gave no asset reader");
    return nullptr;
  }
  jmethodID read = methodOf(env, reader, "read", "(Ljava/lang/String;)[B");
  if (!read) {
    log("assets: the host's asset reader has no read(String) returning byte[]");
    return nullptr;
  }
  return std::make_shared<HostAssetSource>(GlobalRef(env, reader), read);
}

}  // namespace engine::jni
