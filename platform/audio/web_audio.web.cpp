// Web Audio: the browser decodes the MP3 files (the asset source's bytes), each once, and
// plays them through a music gain and an effects gain. Browsers let a page make sound only
// after a user gesture, so the audio context is made by the page's first tap
// (Module.tgAudio.unlock()); the game launches after it. Every sound that really starts is
// listed in Module.tgAudio.started (the last 100), which the browser tests read.
#include <emscripten.h>

#include "platform/audio/audio.h"

namespace engine {
namespace {

EM_JS(void, tg_audio_init, (), {
  if (Module.tgAudio) return;
  const audio = {
    ctx: null, musicGain: null, effectsGain: null, musicVolume: 1, effectsVolume: 1,
    bytes: new Map(), buffers: new Map(), started: [],
    // The looping music: its source while it plays, and where it is in its buffer.
    music: null, musicToken: 0,
    // Every source that is sounding now, and a token that effects still decoding must match.
    playing: new Set(), effectsToken: 0,
  };
  audio.unlock = function() {
    if (!audio.ctx) {
      const Context = window.AudioContext || window.webkitAudioContext;
      if (!Context) return;
      audio.ctx = new Context();
      audio.musicGain = audio.ctx.createGain();
      audio.effectsGain = audio.ctx.createGain();
      audio.musicGain.gain.value = audio.musicVolume;
      audio.effectsGain.gain.value = audio.effectsVolume;
      audio.musicGain.connect(audio.ctx.destination);
      audio.effectsGain.connect(audio.ctx.destination);
      for (const name of audio.bytes.keys()) audio.decode(name);
    }
    if (audio.ctx.state !== "running") audio.ctx.resume();
  };
  audio.decode = function(name) {
    let pending = audio.buffers.get(name);
    if (pending || !audio.ctx) return pending;
    const bytes = audio.bytes.get(name);
    if (!bytes) return undefined;
    pending = audio.ctx.decodeAudioData(bytes.slice(0));
    pending.catch(function() {
      // Not kept: a later call tries again.
      audio.buffers.delete(name);
      out("audio: cannot decode " + name + "; skipped");
    });
    audio.buffers.set(name, pending);
    return pending;
  };
  audio.start = function(kind, name, buffer, loop, gain, offset) {
    const source = audio.ctx.createBufferSource();
    source.buffer = buffer;
    source.loop = loop;
    source.connect(gain);
    source.start(0, offset || 0);
    audio.playing.add(source);
    source.onended = function() { audio.playing.delete(source); };
    audio.started.push({ kind: kind, file: name, loop: loop, t: performance.now() });
    if (audio.started.length > 100) audio.started.shift();
    return { source: source, buffer: buffer, name: name, loop: loop, startedAt: audio.ctx.currentTime - (offset || 0) };
  };
  audio.stopMusic = function() {
    ++audio.musicToken;  // a decode still on its way is no longer wanted
    if (audio.music && audio.music.source) audio.music.source.stop();
    audio.music = null;
  };
  audio.stopAll = function() {
    audio.stopMusic();
    ++audio.effectsToken;
    for (const source of audio.playing) source.stop();
    audio.playing.clear();
  };
  Module.tgAudio = audio;
});

EM_JS(int, tg_audio_has, (const char* name), { return Module.tgAudio.bytes.has(UTF8ToString(name)) ? 1 : 0; });

EM_JS(void, tg_audio_add, (const char* name, const uint8_t* bytes, int size), {
  const audio = Module.tgAudio;
  const key = UTF8ToString(name);
  audio.bytes.set(key, HEAPU8.slice(bytes, bytes + size).buffer);
  audio.decode(key);
});

EM_JS(void, tg_audio_effect, (const char* name), {
  const audio = Module.tgAudio;
  const pending = audio.decode(UTF8ToString(name));
  if (!pending) return;
  const key = UTF8ToString(name);
  const token = audio.effectsToken;
  pending.then(function(buffer) {
    if (token === audio.effectsToken) audio.start("effect", key, buffer, false, audio.effectsGain);
  }, function() {});
});

EM_JS(void, tg_audio_music, (const char* name, int loop), {
  const audio = Module.tgAudio;
  audio.stopMusic();
  const pending = audio.decode(UTF8ToString(name));
  if (!pending) return;
  const key = UTF8ToString(name);
  const token = audio.musicToken;
  pending.then(function(buffer) {
    if (token !== audio.musicToken) return;  // stopped, or a later request won
    audio.music = audio.start("music", key, buffer, loop !== 0, audio.musicGain);
  }, function() {});
});

EM_JS(void, tg_audio_stop_music, (), { Module.tgAudio.stopMusic(); });

// A buffer source cannot pause: it stops, and resuming starts a new one where it was.
EM_JS(void, tg_audio_pause_music, (), {
  const audio = Module.tgAudio;
  const music = audio.music;
  if (!music || !music.source) return;
  const played = audio.ctx.currentTime - music.startedAt;
  music.offset = music.loop ? played % music.buffer.duration : Math.min(played, music.buffer.duration);
  music.source.stop();
  music.source = null;
});

EM_JS(void, tg_audio_resume_music, (), {
  const audio = Module.tgAudio;
  const music = audio.music;
  if (!music || music.source) return;
  audio.music = audio.start("music", music.name, music.buffer, music.loop, audio.musicGain, music.offset);
});

EM_JS(void, tg_audio_volume, (int music, double volume), {
  const audio = Module.tgAudio;
  if (music) audio.musicVolume = volume; else audio.effectsVolume = volume;
  const gain = music ? audio.musicGain : audio.effectsGain;
  if (gain) gain.gain.value = volume;
});

class WebAudio : public AudioBackend {
 public:
  explicit WebAudio(std::shared_ptr<const AssetSource> assets) : assets_(std::move(assets)) { tg_audio_init(); }

  void preloadEffect(const std::string& name) override { handOver(name); }
  void playEffect(const std::string& name) override {
    if (handOver(name)) tg_audio_effect(name.c_str());
  }
  void playMusic(const std::string& name, bool loop) override {
    if (handOver(name)) tg_audio_music(name.c_str(), loop ? 1 : 0);
  }
  void stopMusic() override { tg_audio_stop_music(); }
  void pauseMusic() override { tg_audio_pause_music(); }
  void resumeMusic() override { tg_audio_resume_music(); }
  void setMusicVolume(float volume) override { tg_audio_volume(1, volume); }
  void setEffectsVolume(float volume) override { tg_audio_volume(0, volume); }

 private:
  // The browser gets each file's bytes once; false when they cannot be read.
  bool handOver(const std::string& name) {
    if (tg_audio_has(name.c_str())) return true;
    const auto bytes = assets_->read(name);
    if (!bytes) return false;
    tg_audio_add(name.c_str(), bytes->data(), int(bytes->size()));
    return true;
  }

  std::shared_ptr<const AssetSource> assets_;
};

}  // namespace

std::unique_ptr<AudioBackend> makeWebAudio(std::shared_ptr<const AssetSource> assets) {
  return std::make_unique<WebAudio>(std::move(assets));
}

void silenceWebAudio() { EM_ASM({ if (Module.tgAudio) Module.tgAudio.stopAll(); }); }

}  // namespace engine
