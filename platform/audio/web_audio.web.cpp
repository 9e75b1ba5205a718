// Web Audio: the browser decodes the MP3 files (read from the preloaded assets), each once,
// and plays them through a music gain and an effects gain. Browsers let a page make sound only
// after a user gesture, so the audio context is made by the page's first tap
// (Module.tgAudio.unlock()); the game launches after it. Every sound that really starts is
// listed in Module.tgAudio.started (the last 100), which the browser tests read.
#include <emscripten.h>

#include "platform/audio/audio.h"
#include "platform/base/log.h"

namespace engine {
namespace {

EM_JS(void, tg_audio_init, (), {
  if (Module.tgAudio) return;
  const audio = {
    ctx: null, musicGain: null, effectsGain: null, music: null, musicToken: 0,
    musicVolume: 1, effectsVolume: 1, buffers: new Map(), started: [],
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
    }
    if (audio.ctx.state !== "running") audio.ctx.resume();
  };
  audio.decode = function(path) {
    let pending = audio.buffers.get(path);
    if (pending) return pending;
    const bytes = FS.readFile(path);
    pending = audio.ctx.decodeAudioData(bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength));
    pending.catch(function() {
      // Not kept: a later call tries again.
      audio.buffers.delete(path);
      out("audio: cannot decode " + path + "; skipped");
    });
    audio.buffers.set(path, pending);
    return pending;
  };
  audio.start = function(kind, path, buffer, loop, gain) {
    const source = audio.ctx.createBufferSource();
    source.buffer = buffer;
    source.loop = loop;
    source.connect(gain);
    source.start();
    audio.started.push({ kind: kind, file: path, loop: loop, t: performance.now() });
    if (audio.started.length > 100) audio.started.shift();
    return source;
  };
  Module.tgAudio = audio;
});

EM_JS(void, tg_audio_music, (const char* file, int loop), {
  const audio = Module.tgAudio;
  if (!audio.ctx) return;
  const path = UTF8ToString(file);
  const token = ++audio.musicToken;
  audio.decode(path).then(function(buffer) {
    if (token !== audio.musicToken) return;  // a later request won
    if (audio.music) audio.music.stop();
    audio.music = audio.start("music", path, buffer, loop !== 0, audio.musicGain);
  }, function() {});
});

EM_JS(void, tg_audio_effect, (const char* file), {
  const audio = Module.tgAudio;
  if (!audio.ctx) return;
  const path = UTF8ToString(file);
  audio.decode(path).then(function(buffer) {
    audio.start("effect", path, buffer, false, audio.effectsGain);
  }, function() {});
});

EM_JS(void, tg_audio_volume, (int music, double volume), {
  const audio = Module.tgAudio;
  if (music) audio.musicVolume = volume; else audio.effectsVolume = volume;
  const gain = music ? audio.musicGain : audio.effectsGain;
  if (gain) gain.gain.value = volume;
});

class WebAudio : public AudioBackend {
 public:
  WebAudio() { tg_audio_init(); }
  void playMusic(const std::filesystem::path& file, bool loop) override {
    if (isPlayableFile(file)) tg_audio_music(file.c_str(), loop ? 1 : 0);
  }
  void setMusicVolume(float volume) override { tg_audio_volume(1, volume); }
  void setEffectsVolume(float volume) override { tg_audio_volume(0, volume); }
  void playEffect(const std::filesystem::path& file) override {
    if (isPlayableFile(file)) tg_audio_effect(file.c_str());
  }
};

}  // namespace

std::unique_ptr<AudioBackend> makeWebAudio() { return std::make_unique<WebAudio>(); }

}  // namespace engine
