/*
 * Turns WAV data from disk or memory into mono float clips at the mixer's rate. Both WAV entry
 * points wrap their source in an SDL stream and pass it to one decoder, which loads, checks and
 * converts the sound, then hands the samples over to become a clip. Failures come back as a null
 * pointer with the reason in the error string. Static initialisation also registers a loader with
 * Resources, so a resource path leads to the same decoder.
 */
#include "platform/audio/audio_clip.h"

#include <SDL.h>

#include <cstring>

#include "platform/core/resources.h"

namespace slime {
namespace {
// A decoded sound longer than this is refused: a broken header must not make us allocate gigabytes.
constexpr double kMaxSeconds = 600;

std::shared_ptr<AudioClip> decode(SDL_RWops* rw, const std::string& name, std::string& error) {
    if (!rw) {
        error = "sound '" + name + "': cannot be opened (" + SDL_GetError() + ")";
        return nullptr;
    }
    SDL_AudioSpec wav;
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The 1 makes SDL close the stream, on failure too, so nothing here frees it.
    if (!SDL_LoadWAV_RW(rw, 1, &wav, &buffer, &length)) {
        error = "sound '" + name + "': not a readable WAV file (" + SDL_GetError() + ")";
        return nullptr;
    }
    const int bytesPerFrame = int(SDL_AUDIO_BITSIZE(wav.format) / 8) * wav.channels;
    // The zero checks come first because the length test divides by both values. For 16-bit stereo
    // a frame is 4 bytes, so at 44100 Hz the limit is 105,840,000 bytes.
    if (bytesPerFrame <= 0 || wav.freq <= 0 || double(length) / bytesPerFrame / wav.freq > kMaxSeconds) {
        SDL_FreeWAV(buffer);
        error = "sound '" + name + "': unsupported or too long (at most 600 s)";
        return nullptr;
    }
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wav.format, wav.channels, wav.freq, AUDIO_F32SYS, 1, AudioClip::kSampleRate) < 0) {
        SDL_FreeWAV(buffer);
        error = "sound '" + name + "': cannot convert its format (" + SDL_GetError() + ")";
        return nullptr;
    }
    // SDL converts in place, so the buffer needs room for the largest intermediate result: 1000
    // bytes of 8-bit mono at 44100 Hz become 4000 as floats.
    std::vector<Uint8> work(size_t(length) * size_t(cvt.len_mult > 0 ? cvt.len_mult : 1));
    if (length) std::memcpy(work.data(), buffer, length);
    SDL_FreeWAV(buffer);
    cvt.buf = work.data();
    cvt.len = int(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) {
        error = "sound '" + name + "': conversion failed (" + SDL_GetError() + ")";
        return nullptr;
    }
    // SDL sets len_cvt only when it converts; data already in the target format keeps its loaded
    // length.
    const size_t bytes = cvt.needed ? size_t(cvt.len_cvt) : size_t(length);
    std::vector<float> samples(bytes / sizeof(float));
    if (!samples.empty()) std::memcpy(samples.data(), work.data(), samples.size() * sizeof(float));
    return AudioClip::fromSamples(name, std::move(samples));
}

const bool clipLoaderRegistered = [] {
    Resources::setLoader<AudioClip>([](const std::string& path, std::string& error) -> std::shared_ptr<AudioClip> {
        std::string file = Resources::dataRoot() + "/" + path;
        // The size test keeps size() - 4 from wrapping around on short paths.
        if (file.size() < 4 || file.compare(file.size() - 4, 4, ".wav") != 0) file += ".wav";
        return AudioClip::loadWav(file, error);
    });
    return true;
}();
}  // namespace

std::shared_ptr<AudioClip> AudioClip::loadWav(const std::string& file, std::string& error) {
    return decode(SDL_RWFromFile(file.c_str(), "rb"), file, error);
}

std::shared_ptr<AudioClip> AudioClip::fromWavBytes(const void* data, size_t size, const std::string& name,
                                                   std::string& error) {
    return decode(SDL_RWFromConstMem(data, int(size)), name, error);
}

std::shared_ptr<AudioClip> AudioClip::fromSamples(std::string name, std::vector<float> samples) {
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = std::move(name);
    clip->samples_ = std::move(samples);
    return clip;
}

}  // namespace slime
