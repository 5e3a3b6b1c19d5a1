/*
 * Finds a clip's .wav under the roots and loads it; unsafe or missing paths give nullptr.
 */
#include "engine/Audio.h"
#include "engine/Resources.h"

namespace engine {

const AudioClip* Resources::LoadAudio(const std::string& path) {
    if (!IsSafePath(path)) return nullptr;
    auto file = Locate(path, {".wav"});
    if (!file) return nullptr;
    return Audio::LoadClip(*file, path);
}

}  // namespace engine
