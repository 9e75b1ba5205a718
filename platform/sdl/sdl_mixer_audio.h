#pragma once
// The desktop host's audio back end (SDL2_mixer): decodes MP3 (and WAV/OGG) through Mix_Load*;
// effects are cached per file.
#include <memory>

#include "platform/audio/audio.h"

namespace engine {

// Returns null (with a log line) when no audio device can be opened.
std::unique_ptr<AudioBackend> makeSdlMixerAudio();

}  // namespace engine
