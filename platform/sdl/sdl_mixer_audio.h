#pragma once
// The desktop host's audio back end (SDL2_mixer): decodes MP3 (and WAV/OGG) from the asset
// source's bytes; effects are cached per name.
#include <memory>

#include "platform/audio/audio.h"

namespace engine {

// Returns null (with a log line) when no audio device can be opened.
std::unique_ptr<AudioBackend> makeSdlMixerAudio(std::shared_ptr<const AssetSource> assets);

}  // namespace engine
