#include "apps/jni/host_services.h"

#include <atomic>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "platform/base/log.h"
#include "platform/jni/jni_asset_source.h"
#include "platform/jni/jni_audio.h"
#include "platform/jni/jni_global_ref.h"
#include "platform/jni/jni_helper.h"
#include "platform/jni/jni_picture_keeper.h"
#include "platform/scene/director.h"
#include "platform/store/key_value_store.h"
#include "platform/store/memory_store.h"
#include "platform/store/sqlite_store.h"

namespace host_kit {
namespace {

// The store file inside the host's files directory.
constexpr const char* kStoreFile = "progress.db";

// What one install handed over, until the GL thread takes it.
struct Given {
  std::shared_ptr<engine::jni::HostAssetSource> assets;
  std::unique_ptr<engine::AudioBackend> audio;
  std::string filesDir;
  engine::jni::GlobalRef onGameEnd;
  std::unique_ptr<engine::PictureKeeper> pictures;  // none: next to the progress file
  engine::jni::GlobalRef clock;                     // none: the library's own
  engine::jni::GlobalRef backSignal;                // none: the host does not ask
  shell::GameSettings settings;
};

struct State {
  std::optional<Given> pending;
  bool assets = false, audio = false, store = false;
  std::shared_ptr<engine::jni::HostAssetSource> hostAssets;  // the reader in use, to let go of
  engine::jni::GlobalRef onGameEnd;
  engine::jni::GlobalRef clock;
  engine::jni::GlobalRef backSignal;
  std::optional<bool> backEndsGameTold;  // none: not told since the install took over
  // Cleared by each take-over, so every install taken over can have its own end reported.
  bool endReported = false;
  shell::GameSettings settings;
};

State& state() {
  static State s;
  return s;
}

// The view's requestRender, called from any thread: under a lock of its own, never the entry
// lock, which the GL thread may hold through a long frame.
struct FrameRequester {
  std::mutex mutex;
  engine::jni::GlobalRef run;
  bool failureTold = false;
};
FrameRequester& frameRequester() {
  static FrameRequester r;
  return r;
}

// Atomic and apart from State, so it can be read without a lock; forgetForBenchmarks has to reset
// it separately.
std::atomic<bool>& uninstalled() {
  static std::atomic<bool> flag{false};
  return flag;
}

// The calls ignored since the uninstall that were logged: one line each, not one a frame.
struct Ignored {
  std::mutex mutex;
  std::set<std::string> told;
};
Ignored& ignored() {
  static Ignored i;
  return i;
}

// Null when the class lacks the field. GetFieldID then leaves a Java exception pending, which must
// be cleared before further JNI calls such as the next field lookup.
jfieldID hostField(JNIEnv* env, jobject host, const char* name, const char* signature) {
  jclass cls = env->GetObjectClass(host);
  jfieldID field = env->GetFieldID(cls, name, signature);
  env->DeleteLocalRef(cls);
  if (!field) {
    engine::jni::clearPendingException(env);
    engine::log("host: GameHost has no field %s %s", name, signature);
  }
  return field;
}

// Null for a missing field as well as for a field holding null. Otherwise the caller owns a local
// reference and deletes it.
jobject objectField(JNIEnv* env, jobject host, const char* name, const char* signature) {
  jfieldID field = hostField(env, host, name, signature);
  return field ? env->GetObjectField(host, field) : nullptr;
}

bool booleanField(JNIEnv* env, jobject host, const char* name, bool otherwise) {
  jfieldID field = hostField(env, host, name, "Z");
  return field ? env->GetBooleanField(host, field) == JNI_TRUE : otherwise;
}

// Opens the progress store at most once per process. With an empty directory it leaves the store
// flag unset, and takeOverInstall then supplies the memory store.
void installStore(const std::string& filesDir) {
  auto& director = engine::Director::shared();
  if (filesDir.empty()) {
    engine::log("host: no files directory given; progress is kept for this run only");
    return;
  }
  const std::filesystem::path path = std::filesystem::path(filesDir) / kStoreFile;
  if (state().store) {
    // One process, one store: a later activity's directory is the same one.
    const std::filesystem::path& open = director.store().path();
    // An empty path marks the memory store. The comparison below is of path text only, so another
    // spelling of the same directory is logged as different; the open store stays either way.
    if (open.empty())
      engine::log("host: progress of this run stays in memory (the game launched before GameLib.install), not in %s",
                  path.string().c_str());
    else if (open != path)
      engine::log("host: progress stays in %s, not %s", open.string().c_str(), path.string().c_str());
    return;
  }
  director.setStore(engine::SqliteStore::open(path));
  state().store = true;
}

}  // namespace

void install(JNIEnv* env, jobject host) {
  Given given;
  jobject reader = objectField(env, host, "assets", "Lcom/tracegame/AssetReader;");
  given.assets = engine::jni::makeHostAssetSource(env, reader);
  if (reader) env->DeleteLocalRef(reader);

  jobject sink = objectField(env, host, "audio", "Lcom/tracegame/AudioSink;");
  given.audio = engine::jni::makeHostAudio(env, sink);
  if (sink) env->DeleteLocalRef(sink);

  auto dir = static_cast<jstring>(objectField(env, host, "filesDir", "Ljava/lang/String;"));
  given.filesDir = engine::jni::jstringToUtf8(env, dir);
  if (dir) env->DeleteLocalRef(dir);

  jobject onEnd = objectField(env, host, "onGameEnd", "Ljava/lang/Runnable;");
  given.onGameEnd = engine::jni::GlobalRef(env, onEnd);
  if (onEnd) env->DeleteLocalRef(onEnd);

  jobject pictures = objectField(env, host, "pictures", "Lcom/tracegame/PictureSink;");
  given.pictures = engine::jni::makeHostPictureKeeper(env, pictures);
  if (pictures) env->DeleteLocalRef(pictures);

  jobject clock = objectField(env, host, "clock", "Ljava/util/function/LongSupplier;");
  given.clock = engine::jni::GlobalRef(env, clock);
  if (clock) env->DeleteLocalRef(clock);

  jobject backSignal = objectField(env, host, "backSignal", "Lcom/tracegame/BackSignal;");
  given.backSignal = engine::jni::GlobalRef(env, backSignal);
  if (backSignal) env->DeleteLocalRef(backSignal);

  jobject requester = objectField(env, host, "frameRequester", "Ljava/lang/Runnable;");
  {
    std::lock_guard lock(frameRequester().mutex);
    frameRequester().run = engine::jni::GlobalRef(env, requester);
    frameRequester().failureTold = false;
  }
  if (requester) env->DeleteLocalRef(requester);

  given.settings = state().settings;
  given.settings.strokeGuide = booleanField(env, host, "strokeGuide", given.settings.strokeGuide);
  given.settings.music = booleanField(env, host, "music", given.settings.music);
  given.settings.sounds = booleanField(env, host, "sounds", given.settings.sounds);
  auto letters = static_cast<jstring>(objectField(env, host, "letters", "Ljava/lang/String;"));
  given.settings.letters = shell::lettersAskedFor(engine::jni::jstringToUtf8(env, letters));
  if (letters) env->DeleteLocalRef(letters);
  state().pending = std::move(given);
  uninstalled() = false;
}

void uninstall() {
  State& s = state();
  s.pending.reset();
  s.onGameEnd = engine::jni::GlobalRef();
  s.clock = engine::jni::GlobalRef();
  s.backSignal = engine::jni::GlobalRef();
  {
    std::lock_guard lock(frameRequester().mutex);
    frameRequester().run = engine::jni::GlobalRef();
  }
  // The source stays (what it loaded may be rebuilt through the next activity's reader).
  if (s.hostAssets) s.hostAssets->release();
  // No backend: the audio keeps its state for the next install and calls no sink.
  auto& audio = engine::Director::shared().audio();
  if (s.audio) audio.setBackend(nullptr, engine::Director::shared().assets());
  {
    std::lock_guard lock(ignored().mutex);
    ignored().told.clear();
  }
  uninstalled() = true;
  engine::log("host: uninstalled; calls are ignored until the next GameLib.install");
}

bool ignoredAfterUninstall(const char* call) {
  if (!uninstalled().load()) return false;
  bool tell = false;
  {
    std::lock_guard lock(ignored().mutex);
    // insert reports true only for a new name: three calls of one name give true, false, false,
    // and so one line.
    tell = ignored().told.insert(call).second;
  }
  if (tell) engine::log("GameLib.%s after uninstall: ignored until the next install (and so are its later calls)", call);
  return true;
}

bool hasPendingInstall() { return state().pending.has_value(); }

void takeOverInstall(bool newGame) {
  auto& director = engine::Director::shared();
  State& s = state();
  if (s.pending) {
    Given given = std::move(*s.pending);
    s.pending.reset();
    if (given.assets && s.hostAssets) {
      // One source for the process, the newest reader behind it: the pictures of a game that
      // goes on load again through it in a new GL context.
      s.hostAssets->takeReaderOf(*given.assets);
    } else if (given.assets) {
      s.hostAssets = given.assets;
      director.setAssets(given.assets);
      s.assets = true;
    }
    // A new game starts on a fresh audio state; the replaced activity's sink hears no more.
    if (newGame) director.setAudio(std::make_unique<engine::Audio>(nullptr, director.assets()));
    // A sink that cannot be used is no sound rather than the old activity's sink.
    director.audio().setBackend(std::move(given.audio), director.assets());
    s.audio = true;
    if (!given.filesDir.empty() || !s.store) installStore(given.filesDir);
    // Without the app's sink the report goes next to the progress file (the director's choice).
    director.setPictureKeeper(std::move(given.pictures));
    s.onGameEnd = std::move(given.onGameEnd);
    s.clock = std::move(given.clock);
    // A new activity's back callback starts as it was made: it is told the value at once.
    s.backSignal = std::move(given.backSignal);
    s.backEndsGameTold.reset();
    s.settings = given.settings;
    s.endReported = false;
  }
  if (!s.assets) {
    engine::log("host: no asset reader was installed (GameLib.install); no pictures, fonts or sounds");
    director.setAssets(engine::makeEmptyAssetSource());
    s.assets = true;
  }
  if (!s.audio) {
    engine::log("host: no audio sink was installed (GameLib.install); sound is off");
    director.audio().setBackend(nullptr, director.assets());
    s.audio = true;
  }
  if (!s.store) {
    engine::log("host: no files directory was installed (GameLib.install); progress is kept for this run only");
    director.setStore(engine::MemoryStore::create());
    s.store = true;
  }
}

// Refers to the live State, so the values change at the next take-over that had an install
// pending.
const shell::GameSettings& settings() { return state().settings; }

namespace {

void reportBackEndsGame(JNIEnv* env) {
  State& s = state();
  if (!s.backSignal) return;
  const bool endsGame = engine::Director::shared().backKeyEndsGame();
  if (s.backEndsGameTold == endsGame) return;
  s.backEndsGameTold = endsGame;
  jmethodID tell = engine::jni::methodOf(env, s.backSignal.get(), "tell", "(Z)V");
  if (!tell) return;
  env->CallVoidMethod(s.backSignal.get(), tell, jboolean(endsGame ? JNI_TRUE : JNI_FALSE));
  // An executor that refuses (shut down) costs the host this one value, with a log line.
  engine::jni::clearPendingException(env);
}

void reportEnd(JNIEnv* env) {
  State& s = state();
  if (s.endReported || !engine::Director::shared().hasEnded()) return;
  // Set before calling Java, so an action that re-enters the library cannot run itself again. It
  // is set even when there is no action.
  s.endReported = true;
  if (!s.onGameEnd) return;
  jmethodID run = engine::jni::methodOf(env, s.onGameEnd.get(), "run", "()V");
  if (!run) return;
  engine::log("host: the game ended; telling the host");
  env->CallVoidMethod(s.onGameEnd.get(), run);
  // An exception thrown by the host's action stops here instead of surfacing in the Java code that
  // made the native call.
  engine::jni::clearPendingException(env);
}

}  // namespace

void reportToHost(JNIEnv* env) {
  reportBackEndsGame(env);
  reportEnd(env);
}

std::optional<int64_t> hostClockNanos(JNIEnv* env) {
  State& s = state();
  if (!s.clock) return std::nullopt;
  jmethodID read = engine::jni::methodOf(env, s.clock.get(), "getAsLong", "()J");
  // Failure is judged by the missing method or a pending exception, not by the value, so a clock
  // reading of 0 is valid.
  const jlong nanos = read ? env->CallLongMethod(s.clock.get(), read) : 0;
  if (read && !env->ExceptionCheck()) return int64_t(nanos);
  engine::jni::clearPendingException(env);
  engine::log("host: the clock given to GameHost failed; the library's own clock from now on");
  // Without the reference, later calls return at the top, with no further Java call or log line.
  s.clock = engine::jni::GlobalRef();
  return std::nullopt;
}

void requestFrame(JNIEnv* env) {
  jobject run = nullptr;
  {
    std::lock_guard lock(frameRequester().mutex);
    if (frameRequester().run) run = env->NewLocalRef(frameRequester().run.get());
  }
  if (!run) return;
  jmethodID method = engine::jni::methodOf(env, run, "run", "()V");
  if (method) env->CallVoidMethod(run, method);
  const bool failed = !method || engine::jni::clearPendingException(env);
  env->DeleteLocalRef(run);
  if (!failed) return;
  bool tell = false;
  {
    std::lock_guard lock(frameRequester().mutex);
    tell = !std::exchange(frameRequester().failureTold, true);
  }
  if (tell) engine::log("host: the frame requester failed; queued calls wait for a frame the view draws anyway");
}

// Does nothing before a reader is taken over or after an uninstall.
void forgetMissingAssets() {
  if (auto& assets = state().hostAssets) assets->forgetMissing();
}

void forgetForBenchmarks() {
  // Leaves the director alone; clearing the store flag is what lets the next launch open its store
  // again.
  state() = State{};
  uninstalled() = false;
}

}  // namespace host_kit
