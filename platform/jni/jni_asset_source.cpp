#include "platform/jni/jni_asset_source.h"

#include "platform/base/log.h"
#include "platform/jni/jni_helper.h"

namespace engine::jni {

void HostAssetSource::forgetMissing() const {
  std::erase_if(known_, [](const auto& entry) { return !entry.second; });
}

void HostAssetSource::release() const {
  reader_ = GlobalRef();
  known_.clear();
}

void HostAssetSource::takeReaderOf(const HostAssetSource& newer) const {
  if (&newer == this) return;
  reader_ = std::move(newer.reader_);
  read_ = newer.read_;
  known_.clear();
  newer.release();
}

std::optional<AssetBytes> HostAssetSource::readBytes(const std::string& name) const {
  if (auto it = known_.find(name); it != known_.end() && !it->second) return std::nullopt;
  std::optional<AssetBytes> bytes = fetch(name, true);
  known_[name] = bytes.has_value();
  return bytes;
}

// Sounds are played by the host from its own assets; the library only asks whether they are
// there, once per name.
bool HostAssetSource::exists(const std::string& name) const {
  if (auto it = known_.find(name); it != known_.end()) return it->second;
  const bool there = fetch(name, false).has_value();
  known_.emplace(name, there);
  return there;
}

std::optional<AssetBytes> HostAssetSource::fetch(const std::string& name, bool logMissing) const {
  if (!reader_) return std::nullopt;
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
    log("assets: the host's reader failed on \"%s\"; skipped", name.c_str());
    return std::nullopt;
  }
  if (!array) {
    if (logMissing) log("assets: \"%s\" is not among the host's assets", name.c_str());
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

std::shared_ptr<HostAssetSource> makeHostAssetSource(JNIEnv* env, jobject reader) {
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
